#pragma once

#include <optional>
#include <string>

#include "engine/files/PictureChecks.h"

namespace engine {

/// A picture of the data pack that the build checked and recorded.
struct PackPicture {
    /// The file's full path, in the form `FileUtils::fullPathFor` gives it.
    std::string fullPath;
    /// The path from the pack's root, with '/'.
    std::string packPath;
    /// What the build recorded of it.
    RecordedCheck check;
};

/// The data pack of the process's `fileUtils()` as pictures are read from it: its root and its
/// writable folder in absolute form, and the build's record of its checked pictures
/// (`pictureChecksFile`), each made again only when a folder is set anew.
class PackPictures {
public:
    /// The recorded picture a name finds: the first of the root and then the search folders, in
    /// their order, whose path the record names, found without asking the file system. Nothing when
    /// the record names none, when the name is absolute or has empty, "." or ".." parts, when a
    /// search folder is absolute, or when the picture lies in the writable folder.
    static std::optional<PackPicture> find(const std::string& name);
    /// A file's path from the pack's root; nothing for a file outside the pack or in the writable folder.
    static std::optional<std::string> packPathOf(const std::string& fullPath);
    /// What the build recorded of a path from the pack's root; null when it recorded nothing.
    static const RecordedCheck* recordOf(const std::string& packPath);
    /// Forgets the record read (a new process's state).
    static void forget();
};

}  // namespace engine
