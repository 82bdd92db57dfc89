// Writes the placeholder pictures of a manifest as PNG files (run by the build). With --drawings,
// pictures that have a drawing there are left to the SVG renderer, and the others are listed.
#include <cstdio>
#include <string>

#include "tools/PlaceholderPictures.h"

namespace {

constexpr const char* defaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int exitProblems = 1;
// Kept apart from the code for problems, so a build can tell a wrong call from a faulty manifest.
constexpr int exitUsage = 2;

void printUsage() {
    std::fprintf(stderr, "usage: make_placeholders MANIFEST OUTPUT_FOLDER [--font FILE] [--drawings FOLDER]\n");
}

}  // namespace

int main(int argumentCount, char** arguments) {
    // The program name, two paths and whole option pairs always make an odd count. An even one
    // means an option lacks its value, and refusing it here keeps `index + 1` within bounds below.
    if (argumentCount < 3 || argumentCount % 2 == 0) {
        printUsage();
        return exitUsage;
    }
    std::string fontPath = defaultFont;
    // Stays empty without --drawings and is passed on like that.
    std::string drawingsFolder;
    for (int index = 3; index < argumentCount; index += 2) {
        const std::string option = arguments[index];
        if (option == "--font") {
            fontPath = arguments[index + 1];
        } else if (option == "--drawings") {
            drawingsFolder = arguments[index + 1];
        } else {
            printUsage();
            return exitUsage;
        }
    }
    placeholders::GeneratorOutcome outcome =
        placeholders::makePlaceholders(arguments[1], arguments[2], fontPath, drawingsFolder);
    for (const std::string& warning : outcome.warnings) std::fprintf(stderr, "make_placeholders: warning: %s\n", warning.c_str());
    for (const std::string& problem : outcome.problems) std::fprintf(stderr, "make_placeholders: error: %s\n", problem.c_str());
    // Pictures without a drawing are information, not a fault: they go to standard output and
    // leave the exit code alone.
    if (!outcome.undrawn.empty()) {
        std::printf("make_placeholders: %zu pictures of %s have no drawing and stay placeholders:\n", outcome.undrawn.size(),
                    arguments[1]);
        for (const std::string& path : outcome.undrawn) std::printf("  %s\n", path.c_str());
    }
    // Only problems fail the run; warnings are printed but still give 0.
    return outcome.problems.empty() ? 0 : exitProblems;
}
