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

}  // namespace engine
