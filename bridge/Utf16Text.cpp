/*
 * Converts between UTF-8 and UTF-16 one code point at a time, putting U+FFFD in place of
 * ill-formed input instead of failing. Each direction decodes a code point at the current
 * position, appends it in the other encoding and advances by what was consumed. Both outputs are
 * therefore well formed, which the round trip at the end relies on to repair a text.
 */
#include "bridge/Utf16Text.h"

#include <cstdint>

namespace utf16_text {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t firstHighSurrogate = 0xD800;
constexpr char32_t firstLowSurrogate = 0xDC00;
constexpr char32_t lastLowSurrogate = 0xDFFF;
constexpr char32_t firstSupplementary = 0x10000;

bool isHighSurrogate(char16_t unit) { return unit >= firstHighSurrogate && unit < firstLowSurrogate; }
bool isLowSurrogate(char16_t unit) { return unit >= firstLowSurrogate && unit <= lastLowSurrogate; }

// Expects a code point up to U+10FFFF that is no surrogate, as both decoders deliver. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < firstSupplementary) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint < firstSupplementary) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    // The 20-bit offset is split into two halves of ten bits: U+1F600 has offset 0xF600, giving
    // 0xD83D and 0xDE00.
    char32_t offset = codePoint - firstSupplementary;
    out += static_cast<char16_t>(firstHighSurrogate + (offset >> 10));
    out += static_cast<char16_t>(firstLowSurrogate + (offset & 0x3FF));
}

struct Decoded {
    char32_t codePoint;
    // At least 1 even for bad input, so the calling loop always advances.
    std::size_t length;  // bytes consumed
};

// The well-formed UTF-8 sequences of the Unicode standard (Table 3-7): the lead byte fixes the
// length and the allowed range of the second byte; later bytes are plain continuation bytes.
Decoded decodeUtf8(std::string_view text, std::size_t at) {
    const auto byteAt = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
    std::uint8_t lead = byteAt(at);
    if (lead < 0x80) return {lead, 1};

    std::size_t length = 0;
    std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
    char32_t codePoint = 0;
    // C0 and C1 are not accepted as leads, since they could only spell ASCII in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        // Less than A0 here would be an overlong form of a code point below U+0800.
        if (lead == 0xE0) secondLow = 0xA0;
        // More than 9F here would encode a surrogate.
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        // The lower bound shuts out overlong forms, the upper one below anything beyond U+10FFFF.
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return {replacementCharacter, 1};
    }
    // Guards the reads below. A text ending in E2 82 gives two replacement characters, one per
    // byte.
    if (at + length > text.size()) return {replacementCharacter, 1};

    for (std::size_t index = 1; index < length; ++index) {
        std::uint8_t next = byteAt(at + index);
        std::uint8_t low = index == 1 ? secondLow : 0x80;
        std::uint8_t high = index == 1 ? secondHigh : 0xBF;
        // Only the lead is consumed, so the offending byte is decoded afresh: E2 41 42 yields
        // U+FFFD, then "AB".
        if (next < low || next > high) return {replacementCharacter, 1};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {codePoint, length};
}

}  // namespace

std::string utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        char16_t unit = text[index];
        if (isHighSurrogate(unit) && index + 1 < text.size() && isLowSurrogate(text[index + 1])) {
            char32_t high = unit - firstHighSurrogate;
            // The increment consumes the low half as well, so the loop does not meet it again as
            // an unpaired surrogate.
            char32_t low = text[++index] - firstLowSurrogate;
            appendUtf8(out, firstSupplementary + (high << 10) + low);
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, replacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    // Enough without regrowth: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        Decoded decoded = decodeUtf8(text, at);
        appendUtf16(out, decoded.codePoint);
        at += decoded.length;
    }
    return out;
}

// Well-formed text comes back unchanged. A stray FF byte becomes EF BF BD, so the result can be
// longer than the input.
std::string wellFormedUtf8(std::string_view text) { return utf8FromUtf16(utf16FromUtf8(text)); }

}  // namespace utf16_text
