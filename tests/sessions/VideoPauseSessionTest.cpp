// Scenes left while they are paused for a rewarded video, played by kestrova-sim: the leave ends
// the pause as the poll would, so the next scenes have their sound.
#include "tests/sessions/SessionCheck.h"

namespace {

using sessions::test::Session;

// Each entry holds a session's name, its script, the arguments for the run and the trace lines
// expected from it. The raw strings keep the backslashes of the JSON nested in the send lines. In
// dressUpHome the sound goes off at 1.500 and is back at 1.533, while isUnityPlaying turns false
// only at 4.467, so it is the leave and not the host's answer that ends the pause. The resumes and
// the volumes of 1.0 stand before the leave's own effects, since a selection sound played at
// volume 0.0 would be silent.
const Session sessions[] = {
    {"dressUpHome",
     "dress_up_home_in_video_pause.script",
     {"--start", "GamePlaySceneDressUp"},
     {
         R"({"t":1.500,"ev":"music","op":"pause"})",
         R"({"t":1.500,"ev":"effects","op":"pause"})",
         R"({"t":1.500,"ev":"volume","target":"effects","value":0.0})",
         R"({"t":1.500,"ev":"volume","target":"music","value":0.0})",
         R"({"t":1.500,"ev":"store","key":"isUnityPlaying","value":true})",
         R"({"t":1.500,"ev":"send","text":"{\"calling_method_name\":\"callUnityAd10\"}"})",
         // Home before the video shows: the sound back, then the leave's own sounds.
         R"({"t":1.533,"ev":"effects","op":"resume"})",
         R"({"t":1.533,"ev":"music","op":"resume"})",
         R"({"t":1.533,"ev":"volume","target":"effects","value":1.0})",
         R"({"t":1.533,"ev":"volume","target":"music","value":1.0})",
         R"({"t":1.533,"ev":"effects","op":"stop"})",
         R"({"t":1.533,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
         R"({"t":1.533,"ev":"scene","class":"GamePlaySceneSelection"})",
         R"({"t":2.567,"ev":"running","class":"GamePlaySceneSelection"})",
         // Only the host says that the video has closed.
         R"({"t":4.467,"ev":"store","key":"isUnityPlaying","value":false})",
     }},
    {"hubToMakeUp",
     "hub_make_up_in_video_pause.script",
     {"--start", "GamePlaySceneSelection"},
     {
         R"({"t":2.667,"ev":"store","key":"level","value":5})",
         R"({"t":2.667,"ev":"music","op":"pause"})",
         R"({"t":2.667,"ev":"effects","op":"pause"})",
         R"({"t":2.667,"ev":"volume","target":"effects","value":0.0})",
         R"({"t":2.667,"ev":"send","text":"{\"calling_method_name\":\"callUnityAd10\"}"})",
         R"({"t":3.500,"ev":"store","key":"level","value":3})",
         R"({"t":3.500,"ev":"effects","op":"resume"})",
         R"({"t":3.500,"ev":"music","op":"resume"})",
         R"({"t":3.500,"ev":"volume","target":"effects","value":1.0})",
         R"({"t":3.500,"ev":"volume","target":"music","value":1.0})",
         R"({"t":3.500,"ev":"effects","op":"stop"})",
         R"({"t":3.500,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
         R"({"t":3.500,"ev":"scene","class":"GamePlaySceneMakeUp"})",
         R"({"t":3.867,"ev":"running","class":"GamePlaySceneMakeUp"})",
         R"({"t":5.633,"ev":"store","key":"isUnityPlaying","value":false})",
     }},
};

// The fixture has no state; it only gives the suite Session as its parameter type.
class VideoPauseSessionTest : public testing::TestWithParam<Session> {};

// The whole entry goes to checkSession, so a further session needs a new table entry and no new
// test body.
TEST_P(VideoPauseSessionTest, LeavingDuringThePauseBringsTheSoundBack) { sessions::test::checkSession(GetParam()); }

// GoogleTest wants the names in a suite to differ and to hold only letters, digits and
// underscores, so keep the entry names to that as well.
INSTANTIATE_TEST_SUITE_P(Sessions, VideoPauseSessionTest, testing::ValuesIn(sessions), sessions::test::sessionName);

}  // namespace
