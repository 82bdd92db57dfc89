/*
 * Checks the message helper in both directions without a Java VM. Host texts go into
 * receiveHostText and are judged by the store writes and log lines they cause; game messages go
 * out through SendMessageWithParams and are judged by the text that reaches the registered host
 * method. Conversion of parameters to JSON is tested by itself, without a fixture. Most tests walk
 * a table, and where they share the fixture's records they clear them before each row, so that a
 * row is compared only with its own effects.
 */
#include "bridge/NDKHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/bridge/BridgeTest.h"

namespace bridge::test {
namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Quotes or backslashes in the arguments would not be escaped. Texts with a number, null or a
// missing member in place of the code are therefore written out in full in the table.
std::string hostText(const std::string& name, const std::string& bundleId) {
    return R"({"calling_method_name":")" + name + R"(","calling_method_params":{"bundleid":")" + bundleId + R"("}})";
}

// Host to game -----------------------------------------------------------------------------------

struct HostTextCase {
    // Shown by SCOPED_TRACE when a row fails, as one test runs the whole table.
    const char* behaviour;
    std::string text;
    // Compared as a whole and in order, so an extra write fails the row just as a missing one
    // does.
    std::vector<StoreWrite> writes;
    // The complete log of the row, wording included. An empty list demands silence.
    std::vector<std::string> logLines;
};

// Reward codes have a tens digit from 1 to 3 and a units digit from 0 to 3: 23 stores
// video23Viewed, while 34, 40 and 3 store nothing but are logged all the same. Text without digits
// reads as 0 and so counts as "video ready". A code that is no string is never read, so not even
// its log line appears. Banner messages and unknown names log "in helper" before anything else is
// looked at, which is why that line stands even where the height is missing.
const std::vector<HostTextCase> hostTextCases = {
    // Every code of "returnFromUnity".
    {"video ready", hostText("returnFromUnity", "0"), {{"unityAdLoaded", true}}, {"returnFromUnity 0"}},
    {"video no longer ready", hostText("returnFromUnity", "5"), {{"unityAdLoaded", false}}, {"returnFromUnity 5"}},
    {"video 10", hostText("returnFromUnity", "10"), {{"video10Viewed", true}}, {"returnFromUnity 10"}},
    {"video 11", hostText("returnFromUnity", "11"), {{"video11Viewed", true}}, {"returnFromUnity 11"}},
    {"video 12", hostText("returnFromUnity", "12"), {{"video12Viewed", true}}, {"returnFromUnity 12"}},
    {"video 13", hostText("returnFromUnity", "13"), {{"video13Viewed", true}}, {"returnFromUnity 13"}},
    {"video 20", hostText("returnFromUnity", "20"), {{"video20Viewed", true}}, {"returnFromUnity 20"}},
    {"video 21", hostText("returnFromUnity", "21"), {{"video21Viewed", true}}, {"returnFromUnity 21"}},
    {"video 22", hostText("returnFromUnity", "22"), {{"video22Viewed", true}}, {"returnFromUnity 22"}},
    {"video 23", hostText("returnFromUnity", "23"), {{"video23Viewed", true}}, {"returnFromUnity 23"}},
    {"video 30", hostText("returnFromUnity", "30"), {{"video30Viewed", true}}, {"returnFromUnity 30"}},
    {"video 31", hostText("returnFromUnity", "31"), {{"video31Viewed", true}}, {"returnFromUnity 31"}},
    {"video 32", hostText("returnFromUnity", "32"), {{"video32Viewed", true}}, {"returnFromUnity 32"}},
    {"video 33", hostText("returnFromUnity", "33"), {{"video33Viewed", true}}, {"returnFromUnity 33"}},
    {"code outside the table", hostText("returnFromUnity", "7"), {}, {"returnFromUnity 7"}},
    {"item digit 4", hostText("returnFromUnity", "34"), {}, {"returnFromUnity 34"}},
    {"group digit 4", hostText("returnFromUnity", "40"), {}, {"returnFromUnity 40"}},
    {"group digit 0", hostText("returnFromUnity", "3"), {}, {"returnFromUnity 3"}},
    {"negative code", hostText("returnFromUnity", "-10"), {}, {"returnFromUnity -10"}},
    // The code is read as C's atoi reads it.
    {"empty code reads as 0", hostText("returnFromUnity", ""), {{"unityAdLoaded", true}}, {"returnFromUnity 0"}},
    {"no digits read as 0", hostText("returnFromUnity", "abc"), {{"unityAdLoaded", true}}, {"returnFromUnity 0"}},
    {"leading digits count", hostText("returnFromUnity", "12abc"), {{"video12Viewed", true}}, {"returnFromUnity 12"}},
    {"leading blanks skipped", hostText("returnFromUnity", " 21"), {{"video21Viewed", true}}, {"returnFromUnity 21"}},
    {"code beyond int clamps", hostText("returnFromUnity", "99999999999"), {}, {"returnFromUnity 2147483647"}},
    // Missing or non-string members.
    {"code is a number", R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":10}})", {}, {}},
    {"code is null", R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":null}})", {}, {}},
    {"no code", R"({"calling_method_name":"returnFromUnity","calling_method_params":{}})", {}, {}},
    {"no params", R"({"calling_method_name":"returnFromUnity"})", {}, {}},
    {"params not an object", R"({"calling_method_name":"returnFromUnity","calling_method_params":"10"})", {}, {}},
    {"name is a number", R"({"calling_method_name":7,"calling_method_params":{"bundleid":"10"}})", {}, {}},
    {"no name", R"({"calling_method_params":{"bundleid":"10"}})", {}, {}},
    {"an array, not an object", R"(["returnFromUnity","10"])", {}, {}},
    {"other members ignored",
     R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"22","extra":[1]},"x":1})",
     {{"video22Viewed", true}}, {"returnFromUnity 22"}},
    // "returnFromBanner" (the default director: 640 pixels high).
    {"banner height", hostText("returnFromBanner", "150"), {{"adData", 150}, {"scaleY", true}},
     {"in helper", "ad size form java 150.000000", "device scene height 640", "scale of scene 0.765625", "breaked here"}},
    {"banner height without digits", hostText("returnFromBanner", "abc"), {{"adData", 0}, {"scaleY", true}},
     {"in helper", "ad size form java 0.000000", "device scene height 640", "scale of scene 1.000000", "breaked here"}},
    // Heights that would leave no screen are ignored: the scene would turn over or vanish.
    {"banner height 639 of 640", hostText("returnFromBanner", "639"), {{"adData", 639}, {"scaleY", true}},
     {"in helper", "ad size form java 639.000000", "device scene height 640", "scale of scene 0.001562", "breaked here"}},
    {"banner as high as the screen", hostText("returnFromBanner", "640"), {},
     {"in helper", "banner height 640 ignored: the screen is 640 pixels high"}},
    {"banner higher than the screen", hostText("returnFromBanner", "5000"), {},
     {"in helper", "banner height 5000 ignored: the screen is 640 pixels high"}},
    {"negative banner height", hostText("returnFromBanner", "-1"), {},
     {"in helper", "banner height -1 ignored: the screen is 640 pixels high"}},
    {"banner height below the int range", hostText("returnFromBanner", "-2147483649"), {},
     {"in helper", "banner height -2147483648 ignored: the screen is 640 pixels high"}},
    {"banner height is a number", R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":150}})",
     {}, {"in helper"}},
    {"banner without params", R"({"calling_method_name":"returnFromBanner"})", {}, {"in helper"}},
    // Names not in the catalogue.
    {"unknown name", hostText("returnFromElsewhere", "10"), {}, {"in helper"}},
    {"game's own message name", hostText("loadAdMobBanner", "10"), {}, {"in helper"}},
};

class HostTextTest : public BridgeTest {};

// The banner rows use a screen 640 pixels high, and the logged scale is the share left above the
// banner: 150 gives (640 - 150) / 640 = 0.765625. A height is taken from 0 up to 639; 640 would
// leave a scale of 0 and 5000 a negative one, so both are only logged as ignored.
TEST_F(HostTextTest, EachHostTextWritesAndLogsAsTheCatalogueSays) {
    for (const HostTextCase& row : hostTextCases) {
        SCOPED_TRACE(row.behaviour);
        clearRecords();
        // Captured for each row, because these texts all parse: a missing or mistyped member is no
        // syntax error and must leave standard error empty.
        testing::internal::CaptureStderr();
        NDKHelper::receiveHostText(row.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(writes_, row.writes);
        EXPECT_EQ(logLines_, row.logLines);
        // Receiving must not send anything back to the host.
        EXPECT_TRUE(sent_.empty());
    }
}

TEST_F(HostTextTest, BannerHeightOnAFullHdScreenLogsTheSqueezeItWillGive) {
    // Shows that the scale follows the current screen height and not a fixed one: (1080 - 150) /
    // 1080 = 0.861111.
    engine::Director::instance().setFrameSizeInPixels({1920, 1080});
    NDKHelper::receiveHostText(hostText("returnFromBanner", "150"));
    EXPECT_EQ(logLines_, (std::vector<std::string>{"in helper", "ad size form java 150.000000",
                                                   "device scene height 1080", "scale of scene 0.861111",
                                                   "breaked here"}));
}

TEST_F(HostTextTest, BannerHeightBeforeTheWindowHasASizeCannotFitAndIsIgnored) {
    // With a height of 0 no banner is lower than the screen, so 150 is turned away by the same
    // rule as an oversized one, before the scale would divide by zero.
    engine::Director::instance().setFrameSizeInPixels({0, 0});
    NDKHelper::receiveHostText(hostText("returnFromBanner", "150"));
    EXPECT_FALSE(store().has("adData"));
    EXPECT_FALSE(store().has("scaleY"));
    EXPECT_EQ(logLines_, (std::vector<std::string>{"in helper", "banner height 150 ignored: the screen is 0 pixels high"}));
}

struct UnparsableCase {
    const char* behaviour;
    std::string text;
    // The full output with its newline, so a second error line would fail the row too.
    std::string errorLine;
};

// The wording after the line number is that of the JSON library, Jansson, so a change of library
// can alter these texts without any change in the bridge. A bare 5 is refused because the parser
// wants an object or array at the top. The escaped NUL is refused by the parser itself, so the
// name cannot arrive cut off at that point and pass for a valid one.
const std::vector<UnparsableCase> unparsableCases = {
    {"plain words", "not json", "error: on line 1: '[' or '{' expected near 'not'\n"},
    {"empty text", "", "error: on line 1: '[' or '{' expected near end of file\n"},
    {"a bare number", "5", "error: on line 1: '[' or '{' expected near '5'\n"},
    {"text after the object", R"({"calling_method_name":"returnFromUnity"} x)",
     "error: on line 1: end of file expected near 'x'\n"},
    {"error on the second line", "{\n\"calling_method_name\": oops}", "error: on line 2: invalid token near 'oops'\n"},
    {"cut short", R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"0")",
     "error: on line 1: '}' expected near end of file\n"},
    {"NUL in a string", R"({"calling_method_name":"returnFromUnity\u0000","calling_method_params":{"bundleid":"10"}})",
     "error: on line 1: \\u0000 is not allowed without JSON_ALLOW_NUL\n"},
    {"not UTF-8", "{\"calling_method_name\":\"\xff\"}", "error: on line 1: unable to decode byte 0xff near '\"'\n"},
};

TEST_F(HostTextTest, UnparsableTextWritesOneErrorLineAndChangesNothing) {
    for (const UnparsableCase& row : unparsableCases) {
        SCOPED_TRACE(row.behaviour);
        clearRecords();
        testing::internal::CaptureStderr();
        NDKHelper::receiveHostText(row.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.errorLine);
        EXPECT_TRUE(writes_.empty());
        // Parse errors go to standard error alone; the log stays empty.
        EXPECT_TRUE(logLines_.empty());
    }
}

TEST_F(HostTextTest, HostThreadDeliversWhileTheGameThreadReadsTheStore) {
    // An even number, so that the last index, 199, is odd and sends "5". This fixes the final
    // value of unityAdLoaded however the threads interleave.
    constexpr int deliveries = 200;
    std::thread hostThread([] {
        for (int index = 0; index < deliveries; ++index) {
            NDKHelper::receiveHostText(hostText("returnFromUnity", index % 2 == 0 ? "0" : "5"));
        }
        // A last message with a key of its own shows that the thread got through all its
        // deliveries.
        NDKHelper::receiveHostText(hostText("returnFromUnity", "10"));
    });
    // The value read is of no interest, as it depends on timing. The reads only need to overlap
    // with the writes, which lets a race show up.
    for (int read = 0; read < deliveries; ++read) store().getBool("unityAdLoaded");
    // The records are looked at only after the join, when no other thread can still add to them.
    hostThread.join();
    EXPECT_TRUE(store().getBool("video10Viewed"));
    EXPECT_FALSE(store().getBool("unityAdLoaded"));
    // 200 alternating codes and the final reward make 201 writes, so repeated and opposite values
    // are each written and none is merged or lost.
    EXPECT_EQ(writes_.size(), static_cast<std::size_t>(deliveries + 1));
    EXPECT_EQ(logLines_.size(), static_cast<std::size_t>(deliveries + 1));
}

TEST_F(HostTextTest, HandleMessageWithoutNameOrParamsDoesNothing) {
    NDKHelper::HandleMessage(nullptr, nullptr);
    // The test keeps its reference and the pointer releases it at the end; HandleMessage only
    // borrows the name.
    std::unique_ptr<json_t, decltype(&json_decref)> name(json_string("returnFromUnity"), json_decref);
    // A known name alone is not enough: without params there is no code to read, so neither a
    // write nor a log line follows.
    NDKHelper::HandleMessage(name.get(), nullptr);
    EXPECT_TRUE(writes_.empty());
    EXPECT_TRUE(logLines_.empty());
}

// Game to host -----------------------------------------------------------------------------------

struct OutgoingCase {
    const char* behaviour;
    std::string name;
    // Nothing here becomes a null pointer in the call, which is different from passing an empty
    // dictionary.
    std::optional<Value> params;
    // Holds one text, or none when the message must not be sent at all.
    std::vector<std::string> sent;
};

// Params that convert to nothing, such as the number 5, drop the whole params member, whereas an
// empty dictionary is still sent as {}. A name that is empty or not valid UTF-8 stops the message,
// since an envelope without a usable name would mean nothing to the host. Other characters beyond
// ASCII are escaped with upper-case hex digits, in names as well as in values.
const std::vector<OutgoingCase> outgoingCases = {
    {"no params: only the name", "loadAdMobBanner", std::nullopt, {R"({"calling_method_name":"loadAdMobBanner"})"}},
    {"request parameter", "loadAdMobBanner", Value(ValueMap{{"bundleid", "loadADMob"}}),
     {R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})"}},
    {"params that convert to nothing are left out", "savePhoto", Value(5), {R"({"calling_method_name":"savePhoto"})"}},
    {"empty dictionary", "showAd", Value(ValueMap{}), {R"({"calling_method_name":"showAd","calling_method_params":{}})"}},
    {"non-ASCII escaped", "showAd", Value(ValueMap{{"text", "Zo\u00eb \u2603 \U0001F600"}}),
     {R"({"calling_method_name":"showAd","calling_method_params":{"text":"Zo\u00EB \u2603 \uD83D\uDE00"}})"}},
    {"non-ASCII name escaped", "h\u00e9", std::nullopt, {R"({"calling_method_name":"h\u00E9"})"}},
    {"quotes and controls escaped", "showAd", Value(ValueMap{{"text", "a\"b\n"}}),
     {R"({"calling_method_name":"showAd","calling_method_params":{"text":"a\"b\n"}})"}},
    {"empty name sends nothing", "", Value(ValueMap{{"bundleid", "loadADMob"}}), {}},
    {"name that is not UTF-8 sends nothing", "\xff", std::nullopt, {}},
};

class OutgoingMessageTest : public BridgeTest {};

TEST_F(OutgoingMessageTest, EachMessageIsSentAsOneCompactAsciiEnvelope) {
    for (const OutgoingCase& row : outgoingCases) {
        SCOPED_TRACE(row.behaviour);
        clearRecords();
        // The pointer leads into the table's own value, which outlives the call, so no copy is
        // made.
        NDKHelper::SendMessageWithParams(row.name, row.params ? &*row.params : nullptr);
        EXPECT_EQ(sent_, row.sent);
    }
}

TEST_F(OutgoingMessageTest, MissingHostMethodDropsTheMessageSilently) {
    // Takes away the target first while the runtime stays in place, then the runtime itself below.
    // The sender must cope with both, and neither may leave a log line.
    runtime_.unregisterMethod(host_messages::hostClassName, host_messages::receiveMethodName);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    engine::setHostRuntime(nullptr);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(logLines_.empty());
}

// Parameter conversion ---------------------------------------------------------------------------

struct ConversionCase {
    const char* behaviour;
    // Nothing stands for a null pointer; Value() is an object that exists but holds no value. Both
    // must convert to nothing.
    std::optional<Value> value;
    std::optional<std::string> json;  // compact text; nothing when the value converts to nothing
};

// Only strings, arrays and dictionaries have a JSON form here; numbers and booleans have none.
// Inside a container such members are left out and not replaced by null, so ["a", 1, 2.5, "b"]
// becomes ["a","b"] and "b" moves from index 3 to 1. A string with a NUL is given with its length,
// 3, because a plain literal would end at the NUL.
const std::vector<ConversionCase> conversionCases = {
    {"no object", std::nullopt, std::nullopt},
    {"none", Value(), std::nullopt},
    {"bool", Value(true), std::nullopt},
    {"integer", Value(150), std::nullopt},
    {"real", Value(0.5), std::nullopt},
    {"string", Value("loadADMob"), R"("loadADMob")"},
    {"empty string", Value(""), R"("")"},
    {"string with a NUL", Value(std::string("a\0b", 3)), R"("a\u0000b")"},
    {"string that is not UTF-8", Value("\xff"), std::nullopt},
    {"empty array", Value(ValueVector{}), "[]"},
    {"empty dictionary", Value(ValueMap{}), "{}"},
    {"dictionary keeps its key order", Value(ValueMap{{"b", "1"}, {"a", "2"}, {"c", "3"}}), R"({"b":"1","a":"2","c":"3"})"},
    {"dictionary leaves out members that convert to nothing",
     Value(ValueMap{{"keep", "x"}, {"count", 5}, {"flag", true}, {"none", Value()}}), R"({"keep":"x"})"},
    {"dictionary leaves out keys that are not UTF-8", Value(ValueMap{{"\xff", "x"}, {"ok", "y"}}), R"({"ok":"y"})"},
    {"array skips elements that convert to nothing", Value(ValueVector{"a", 1, 2.5, "b"}), R"(["a","b"])"},
    {"nested", Value(ValueMap{{"list", ValueVector{ValueMap{{"k", "v"}}, ValueVector{"x"}}}, {"d", ValueMap{}}}),
     R"({"list":[{"k":"v"},["x"]],"d":{}})"},
};

// Takes over the caller's reference and releases it, so the value must not be used afterwards. A
// null value gives nothing, which keeps "converts to nothing" apart from an empty string, whose
// text is two quotes.
std::optional<std::string> compactText(json_t* value) {
    if (!value) return std::nullopt;
    // JSON_ENCODE_ANY is needed for the rows whose result is a bare string; without it only arrays
    // and objects can be written at the top level.
    char* text = json_dumps(value, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
    std::string result = text;
    // json_dumps allocates its result and leaves it to the caller to free, so it is copied into
    // the string first.
    std::free(text);
    json_decref(value);
    return result;
}

// Needs no fixture, as the conversion uses neither the store nor a host runtime. Each result is a
// new reference, which compactText releases.
TEST(GetJsonFromObject, ConvertsDictionariesArraysAndStringsOnly) {
    for (const ConversionCase& row : conversionCases) {
        SCOPED_TRACE(row.behaviour);
        EXPECT_EQ(compactText(NDKHelper::GetJsonFromObject(row.value ? &*row.value : nullptr)), row.json);
    }
}

}  // namespace
}  // namespace bridge::test
