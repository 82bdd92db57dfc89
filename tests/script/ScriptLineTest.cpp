/*
 * Checks how script::parseScriptLine sorts one line of text into usable, blank or malformed, and
 * what a usable line carries. Two tables feed parameterised suites, one for commands with times,
 * counts, points, names and fingers, the other for the typed values of `set`; a row becomes one
 * test, named after its index and text. Columns left out of a row keep defaults that are compared
 * too, so a command that fills a field it has no business with fails its row. Plain tests cover
 * the screen size, blank lines and a list of malformed lines.
 */
#include "script/ScriptLine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using script::ParsedScriptLine;
using script::ScriptCommand;

/// The letters and digits of a script line, for test names.
std::string lettersAndDigits(const char* text) {
    // GoogleTest accepts letters, digits and underscores in the name of a parameterised test, so
    // spaces, signs and quotes of the script text have to go.
    std::string result;
    for (const char* character = text; *character; ++character) {
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        if (std::isalnum(static_cast<unsigned char>(*character))) result += *character;
    }
    return result;
}

/// A test name from a script line: its index, then its letters and digits.
std::string nameOfLine(std::size_t index, const char* text) {
    // The index keeps names unique when two texts shrink to the same letters and digits. "wait
    // 0.4" in the first row becomes "line0_wait04".
    return "line" + std::to_string(index) + "_" + lettersAndDigits(text);
}

// One row of the table, filled by position: the order of these fields is the order of the values
// in the rows below, so a new field belongs at the end.
struct UsableCase {
    const char* text;
    ScriptCommand command;
    double seconds = 0;
    long count = 0;
    engine::Vec2 point{};
    std::string argument = "";
    // A line without "#" and a number is expected to give finger 1, even for commands that have
    // nothing to do with touches, such as `wait`.
    int finger = 1;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside
// UsableCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const UsableCase& check, std::ostream* output) { *output << lettersAndDigits(check.text); }

class UsableScriptLine : public testing::TestWithParam<UsableCase> {};

TEST_P(UsableScriptLine, GivesItsCommandAndArguments) {
    const UsableCase& expected = GetParam();
    ParsedScriptLine parsed = script::parseScriptLine(expected.text);
    // Stops the test here, because the fields of the line mean something only for a usable line.
    // On failure the parser's own reason is printed.
    ASSERT_EQ(parsed.kind, ParsedScriptLine::Kind::usable) << parsed.problem;
    EXPECT_EQ(parsed.line.command, expected.command);
    EXPECT_DOUBLE_EQ(parsed.line.seconds, expected.seconds);
    EXPECT_EQ(parsed.line.count, expected.count);
    EXPECT_EQ(parsed.line.point, expected.point);
    EXPECT_EQ(parsed.line.text, expected.argument);
    EXPECT_EQ(parsed.line.finger, expected.finger);
}

// Rows after the first few pin down the text rules. Leading blanks, tabs and a trailing carriage
// return are skipped, and "1e2" reads as 100. A node path may hold spaces, so "panel/item 2" is
// one argument, while `rub` takes its last word as the count. `host` keeps the rest of the line as
// it stands, with its "#" and closing spaces, where other commands drop a comment.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, UsableScriptLine,
    testing::Values(UsableCase{"wait 0.4", ScriptCommand::wait, 0.4},
                    UsableCase{"  wait\t2  # two seconds", ScriptCommand::wait, 2},
                    UsableCase{"frames 12", ScriptCommand::frames, 0, 12},
                    UsableCase{"frames 0", ScriptCommand::frames, 0, 0},
                    UsableCase{"down 10 20.5", ScriptCommand::down, 0, 0, {10, 20.5f}},
                    UsableCase{"move -4 7", ScriptCommand::move, 0, 0, {-4, 7}},
                    UsableCase{"up 1e2 3", ScriptCommand::up, 0, 0, {100, 3}},
                    UsableCase{"cancel 0 0", ScriptCommand::cancel},
                    UsableCase{"tap 480 320\r", ScriptCommand::tap, 0, 0, {480, 320}},
                    UsableCase{"tapnode home", ScriptCommand::tapNode, 0, 0, {}, "home"},
                    UsableCase{"downnode panel/item 2 # spaces in names", ScriptCommand::downNode, 0, 0, {}, "panel/item 2"},
                    UsableCase{"movenode a", ScriptCommand::moveNode, 0, 0, {}, "a"},
                    UsableCase{"upnode a/b/c", ScriptCommand::upNode, 0, 0, {}, "a/b/c"},
                    UsableCase{"rub sponge 20", ScriptCommand::rub, 0, 20, {}, "sponge"},
                    UsableCase{"key back", ScriptCommand::keyBack},
                    UsableCase{"host {\"a\":\"#1\"}  ", ScriptCommand::host, 0, 0, {}, "{\"a\":\"#1\"}  "},
                    UsableCase{"host", ScriptCommand::host},
                    UsableCase{"get adData", ScriptCommand::get, 0, 0, {}, "adData"},
                    UsableCase{"node home", ScriptCommand::node, 0, 0, {}, "home"},
                    UsableCase{"scene", ScriptCommand::scene},
                    UsableCase{"screenshot out/shot one.png", ScriptCommand::screenshot, 0, 0, {}, "out/shot one.png"},
                    UsableCase{"background", ScriptCommand::background},
                    UsableCase{"foreground # back again", ScriptCommand::foreground},
                    UsableCase{"down#2 10 20.5", ScriptCommand::down, 0, 0, {10, 20.5f}, "", 2},
                    UsableCase{"move#10 -4 7 # the last finger", ScriptCommand::move, 0, 0, {-4, 7}, "", 10},
                    UsableCase{"up#1 1 3", ScriptCommand::up, 0, 0, {1, 3}, "", 1},
                    UsableCase{"cancel#3 0 0", ScriptCommand::cancel, 0, 0, {}, "", 3},
                    UsableCase{"tap#4 480 320", ScriptCommand::tap, 0, 0, {480, 320}, "", 4},
                    UsableCase{"tapnode#2 home", ScriptCommand::tapNode, 0, 0, {}, "home", 2},
                    UsableCase{"downnode#5 panel/item 2", ScriptCommand::downNode, 0, 0, {}, "panel/item 2", 5},
                    UsableCase{"movenode#6 a", ScriptCommand::moveNode, 0, 0, {}, "a", 6},
                    UsableCase{"upnode#7 a/b", ScriptCommand::upNode, 0, 0, {}, "a/b", 7},
                    UsableCase{"rub#2 sponge 20", ScriptCommand::rub, 0, 20, {}, "sponge", 2}),
    [](const testing::TestParamInfo<UsableCase>& info) { return nameOfLine(info.index, info.param.text); });

// One `set` line with the key and the value that it should store.
struct SetCase {
    const char* text;
    const char* key;
    // The int rows spell out std::int32_t and the text rows std::string, so that the expected
    // value is built from exactly the type that the script line names.
    engine::StoredValue value;
};

void PrintTo(const SetCase& check, std::ostream* output) { *output << lettersAndDigits(check.text); }

class SetLine : public testing::TestWithParam<SetCase> {};

// The key arrives in the same `text` field that other commands use for their argument; the value
// has a field of its own.
TEST_P(SetLine, StoresTheTypedValue) {
    ParsedScriptLine parsed = script::parseScriptLine(GetParam().text);
    ASSERT_EQ(parsed.kind, ParsedScriptLine::Kind::usable) << parsed.problem;
    EXPECT_EQ(parsed.line.command, ScriptCommand::set);
    EXPECT_EQ(parsed.line.text, GetParam().key);
    EXPECT_EQ(parsed.line.value, GetParam().value);
}

// A bool drops a trailing comment, but a string runs to the end of the line and keeps "# kept";
// with nothing after the type it is empty. The lowest 32-bit integer is written as -2147483647 - 1
// because 2147483648 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    EveryType, SetLine,
    testing::Values(SetCase{"set scaleY bool true", "scaleY", true},
                    SetCase{"set scaleY bool false # off", "scaleY", false},
                    SetCase{"set adData int 150", "adData", std::int32_t{150}},
                    SetCase{"set adData int -2147483648", "adData", std::int32_t{-2147483647 - 1}},
                    SetCase{"set rules string {\"a\": 1} # kept", "rules", std::string("{\"a\": 1} # kept")},
                    SetCase{"set empty string", "empty", std::string()}),
    [](const testing::TestParamInfo<SetCase>& info) { return nameOfLine(info.index, info.param.text); });

// Stands apart from the table because UsableCase has no columns for a width and a height.
TEST(ScriptLine, ScreenGivesTheDevicesNewSizeInPixels) {
    ParsedScriptLine parsed = script::parseScriptLine("screen 600x400 # smaller");
    ASSERT_EQ(parsed.kind, ParsedScriptLine::Kind::usable) << parsed.problem;
    EXPECT_EQ(parsed.line.command, ScriptCommand::screen);
    EXPECT_EQ(parsed.line.screenWidth, 600);
    EXPECT_EQ(parsed.line.screenHeight, 400);
}

// A lone carriage return counts as blank, so empty lines in a file with Windows line ends do no
// harm.
TEST(ScriptLine, BlankAndCommentLinesAskForNothing) {
    for (const char* text : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(script::parseScriptLine(text).kind, ParsedScriptLine::Kind::blank);
    }
}

TEST(ScriptLine, MalformedLinesSayWhy) {
    // Several entries sit just past a limit: "wait 86401" and "frames 2592001" are too large,
    // 2147483648 is one more than a 32-bit int holds, and 1e39 and 3.5e38 exceed the largest
    // float, about 3.4e38. "down #2 1 2" fails although "down#2 1 2" is usable, so the finger must
    // follow the verb without a space.
    const std::vector<const char*> malformed = {
        "jump 3",           "Wait 1",          "wait",           "wait -1",         "wait abc",
        "wait 1 2",         "wait nan",        "wait inf",       "wait 86401",      "frames 1.5",
        "frames -3",        "frames 2592001",  "tap 1",          "tap 1 2 3",       "tap x 2",
        "down 1 inf",       "tap 1e39 2",      "move 5 -1e39",   "up 3.5e38 0",
        "tapnode",         "tapnode # none", "rub sponge",      "rub 5",
        "rub sponge -1",    "rub sponge many", "key home",       "key",             "set k",
        "set k bool",       "set k bool yes",  "set k int 1.5",  "set k int 2147483648",
        "set k real 1",     "get",             "get a b",        "node",            "scene now",
        "screenshot",       "background 1",    "scene#x",
        // Fingers: only touch verbs take one, numbered 1 to 10 in plain digits.
        "down#0 1 2",       "down#11 1 2",     "down# 1 2",      "down#-1 1 2",     "down#+2 1 2",
        "down#2x 1 2",      "tap#1.5 1 2",     "tapnode#2",      "wait#2 1",        "key#2 back",
        "host#2 text",      "down #2 1 2",     "rub#99 sponge 3",
        "screen",           "screen 600",      "screen 0x400",     "screen 600x400 2", "screen 8193x10", "screen 600x-4",
    };
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        ParsedScriptLine parsed = script::parseScriptLine(text);
        EXPECT_EQ(parsed.kind, ParsedScriptLine::Kind::malformed);
        // Asks for some reason but not for its wording, so messages can be reworded without
        // touching this test.
        EXPECT_FALSE(parsed.problem.empty());
    }
}

}  // namespace
