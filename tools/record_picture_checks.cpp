// Checks every picture of a built data pack whole and writes the record the game trusts them by:
//   record_picture_checks PACK_FOLDER
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/files/PackPictures.h"
#include "engine/files/WholeFileWriter.h"

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: record_picture_checks PACK_FOLDER\n");
        return 2;
    }
    const std::filesystem::path pack(arguments[1]);
    const std::filesystem::path path = pack / engine::pictureChecksFile;
    // A failed write never leaves half a record, which would pass for the whole one.
    if (std::optional<std::string> problem = engine::writeWholeFile(path.string(), engine::recordPictureChecks(pack))) {
        std::fprintf(stderr, "record_picture_checks: %s cannot be written: %s\n", path.c_str(), problem->c_str());
        return 1;
    }
    return 0;
}
