/*
 * Checks how a particle name used by the game is turned into a file of the pack, and how that JSON
 * file becomes settings. A name such as "particles/click.plist" leads to
 * "particles/click.particles.json", and a name without a file gives an empty path. Reading accepts
 * the same kind of name: a file that is absent or is not a JSON object gives no settings, while a
 * bad field costs that field alone. Log lines are counted too, as a failing file is reported once
 * and not on each read.
 */
#include "engine/nodes/ParticleFile.h"

#include <gtest/gtest.h>

#include <string>

#include "NodesFixture.h"

namespace {

using namespace engine;

using ParticleFileTest = NodesTest;

TEST_F(ParticleFileTest, GameNamesMapToParticleFilesOfThePack) {
    // The search path is what lets the bare "title.plist" find the file in the Adloading folder.
    fileUtils().addSearchPath("Adloading");
    std::string click = write("particles/click.particles.json", "{}");
    std::string title = write("Adloading/title.particles.json", "{}");
    std::string plain = write("particles/plain.particles.json", "{}");
    struct Case {
        const char* name;
        std::string path;
    };
    // The cases cover a replaced extension, a name without one, the real file name and a full
    // path. "click_1" must not fall back to "click", and an empty name finds nothing.
    const Case cases[] = {
        {"particles/click.plist", click},
        {"Adloading/title.plist", title},
        {"title.plist", title},
        {"particles/plain", plain},
        {"particles/plain.particles.json", plain},
        {click.c_str(), click},
        {"particles/click_1.plist", ""},
        {"", ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(particleFilePathFor(testCase.name), testCase.path);
    }
}

TEST_F(ParticleFileTest, EveryFieldIsRead) {
    // The "comment" key belongs to no setting. It has to be passed over without a log line, which
    // the last check of this test confirms.
    write("particles/full.particles.json", R"({
        "duration": 2.5, "emissionRate": 40, "maximumParticles": 60,
        "life": 1.5, "lifeVariance": 0.25, "speed": 80, "speedVariance": 10,
        "angle": 45, "angleVariance": 15, "gravity": [0, -98], "positionVariance": [12, 4],
        "startSize": 20, "endSize": 2, "startColour": [255, 200, 0], "endColour": [10, 20, 30],
        "startOpacity": 250, "endOpacity": 5, "texture": "particles/star.png", "comment": "ignored"
    })");
    std::optional<ParticleSettings> settings = readParticleFile("particles/full.plist");
    ASSERT_TRUE(settings);
    // Fractions such as 2.5 and 0.25 are exact in binary, so comparing floats for equality works
    // here.
    EXPECT_EQ(settings->duration, 2.5f);
    EXPECT_EQ(settings->emissionRate, 40);
    EXPECT_EQ(settings->maximumParticles, 60);
    EXPECT_EQ(settings->life, 1.5f);
    EXPECT_EQ(settings->lifeVariance, 0.25f);
    EXPECT_EQ(settings->speed, 80);
    EXPECT_EQ(settings->speedVariance, 10);
    EXPECT_EQ(settings->angle, 45);
    EXPECT_EQ(settings->angleVariance, 15);
    EXPECT_EQ(settings->gravity, Vec2(0, -98));
    EXPECT_EQ(settings->positionVariance, Vec2(12, 4));
    EXPECT_EQ(settings->startSize, 20);
    EXPECT_EQ(settings->endSize, 2);
    EXPECT_EQ(settings->startColour, (Colour3{255, 200, 0}));
    EXPECT_EQ(settings->endColour, (Colour3{10, 20, 30}));
    EXPECT_EQ(settings->startOpacity, 250);
    EXPECT_EQ(settings->endOpacity, 5);
    EXPECT_EQ(settings->texture, "particles/star.png");
    EXPECT_TRUE(logLines.empty());
}

// One field at a time gets an unusable value beside a good "life". The bad field must keep its
// default, the good one must still be read, and the single log line must name the field.
TEST_F(ParticleFileTest, FieldOfTheWrongTypeKeepsItsDefaultAndIsLogged) {
    struct Case {
        const char* field;
        const char* value;
        std::function<bool(const ParticleSettings&)> keptDefault;
    };
    // Comparing with a default-made object keeps the test right when a default changes. The
    // lambdas refer to it, so it has to outlive the cases.
    const ParticleSettings defaults;
    // Wrong shapes count as wrong types: one number for a vector, four for a colour, or a string
    // inside a pair. 1e300 is a number, but too large for a float, so it is refused rather than
    // brought into range.
    const Case cases[] = {
        {"duration", R"("long")", [&](const ParticleSettings& s) { return s.duration == defaults.duration; }},
        {"emissionRate", "true", [&](const ParticleSettings& s) { return s.emissionRate == defaults.emissionRate; }},
        {"maximumParticles", "[5]", [&](const ParticleSettings& s) { return s.maximumParticles == defaults.maximumParticles; }},
        {"speed", "1e300", [&](const ParticleSettings& s) { return s.speed == defaults.speed; }},
        {"gravity", "[1]", [&](const ParticleSettings& s) { return s.gravity == defaults.gravity; }},
        {"positionVariance", R"([1, "2"])", [&](const ParticleSettings& s) { return s.positionVariance == defaults.positionVariance; }},
        {"startColour", "[1, 2, 3, 4]", [&](const ParticleSettings& s) { return s.startColour == defaults.startColour; }},
        {"endColour", R"({"red": 1})", [&](const ParticleSettings& s) { return s.endColour == defaults.endColour; }},
        {"startOpacity", "null", [&](const ParticleSettings& s) { return s.startOpacity == defaults.startOpacity; }},
        {"texture", "7", [&](const ParticleSettings& s) { return s.texture == defaults.texture; }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.field);
        // Every field gets a file of its own, so nothing remembered about one name can affect the
        // next case.
        std::string stem = std::string("particles/wrong-") + testCase.field;
        // For "duration" this builds {"life": 3, "duration": "long"}.
        write(stem + ".particles.json", std::string(R"({"life": 3, ")") + testCase.field + "\": " + testCase.value + "}");
        logLines.clear();
        std::optional<ParticleSettings> settings = readParticleFile(stem + ".plist");
        ASSERT_TRUE(settings);
        EXPECT_TRUE(testCase.keptDefault(*settings));
        EXPECT_EQ(settings->life, 3);
        // Stops the test here when nothing was logged, as the next line reads the first entry.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(testCase.field), std::string::npos) << logLines[0];
    }
}

// Unlike a wrong type, a number out of range is still used after being adjusted, and no default
// takes its place.
TEST_F(ParticleFileTest, ValuesOutsideTheirRangesAreBroughtIntoThem) {
    write("particles/ranges.particles.json", R"({
        "emissionRate": -5, "maximumParticles": 1e9, "life": -1, "lifeVariance": -0.5,
        "startSize": -3, "startColour": [300, -20, 127.6], "startOpacity": 999, "endOpacity": -1
    })");
    std::optional<ParticleSettings> settings = readParticleFile("particles/ranges.plist");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->emissionRate, 0);
    EXPECT_EQ(settings->maximumParticles, particleLimit);
    EXPECT_EQ(settings->life, 0);
    // A negative variance becomes its absolute value, -0.5 to 0.5, while a negative life or size
    // becomes 0.
    EXPECT_EQ(settings->lifeVariance, 0.5f);
    EXPECT_EQ(settings->startSize, 0);
    // 300 is cut to 255, -20 is raised to 0, and 127.6 is rounded to 128 rather than truncated to
    // 127.
    EXPECT_EQ(settings->startColour, (Colour3{255, 0, 128}));
    EXPECT_EQ(settings->startOpacity, 255);
    EXPECT_EQ(settings->endOpacity, 0);
}

TEST_F(ParticleFileTest, MissingOrBrokenFileGivesNothingWithOneLogLine) {
    // Three ways to be broken: JSON that stops half way, valid JSON whose top level is a list, and
    // a file with no content. The fourth name in the loop has no file at all.
    write("particles/broken.particles.json", R"({"life": 1,)");
    write("particles/list.particles.json", "[1, 2]");
    write("particles/empty.particles.json", "");
    for (const char* name : {"particles/absent.plist", "particles/broken.plist", "particles/list.plist",
                             "particles/empty.plist"}) {
        SCOPED_TRACE(name);
        logLines.clear();
        EXPECT_FALSE(readParticleFile(name));
        // The second read fails like the first but must add no line, so a game that asks again and
        // again does not flood the log.
        EXPECT_FALSE(readParticleFile(name));
        ASSERT_EQ(logLines.size(), 1u);
        // The line has to hold the name as the caller gave it, with ".plist", not the name of the
        // JSON file.
        EXPECT_NE(logLines[0].find(name), std::string::npos) << logLines[0];
    }
}

}  // namespace
