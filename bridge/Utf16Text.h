#pragma once

#include <string>
#include <string_view>

namespace utf16_text {

/// UTF-8 of UTF-16 text (a Java string's characters); an unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

/// UTF-16 of UTF-8 text; each byte that does not begin a well-formed sequence becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);

/// The same text with each byte that does not begin a well-formed UTF-8 sequence made U+FFFD.
std::string wellFormedUtf8(std::string_view text);

}  // namespace utf16_text
