/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions from tables of text pairs.
 * Well-formed pairs run through both functions; ill-formed input runs one way, because a
 * replacement character no longer tells what it replaced.
 */
#include "bridge/Utf16Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using utf16_text::utf16FromUtf8;
using utf16_text::utf8FromUtf16;

struct TextPair {
    const char* behaviour;
    std::string utf8;
    std::u16string utf16;
};

// The NUL row passes a length because a string built from a bare literal would stop at the NUL and
// hold just "a".
const std::vector<TextPair> wellFormedPairs = {
    {"empty", "", u""},
    {"ASCII", "{\"a\":\"b\"}", u"{\"a\":\"b\"}"},
    {"NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"two-byte", "Zo\xc3\xab", u"Zo\u00eb"},
    {"three-byte", "\xe2\x98\x83", u"\u2603"},
    {"last of the basic plane", "\xef\xbf\xbf", u"\uffff"},
    {"four-byte: a surrogate pair", "\xf0\x9f\x98\x80", u"\U0001F600"},
    {"highest code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
};

TEST(Utf16Text, WellFormedTextConvertsBothWays) {
    for (const TextPair& pair : wellFormedPairs) {
        SCOPED_TRACE(pair.behaviour);
        EXPECT_EQ(utf16FromUtf8(pair.utf8), pair.utf16);
        EXPECT_EQ(utf8FromUtf16(pair.utf16), pair.utf8);
    }
}

// Replacement goes byte by byte, not once per broken sequence: "ok" followed by E2 98 gives two
// U+FFFD, and the z after a cut-short sequence survives.
const std::vector<TextPair> illFormedUtf8 = {
    {"stray continuation byte", "a\x80z", u"a\ufffdz"},
    {"byte never used in UTF-8", "\xff", u"\ufffd"},
    {"overlong two-byte form", "\xc0\xaf", u"\ufffd\ufffd"},
    {"overlong three-byte form", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},
    {"encoded surrogate (Java's modified UTF-8)", "\xed\xa0\xbd", u"\ufffd\ufffd\ufffd"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
    {"cut short at the end", "ok\xe2\x98", u"ok\ufffd\ufffd"},
    {"cut short before ASCII", "\xe2\x98z", u"\ufffd\ufffdz"},
};

TEST(Utf16Text, EachByteThatStartsNoWellFormedSequenceBecomesAReplacementCharacter) {
    for (const TextPair& pair : illFormedUtf8) {
        SCOPED_TRACE(pair.behaviour);
        EXPECT_EQ(utf16FromUtf8(pair.utf8), pair.utf16);
    }
}

const std::vector<TextPair> unpairedSurrogates = {
    {"lone high surrogate at the end", "a\xef\xbf\xbd", std::u16string{u'a', char16_t(0xD83D)}},
    {"lone low surrogate", "\xef\xbf\xbdz", std::u16string{char16_t(0xDE00), u'z'}},
    {"two high surrogates", "\xef\xbf\xbd\xf0\x9f\x98\x80", std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}},
};

TEST(Utf16Text, UnpairedSurrogatesBecomeReplacementCharacters) {
    for (const TextPair& pair : unpairedSurrogates) {
        SCOPED_TRACE(pair.behaviour);
        EXPECT_EQ(utf8FromUtf16(pair.utf16), pair.utf8);
    }
}

}  // namespace
