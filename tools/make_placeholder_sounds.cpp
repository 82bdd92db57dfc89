// Writes the placeholder sounds of a manifest as WAV files (run by the build).
#include <cstdio>

#include "tools/PlaceholderSounds.h"

namespace {

constexpr int exitProblems = 1;
constexpr int exitUsage = 2;

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 3) {
        std::fprintf(stderr, "usage: make_placeholder_sounds MANIFEST OUTPUT_FOLDER\n");
        return exitUsage;
    }
    placeholders::SoundGeneratorOutcome outcome = placeholders::makePlaceholderSounds(arguments[1], arguments[2]);
    for (const std::string& warning : outcome.warnings) std::fprintf(stderr, "make_placeholder_sounds: warning: %s\n", warning.c_str());
    for (const std::string& problem : outcome.problems) std::fprintf(stderr, "make_placeholder_sounds: error: %s\n", problem.c_str());
    return outcome.problems.empty() ? 0 : exitProblems;
}
