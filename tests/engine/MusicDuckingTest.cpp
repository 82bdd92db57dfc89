// The ducking under a voice line: down by its depth while the line plays, smoothly, and back up after,
// buffer by buffer (the music) or sample by sample (a jingle); and which files are voice lines and
// jingles, by their tag.
#include "engine/sound/MusicDucking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::MusicDucking;

// A buffer of 1024 frames at 44100 a second lasts about 23 ms. The depth of -10 dB is a gain of
// about 0.316, and at no more than 1.5 dB a buffer the fall needs at least seven buffers. The gain
// must still be falling at the twentieth, well past fallSeconds, so the end value is compared with
// a tolerance.
TEST(MusicDucking, TheMusicGoesDownUnderAVoiceAndComesBackAfter) {
    MusicDucking ducking({.sampleRate = 44100, .depthDecibels = -10, .fallSeconds = 0.1, .riseSeconds = 0.35});
    const float depth = static_cast<float>(std::pow(10, -10.0 / 20));
    EXPECT_EQ(ducking.step(false, 1024), 1.0f) << "no voice, no ducking";
    float previous = 1;
    for (int buffer = 0; buffer < 20; ++buffer) {  // about 0.46 s of a voice line
        const float gain = ducking.step(true, 1024);
        EXPECT_LT(gain, previous) << "falls";
        EXPECT_LE(20 * std::log10(previous / gain), 1.5) << "falls smoothly, buffer by buffer (dB)";
        previous = gain;
    }
    EXPECT_NEAR(ducking.gain(), depth, 0.01f);
    // 43 buffers are about one second, so the rise gets more than eight times its riseSeconds.
    for (int buffer = 0; buffer < 43 * 3; ++buffer) ducking.step(false, 1024);  // 3 s after it
    EXPECT_NEAR(ducking.gain(), 1.0f, 0.001f);
}

TEST(MusicDucking, AJingleIsScaledSampleBySampleWithoutAJump) {
    MusicDucking ducking({.sampleRate = 44100});
    // The depth is not set above, so this expects a default of -20 dB, a gain of 0.1.
    const float depth = static_cast<float>(std::pow(10, -20.0 / 20));
    struct Phase {
        const char* what;
        bool voicePlaying;
        std::size_t frames;
        float gainAtEnd;
    };
    // Stereo frames of a steady tone's full level, as SDL_mixer hands a channel's samples to its effect.
    const Phase phases[] = {
        {"a voice line plays: down", true, 44100, depth},
        {"after it: back up, so the jingle's tail is heard", false, 44100 * 4, 1.0f},
    };
    // Carried from one phase into the next, as is the ducking itself, so a jump where the voice
    // line ends would be caught too.
    float previous = ducking.gain();
    for (const Phase& phase : phases) {
        // With every input sample at 1, each output sample is the gain itself.
        std::vector<float> samples(phase.frames * 2, 1.0f);
        ducking.apply(phase.voicePlaying, samples.data(), phase.frames, 2);
        for (std::size_t frame = 0; frame < phase.frames; ++frame) {
            ASSERT_EQ(samples[2 * frame], samples[2 * frame + 1]) << phase.what << ": both sides alike";
            // At 0.001 a frame, the way from 1 down to 0.1 takes at least 900 frames, about 20 ms.
            ASSERT_LE(std::abs(samples[2 * frame] - previous), 0.001f) << phase.what << ": a jump at frame " << frame;
            previous = samples[2 * frame];
        }
        EXPECT_NEAR(previous, phase.gainAtEnd, 0.001f) << phase.what;
        EXPECT_EQ(ducking.gain(), previous) << phase.what;
    }
}

TEST(MusicDucking, AJingleStartedWithAVoiceLineIsDuckedFromItsFirstSample) {
    MusicDucking ducking({.sampleRate = 44100});
    const float depth = static_cast<float>(std::pow(10, -20.0 / 20));
    // Puts the gain at its end value at once. Without this the first sample would still be close
    // to 1, as apply() moves the gain only gradually.
    ducking.settle(true);
    float sample = 1;
    ducking.apply(true, &sample, 1, 1);
    EXPECT_NEAR(sample, depth, 1e-6f);
    ducking.settle(false);
    EXPECT_EQ(ducking.gain(), 1.0f) << "one that starts with no voice line plays at its own level";
}

/// An ID3v2.3 tag with one text frame.
std::string tagWith(const std::string& frame, const std::string& text) {
    // The leading zero byte gives the text's encoding, and it counts in the frame's size:
    // \"Speech\" makes a body of 7 bytes.
    const std::string body = std::string(1, '\0') + text;
    // A frame header is a four-letter name, four size bytes with the highest first, and two flag
    // bytes. Only the lowest size byte is filled in, which is enough for these short texts.
    std::string frameBytes = frame + std::string{'\0', '\0', '\0', static_cast<char>(body.size()), '\0', '\0'} + body;
    // The length 9 is given because the literal holds zero bytes. The tag's size follows as the
    // tenth byte; ID3 uses seven bits of each size byte, so the frame must stay under 128 bytes.
    // The last two bytes start the MPEG audio.
    return std::string("ID3\x03\0\0\0\0\0", 9) + static_cast<char>(frameBytes.size()) + frameBytes + "\xff\xfb";
}

TEST(MusicDucking, AVoiceLineAndAJingleAreKnownByTheirTags) {
    struct Case {
        const char* what;
        std::string start;
        bool voice, jingle;
    };
    // The tag header takes 10 bytes, so the cut at 14 leaves just the frame's name and the one at
    // 16 ends inside its size.
    const Case cases[] = {
        {"tagged as speech", tagWith("TCON", "Speech"), true, false},
        {"tagged as speech, the text ended by a zero", tagWith("TCON", std::string("Speech\0", 7)), true, false},
        {"tagged as a sound clip", tagWith("TCON", "Sound Clip"), false, true},
        {"a genre that only starts as a sound clip's", tagWith("TCON", "Sound"), false, false},
        {"another genre", tagWith("TCON", "Pop"), false, false},
        {"only the encoder's name", tagWith("TSSE", "LAME"), false, false},
        {"no tag", "\xff\xfb\x90\xc4", false, false},
        {"a WAV file", "RIFF\x24\0\0\0WAVEfmt ", false, false},
        {"a voice tag cut short", tagWith("TCON", "Speech").substr(0, 14), false, false},
        {"a sound clip's tag cut short", tagWith("TCON", "Sound Clip").substr(0, 16), false, false},
        {"nothing", "", false, false},
    };
    // Both questions are put to every start, so a voice line must also not pass for a jingle, nor
    // the other way round.
    for (const Case& test : cases) {
        EXPECT_EQ(MusicDucking::isVoiceLine(test.start), test.voice) << test.what;
        EXPECT_EQ(MusicDucking::isJingle(test.start), test.jingle) << test.what;
    }
}

}  // namespace
