// Finishes a rendered sound (run by the build for every sound with a source): closes it into a
// seamless loop or fades its ends, brings it to a loudness with its peaks under a ceiling, and
// writes it as mono 16-bit WAV.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/SoundLevels.h"

namespace {

// A file that cannot be read or written ends with 1, a wrong command line with 2, so a caller can
// tell them apart.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

int usage() {
    std::fprintf(stderr,
                 "usage: level_sound INPUT.wav OUTPUT.wav --loudness LUFS --ceiling DBFS\n"
                 "                   [--wrap-loop SECONDS | --crossfade-loop SECONDS FADE_SECONDS | --fade-ends SECONDS]\n");
    return exitUsage;
}

// The whole text must be a number: "-16.5" passes, while "3dB" stops at the d and an empty text
// converts nothing, so both are refused. `number` is overwritten even on refusal, which is
// harmless here because main then ends with the usage.
bool readNumber(const char* text, double& number) {
    char* end = nullptr;
    number = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argumentCount, char** arguments) {
    // Seven is the program's name, the two paths and two options with one value each.
    if (argumentCount < 7) return usage();
    double loudness = 0, ceiling = 0, loopSeconds = 0, fadeSeconds = 0;
    std::string loopForm;
    // Options may come in any order after the paths. Each branch skips the values it used, and a
    // missing or malformed value falls through to the usage, just as an unknown option does.
    for (int i = 3; i < argumentCount; ++i) {
        const std::string option = arguments[i];
        const bool hasValue = i + 1 < argumentCount;
        if (option == "--loudness" && hasValue && readNumber(arguments[i + 1], loudness)) {
            ++i;
        } else if (option == "--ceiling" && hasValue && readNumber(arguments[i + 1], ceiling)) {
            ++i;
        } else if (option == "--wrap-loop" && hasValue && readNumber(arguments[i + 1], loopSeconds)) {
            loopForm = "wrap";
            ++i;
        } else if (option == "--crossfade-loop" && i + 2 < argumentCount && readNumber(arguments[i + 1], loopSeconds) &&
                   readNumber(arguments[i + 2], fadeSeconds)) {
            // One string holds the form, so when several are given only the last is applied.
            loopForm = "crossfade";
            i += 2;
        } else if (option == "--fade-ends" && hasValue && readNumber(arguments[i + 1], fadeSeconds)) {
            loopForm = "fade";
            ++i;
        } else {
            return usage();
        }
    }
    sounds::MonoSound sound;
    std::string error;
    if (!sounds::readWaveFile(arguments[1], sound, error)) {
        std::fprintf(stderr, "level_sound: %s\n", error.c_str());
        return exitFailure;
    }
    if (loopForm == "wrap") sounds::wrapLoopTail(sound, loopSeconds);
    if (loopForm == "crossfade") sounds::crossfadeLoop(sound, loopSeconds, fadeSeconds);
    if (loopForm == "fade") sounds::fadeEnds(sound, fadeSeconds);
    // Levelling follows the shaping, since wrapping, crossfading or fading comes before the final
    // samples are known. The flag is true for the two looping forms only.
    sounds::levelSound(sound, loudness, ceiling, loopForm == "wrap" || loopForm == "crossfade");
    if (!sounds::writeWaveFile(arguments[2], sound)) {
        std::fprintf(stderr, "level_sound: %s: cannot be written\n", arguments[2]);
        return exitFailure;
    }
    return 0;
}
