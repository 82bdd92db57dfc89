/*
 * Feeds checkedPngSize complete and damaged PNG files built in memory, expecting the picture's
 * size for those it takes and nullopt for those it refuses. The helpers break a file at different
 * depths: some change content before the chunks are sealed with checksums, others alter finished
 * bytes so that a checksum no longer fits. Starting from one valid 3 x 2 picture, most cases
 * differ from it in a single respect, so a failure points at one rule.
 */
#include "engine/files/PngCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/engine/PngBytes.h"

namespace {

using engine::Size;
using engine::checkedPngSize;
using engine::test::PngBytes;

// Chunk checksums are computed over whatever is passed in, so a file with a wrong header or wrong
// rows is refused for its content and not for a bad checksum.
std::string withHeader(const std::string& headerData, const std::string& raw) {
    return PngBytes::signature() + PngBytes::chunk("IHDR", headerData) +
           PngBytes::chunk("IDAT", PngBytes::compressed(raw)) + PngBytes::chunk("IEND", "");
}

// Works on a copy and leaves the stored checksums as they were, so a flip inside a finished chunk
// no longer matches its checksum.
std::string flippedAt(std::string bytes, std::size_t index) {
    bytes[index] = static_cast<char>(bytes[index] ^ 0x10);
    return bytes;
}

// Meant for rows or header data before they are wrapped in a chunk, where the checksum is then
// computed over the altered byte.
std::string withByte(std::string bytes, std::size_t index, char value) {
    bytes[index] = value;
    return bytes;
}

struct Case {
    const char* name;
    std::string bytes;
    // Holds nullopt when the picture must be refused.
    std::optional<Size> size;
};

TEST(PngCheckTest, TakesWholePicturesAndRefusesThoseWhoseDataDoesNotMatchTheirHeader) {
    const std::string whole = PngBytes::picture(3, 2);
    // Each row is a filter byte and 3 pixels of 4 bytes, so two rows take 26 bytes and the second
    // row's filter byte is at index 13.
    const std::string rows = PngBytes::blankRows(3, 2);
    const std::string data = PngBytes::compressed(rows);
    const std::string idat = PngBytes::chunk("IDAT", data);
    const std::string ihdr = PngBytes::chunk("IHDR", PngBytes::header(3, 2));
    const std::string iend = PngBytes::chunk("IEND", "");
    // The signature's 8 bytes and the header chunk's 25 make 33, so the width occupies bytes 16 to
    // 19 of a file, and the first pixel data byte comes 8 bytes after this prefix.
    const std::string start = PngBytes::signature() + ihdr;
    // Adam7 of a 3 x 2 RGBA picture: passes 1, 4 and 6 (one row each: 1, 1 and 1 pixel), pass 7
    // (one row of 3 pixels).
    const std::string interlacedRows = std::string(5, '\0') + std::string(5, '\0') + std::string(5, '\0') +
                                       std::string(13, '\0');

    // Row sizes follow the pixel format: 3 palette pixels need 1 + 3 bytes a row, 8 in all, and 9
    // one-bit pixels need 1 + 2. Filter types run from 0 to 4, so 5 and 9 are refused. Cutting 20
    // bytes removes the 12-byte end chunk, the data's checksum and its last 4 bytes. A side of
    // 4096 passes and 4097 does not, even with complete data.
    const Case cases[] = {
        {"whole picture", whole, Size(3, 2)},
        {"largest side", PngBytes::picture(engine::maximumPictureSide, 1), Size(4096, 1)},
        {"data split over two chunks",
         start + PngBytes::chunk("IDAT", data.substr(0, 5)) + PngBytes::chunk("IDAT", data.substr(5)) + iend,
         Size(3, 2)},
        {"unknown ancillary chunk", start + PngBytes::chunk("tEXt", "a\0b") + idat + iend, Size(3, 2)},
        {"interlaced", withHeader(PngBytes::header(3, 2, 8, 6, 1), interlacedRows), Size(3, 2)},
        {"palette picture",
         PngBytes::signature() + PngBytes::chunk("IHDR", PngBytes::header(3, 2, 8, 3)) +
             PngBytes::chunk("PLTE", std::string(6, '\x7f')) +
             PngBytes::chunk("IDAT", PngBytes::compressed(std::string(8, '\0'))) + iend,
         Size(3, 2)},
        {"gray, 1 bit", withHeader(PngBytes::header(9, 1, 1, 0), std::string(3, '\0')), Size(9, 1)},

        {"empty", "", std::nullopt},
        {"not a PNG", "GIF89a, not a picture", std::nullopt},
        {"signature only", PngBytes::signature(), std::nullopt},
        {"header claims 16384 x 16384 over 1 x 1 data", PngBytes::claimingSize(16384, 16384), std::nullopt},
        {"header claims 65535 x 65535", PngBytes::claimingSize(65535, 65535), std::nullopt},
        {"side over the limit, data complete", PngBytes::picture(engine::maximumPictureSide + 1, 1), std::nullopt},
        {"zero width", withHeader(PngBytes::header(0, 2), ""), std::nullopt},
        {"less data than rows", withHeader(PngBytes::header(3, 2), rows.substr(0, rows.size() - 1)), std::nullopt},
        {"more data than rows", withHeader(PngBytes::header(3, 2), rows + '\0'), std::nullopt},
        {"bad filter type", withHeader(PngBytes::header(3, 2), withByte(rows, 0, 5)), std::nullopt},
        {"bad filter type on the second row", withHeader(PngBytes::header(3, 2), withByte(rows, 13, 9)), std::nullopt},
        {"cut in the data", whole.substr(0, whole.size() - 20), std::nullopt},
        {"no end chunk", start + idat, std::nullopt},
        {"flipped byte in the data", flippedAt(whole, start.size() + 9), std::nullopt},
        {"flipped byte in the width", flippedAt(whole, 18), std::nullopt},
        {"no pixel data", start + iend, std::nullopt},
        {"data not compressed", start + PngBytes::chunk("IDAT", rows) + iend, std::nullopt},
        {"bit depth 8 with 3 channels of 5 bits", withHeader(PngBytes::header(3, 2, 5, 2), rows), std::nullopt},
        {"unknown compression method", withHeader(withByte(PngBytes::header(3, 2), 10, 1), rows), std::nullopt},
        {"palette picture without a palette",
         withHeader(PngBytes::header(3, 2, 8, 3), std::string(8, '\0')), std::nullopt},
        {"unknown critical chunk", start + PngBytes::chunk("ZZZZ", "") + idat + iend, std::nullopt},
        {"data chunks not in one run", start + PngBytes::chunk("IDAT", data.substr(0, 5)) +
                                           PngBytes::chunk("tEXt", "x") + PngBytes::chunk("IDAT", data.substr(5)) + iend,
         std::nullopt},
        {"chunk length beyond the file", start + PngBytes::bigEndian(0x7fffffff) + "IDAT", std::nullopt},
    };
    for (const Case& testCase : cases) {
        // EXPECT lets the remaining cases run after a failure, and the name tells which one
        // failed.
        EXPECT_EQ(checkedPngSize(testCase.bytes), testCase.size) << testCase.name;
    }
}

}  // namespace
