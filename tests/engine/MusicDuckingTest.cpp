// The music's ducking under a voice line: down by its depth while the line plays, smoothly, and back
// up after; and which files are voice lines, by their tag.
#include "engine/sound/MusicDucking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::MusicDucking;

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
    for (int buffer = 0; buffer < 43 * 3; ++buffer) ducking.step(false, 1024);  // 3 s after it
    EXPECT_NEAR(ducking.gain(), 1.0f, 0.001f);
}

/// An ID3v2.3 tag with one text frame.
std::string tagWith(const std::string& frame, const std::string& text) {
    const std::string body = std::string(1, '\0') + text;
    std::string frameBytes = frame + std::string{'\0', '\0', '\0', static_cast<char>(body.size()), '\0', '\0'} + body;
    return std::string("ID3\x03\0\0\0\0\0", 9) + static_cast<char>(frameBytes.size()) + frameBytes + "\xff\xfb";
}

TEST(MusicDucking, AVoiceLineIsAFileTaggedAsSpeech) {
    struct Case {
        const char* what;
        std::string start;
        bool voice;
    };
    const Case cases[] = {
        {"tagged as speech", tagWith("TCON", "Speech"), true},
        {"tagged as speech, the text ended by a zero", tagWith("TCON", std::string("Speech\0", 7)), true},
        {"another genre", tagWith("TCON", "Pop"), false},
        {"only the encoder's name", tagWith("TSSE", "LAME"), false},
        {"no tag", "\xff\xfb\x90\xc4", false},
        {"a WAV file", "RIFF\x24\0\0\0WAVEfmt ", false},
        {"a tag cut short", tagWith("TCON", "Speech").substr(0, 14), false},
        {"nothing", "", false},
    };
    for (const Case& test : cases) EXPECT_EQ(MusicDucking::isVoiceLine(test.start), test.voice) << test.what;
}

}  // namespace
