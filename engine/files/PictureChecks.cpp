/*
 * Writes and reads back the text record of a pack's checked pictures. Recording walks the folder,
 * checks each PNG whole and emits one line for each that passes; parsing splits such text into
 * lines and drops those that do not read fully. Both sides depend on the same field order, with
 * the path last.
 */
#include "engine/files/PictureChecks.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <system_error>

#include "engine/files/FileUtils.h"
#include "engine/files/PngCheck.h"

namespace engine {
namespace {

/// The next space-separated field of a line; empty at the end.
std::string_view nextField(std::string_view& line) {
    // Skips leading spaces, then cuts the field off the front of the caller's view, so successive
    // calls walk along the line.
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    std::size_t end = line.find(' ');
    std::string_view field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}

template <typename Number>
bool readNumber(std::string_view field, Number& number, int base = 10) {
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number, base);
    // The number must fill the whole field: "12x" fails, and so does "0x2a" in base 16, since no
    // prefix is accepted. A value too large for the type fails too.
    return error == std::errc() && end == field.data() + field.size() && !field.empty();
}

std::optional<std::pair<std::string, RecordedCheck>> parseLine(std::string_view line) {
    RecordedCheck record;
    std::uint32_t width = 0, height = 0;
    // The || operators run left to right, which keeps the reads in field order. "0000002a 120 16 8
    // ui/a b.png" gives checksum 42, 120 bytes, a size of 16 by 8 and the path "ui/a b.png".
    if (!readNumber(nextField(line), record.checksum, 16) || !readNumber(nextField(line), record.bytes) ||
        !readNumber(nextField(line), width) || !readNumber(nextField(line), height)) {
        return std::nullopt;
    }
    std::size_t pathStart = line.find_first_not_of(' ');
    if (pathStart == std::string_view::npos) return std::nullopt;
    // The path is all that remains, not one more field, so it may contain spaces.
    std::string_view path = line.substr(pathStart);
    bool sizeUsable = width > 0 && height > 0 && width <= maximumPictureSide && height <= maximumPictureSide;
    if (!sizeUsable) return std::nullopt;
    record.size = Size{static_cast<float>(width), static_cast<float>(height)};
    return std::pair{std::string(path), record};
}

}  // namespace

std::uint32_t checksumOf(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string recordPictureChecks(const std::filesystem::path& packRoot) {
    // By path, so that the record reads the same whatever order the folder lists its files in.
    std::map<std::string, std::string> lines;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(packRoot, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (!entry->is_regular_file() || entry->path().extension() != ".png") continue;
        std::optional<std::string> bytes = FileUtils::readFile(entry->path().string());
        std::optional<Size> size = bytes ? checkedPngSize(*bytes) : std::nullopt;
        if (!size) continue;
        char numbers[64];
        // The buffer holds the longest case: 8 hexadecimal digits, 20 digits of length, two ints
        // of up to 11 characters, four spaces and the terminator make 55 bytes.
        std::snprintf(numbers, sizeof numbers, "%08x %zu %d %d ", static_cast<unsigned>(checksumOf(*bytes)),
                      bytes->size(), static_cast<int>(size->width), static_cast<int>(size->height));
        std::string path = entry->path().lexically_relative(packRoot).generic_string();
        lines[path] = numbers + path;
    }
    std::string text;
    for (const auto& [path, line] : lines) text += line + "\n";
    return text;
}

std::map<std::string, RecordedCheck> parsePictureChecks(std::string_view text) {
    std::map<std::string, RecordedCheck> records;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still parsed, and the view then becomes empty, which
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Inserting does not overwrite, so the first record of a repeated path stays.
        if (auto record = parseLine(line)) records.insert(std::move(*record));
    }
    return records;
}

}  // namespace engine
