// Tells whether each PNG file given holds the whole picture its header promises, as the engine
// checks a picture it reads: prints "whole WxH FILE" or "broken FILE"; status 1 when any is broken.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/files/FileUtils.h"
#include "engine/files/PngCheck.h"

int main(int argumentCount, char** arguments) {
    if (argumentCount < 2) {
        std::fprintf(stderr, "usage: png_whole FILE.png...\n");
        return 2;
    }
    int status = 0;
    for (int index = 1; index < argumentCount; ++index) {
        std::optional<std::string> bytes = engine::FileUtils::readFile(arguments[index]);
        std::optional<engine::Size> size = bytes ? engine::checkedPngSize(*bytes) : std::nullopt;
        if (!size) {
            std::printf("broken %s\n", arguments[index]);
            status = 1;
            continue;
        }
        std::printf("whole %gx%g %s\n", double(size->width), double(size->height), arguments[index]);
    }
    return status;
}
