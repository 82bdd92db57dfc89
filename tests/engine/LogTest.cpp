/*
 * Runs one diagnostic line and one warning through the log for each combination of sink and
 * standard error level in a table. The expected standard error text comes from the table, while a
 * sink, when set, must receive both lines whatever the level. Sink and level are process-wide, so
 * each case resets them afterwards.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::LogLevel;

struct Routing {
    const char* name;
    // With nullopt the sink decides: standard error shows everything without one and nothing
    // beside one.
    std::optional<LogLevel> standardErrorLevel;
    bool sinkSet;
    /// What standard error shows of one diagnostic line and one warning.
    std::string shown;
};

const Routing routings[] = {
    {"EverythingWithoutASink", std::nullopt, false, "diagnostic\nwarning\n"},
    {"NothingBesideASink", std::nullopt, true, ""},
    {"WarningsBesideASink", LogLevel::warning, true, "warning\n"},
    {"WarningsAloneWithoutASink", LogLevel::warning, false, "warning\n"},
    {"EverythingBesideASinkWhenVerbose", LogLevel::debug, true, "diagnostic\nwarning\n"},
};

class LogRouting : public testing::TestWithParam<Routing> {
protected:
    void TearDown() override {
        // The sink refers to a vector local to the test body, so it must not outlive the case.
        engine::setLogSink(nullptr);
        engine::setStandardErrorLevel(std::nullopt);
    }
};

TEST_P(LogRouting, TheSinkGetsEveryLineAndStandardErrorThoseOfItsLevel) {
    const Routing& routing = GetParam();
    std::vector<std::string> sunk;
    if (routing.sinkSet) engine::setLogSink([&](const std::string& line) { sunk.push_back(line); });
    engine::setStandardErrorLevel(routing.standardErrorLevel);
    testing::internal::CaptureStderr();
    engine::log("diagnostic");
    engine::logWarning("%s", "warning");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), routing.shown);
    if (routing.sinkSet) {
        EXPECT_EQ(sunk, (std::vector<std::string>{"diagnostic", "warning"}));
    }
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Routings, LogRouting, testing::ValuesIn(routings),
                         [](const testing::TestParamInfo<Routing>& info) { return std::string(info.param.name); });

}  // namespace
