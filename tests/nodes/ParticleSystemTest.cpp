/*
 * Checks how particle systems emit, move, age and stop, using small JSON files written into the
 * pack. Most tests step a system directly with `frame`, a thirtieth of a second, so expected
 * counts follow from rate times frames; two put it in a running scene and use the frame loop.
 * Randomness comes from a sequence private to each system, which restarts on reset, so runs can be
 * compared exactly.
 */
#include "engine/nodes/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "NodesFixture.h"

namespace {

using namespace engine;

// Compares floats exactly and in order, with no tolerance: two runs of the same random sequence do
// the same arithmetic and must agree to the last bit. The sizes are compared first, so the loop
// can index both lists.
bool sameParticles(const std::vector<Particle>& left, const std::vector<Particle>& right) {
    if (left.size() != right.size()) return false;
    for (std::size_t index = 0; index < left.size(); ++index) {
        const Particle& a = left[index];
        const Particle& b = right[index];
        if (a.position != b.position || a.velocity != b.velocity || a.age != b.age || a.life != b.life ||
            a.size != b.size || a.colour != b.colour || a.opacity != b.opacity) {
            return false;
        }
    }
    return true;
}

/// Particle systems made from files written into the pack, advanced frame by frame.
class ParticleSystemTest : public NodesTest {
protected:
    /// Settings without randomness and with long-lived particles, so counts are easy to predict.
    static constexpr const char* steady = R"("life": 100, "angleVariance": 0, "maximumParticles": 1000)";
    /// Settings with spread in every random field.
    static constexpr const char* spreading =
        R"({"life": 2, "lifeVariance": 0.5, "speed": 50, "speedVariance": 20, "angle": 90, "angleVariance": 180,
            "positionVariance": [10, 5], "emissionRate": 60})";

    /// A system of `particles/NAME.plist` whose file holds `json`.
    ParticleSystem* makeSystem(const std::string& name, const std::string& json) {
        // The file has to exist before the system is made, since making it reads the settings.
        write("particles/" + name + ".particles.json", json);
        return ParticleSystem::make("particles/" + name + ".plist");
    }
    // Steps the system without running an engine frame, so it needs no scene, and a system that
    // has no parent stays usable between calls.
    static void advance(ParticleSystem* system, int frames) {
        for (int index = 0; index < frames; ++index) system->advance(frame);
    }
};

TEST_F(ParticleSystemTest, EmissionOverFramesFollowsTheRateUpToTheMaximum) {
    struct Case {
        float rate;
        int maximum;
        int frames;
        std::size_t expected;
    };
    // Counts are rate * frames / 30, rounded down: 10 a second for 7 frames is 2.33, so 2, and 9
    // frames give 3. At 600 a second one frame emits 20. The fifth case would reach 60 but is held
    // at its maximum of 20.
    const Case cases[] = {
        {30, 1000, 30, 30}, {45, 1000, 30, 45}, {10, 1000, 7, 2}, {10, 1000, 9, 3},
        {30, 20, 60, 20},   {0, 1000, 30, 0},   {600, 1000, 3, 60},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.rate << " a second for " << testCase.frames << " frames");
        // All cases write to the same file name, so the system must read the file afresh each
        // time; settings remembered by name would repeat the first case. A life of 100 seconds
        // keeps deaths out of the counts.
        ParticleSystem* system =
            makeSystem("rate", std::string(R"({"life": 100, "emissionRate": )") + std::to_string(testCase.rate) +
                                   R"(, "maximumParticles": )" + std::to_string(testCase.maximum) + "}");
        advance(system, testCase.frames);
        EXPECT_EQ(system->particles().size(), testCase.expected);
    }
}

TEST_F(ParticleSystemTest, RunningSystemAdvancesWithTheFrameLoopOnly) {
    ParticleSystem* outside = makeSystem("loop", std::string("{") + steady + "}");
    // Kept out of the pool, so it outlives the frames while never entering a scene.
    std::unique_ptr<Node> heldOutside = autoreleasePool().take(outside);
    ParticleSystem* inside = ParticleSystem::make("particles/loop.plist");
    runScene()->addChild(inside);
    // The file names no rate, so ten frames giving ten particles rests on the default of 30 a
    // second.
    runFrames(10);
    EXPECT_EQ(inside->particles().size(), 10u);
    EXPECT_TRUE(outside->particles().empty());
    // With the animation stopped, frames still run but must not advance the system, so the count
    // stays at 10.
    director().stopAnimation();
    runFrames(10);
    EXPECT_EQ(inside->particles().size(), 10u);
}

// Half a second is 15 frames. The system is active after 14 and done after 15, and the frame that
// ends it still emits its particle, which makes 15.
TEST_F(ParticleSystemTest, EmissionEndsWhenTheDurationHasPassed) {
    ParticleSystem* system = makeSystem("timed", std::string(R"({"duration": 0.5, )") + steady + "}");
    EXPECT_TRUE(system->isActive());
    advance(system, 14);
    EXPECT_TRUE(system->isActive());
    advance(system, 1);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->particles().size(), 15u);
    advance(system, 15);
    EXPECT_EQ(system->particles().size(), 15u);
}

TEST_F(ParticleSystemTest, StoppedSystemEmitsNoMoreAndItsParticlesFinishTheirLives) {
    // A life of 0.5 seconds is 15 frames. Five frames after the stop the oldest particle is still
    // younger than that; after twenty the newest has passed it too, so the list must be empty.
    ParticleSystem* system = makeSystem("stop", R"({"life": 0.5, "angleVariance": 0})");
    advance(system, 5);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->particles().size(), 5u);
    advance(system, 5);
    EXPECT_EQ(system->particles().size(), 5u);
    advance(system, 15);
    EXPECT_TRUE(system->particles().empty());
}

TEST_F(ParticleSystemTest, ResetClearsTheParticlesAndStartsTheSameEmissionAgain) {
    ParticleSystem* system = makeSystem("reset", spreading);
    advance(system, 10);
    // A copy is needed, because the system goes on changing its own list and the reset empties it.
    std::vector<Particle> firstStart = system->particles();
    // Five more frames move the random sequence on. A reset that cleared the particles but did not
    // rewind the sequence would then fail the comparison below.
    advance(system, 5);
    system->stopSystem();
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_TRUE(system->particles().empty());
    advance(system, 10);
    EXPECT_TRUE(sameParticles(system->particles(), firstStart));
}

TEST_F(ParticleSystemTest, SameFileGivesTheSameParticlesWithRealSpread) {
    write("particles/twins.particles.json", spreading);
    ParticleSystem* first = ParticleSystem::make("particles/twins.plist");
    ParticleSystem* second = ParticleSystem::make("particles/twins.plist");
    advance(first, 20);
    advance(second, 20);
    // 60 a second for 20 frames makes 40. The shortest life is 2 - 0.5 = 1.5 seconds, or 45
    // frames, so none has died yet.
    ASSERT_EQ(first->particles().size(), 40u);
    EXPECT_TRUE(sameParticles(first->particles(), second->particles()));
    // Two equal systems could also mean that no randomness is applied at all, so neighbours within
    // one system must differ.
    EXPECT_NE(first->particles()[0].velocity, first->particles()[1].velocity);
    EXPECT_NE(first->particles()[0].position, first->particles()[1].position);
}

TEST_F(ParticleSystemTest, GamesRandomSequenceIsUntouched) {
    std::srand(99);
    std::vector<int> expected;
    for (int index = 0; index < 5; ++index) expected.push_back(std::rand());
    // Seeding again rewinds the sequence to the numbers just recorded. One call to std::rand while
    // the system is made, advanced or reset would shift what is drawn afterwards.
    std::srand(99);
    ParticleSystem* system = makeSystem("quiet", spreading);
    advance(system, 30);
    system->resetSystem();
    advance(system, 30);
    std::vector<int> drawn;
    for (int index = 0; index < 5; ++index) drawn.push_back(std::rand());
    EXPECT_EQ(drawn, expected);
}

TEST_F(ParticleSystemTest, ParticlesMoveByVelocityAndGravity) {
    ParticleSystem* system = makeSystem(
        "fall", R"({"life": 10, "speed": 90, "angle": 0, "angleVariance": 0, "gravity": [0, -30], "emissionRate": 30})");
    // One frame at 30 a second emits exactly one particle, and stopping then leaves it alone to be
    // followed for 30 frames, one second.
    advance(system, 1);
    system->stopSystem();
    advance(system, 30);
    ASSERT_EQ(system->particles().size(), 1u);
    const Particle& particle = system->particles()[0];
    // 90 points after 31 frames at 90 points a second means that a particle does not move in the
    // frame that emits it. The sum below comes to -30 / 900 * 465 = -15.5, a little more than the
    // -15 of continuous motion.
    EXPECT_NEAR(particle.position.x, 90, 0.01);
    EXPECT_NEAR(particle.velocity.y, -30, 0.01);
    // Each frame adds gravity to the velocity, then moves by it: y = -g dt^2 (1 + 2 + ... + 30).
    EXPECT_NEAR(particle.position.y, -30 * frame * frame * (30 * 31 / 2), 0.01);
}

TEST_F(ParticleSystemTest, SizeColourAndOpacityChangeOverALife) {
    ParticleSystem* system = makeSystem("fade", R"({"life": 1, "speed": 0, "startSize": 10, "endSize": 30,
        "startColour": [0, 0, 0], "endColour": [200, 100, 50], "startOpacity": 255, "endOpacity": 55})");
    advance(system, 1);
    system->stopSystem();
    // Age is still 0 after the emitting frame, so the start values must be there unchanged.
    EXPECT_EQ(system->particles()[0].size, 10);
    EXPECT_EQ(system->particles()[0].opacity, 255);
    // 15 frames are half of the one-second life, so each value is half way: size 10 + 20 / 2 = 20,
    // opacity 255 - 200 / 2 = 155, and half of each end colour.
    advance(system, 15);
    ASSERT_EQ(system->particles().size(), 1u);
    const Particle& particle = system->particles()[0];
    EXPECT_NEAR(particle.size, 20, 0.01);
    EXPECT_EQ(particle.colour, (Colour3{100, 50, 25}));
    EXPECT_EQ(particle.opacity, 155);
}

TEST_F(ParticleSystemTest, EmittedParticlesStayInPlaceWhenTheSystemMoves) {
    ParticleSystem* system = makeSystem("trail", R"({"life": 10, "speed": 0, "emissionRate": 30})");
    Node* parent = addNode(runScene(), "parent");
    parent->addChild(system);
    // Set before the first frame, so the first particle is emitted at (100, 100) in the scene.
    system->setPosition(100, 100);
    runFrames(1);
    system->setPosition(150, 100);
    parent->setPosition(0, 20);
    runFrames(1);
    ASSERT_EQ(system->particles().size(), 2u);
    // Positions are relative to the system. It moved by 50 to the right, and its parent by 20 up,
    // so the particle that stayed behind is now at (-50, -20). The second one was emitted at the
    // new place.
    EXPECT_EQ(system->particles()[0].position, Vec2(-50, -20));
    EXPECT_EQ(system->particles()[1].position, Vec2(0, 0));
}

// Game code may start, stop and query such a system as usual: it reports itself active although it
// emits nothing, and it keeps the name it was asked for.
TEST_F(ParticleSystemTest, MissingOrBrokenFileGivesASilentSystemThatStillStartsAndStops) {
    write("particles/garbled.particles.json", "not json");
    for (const char* name : {"particles/nowhere.plist", "particles/garbled.plist"}) {
        SCOPED_TRACE(name);
        logLines.clear();
        ParticleSystem* system = ParticleSystem::make(name);
        EXPECT_EQ(system->file(), name);
        EXPECT_TRUE(system->isActive());
        advance(system, 30);
        EXPECT_TRUE(system->particles().empty());
        system->stopSystem();
        EXPECT_FALSE(system->isActive());
        system->resetSystem();
        EXPECT_TRUE(system->isActive());
        // The one line comes from reading the file. Advancing, stopping and resetting must not add
        // more.
        EXPECT_EQ(logLines.size(), 1u);
    }
}

TEST_F(ParticleSystemTest, StandInForAMissingLayoutNodeEmitsNothing) {
    Node* root = Node::make();
    // The root has no such child, yet the lookup gives a usable system rather than null, so
    // callers can use the result unchecked.
    ParticleSystem* standIn = root->childByName<ParticleSystem>("heartN");
    standIn->resetSystem();
    advance(standIn, 30);
    EXPECT_TRUE(standIn->particles().empty());
}

TEST_F(ParticleSystemTest, ParticlePictureIsLoadedAndAMissingOneGivesPlainDots) {
    writePicture("particles/star.png", 8, 8);
    ParticleSystem* starry = makeSystem("starry", R"({"texture": "particles/star.png"})");
    ASSERT_NE(starry->texture(), nullptr);
    EXPECT_EQ(starry->texture()->size, Size(8, 8));
    ParticleSystem* dotted = makeSystem("dotted", R"({"texture": "particles/particle-test-missing.png"})");
    EXPECT_EQ(dotted->texture(), nullptr);
    // The system has no picture but still emits at its usual rate, three particles in three
    // frames.
    advance(dotted, 3);
    EXPECT_EQ(dotted->particles().size(), 3u);
}

TEST_F(ParticleSystemTest, FewerAllowedParticlesDropTheNewest) {
    ParticleSystem* system = makeSystem("shrink", std::string("{") + steady + "}");
    advance(system, 10);
    // This is a copy, so the new maximum takes effect when it is handed back with setSettings. The
    // surplus of 10 - 4 = 6 particles goes at that call, without waiting for the next advance.
    ParticleSettings settings = system->settings();
    settings.maximumParticles = 4;
    system->setSettings(settings);
    EXPECT_EQ(system->particles().size(), 4u);
    // The system is full and its particles live 100 seconds, so ten more frames add none.
    advance(system, 10);
    EXPECT_EQ(system->particles().size(), 4u);
}

}  // namespace
