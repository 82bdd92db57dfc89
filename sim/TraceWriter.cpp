#include "sim/TraceWriter.h"

#include <cstdlib>
#include <memory>

namespace sim {
namespace {

// Reals carry the single precision they come from; more digits would only show float noise.
constexpr int realDigits = 6;
constexpr std::size_t memberFlags = JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(realDigits);
constexpr const char* replacementCharacter = "\xEF\xBF\xBD";

struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonPointer = std::unique_ptr<json_t, JsonRelease>;

std::string dumped(const json_t* value) {
    char* text = json_dumps(value, memberFlags | JSON_ENCODE_ANY);
    std::string result = text ? text : "null";
    std::free(text);
    return result;
}

// Length of the well-formed UTF-8 sequence starting at `index`, or 0 when it is not one.
std::size_t sequenceLength(std::string_view text, std::size_t index) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(index);
    if (lead < 0x80) return 1;
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || index + length > text.size()) return 0;
    for (std::size_t at = index + 1; at < index + length; ++at) {
        if ((byte(at) & 0xC0) != 0x80) return 0;
    }
    unsigned char second = byte(index + 1);
    // Overlong forms, UTF-16 surrogates and code points above U+10FFFF.
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second > 0x9F) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second > 0x8F) return 0;
    return length;
}

std::string wellFormed(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        std::size_t length = sequenceLength(text, index);
        if (length == 0) {
            result += replacementCharacter;
            ++index;
            continue;
        }
        result.append(text.substr(index, length));
        index += length;
    }
    return result;
}

}  // namespace

TraceWriter::TraceWriter(std::FILE* output, std::function<double()> clockSeconds)
    : output_(output), clockSeconds_(std::move(clockSeconds)) {}

void TraceWriter::write(std::string_view event, json_t* members) {
    std::lock_guard lock(mutex_);
    std::string line = formatLine(clockSeconds_ ? clockSeconds_() : 0, event, members);
    std::fputs(line.c_str(), output_);
    std::fputc('\n', output_);
    std::fflush(output_);
}

json_t* TraceWriter::text(std::string_view text) {
    if (json_t* value = json_stringn(text.data(), text.size())) return value;
    std::string repaired = wellFormed(text);
    return json_stringn(repaired.data(), repaired.size());
}

std::string TraceWriter::formatLine(double seconds, std::string_view event, json_t* members) {
    JsonPointer owned(members);
    char time[64];
    // Written by hand: a JSON real of exactly three decimals, whatever Jansson would print.
    std::snprintf(time, sizeof time, "%.3f", seconds);
    JsonPointer eventName(text(event));
    std::string line = std::string("{\"t\":") + time + ",\"ev\":" + dumped(eventName.get());
    if (!owned || json_object_size(owned.get()) == 0) return line + "}";
    // The members' own object, without its opening brace, continues this one.
    return line + "," + dumped(owned.get()).substr(1);
}

}  // namespace sim
