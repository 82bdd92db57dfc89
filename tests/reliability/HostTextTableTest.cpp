// Whatever the host's version sends reaches the running game through the native entry: each bad
// text of the table, and floods of thousands in one frame, are handled, and the valid message that
// follows each one still takes effect. The game stays playable afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/TemporaryFolder.h"
#include "tests/sim/ProgramRun.h"

namespace {

constexpr int floodSize = 10'000;
constexpr int deepNesting = 100'000;
constexpr std::size_t longestFloodText = 1000;
constexpr float designWidth = 960;
constexpr float designHeight = 640;

std::string withParams(const std::string& name, const std::string& params) {
    return R"({"calling_method_name":")" + name + R"(","calling_method_params":)" + params + "}";
}
std::string bannerHeight(const std::string& height) { return withParams("returnFromBanner", R"({"bundleid":")" + height + R"("})"); }
std::string videoCode(const std::string& code) { return withParams("returnFromUnity", R"({"bundleid":")" + code + R"("})"); }

const std::vector<std::string> badHostTexts = {
    // Not JSON, or not an object.
    "", "not json", "{", "}", "[]", R"(["returnFromUnity","10"])", "null", "true", "5", R"("returnFromUnity")",
    R"({"calling_method_name":"returnFromUnity"} trailing)", "\xff\xfe\xfd", std::string(deepNesting, '['),
    // The name missing, of another type, empty or unknown.
    "{}", R"({"calling_method_name":null})", R"({"calling_method_name":7})", R"({"calling_method_name":["returnFromUnity"]})",
    R"({"calling_method_name":{}})", R"({"calling_method_name":""})", R"({"calling_method_name":"RETURNFROMUNITY"})",
    R"({"calling_method_name":"returnFromUnity "})", R"({"calling_method_name":"returnFromUnity\u0000"})",
    R"({"calling_method_name":")" + std::string(1'000'000, 'n') + R"("})",
    // The parameters missing, of another type, or with a code that is no code.
    R"({"calling_method_name":"returnFromUnity"})", withParams("returnFromUnity", "null"),
    withParams("returnFromUnity", R"("10")"), withParams("returnFromUnity", "[]"),
    withParams("returnFromUnity", R"({"bundleid":null})"), withParams("returnFromUnity", R"({"bundleid":10})"),
    withParams("returnFromUnity", R"({"bundleid":true})"), videoCode("99999999999999999999"),
    videoCode("-2147483649"), videoCode("1e9"), videoCode("\\ud800"),
    // Banner heights that leave no screen, or are no height.
    bannerHeight("5000"), bannerHeight("640"), bannerHeight("-1"), bannerHeight("-2147483649"),
    bannerHeight("2147483648"), withParams("returnFromBanner", R"({"bundleid":150})"),
    withParams("returnFromBanner", R"({"bundleid":"150","bundleid":"5000"})"),
    // Messages the game sends, coming back.
    R"({"calling_method_name":"loadAdMobBanner"})", R"({"calling_method_name":"savePhoto"})",
    R"({"calling_method_name":"returnFromUnity","calling_method_name":"callUnityAd10"})",
};

// The valid message after the bad text number `index`: a banner height of its own.
int heightAfter(std::size_t index) { return static_cast<int>(index) + 1; }

std::string valueLine(int height) { return R"("ev":"value","key":"adData","value":)" + std::to_string(height) + "}"; }

// Whether a `node` event's world box lies inside the 960 x 640 design screen.
bool isOnTheScreen(const std::string& nodeEvent) {
    const std::string marker = R"("world":[)";
    std::size_t start = nodeEvent.find(marker);
    if (start == std::string::npos) return false;
    float x = 0, y = 0, width = 0, height = 0;
    if (std::sscanf(nodeEvent.c_str() + start + marker.size(), "%f,%f,%f,%f", &x, &y, &width, &height) != 4) return false;
    return x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= designWidth && y + height <= designHeight;
}

TEST(HostTextTableTest, EveryBadTextAndEveryFloodIsHandledAndTheNextValidMessageTakesEffect) {
    std::string script = "wait 3\n";
    std::vector<std::string> expectedValues;
    for (std::size_t index = 0; index < badHostTexts.size(); ++index) {
        script += "host " + badHostTexts[index] + "\n";
        script += "host " + bannerHeight(std::to_string(heightAfter(index))) + "\nget adData\n";
        expectedValues.push_back(valueLine(heightAfter(index)));
    }
    // Floods: thousands of texts in one frame, then one valid message (the short bad texts: the
    // long ones have had their turn above).
    std::vector<std::string> shortBadTexts;
    for (const std::string& text : badHostTexts) {
        if (text.size() < longestFloodText) shortBadTexts.push_back(text);
    }
    for (int flood = 0; flood < floodSize; ++flood) script += "host " + shortBadTexts[flood % shortBadTexts.size()] + "\n";
    script += "host " + bannerHeight("77") + "\nget adData\n";
    expectedValues.push_back(valueLine(77));
    for (int flood = 0; flood < floodSize; ++flood) script += "host " + videoCode(std::to_string(flood % 40)) + "\n";
    script += "host " + bannerHeight("78") + "\nget adData\n";
    expectedValues.push_back(valueLine(78));
    // The hub still answers its buttons, and the next scene's buttons are on the screen.
    script += "host " + bannerHeight("5000") + "\nhost " + bannerHeight("-2147483649") + "\n";
    script += "wait 3\ntapnode level_0\nwait 2\nscene\nnode home\n";

    engine::test::TemporaryFolder folder;
    sim::test::Run run =
        sim::test::runProgram(KESTROVA_SIM_PROGRAM, {"--start", "GamePlaySceneSelection", "--host", "none"}, script, folder);
    EXPECT_EQ(run.status, 0) << run.errors.substr(0, 2000);
    std::vector<std::string> values = sim::test::eventsNamed(run, "value");
    ASSERT_EQ(values.size(), expectedValues.size());
    for (std::size_t index = 0; index < values.size(); ++index) {
        EXPECT_NE(values[index].find(expectedValues[index]), std::string::npos)
            << "after " << (index < badHostTexts.size() ? badHostTexts[index].substr(0, 80) : "a flood") << ": "
            << values[index];
    }
    std::vector<std::string> running = sim::test::eventsNamed(run, "running");
    ASSERT_FALSE(running.empty());
    EXPECT_NE(running.back().find("GamePlaySceneTreatment"), std::string::npos) << running.back();
    std::vector<std::string> nodes = sim::test::eventsNamed(run, "node");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(isOnTheScreen(nodes[0])) << nodes[0];
}

}  // namespace
