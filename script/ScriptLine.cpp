/*
 * Turns one line of script text into a `ScriptLine` or a reason why it cannot be used.
 * `parseScriptLine` takes the first word, splits off a finger number, looks the verb up in the
 * table of command forms and leaves the rest to `parseArguments`, which reads it by the kind of
 * arguments in that form. Comments are cut only there and in the two special parsers, because for
 * some commands a '#' belongs to the text. The functions pass views into the caller's line along
 * and copy into strings only what the result keeps.
 */
#include "script/ScriptLine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "script/RunArguments.h"

namespace script {
namespace {

constexpr std::string_view blanks = " \t";
constexpr char commentMark = '#';

// The shapes of arguments, shared by verbs that read alike: `down` and `tap` both take a `point`.
// A new shape needs a branch in `parseArguments`, or its lines end as "unusable line".
enum class Arguments { none, point, nodeName, rub, keyName, hostText, set, key, seconds, count, file, pixelSize };

struct CommandForm {
    ScriptCommand command;
    Arguments arguments;
    /// Whether the verb takes a finger number.
    bool touch = false;
};

// The one list of verbs. The table is built at the first call and kept; its keys are views of
// string literals, which last as long as the program.
const std::map<std::string_view, CommandForm>& commandForms() {
    static const std::map<std::string_view, CommandForm> forms = {
        {"wait", {ScriptCommand::wait, Arguments::seconds}},
        {"frames", {ScriptCommand::frames, Arguments::count}},
        {"down", {ScriptCommand::down, Arguments::point, true}},
        {"move", {ScriptCommand::move, Arguments::point, true}},
        {"up", {ScriptCommand::up, Arguments::point, true}},
        {"cancel", {ScriptCommand::cancel, Arguments::point, true}},
        {"tap", {ScriptCommand::tap, Arguments::point, true}},
        {"downnode", {ScriptCommand::downNode, Arguments::nodeName, true}},
        {"movenode", {ScriptCommand::moveNode, Arguments::nodeName, true}},
        {"upnode", {ScriptCommand::upNode, Arguments::nodeName, true}},
        {"tapnode", {ScriptCommand::tapNode, Arguments::nodeName, true}},
        {"rub", {ScriptCommand::rub, Arguments::rub, true}},
        {"key", {ScriptCommand::keyBack, Arguments::keyName}},
        {"host", {ScriptCommand::host, Arguments::hostText}},
        {"set", {ScriptCommand::set, Arguments::set}},
        {"get", {ScriptCommand::get, Arguments::key}},
        {"node", {ScriptCommand::node, Arguments::nodeName}},
        {"scene", {ScriptCommand::scene, Arguments::none}},
        {"screenshot", {ScriptCommand::screenshot, Arguments::file}},
        {"background", {ScriptCommand::background, Arguments::none}},
        {"foreground", {ScriptCommand::foreground, Arguments::none}},
        {"screen", {ScriptCommand::screen, Arguments::pixelSize}},
    };
    return forms;
}

std::string_view trimmedStart(std::string_view text) {
    std::size_t start = text.find_first_not_of(blanks);
    // Text made only of blanks gives an empty view; `substr` with `npos` as its start would throw.
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string_view trimmed(std::string_view text) {
    text = trimmedStart(text);
    std::size_t end = text.find_last_not_of(blanks);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Without a mark, `find` gives `npos` and `substr` keeps the whole text.
std::string_view withoutComment(std::string_view text) { return text.substr(0, text.find(commentMark)); }

/// Splits off the first word: returns it and leaves the rest (blanks before it skipped) in `text`.
std::string_view takeWord(std::string_view& text) {
    text = trimmedStart(text);
    std::size_t end = text.find_first_of(blanks);
    // On text without a blank, `end` is `npos` and the word is all of it. On empty text the word
    // is empty, which is how `words` knows when to stop.
    std::string_view word = text.substr(0, end);
    // Only blanks before the rest go; those at its end stay, as `host` and `set KEY string` need
    // them.
    text = end == std::string_view::npos ? std::string_view() : trimmedStart(text.substr(end));
    return word;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    for (std::string_view word = takeWord(text); !word.empty(); word = takeWord(text)) result.push_back(word);
    return result;
}

std::optional<double> realNumber(std::string_view word) {
    double value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // `from_chars` reads "inf" and "nan" as numbers, so the finite check has to refuse them. The
    // end check refuses "1.5s", where reading stops at the 's'.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A design coordinate becomes the game's float: a number finite here but beyond a float's range
// (1e39) would be infinite there, so it is refused as "inf" is.
std::optional<float> coordinate(std::string_view word) {
    std::optional<double> value = realNumber(word);
    if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
    return static_cast<float>(*value);
}

template <typename Integer>
std::optional<Integer> wholeNumber(std::string_view word) {
    Integer value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // An empty word or a number beyond the type's range sets `error`, so neither passes as 0 or as
    // a cut-off value.
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Plain decimal digits, no sign: "2" and "10", not "+2", "02x" or "".
std::optional<int> fingerNumber(std::string_view digits) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::optional<int> finger = wholeNumber<int>(digits);
    // The range matters beyond this parser: the player uses the finger number less one as an
    // index. With ten fingers, "#0" and "#11" are refused.
    if (!finger || *finger < 1 || *finger > fingerCount) return std::nullopt;
    return finger;
}

ParsedScriptLine usable(ScriptLine line) { return {ParsedScriptLine::Kind::usable, std::move(line), ""}; }

ParsedScriptLine malformed(std::string problem) { return {ParsedScriptLine::Kind::malformed, {}, std::move(problem)}; }

// Reads the key and the type first, because the type decides whether a '#' in the rest is text or
// starts a comment.
ParsedScriptLine parseSet(ScriptLine line, std::string_view rest) {
    std::string_view key = takeWord(rest);
    std::string_view type = takeWord(rest);
    if (key.empty() || type.empty()) return malformed("set needs a key, a type (bool, int or string) and a value");
    line.text = std::string(key);
    if (type == "string") {
        // The value is what remains of the line, blanks at its end included: `set name string a #
        // b` stores "a # b". With nothing after the type it stores an empty string.
        line.value = std::string(rest);
        return usable(std::move(line));
    }
    // For the other types a comment may follow, so `set coins int 5 # start` leaves the single
    // word "5".
    std::vector<std::string_view> value = words(withoutComment(rest));
    if (value.size() != 1) return malformed("set " + std::string(type) + " needs one value");
    if (type == "bool") {
        if (value[0] != "true" && value[0] != "false") return malformed("a bool is true or false");
        line.value = value[0] == "true";
        return usable(std::move(line));
    }
    if (type == "int") {
        // The type bounds the value: 2147483647 is taken, 2147483648 overflows and is refused.
        std::optional<std::int32_t> number = wholeNumber<std::int32_t>(value[0]);
        if (!number) return malformed("not a 32-bit whole number: " + std::string(value[0]));
        line.value = *number;
        return usable(std::move(line));
    }
    return malformed("unknown type " + std::string(type) + " (bool, int or string)");
}

// The count is the last word and the name is everything before it, so a node name may contain
// blanks: `rub left hand 20` gives the name "left hand" and 20 moves.
ParsedScriptLine parseRub(ScriptLine line, std::string_view rest) {
    rest = trimmed(withoutComment(rest));
    std::size_t split = rest.find_last_of(blanks);
    // The rest is trimmed by now, so having no blank means there is at most one word: the name or
    // the count is lacking.
    if (split == std::string_view::npos) return malformed("rub needs a node name and a count");
    std::optional<long> count = wholeNumber<long>(rest.substr(split + 1));
    if (!count || *count < 0 || *count > maximumFramesPerLine) return malformed("bad count of moves");
    line.text = std::string(trimmed(rest.substr(0, split)));
    line.count = *count;
    return usable(std::move(line));
}

// Fills in the members that this kind of arguments uses. The kinds that need the raw rest of the
// line come first, before the comment is cut off.
ParsedScriptLine parseArguments(ScriptLine line, Arguments arguments, std::string_view rest) {
    if (arguments == Arguments::hostText) {
        // Taken as it stands, a '#' and blanks at the end included; an empty text is accepted too.
        line.text = std::string(rest);
        return usable(std::move(line));
    }
    if (arguments == Arguments::set) return parseSet(std::move(line), rest);
    if (arguments == Arguments::rub) return parseRub(std::move(line), rest);

    rest = trimmed(withoutComment(rest));
    // A name or file is the whole trimmed rest, not one word, so blanks inside it are kept. This
    // has to come before the split into words.
    if (arguments == Arguments::nodeName || arguments == Arguments::file) {
        if (rest.empty()) return malformed(arguments == Arguments::file ? "a file name is needed" : "a node name is needed");
        line.text = std::string(rest);
        return usable(std::move(line));
    }
    std::vector<std::string_view> given = words(rest);
    switch (arguments) {
        case Arguments::none:
            if (!given.empty()) return malformed("no arguments expected");
            return usable(std::move(line));
        case Arguments::point: {
            if (given.size() != 2) return malformed("two coordinates expected");
            std::optional<float> x = coordinate(given[0]);
            std::optional<float> y = coordinate(given[1]);
            if (!x || !y) return malformed("bad coordinate");
            line.point = {*x, *y};
            return usable(std::move(line));
        }
        case Arguments::keyName:
            if (given.size() != 1 || given[0] != "back") return malformed("the only key is back");
            return usable(std::move(line));
        case Arguments::key:
            if (given.size() != 1) return malformed("one key expected");
            line.text = std::string(given[0]);
            return usable(std::move(line));
        case Arguments::seconds: {
            // A wrong number of words becomes an empty optional, so it shares the message of an
            // unreadable number.
            std::optional<double> seconds = given.size() == 1 ? realNumber(given[0]) : std::nullopt;
            if (!seconds || *seconds < 0 || *seconds > maximumWaitSeconds) return malformed("bad number of seconds");
            line.seconds = *seconds;
            return usable(std::move(line));
        }
        case Arguments::count: {
            std::optional<long> count = given.size() == 1 ? wholeNumber<long>(given[0]) : std::nullopt;
            // Zero is allowed: such a line is usable and lets no frame pass.
            if (!count || *count < 0 || *count > maximumFramesPerLine) return malformed("bad number of frames");
            line.count = *count;
            return usable(std::move(line));
        }
        case Arguments::pixelSize: {
            std::optional<std::pair<int, int>> size =
                given.size() == 1 ? readPixelSize(given[0], maximumScreenSide) : std::nullopt;
            if (!size) return malformed("a screen size is WxH, 1 to " + std::to_string(maximumScreenSide) + " each");
            // Assigns both sides of the pair at once, width first, as in "1024x768".
            std::tie(line.screenWidth, line.screenHeight) = *size;
            return usable(std::move(line));
        }
        // The kinds handled before the switch have returned already and do not get here.
        default:
            return malformed("unusable line");
    }
}

}  // namespace

ParsedScriptLine parseScriptLine(std::string_view text) {
    // A line from a file with CR LF ends keeps its '\r', which would otherwise become part of the
    // last word or of a raw text.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::string_view rest = trimmedStart(text);
    // A default result has the kind `blank`, which asks for nothing and is no error.
    if (rest.empty() || rest.front() == commentMark) return {};
    std::string_view word = takeWord(rest);
    // `takeWord` ended the word at a blank, so `scene # note` has no mark in its verb and the
    // comment is cut off later. In `scene#note` the mark is part of the word and is read as a
    // finger.
    std::size_t mark = word.find(fingerMark);
    // "tap#2" gives the verb "tap" and the digits "2"; without a mark the whole word is the verb.
    std::string_view verb = word.substr(0, mark);
    auto found = commandForms().find(verb);
    if (found == commandForms().end()) return malformed("unknown command " + std::string(word));
    ScriptLine line;
    line.command = found->second.command;
    if (mark != std::string_view::npos) {
        if (!found->second.touch) return malformed(std::string(verb) + " takes no finger");
        // A bare "tap#" passes an empty text here and is refused rather than taken as finger 1.
        std::optional<int> finger = fingerNumber(word.substr(mark + 1));
        if (!finger) return malformed("fingers are numbered 1 to " + std::to_string(fingerCount));
        line.finger = *finger;
    }
    return parseArguments(std::move(line), found->second.arguments, rest);
}

}  // namespace script
