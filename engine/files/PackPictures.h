#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

namespace engine {

/// The file, at the data pack's root, in which the build records each picture of the pack that
/// passed the whole check: one line a picture, "CRC32 BYTES WIDTH HEIGHT PATH" (the checksum in
/// hexadecimal, the length in bytes, the size in pixels, the path from the root with '/').
inline constexpr const char* pictureChecksFile = "pictures.checked";

/// What the build recorded of one checked picture.
struct RecordedCheck {
    /// zlib's CRC-32 of the whole file.
    std::uint32_t checksum = 0;
    /// Length of the file (bytes).
    std::uint64_t bytes = 0;
    /// Picture size (pixels).
    Size size;
};

/// Checks every PNG file under `packRoot` whole and returns the record of those that pass, in the
/// file's format, sorted by path.
std::string recordPictureChecks(const std::filesystem::path& packRoot);

/// The records of a record file's text by path; lines that are not whole records are skipped.
std::map<std::string, RecordedCheck> parsePictureChecks(std::string_view text);

/// zlib's CRC-32 of some bytes.
std::uint32_t checksumOf(std::string_view bytes);

/// A picture of the data pack that the build checked and recorded.
struct PackPicture {
    /// The file's full path, in the form `FileUtils::fullPathFor` gives it.
    std::string fullPath;
    /// The path from the pack's root, with '/'.
    std::string packPath;
    /// What the build recorded of it.
    RecordedCheck check;
};

/// The one place that decides how far a picture file is trusted, over the data pack of the
/// process's `fileUtils()`: its root and its writable folder in absolute form, and the build's
/// record of its checked pictures (`pictureChecksFile`), each made again only when a folder is set
/// anew. A file of the pack is trusted at the size this process found for the same settled version
/// of it, else at the size the build recorded while its length and checksum are the recorded ones;
/// any other file (the writable folder, outside the pack) and any unrecorded one is checked whole
/// (`checkedPngSize`) at every read.
class PackPictures {
public:
    /// The recorded picture a name finds: the first of the root and then the search folders, in
    /// their order, whose path the record names, found without asking the file system. Nothing when
    /// the record names none, when the name is absolute or has empty, "." or ".." parts, when a
    /// search folder is absolute, or when the picture lies in the writable folder.
    static std::optional<PackPicture> find(const std::string& name);
    /// The size (pixels) at which the picture file at `fullPath` is trusted; nothing when the file
    /// is missing or not a whole PNG picture within `maximumPictureSide`.
    static std::optional<Size> trustedSize(const std::string& fullPath);
    /// Forgets the record read and the versions found good (a new process's state).
    static void forget();
    /// Forgets which versions of pack files were found good, keeping the build's record: the next
    /// read of each is a first read again.
    static void forgetCheckedVersions();
    /// How many files have been read and checked whole since the process started.
    static std::uint64_t wholeChecksMade();
};

}  // namespace engine
