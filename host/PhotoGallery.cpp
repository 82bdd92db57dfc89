#include "host/PhotoGallery.h"

#include <cstdio>
#include <optional>
#include <system_error>

namespace host {
namespace {

constexpr const char* photoNamePattern = "photo_%04d.png";
// The largest number the name's four digits hold.
constexpr int lastPhotoNumber = 9999;

struct FreeName {
    std::filesystem::path path;
    int number = 0;
    std::string problem;
};

std::filesystem::path photoPath(const std::filesystem::path& gallery, int number) {
    char name[32];
    std::snprintf(name, sizeof name, photoNamePattern, number);
    return gallery / name;
}

// Anything at a name takes it, a dangling link or a folder too: the photo goes to the next number.
// A name that cannot be looked at fails the search: every later one would fail the same way.
FreeName freePhotoName(const std::filesystem::path& gallery, int firstNumber) {
    for (int number = firstNumber; number <= lastPhotoNumber; ++number) {
        std::filesystem::path candidate = photoPath(gallery, number);
        std::error_code error;
        std::filesystem::file_status status = std::filesystem::symlink_status(candidate, error);
        if (status.type() == std::filesystem::file_type::not_found) return {candidate, number, {}};
        if (error) return {{}, 0, "the gallery cannot be looked into: " + error.message()};
    }
    return {{}, 0, "the gallery has no free photo name"};
}

bool standsThere(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

GallerySave saveIntoGallery(const std::filesystem::path& gallery, std::string_view picture,
                            const engine::WrittenFileCheck& check) {
    std::error_code error;
    std::filesystem::create_directories(gallery, error);
    if (error) return {{}, "the gallery cannot be made: " + error.message()};
    int nextNumber = 1;
    std::string lastProblem;
    for (int attempt = 0; attempt < photoNameAttempts; ++attempt) {
        FreeName name = freePhotoName(gallery, nextNumber);
        if (name.path.empty()) return {{}, name.problem};
        std::optional<std::string> problem =
            engine::writeWholeFile(name.path.string(), picture, engine::ExistingTarget::keep, check);
        if (!problem) return {name.path, {}};
        // Named from the gallery on, so that runs in different folders log the same text.
        lastProblem = (gallery.filename() / name.path.filename()).string() + " not copied: " + *problem;
        // Free when looked at, taken now: another writer was quicker; any other failure is final.
        if (!standsThere(name.path)) return {{}, lastProblem};
        nextNumber = name.number + 1;
    }
    return {{}, lastProblem + " (every free name was taken before the photo got it)"};
}

}  // namespace host
