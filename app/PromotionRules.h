#pragma once

#include <array>
#include <optional>
#include <string>

/// What a stored promotion rules text says: up to nine "|"-separated fields of the form
/// name=value, taken by position (the names are ignored).
struct PromotionRules {
    /// Field 1 is "on": the privacy button shows whenever a dialog closes; absent without field 1.
    std::optional<bool> privacyAlways;
    /// Field 2 is "on"; absent without field 2.
    std::optional<bool> privacyOnce;
    /// Fields 3 to 5, decimal integers written for the host; absent without the field.
    std::optional<int> useCase, load, show;
    /// Field 6: store identifiers of the games in the new-games strip's four cells.
    std::array<std::string, 4> stripGameIds;
    /// Field 8: store identifier of the game in the large promotion picture.
    std::string adGameId;
};

/// Reads a rules text. Missing fields, a missing "=", empty values and fewer identifiers than cells
/// leave the defaults; nothing past the ninth field is read.
PromotionRules parsePromotionRules(const std::string& text);

/// Reads the store identifiers of the exit dialog's promoted games from its rules text: the first
/// four ","-separated items, the first starting with "<ids>" and the last of them ending with
/// "</ids>" (markers that are missing are simply not there to strip); missing items stay empty.
std::array<std::string, 4> parseExitGameIds(const std::string& text);

/// A decimal integer as C's atoi reads one (leading blanks, a sign, digits; 0 when none), limited
/// to the int range.
int readDecimal(const std::string& text);
