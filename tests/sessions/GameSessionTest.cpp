// Scripted sessions of the game's shell and hub in the simulator, checked against their traces.
#include "tests/sessions/SessionCheck.h"

namespace {

using sessions::test::Session;

// Plays scripted runs of the game's shell and states, for each, the trace lines it has to leave.
// An entry holds a name, a script file, the program's arguments and the expected lines in the
// order they must come; the parameterised test below takes one entry per case. The lines are
// excerpts: hubTaps begins at 1.033 with the hub already running and leaves out the scene line
// that stageUnlock lists at 0.000. Times are whole thirtieths of a second rounded to milliseconds,
// so 0.467 is 14/30. The raw strings keep the backslashes in a send's text, because the trace
// shows that JSON escaped.
const Session sessions[] = {
    {"launchToHub",
     "launch_to_hub.script",
     {},
     {
         R"({"t":0.000,"ev":"send","text":"{\"calling_method_name\":\"loadAdMobBanner\"}"})",
         R"({"t":0.000,"ev":"scene","class":"Policy"})",
         R"({"t":0.000,"ev":"running","class":"Policy"})",
         R"({"t":0.400,"ev":"store","key":"rulesMetaResponce","value":"NULL"})",
         R"({"t":0.400,"ev":"scene","class":"Splash"})",
         R"({"t":0.467,"ev":"store","key":"adData","value":100})",
         R"({"t":0.467,"ev":"store","key":"scaleY","value":true})",
         R"({"t":0.500,"ev":"running","class":"Splash"})",
         R"({"t":7.000,"ev":"scene","class":"MainMenu"})",
         R"({"t":7.000,"ev":"music","op":"play","file":"bg.mp3"})",
         R"({"t":7.000,"ev":"store","key":"isOnMain","value":true})",
         R"({"t":7.000,"ev":"send","text":"{\"calling_method_name\":\"hideAd\"}"})",
         R"({"t":7.000,"ev":"send","text":"{\"calling_method_name\":\"showAd\"}"})",
         R"({"t":7.700,"ev":"running","class":"MainMenu"})",
         R"({"t":8.467,"ev":"effect","file":"sounds/welcome.mp3","loop":false})",
         R"({"t":8.867,"ev":"anim","node":"playBtn","name":"inComing","loop":false})",
         R"({"t":10.533,"ev":"anim","node":"playBtn","name":"stay","loop":true})",
         R"({"t":10.800,"ev":"store","key":"firstLoad","value":false})",
         R"({"t":10.800,"ev":"store","key":"isOnMain","value":false})",
         R"({"t":10.800,"ev":"send","text":"{\"calling_method_name\":\"showAd\"}"})",
         R"({"t":10.800,"ev":"send","text":"{\"calling_method_name\":\"requestAdMobInterstitial\"}"})",
         R"({"t":10.800,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
         R"({"t":10.800,"ev":"scene","class":"GamePlaySceneSelection"})",
         R"({"t":11.833,"ev":"running","class":"GamePlaySceneSelection"})",
     }},
    {"stageUnlock",
     "stage_unlock.script",
     {"--start", "GamePlaySceneSelection"},
     {
         R"({"t":0.000,"ev":"scene","class":"GamePlaySceneSelection"})",
         R"({"t":0.000,"ev":"store","key":"unityAdLoaded","value":true})",
         R"({"t":2.000,"ev":"scene","class":"GamePlaySceneSelection"})",
         R"({"t":5.200,"ev":"store","key":"level","value":5})",
         R"({"t":5.200,"ev":"music","op":"pause"})",
         R"({"t":5.200,"ev":"effects","op":"pause"})",
         R"({"t":5.200,"ev":"volume","target":"effects","value":0.0})",
         R"({"t":5.200,"ev":"volume","target":"music","value":0.0})",
         R"({"t":5.200,"ev":"store","key":"isUnityPlaying","value":true})",
         R"({"t":5.200,"ev":"send","text":"{\"calling_method_name\":\"callUnityAd10\"}"})",
         R"({"t":8.167,"ev":"store","key":"video10Viewed","value":true})",
         R"({"t":8.167,"ev":"store","key":"isUnityPlaying","value":false})",
         R"({"t":8.467,"ev":"music","op":"resume"})",
         R"({"t":8.467,"ev":"volume","target":"music","value":1.0})",
         R"({"t":8.567,"ev":"value","key":"video10Viewed","value":true})",
         R"({"t":9.233,"ev":"scene","class":"GamePlaySceneStage"})",
         R"({"t":9.600,"ev":"running","class":"GamePlaySceneStage"})",
     }},
    {"hubTaps",
     "hub_taps.script",
     {"--start", "GamePlaySceneSelection", "--host", "none"},
     {
         R"({"t":1.033,"ev":"running","class":"GamePlaySceneSelection"})",
         R"({"t":2.700,"ev":"store","key":"level","value":5})",
         R"({"t":2.700,"ev":"send","text":"{\"calling_method_name\":\"callUnityAd10\"}"})",
         R"({"t":3.067,"ev":"value","key":"level","value":5})",
         R"({"t":3.067,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
         R"({"t":3.067,"ev":"scene","class":"MainMenu"})",
         R"({"t":3.100,"ev":"running","class":"MainMenu"})",
     }},
    {"exitDialog",
     "exit_dialog.script",
     {"--start", "MainMenu"},
     {
         R"({"t":4.500,"ev":"anim","node":"exitMenu","name":"exitIn","loop":false})",
         R"({"t":4.500,"ev":"send","text":"{\"calling_method_name\":\"hideAd\"}"})",
         R"({"t":5.000,"ev":"anim","node":"exitMenu","name":"exitOut","loop":false})",
         R"({"t":6.033,"ev":"anim","node":"mainAd","name":"policyOutGoing","loop":false})",
         R"({"t":6.633,"ev":"anim","node":"exitMenu","name":"exitIn","loop":false})",
         R"({"t":7.133,"ev":"exit","status":0})",
     }},
    {"recordedHubAndBack",
     "recorded_hub_and_back.script",
     {"--seed", "2404148559", "--screen", "960x640", "--host", "sim"},
     {
         R"({"t":7.000,"ev":"scene","class":"MainMenu"})",
         R"({"t":8.167,"ev":"send","text":"{\"calling_method_name\":\"requestAdMobInterstitial\"}"})",
         R"({"t":8.167,"ev":"scene","class":"GamePlaySceneSelection"})",
         R"({"t":11.333,"ev":"store","key":"level","value":0})",
         R"({"t":11.333,"ev":"scene","class":"GamePlaySceneTreatment"})",
         R"({"t":12.633,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
         R"({"t":12.633,"ev":"scene","class":"GamePlaySceneSelection"})",
         R"({"t":12.733,"ev":"running","class":"GamePlaySceneSelection"})",
     }},
};

// Adds nothing to its base: the fixture gives the suite its name and carries one Session as the
// parameter. GoogleTest builds a new object for each case, so a member added here would not carry
// a value from one session to the next.
class GameSessionTest : public testing::TestWithParam<Session> {};

// Takes the entry through GetParam and leaves playing and comparing to checkSession. stageUnlock
// and hubTaps show what an entry can pin down: both store level 5 and send callUnityAd10, but
// stageUnlock goes on to list video10Viewed turning true 2.967 seconds after the send (5.200 to
// 8.167) and then the stage scene. hubTaps runs with --host none and lists the way back to
// MainMenu instead, 0.367 seconds after its send.
TEST_P(GameSessionTest, TraceShowsTheSessionsEventsInOrder) { sessions::test::checkSession(GetParam()); }

// Makes a case of each array entry, so adding an entry above is enough to have it played.
// sessionName supplies the last part of the case's name in place of an index. GoogleTest wants
// these names unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sessions, GameSessionTest, testing::ValuesIn(sessions), sessions::test::sessionName);

}  // namespace
