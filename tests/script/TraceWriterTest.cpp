/*
 * Checks the JSON lines that the trace writer produces, one object per event with the time and the
 * event name ahead of its members. Some tests call the static formatting and packing helpers
 * directly and compare exact text. Others build a writer on an open stream with a clock function,
 * then look at the bytes written or at the failure it recorded.
 */
#include "script/TraceWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <optional>
#include <string>

namespace {

TEST(TraceWriter, ALineThatCannotBeWrittenMarksTheTraceFailedWithTheReason) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    script::TraceWriter trace(full, [] { return 0.0; });
    EXPECT_FALSE(trace.failure());
    // Linux opens /dev/full normally but refuses the data with ENOSPC once it leaves the stdio
    // buffer, so the failure only shows if the line is flushed. The second write checks that the
    // first reason survives further events.
    trace.write("scene", nullptr);
    trace.write("running", nullptr);
    EXPECT_EQ(trace.failure(), std::optional<std::string>("No space left on device"));
    std::fclose(full);
}

TEST(TraceWriter, PutsTimeAndEventFirstThenTheMembersInOrder) {
    // The keys are deliberately out of alphabetical order, so sorted output would fail. The b
    // format takes an int, which is why 1 comes out as true.
    json_t* members = json_pack("{s:s,s:b,s:i}", "zeta", "z", "alpha", 1, "middle", 3);
    EXPECT_EQ(script::TraceWriter::formatLine(0.4, "store", members),
              R"({"t":0.400,"ev":"store","zeta":"z","alpha":true,"middle":3})");
}

TEST(TraceWriter, WritesTheTimeWithExactlyThreeDecimals) {
    struct Case {
        double seconds;
        const char* expected;
    };
    // The float product is slightly off 0.4 once widened to double, and 59.9996 must round up to
    // 60.000 rather than be cut to 59.999.
    for (Case check : {Case{0, "0.000"}, Case{1.0 / 30, "0.033"}, Case{12 * (1.0f / 30), "0.400"},
                       Case{2, "2.000"}, Case{59.9996, "60.000"}}) {
        SCOPED_TRACE(check.expected);
        EXPECT_EQ(script::TraceWriter::formatLine(check.seconds, "scene", nullptr),
                  std::string(R"({"t":)") + check.expected + R"(,"ev":"scene"})");
    }
}

TEST(TraceWriter, WritesRealsWithoutFloatNoise) {
    // Widened to double, 0.1f is about 0.10000000149, yet the line must show 0.1. The whole number
    // keeps its .0 and so remains a real.
    json_t* members = json_pack("{s:f,s:[f,f]}", "value", double(0.8611f), "pos", 60.0, double(0.1f));
    EXPECT_EQ(script::TraceWriter::formatLine(0, "volume", members),
              R"({"t":0.000,"ev":"volume","value":0.8611,"pos":[60.0,0.1]})");
}

// Jansson packs no infinite real (nor a member that is missing): the line says it lost its members
// instead of passing for an event that has none.
TEST(TraceWriter, MembersThatCannotBePackedAreSaidToBeLost) {
    EXPECT_EQ(script::TraceWriter::formatLine(0, "node", script::TraceWriter::members("{s:f}", "scale", double(INFINITY))),
              R"({"t":0.000,"ev":"node","unformatted":"the event's members cannot be written: Invalid floating point value"})");
    EXPECT_EQ(script::TraceWriter::formatLine(0, "store", script::TraceWriter::members("{s:i}", "status", 3)),
              R"({"t":0.000,"ev":"store","status":3})");
}

TEST(TraceWriter, ReplacesBytesThatAreNotUtf8) {
    struct Case {
        std::string text;
        const char* expected;
    };
    // Each rejected byte becomes its own U+FFFD (EF BF BD): the two bytes of the cut sequence give
    // two, the three of the surrogate give three. The last text needs its explicit length of 8, as
    // construction from the literal alone would stop at the NUL.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.expected);
        json_t* text = script::TraceWriter::text(check.text);
        ASSERT_NE(text, nullptr);
        // The root is a bare string, which Jansson refuses to dump without JSON_ENCODE_ANY. The
        // caller frees the returned buffer.
        char* dumped = json_dumps(text, JSON_ENCODE_ANY);
        EXPECT_STREQ(dumped, check.expected);
        std::free(dumped);
        json_decref(text);
    }
}

TEST(TraceWriter, WritesOneFlushedLinePerEventAtTheClocksTime) {
    std::FILE* output = std::tmpfile();
    ASSERT_NE(output, nullptr);
    double now = 0.5;
    // The clock captures now by reference, so the later assignment sets the second event's time.
    script::TraceWriter trace(output, [&now] { return now; });
    trace.write("scene", json_pack("{s:s}", "class", "TestScreen"));
    now = 1;
    trace.write("exit", json_pack("{s:i}", "status", 0));

    // A stream that was just written must be repositioned before it can be read.
    std::rewind(output);
    char buffer[256] = {};
    std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, output);
    std::fclose(output);
    EXPECT_EQ(std::string(buffer, length),
              "{\"t\":0.500,\"ev\":\"scene\",\"class\":\"TestScreen\"}\n{\"t\":1.000,\"ev\":\"exit\",\"status\":0}\n");
}

}  // namespace
