/*
 * Tests how command-line words become the options of a run. Each test hands readRunOptions a list
 * of words, without the program's name, and the folder of the built pack, then looks at the
 * reading it gets back. A reading ends in one of three ways: options for a run, a wish for help,
 * or a problem that says why the words were refused.
 */
#include "sim/RunOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;
constexpr const char* builtPack = "/build/assets";

TEST(RunOptions, DefaultsToStandardInputTheBuiltPackAndTheSimulatedHost) {
    sim::OptionsReading reading = sim::readRunOptions({}, builtPack);
    // An assertion rather than an expectation, because it must leave the test before an empty
    // optional is dereferenced.
    ASSERT_TRUE(reading.options);
    const sim::RunOptions& options = *reading.options;
    EXPECT_FALSE(options.scriptFile);
    EXPECT_EQ(options.assetsFolder, builtPack);
    EXPECT_FALSE(options.writableFolder);
    EXPECT_FALSE(options.seed);
    EXPECT_EQ(options.host, script::HostMode::simulated);
    EXPECT_FALSE(options.startClass);
    EXPECT_EQ(options.screenWidth, 960);
    EXPECT_EQ(options.screenHeight, 640);
}

TEST(RunOptions, ReadsEveryOption) {
    sim::OptionsReading reading = sim::readRunOptions(
        {"--script", "play.txt", "--assets", "pack", "--writable", "data", "--seed", "42", "--host", "none",
         "--start", "TestScreen", "--screen", "1920x1080"},
        builtPack);
    ASSERT_TRUE(reading.options) << reading.problem;
    const sim::RunOptions& options = *reading.options;
    // Comparing an optional with a plain value also fails when the optional is empty, so no
    // separate check for a value is needed.
    EXPECT_EQ(options.scriptFile, "play.txt");
    EXPECT_EQ(options.assetsFolder, "pack");
    EXPECT_EQ(options.writableFolder, "data");
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.host, script::HostMode::none);
    EXPECT_EQ(options.startClass, "TestScreen");
    EXPECT_EQ(options.screenWidth, 1920);
    EXPECT_EQ(options.screenHeight, 1080);
}

TEST(RunOptions, TheLastOfARepeatedOptionCounts) {
    sim::OptionsReading reading = sim::readRunOptions({"--host", "none", "--host", "sim"}, builtPack);
    ASSERT_TRUE(reading.options);
    EXPECT_EQ(reading.options->host, script::HostMode::simulated);
}

TEST(RunOptions, HelpIsNotARun) {
    for (const char* help : {"--help", "-h"}) {
        // Help wins even after a valid option, and the reading then holds no options that a caller
        // could run.
        sim::OptionsReading reading = sim::readRunOptions({"--seed", "1", help}, builtPack);
        EXPECT_TRUE(reading.helpWanted);
        EXPECT_FALSE(reading.options);
    }
}

TEST(RunOptions, UnusableArgumentsAreRefusedWithTheReason) {
    // 4294967296 is 2 to the power of 32, one more than a 32-bit unsigned seed can hold. Of the
    // screens, 9000x640 is too wide and 960x640x2 has one part too many.
    const std::vector<Arguments> unusable = {
        {"play.txt"},
        {"--bogus"},
        {"--script"},
        {"--seed", "-1"},
        {"--seed", "x"},
        {"--seed", "4294967296"},
        {"--host", "phone"},
        {"--screen", "960"},
        {"--screen", "0x640"},
        {"--screen", "960x-1"},
        {"--screen", "9000x640"},
        {"--screen", "960x640x2"},
        {"--screen", "x"},
        {"--start", ""},
        {"--writable", ""},
        // An option's missing value is not taken from the next option.
        {"--writable", "--seed"},
        {"--script", "--host"},
        {"--start", "--screen"},
        {"--assets", "--writable"},
    };
    for (const Arguments& arguments : unusable) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        sim::OptionsReading reading = sim::readRunOptions(arguments, builtPack);
        EXPECT_FALSE(reading.options);
        EXPECT_FALSE(reading.helpWanted);
        EXPECT_FALSE(reading.problem.empty());
    }
}

}  // namespace
