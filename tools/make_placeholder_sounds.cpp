// Writes the placeholder sounds of a manifest as WAV files (run by the build): every row, or with
// --rendered only the rows missing from that list of the sounds rendered from their sources, which
// it then names (a sound without a source, or whose tools are missing).
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "tools/PlaceholderSounds.h"

namespace {

constexpr int exitProblems = 1;
constexpr int exitUsage = 2;

/// The lines of a file, blank ones left out.
std::set<std::string> readLines(const char* path) {
    std::set<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty()) lines.insert(line);
    }
    return lines;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    const bool withRenderedList = argumentCount == 5 && std::string(arguments[3]) == "--rendered";
    if (argumentCount != 3 && !withRenderedList) {
        std::fprintf(stderr, "usage: make_placeholder_sounds MANIFEST OUTPUT_FOLDER [--rendered LIST_FILE]\n");
        return exitUsage;
    }
    const std::set<std::string> rendered = withRenderedList ? readLines(arguments[4]) : std::set<std::string>{};
    placeholders::SoundGeneratorOutcome outcome = placeholders::makePlaceholderSounds(arguments[1], arguments[2], rendered);
    for (const std::string& warning : outcome.warnings) std::fprintf(stderr, "make_placeholder_sounds: warning: %s\n", warning.c_str());
    for (const std::string& problem : outcome.problems) std::fprintf(stderr, "make_placeholder_sounds: error: %s\n", problem.c_str());
    if (withRenderedList && !outcome.writtenPaths.empty()) {
        std::fprintf(stderr, "make_placeholder_sounds: %zu sounds of %s are not rendered from a source and stay placeholders:\n",
                     outcome.writtenPaths.size(), arguments[1]);
        for (const std::string& path : outcome.writtenPaths) std::fprintf(stderr, "  %s\n", path.c_str());
    }
    return outcome.problems.empty() ? 0 : exitProblems;
}
