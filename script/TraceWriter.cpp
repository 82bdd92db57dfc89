/*
 * Formats events as one JSON object per line and writes them to a C stream under a lock, flushing
 * after each. Callers build the members with members and text, then give them up to write, whose
 * formatLine releases them.
 */
#include "script/TraceWriter.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bridge/Utf16Text.h"

namespace script {
namespace {

// Reals carry the single precision they come from; more digits would only show float noise.
constexpr int realDigits = 6;
// With six digits, a float 0.8 widened to 0.800000011920929 prints as 0.8.
constexpr std::size_t memberFlags = JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(realDigits);

struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonPointer = std::unique_ptr<json_t, JsonRelease>;

std::string dumped(const json_t* value) {
    // JSON_ENCODE_ANY is needed because the event name is a bare string, not an object or array.
    char* text = json_dumps(value, memberFlags | JSON_ENCODE_ANY);
    std::string result = text ? text : "null";
    std::free(text);
    return result;
}

}  // namespace

TraceWriter::TraceWriter(std::FILE* output, std::function<double()> clockSeconds)
    : output_(output), clockSeconds_(std::move(clockSeconds)) {}

void TraceWriter::write(std::string_view event, json_t* members) {
    std::lock_guard lock(mutex_);
    // The clock is read under the lock, so times are taken in the order the lines are written.
    std::string line = formatLine(clockSeconds_ ? clockSeconds_() : 0, event, members);
    errno = 0;
    bool written = std::fputs(line.c_str(), output_) >= 0 && std::fputc('\n', output_) != EOF &&
                   std::fflush(output_) == 0;
    if (!written && !failure_) failure_ = errno != 0 ? std::strerror(errno) : "the output refused it";
}

std::optional<std::string> TraceWriter::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

json_t* TraceWriter::members(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    json_error_t error;
    json_t* packed = json_vpack_ex(&error, 0, format, arguments);
    va_end(arguments);
    if (packed) return packed;
    // A failed pack still yields an event, with Jansson's reason as its only member.
    return json_pack("{s:o}", "unformatted", text(std::string("the event's members cannot be written: ") + error.text));
}

json_t* TraceWriter::text(std::string_view text) {
    // Jansson returns null for invalid UTF-8; only then is a repaired copy made.
    if (json_t* value = json_stringn(text.data(), text.size())) return value;
    std::string repaired = utf16_text::wellFormedUtf8(text);
    return json_stringn(repaired.data(), repaired.size());
}

std::string TraceWriter::formatLine(double seconds, std::string_view event, json_t* members) {
    JsonPointer owned(members);
    char time[64];
    // Written by hand: a JSON real of exactly three decimals, whatever Jansson would print.
    std::snprintf(time, sizeof time, "%.3f", seconds);
    JsonPointer eventName(text(event));
    std::string line = std::string("{\"t\":") + time + ",\"ev\":" + dumped(eventName.get());
    // Without members the object closes here, since a comma would leave it malformed. Otherwise
    // 1.5 seconds, "effects" and {"op":"stop"} join as {"t":1.500,"ev":"effects","op":"stop"}.
    if (!owned || json_object_size(owned.get()) == 0) return line + "}";
    // The members' own object, without its opening brace, continues this one.
    return line + "," + dumped(owned.get()).substr(1);
}

}  // namespace script
