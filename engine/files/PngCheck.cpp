#include "engine/files/PngCheck.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view pngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::size_t headerDataLength = 13;
constexpr std::uint32_t largestChunkLength = 0x7fffffff;
constexpr unsigned char largestFilterType = 4;
constexpr std::size_t largestPaletteEntries = 256;
constexpr std::size_t inflateBufferBytes = 64 * 1024;

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

struct Chunk {
    std::string_view type;
    std::string_view data;
};

/// Walks the chunks after the signature; each is whole and its checksum right, or the walk fails.
class ChunkReader {
public:
    explicit ChunkReader(std::string_view rest) : rest_(rest) {}

    /// The next chunk; nothing at a cut, an oversized length or a wrong checksum.
    std::optional<Chunk> next() {
        if (rest_.size() < 12) return std::nullopt;
        std::uint32_t length = bigEndian32(bytesOf(rest_));
        if (length > largestChunkLength || rest_.size() - 12 < length) return std::nullopt;
        std::string_view typeAndData = rest_.substr(4, 4 + std::size_t{length});
        std::uint32_t stored = bigEndian32(bytesOf(rest_.substr(8 + std::size_t{length})));
        if (crc32(0, bytesOf(typeAndData), static_cast<uInt>(typeAndData.size())) != stored) return std::nullopt;
        rest_.remove_prefix(12 + std::size_t{length});
        return Chunk{typeAndData.substr(0, 4), typeAndData.substr(4)};
    }

private:
    std::string_view rest_;
};

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned bitsPerPixel = 0;
    bool palette = false;
    bool interlaced = false;
};

unsigned channelsFor(unsigned colourType, unsigned bitDepth) {
    auto depthIsOneOf = [bitDepth](std::initializer_list<unsigned> depths) {
        for (unsigned depth : depths) {
            if (depth == bitDepth) return true;
        }
        return false;
    };
    switch (colourType) {
        case 0: return depthIsOneOf({1, 2, 4, 8, 16}) ? 1 : 0;
        case 2: return depthIsOneOf({8, 16}) ? 3 : 0;
        case 3: return depthIsOneOf({1, 2, 4, 8}) ? 1 : 0;
        case 4: return depthIsOneOf({8, 16}) ? 2 : 0;
        case 6: return depthIsOneOf({8, 16}) ? 4 : 0;
        default: return 0;
    }
}

std::optional<Header> readHeader(const Chunk& chunk, std::uint32_t largestSide) {
    if (chunk.type != "IHDR" || chunk.data.size() != headerDataLength) return std::nullopt;
    const unsigned char* data = bytesOf(chunk.data);
    Header header;
    header.width = bigEndian32(data);
    header.height = bigEndian32(data + 4);
    unsigned bitDepth = data[8];
    unsigned colourType = data[9];
    unsigned channels = channelsFor(colourType, bitDepth);
    bool sizeUsable = header.width > 0 && header.height > 0 && header.width <= largestSide &&
                      header.height <= largestSide;
    // Compression and filter method 0 are the only ones; interlace is none (0) or Adam7 (1).
    if (!sizeUsable || channels == 0 || data[10] != 0 || data[11] != 0 || data[12] > 1) return std::nullopt;
    header.bitsPerPixel = channels * bitDepth;
    header.palette = colourType == 3;
    header.interlaced = data[12] == 1;
    return header;
}

/// The rows of the pixel data, pass by pass: each row is a filter byte and `rowBytes` bytes.
struct Pass {
    std::uint64_t rows = 0;
    std::uint64_t rowBytes = 0;
};

std::vector<Pass> passesOf(const Header& header) {
    auto rowBytes = [&header](std::uint64_t width) { return (width * header.bitsPerPixel + 7) / 8; };
    if (!header.interlaced) return {{header.height, rowBytes(header.width)}};
    // Adam7: start column, start row, column step, row step of each of the seven passes.
    constexpr std::array<std::array<std::uint32_t, 4>, 7> adam7{
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    std::vector<Pass> passes;
    for (const auto& [column, row, columnStep, rowStep] : adam7) {
        std::uint64_t width = header.width > column ? (header.width - column + columnStep - 1) / columnStep : 0;
        std::uint64_t height = header.height > row ? (header.height - row + rowStep - 1) / rowStep : 0;
        if (width > 0 && height > 0) passes.push_back({height, rowBytes(width)});
    }
    return passes;
}

/// Inflates the pixel data as it comes and checks it against the rows the header promises.
class PixelDataCheck {
public:
    explicit PixelDataCheck(const Header& header) : passes_(passesOf(header)), buffer_(inflateBufferBytes) {
        for (const Pass& pass : passes_) expected_ += pass.rows * (1 + pass.rowBytes);
        started_ = inflateInit(&stream_) == Z_OK;
        rowsLeft_ = passes_.empty() ? 0 : passes_.front().rows;
    }
    ~PixelDataCheck() {
        if (started_) inflateEnd(&stream_);
    }
    PixelDataCheck(const PixelDataCheck&) = delete;
    PixelDataCheck& operator=(const PixelDataCheck&) = delete;

    /// Feeds one chunk of compressed data; false as soon as the data cannot be what was promised.
    bool feed(std::string_view compressed) {
        if (!started_) return false;
        stream_.next_in = const_cast<Bytef*>(bytesOf(compressed));
        stream_.avail_in = static_cast<uInt>(compressed.size());
        // Bytes after the end of the stream are ignored, as decoders do.
        while (!ended_) {
            stream_.next_out = buffer_.data();
            stream_.avail_out = static_cast<uInt>(buffer_.size());
            int result = inflate(&stream_, Z_NO_FLUSH);
            // No progress without more input: the next chunk goes on.
            if (result == Z_BUF_ERROR && stream_.avail_in == 0) return true;
            if (result != Z_OK && result != Z_STREAM_END) return false;
            if (!checkFilters(buffer_.size() - stream_.avail_out)) return false;
            ended_ = result == Z_STREAM_END;
            // A full buffer may leave output pending inside the inflater even with no input left.
            if (stream_.avail_in == 0 && stream_.avail_out > 0) return true;
        }
        return true;
    }

    /// Whether the whole stream ended with exactly the promised bytes.
    bool complete() const { return ended_ && produced_ == expected_; }

private:
    // Every row starts with its filter type; a byte past the promised data is an error.
    bool checkFilters(std::size_t count) {
        std::uint64_t start = produced_;
        produced_ += count;
        if (produced_ > expected_) return false;
        while (nextFilterAt_ < produced_) {
            if (buffer_[nextFilterAt_ - start] > largestFilterType) return false;
            nextFilterAt_ += 1 + passes_[pass_].rowBytes;
            if (--rowsLeft_ == 0 && ++pass_ < passes_.size()) rowsLeft_ = passes_[pass_].rows;
        }
        return true;
    }

    std::vector<Pass> passes_;
    std::vector<Bytef> buffer_;
    z_stream stream_{};
    bool started_ = false;
    bool ended_ = false;
    std::uint64_t expected_ = 0;
    std::uint64_t produced_ = 0;
    std::uint64_t nextFilterAt_ = 0;
    std::size_t pass_ = 0;
    std::uint64_t rowsLeft_ = 0;
};

bool isCritical(std::string_view type) { return type[0] >= 'A' && type[0] <= 'Z'; }

bool isLetters(std::string_view type) {
    for (char letter : type) {
        bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
        if (!isLetter) return false;
    }
    return true;
}

bool paletteUsable(std::string_view data) {
    return !data.empty() && data.size() % 3 == 0 && data.size() / 3 <= largestPaletteEntries;
}

}  // namespace

std::optional<Size> checkedPngSize(std::string_view bytes, std::uint32_t largestSide) {
    if (bytes.substr(0, pngSignature.size()) != pngSignature) return std::nullopt;
    ChunkReader chunks(bytes.substr(pngSignature.size()));
    std::optional<Chunk> first = chunks.next();
    std::optional<Header> header = first ? readHeader(*first, largestSide) : std::nullopt;
    if (!header) return std::nullopt;

    PixelDataCheck pixels(*header);
    bool paletteSeen = false;
    bool dataSeen = false;
    bool dataEnded = false;
    for (std::optional<Chunk> chunk = chunks.next(); chunk; chunk = chunks.next()) {
        if (!isLetters(chunk->type)) return std::nullopt;
        if (chunk->type == "IEND") {
            if (!pixels.complete()) return std::nullopt;
            return Size{static_cast<float>(header->width), static_cast<float>(header->height)};
        }
        if (chunk->type == "IDAT") {
            // The pixel data is one run of chunks, after the palette a palette picture needs.
            if (dataEnded || (header->palette && !paletteSeen) || !pixels.feed(chunk->data)) return std::nullopt;
            dataSeen = true;
            continue;
        }
        dataEnded = dataSeen;
        if (chunk->type == "PLTE") {
            if (paletteSeen || dataSeen || !paletteUsable(chunk->data)) return std::nullopt;
            paletteSeen = true;
            continue;
        }
        // A critical chunk a decoder does not know makes the picture undecodable.
        if (isCritical(chunk->type)) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace engine
