// Checks every picture of a built data pack whole and writes the record the game trusts them by:
//   record_picture_checks PACK_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/PictureChecks.h"

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: record_picture_checks PACK_FOLDER\n");
        return 2;
    }
    const std::filesystem::path pack(arguments[1]);
    const std::string record = engine::recordPictureChecks(pack);
    // Written beside its place first, so that a failed write never leaves half a record.
    const std::filesystem::path path = pack / engine::pictureChecksFile;
    const std::filesystem::path partial = path.string() + ".partial";
    std::ofstream(partial, std::ios::binary) << record;
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::fprintf(stderr, "record_picture_checks: %s cannot be written: %s\n", path.c_str(), error.message().c_str());
        return 1;
    }
    return 0;
}
