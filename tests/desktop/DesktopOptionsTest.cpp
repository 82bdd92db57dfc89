/*
 * Feeds argument lists to readDesktopOptions and checks which of three outcomes comes back: filled
 * options, a wish for help, or a problem text with no options. The pack folder and the user's
 * folders are passed in as plain values, so the results do not depend on the machine or its
 * environment. Problem texts are mostly compared word for word, so a changed message needs a
 * change here too. The last test checks the default writable folder on its own.
 */
#include "desktop/DesktopOptions.h"

#include <gtest/gtest.h>

namespace {

using desktop::DesktopOptionsReading;
using desktop::UserFolders;

const UserFolders someHome{"", "/home/ada"};

DesktopOptionsReading read(std::vector<std::string> arguments, const UserFolders& folders = someHome) {
    return desktop::readDesktopOptions(arguments, "/pack", folders);
}

TEST(DesktopOptions, WithoutArgumentsUseThePackOfTheBuildAndTheUsersDataFolder) {
    DesktopOptionsReading reading = read({});
    // An assertion and not an expectation, because the lines below dereference the optional; the
    // problem text tells why it is empty.
    ASSERT_TRUE(reading.options) << reading.problem;
    EXPECT_EQ(reading.options->assetsFolder, "/pack");
    EXPECT_EQ(reading.options->writableFolder, "/home/ada/.local/share/kestrova");
    EXPECT_FALSE(reading.options->traceFile);
    EXPECT_FALSE(reading.options->scriptFile);
    EXPECT_FALSE(reading.options->recordFile);
    EXPECT_FALSE(reading.options->seed);
    EXPECT_EQ(reading.options->windowWidth, 960);
    EXPECT_EQ(reading.options->windowHeight, 640);
    EXPECT_EQ(reading.options->host, script::HostMode::simulated);
}

TEST(DesktopOptions, EveryOptionIsTakenWithItsValue) {
    // The recording options are left to the tests below, since --record and --script exclude each
    // other.
    DesktopOptionsReading reading = read({"--assets", "/a", "--writable", "/w", "--trace", "t.jsonl", "--script",
                                          "s.script", "--window", "1280x720", "--host", "none"});
    ASSERT_TRUE(reading.options) << reading.problem;
    EXPECT_EQ(reading.options->assetsFolder, "/a");
    EXPECT_EQ(reading.options->writableFolder, "/w");
    EXPECT_EQ(reading.options->traceFile, "t.jsonl");
    EXPECT_EQ(reading.options->scriptFile, "s.script");
    EXPECT_EQ(reading.options->windowWidth, 1280);
    EXPECT_EQ(reading.options->windowHeight, 720);
    EXPECT_EQ(reading.options->host, script::HostMode::none);
}

TEST(DesktopOptions, ARecordingTakesItsFileAndSeed) {
    // 4294967295 is the largest unsigned 32-bit number; one more is refused in the table of
    // unusable arguments below.
    DesktopOptionsReading reading = read({"--record", "bug.script", "--seed", "4294967295"});
    ASSERT_TRUE(reading.options) << reading.problem;
    EXPECT_EQ(reading.options->recordFile, "bug.script");
    EXPECT_EQ(reading.options->seed, 4294967295u);
}

TEST(DesktopOptions, ARecordingWithoutASeedIsGivenOne) {
    DesktopOptionsReading reading = read({"--record", "bug.script"});
    ASSERT_TRUE(reading.options) << reading.problem;
    // Only the presence of a seed is checked, as the caller did not choose its value. Without a
    // recording the seed stays empty, as the first test shows.
    EXPECT_TRUE(reading.options->seed);
}

TEST(DesktopOptions, VerboseTakesNoValueAndIsOffUnlessGiven) {
    EXPECT_FALSE(read({}).options->verbose);
    // Another option follows on purpose: if --verbose took a value, it would swallow --window and
    // leave 800x600 as an unknown argument.
    DesktopOptionsReading reading = read({"--verbose", "--window", "800x600"});
    ASSERT_TRUE(reading.options) << reading.problem;
    EXPECT_TRUE(reading.options->verbose);
    EXPECT_EQ(reading.options->windowWidth, 800);
}

TEST(DesktopOptions, HelpIsRecognisedWhereverItStands) {
    for (auto arguments : {std::vector<std::string>{"--help"}, {"-h"}, {"--window", "800x600", "--help"}}) {
        SCOPED_TRACE(arguments.back());
        DesktopOptionsReading reading = read(arguments);
        // Help is a result of its own, with neither options nor a need for a problem text, so a
        // caller has to look at helpWanted before treating missing options as an error.
        EXPECT_TRUE(reading.helpWanted);
        EXPECT_FALSE(reading.options);
    }
}

TEST(DesktopOptions, UnusableArgumentsAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // Numbers must fill their whole text and lie in range: a leading space, a sign, a second x or
    // a zero width spoils a window size, and 4294967296 is one past the largest seed. The value -1
    // is still taken as the seed's value and then found unusable, while a following option such as
    // --window counts as a missing value. An empty value is given but unusable, so its message
    // ends right after the colon and space.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown argument --fullscreen"},
        {{"play"}, "unknown argument play"},
        {{"--trace"}, "--trace needs a value"},
        {{"--window", "960"}, "unusable value for --window: 960"},
        {{"--window", "0x640"}, "unusable value for --window: 0x640"},
        {{"--window", "960x-640"}, "unusable value for --window: 960x-640"},
        {{"--window", "960x640x2"}, "unusable value for --window: 960x640x2"},
        {{"--window", "99999x640"}, "unusable value for --window: 99999x640"},
        {{"--window", " 960x640"}, "unusable value for --window:  960x640"},
        {{"--host", "phone"}, "unusable value for --host: phone"},
        {{"--assets", ""}, "unusable value for --assets: "},
        {{"--seed", "-1"}, "unusable value for --seed: -1"},
        {{"--seed", "4294967296"}, "unusable value for --seed: 4294967296"},
        {{"--record", "r.script", "--script", "s.script"}, "--record cannot be used with --script"},
        // An option's missing value is not taken from the next option.
        {{"--writable", "--seed"}, "--writable needs a value"},
        {{"--trace", "--record"}, "--trace needs a value"},
        {{"--script", "--window"}, "--script needs a value"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments.front());
        DesktopOptionsReading reading = read(test.arguments);
        EXPECT_FALSE(reading.options);
        // A refusal must not look like a wish for help, which also comes without options.
        EXPECT_FALSE(reading.helpWanted);
        EXPECT_EQ(reading.problem, test.problem);
    }
}

TEST(DesktopOptions, WithoutAnyUserFolderAWritableFolderMustBeGiven) {
    const UserFolders none{"", ""};
    EXPECT_FALSE(read({}, none).options);
    // The problem names the option that helps, since no default can be formed from two empty
    // folders.
    EXPECT_NE(read({}, none).problem.find("--writable"), std::string::npos);
    DesktopOptionsReading given = read({"--writable", "/w"}, none);
    ASSERT_TRUE(given.options) << given.problem;
    EXPECT_EQ(given.options->writableFolder, "/w");
}

TEST(DefaultWritableFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        UserFolders folders;
        std::optional<std::string> folder;
    };
    // An absolute data folder wins over the home folder; a relative or empty one falls back to
    // .local/share under home. A slash at the end is not doubled: /data/ gives the same folder as
    // /data, and a home of / gives a path with a single leading slash. With neither folder there
    // is no default.
    const Case cases[] = {
        {{"/data", "/home/ada"}, "/data/kestrova"},
        {{"/data/", "/home/ada"}, "/data/kestrova"},
        // A relative XDG_DATA_HOME is to be ignored.
        {{"data", "/home/ada"}, "/home/ada/.local/share/kestrova"},
        {{"", "/home/ada/"}, "/home/ada/.local/share/kestrova"},
        {{"", "/"}, "/.local/share/kestrova"},
        {{"", ""}, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.folders.dataHome + " | " + test.folders.home);
        EXPECT_EQ(desktop::defaultWritableFolder(test.folders), test.folder);
    }
}

}  // namespace
