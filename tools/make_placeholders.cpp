// Writes the placeholder pictures of a manifest as PNG files (run by the build).
#include <cstdio>
#include <string>

#include "tools/PlaceholderPictures.h"

namespace {

constexpr const char* defaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int exitProblems = 1;
constexpr int exitUsage = 2;

void printUsage() { std::fprintf(stderr, "usage: make_placeholders MANIFEST OUTPUT_FOLDER [--font FILE]\n"); }

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 3 && argumentCount != 5) {
        printUsage();
        return exitUsage;
    }
    std::string fontPath = defaultFont;
    if (argumentCount == 5) {
        if (std::string(arguments[3]) != "--font") {
            printUsage();
            return exitUsage;
        }
        fontPath = arguments[4];
    }
    placeholders::GeneratorOutcome outcome = placeholders::makePlaceholders(arguments[1], arguments[2], fontPath);
    for (const std::string& warning : outcome.warnings) std::fprintf(stderr, "make_placeholders: warning: %s\n", warning.c_str());
    for (const std::string& problem : outcome.problems) std::fprintf(stderr, "make_placeholders: error: %s\n", problem.c_str());
    return outcome.problems.empty() ? 0 : exitProblems;
}
