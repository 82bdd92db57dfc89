#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::test {

/// Builds PNG files byte by byte, so that tests can make whole pictures and break them on purpose.
class PngBytes {
public:
    /// The big-endian bytes of a 32-bit number.
    static std::string bigEndian(std::uint32_t value) {
        std::string bytes;
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
        return bytes;
    }
    /// One chunk: length, type, data and its checksum.
    static std::string chunk(const std::string& type, const std::string& data) {
        std::string typeAndData = type + data;
        auto checksum = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), static_cast<uInt>(typeAndData.size())));
        return bigEndian(static_cast<std::uint32_t>(data.size())) + typeAndData + bigEndian(checksum);
    }
    /// The data of a header chunk: 8-bit RGBA, not interlaced, unless told otherwise.
    static std::string header(std::uint32_t width, std::uint32_t height, int bitDepth = 8, int colourType = 6,
                              int interlace = 0) {
        return bigEndian(width) + bigEndian(height) + static_cast<char>(bitDepth) + static_cast<char>(colourType) +
               std::string(2, '\0') + static_cast<char>(interlace);
    }
    /// Compresses raw pixel rows (each a filter byte and its pixels) as pixel data.
    static std::string compressed(const std::string& raw) {
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        std::vector<Bytef> out(size);
        compress(out.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
        return std::string(reinterpret_cast<const char*>(out.data()), size);
    }
    /// The raw rows of an 8-bit RGBA picture, all transparent black, with no filter.
    static std::string blankRows(std::uint32_t width, std::uint32_t height) {
        return std::string(static_cast<std::size_t>(height) * (1 + 4 * std::size_t{width}), '\0');
    }
    /// The signature.
    static std::string signature() { return std::string("\x89PNG\r\n\x1a\n", 8); }
    /// A whole, decodable 8-bit RGBA picture of the given size (pixels).
    static std::string picture(std::uint32_t width, std::uint32_t height) {
        return signature() + chunk("IHDR", header(width, height)) + chunk("IDAT", compressed(blankRows(width, height))) +
               chunk("IEND", "");
    }
    /// A picture whose header claims `width` x `height` over the data of a 1 x 1 picture.
    static std::string claimingSize(std::uint32_t width, std::uint32_t height) {
        return signature() + chunk("IHDR", header(width, height)) + chunk("IDAT", compressed(blankRows(1, 1))) +
               chunk("IEND", "");
    }
};

}  // namespace engine::test
