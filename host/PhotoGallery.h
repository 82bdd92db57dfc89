#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/files/WholeFileWriter.h"

namespace host {

/// Where a photo went, or why it did not.
struct GallerySave {
    /// The new photo's path; empty when the save failed.
    std::filesystem::path photo;
    /// Why the photo was not saved; empty when it was.
    std::string problem;
};

/// How many names a save tries when another writer takes each free name before the photo gets it.
inline constexpr int photoNameAttempts = 8;

/// Copies `picture` whole into `gallery` (made when missing) under the first free name
/// "photo_NNNN.png"; an earlier photo, a folder or a dangling link keeps its name. `check` reads
/// the copy back before it takes its name (see `engine::writeWholeFile`). A name taken between the
/// look and the copy sends the photo to the next free one, `photoNameAttempts` times at most; a
/// gallery that cannot be looked into (a link loop, no permission) fails with the system's reason.
GallerySave saveIntoGallery(const std::filesystem::path& gallery, std::string_view picture,
                            const engine::WrittenFileCheck& check = {});

}  // namespace host
