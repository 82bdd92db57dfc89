/*
 * Picks the JSON type from the alternative the variant holds.
 */
#include "script/StoredValueJson.h"

#include <string>
#include <variant>

#include "script/TraceWriter.h"

namespace script {

json_t* storedValueJson(const engine::StoredValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return json_boolean(*flag);
    if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) return json_integer(*number);
    // Strings go through TraceWriter::text, which repairs malformed UTF-8 that Jansson would
    // refuse.
    return TraceWriter::text(std::get<std::string>(value));
}

}  // namespace script
