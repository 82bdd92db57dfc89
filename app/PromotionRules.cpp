/*
 * Turns stored promotion texts into plain values without reporting errors: whatever is missing
 * keeps its default. Both parsers cut the text with split, which bounds the number of parts, so
 * results fit their fixed arrays. Rules fields then lose their names through valueOf and are read
 * by position, while the exit list loses its markers at both ends.
 */
#include "app/PromotionRules.h"

#include <cctype>
#include <climits>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t rulesFieldLimit = 9;
constexpr std::string_view switchOn = "on";
constexpr std::string_view idsStart = "<ids>";
constexpr std::string_view idsEnd = "</ids>";

// Returns at most limit parts and drops the rest: "a,b,c" with limit 2 gives "a" and "b". Empty
// parts are kept, and an empty text gives one empty part, so the result has at least one element
// for a limit above zero.
std::vector<std::string> split(const std::string& text, char separator, std::size_t limit) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < limit) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The part after the first "=", or "" when there is none.
std::string valueOf(const std::string& field) {
    std::size_t equals = field.find('=');
    return equals == std::string::npos ? "" : field.substr(equals + 1);
}

std::string withoutPrefix(std::string text, std::string_view prefix) {
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    return text;
}

std::string withoutSuffix(std::string text, std::string_view suffix) {
    if (text.ends_with(suffix)) text.erase(text.size() - suffix.size());
    return text;
}

}  // namespace

int readDecimal(const std::string& text) {
    std::size_t index = 0;
    while (index < text.size() && std::isspace(static_cast<unsigned char>(text[index]))) ++index;
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) negative = text[index++] == '-';
    long long value = 0;
    for (; index < text.size() && std::isdigit(static_cast<unsigned char>(text[index])); ++index) {
        value = value * 10 + (text[index] - '0');
        // Stops one above INT_MAX so that "-2147483648" still gets through exactly, while longer
        // digit runs cannot overflow the long long. The limits below then clamp what is left.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

PromotionRules parsePromotionRules(const std::string& text) {
    std::vector<std::string> fields = split(text, '|', rulesFieldLimit);
    std::vector<std::string> values;
    for (const std::string& field : fields) values.push_back(valueOf(field));
    // Positions count from 1. A null result means the field is absent, which differs from a field
    // that is there but empty: an empty field 3 sets useCase to 0, a missing one leaves it unset.
    auto value = [&](std::size_t position) -> const std::string* {
        return position <= values.size() ? &values[position - 1] : nullptr;
    };

    PromotionRules rules;
    if (const std::string* always = value(1)) rules.privacyAlways = *always == switchOn;
    if (const std::string* once = value(2)) rules.privacyOnce = *once == switchOn;
    if (const std::string* useCase = value(3)) rules.useCase = readDecimal(*useCase);
    if (const std::string* load = value(4)) rules.load = readDecimal(*load);
    if (const std::string* show = value(5)) rules.show = readDecimal(*show);
    if (const std::string* strip = value(6)) {
        std::vector<std::string> ids = split(*strip, ',', rules.stripGameIds.size());
        for (std::size_t cell = 0; cell < ids.size(); ++cell) rules.stripGameIds[cell] = ids[cell];
    }
    if (const std::string* adGame = value(8)) rules.adGameId = *adGame;
    return rules;
}

std::array<std::string, 4> parseExitGameIds(const std::string& text) {
    std::array<std::string, 4> ids;
    std::vector<std::string> items = split(text, ',', ids.size());
    for (std::size_t index = 0; index < items.size(); ++index) ids[index] = items[index];
    ids.front() = withoutPrefix(ids.front(), idsStart);
    // The closing marker ends the last identifier there is.
    std::string& last = ids[items.size() - 1];
    last = withoutSuffix(last, idsEnd);
    return ids;
}
