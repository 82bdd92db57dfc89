// Scripted sessions of the whole game in the simulator, checked against the events of their traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/TemporaryFolder.h"
#include "tests/sim/ProgramRun.h"

namespace {

struct Session {
    const char* name;
    const char* script;
    std::vector<std::string> arguments;
    /// Trace lines that must appear in this order (others may come between).
    std::vector<std::string> expected;
};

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

/// The lines of `expected` that are missing from `lines`, keeping their order.
std::vector<std::string> missingInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    std::vector<std::string> missing;
    auto next = lines.begin();
    for (const std::string& wanted : expected) {
        auto found = std::find(next, lines.end(), wanted);
        if (found == lines.end()) {
            missing.push_back(wanted);
            continue;
        }
        next = found + 1;
    }
    return missing;
}

class GameSessionTest : public testing::TestWithParam<Session> {};

TEST_P(GameSessionTest, TraceShowsTheSessionsEventsInOrder) {
    engine::test::TemporaryFolder folder;
    std::string script = sim::test::contentOf(std::string(KESTROVA_SESSIONS_DIR) + "/" + GetParam().script);
    ASSERT_FALSE(script.empty());
    sim::test::Run run = sim::test::runProgram(KESTROVA_SIM_PROGRAM, GetParam().arguments, script, folder);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(missingInOrder(run.lines, GetParam().expected), std::vector<std::string>{}) << run.trace;
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty());
}

INSTANTIATE_TEST_SUITE_P(Sessions, GameSessionTest, testing::ValuesIn(sessions),
                         [](const testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

}  // namespace
