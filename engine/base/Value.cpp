/*
 * Reads the variant without converting: a mismatched type gives an empty value, so an integer 3
 * read as a real is 0.0. Strings, arrays and dictionaries come back as references, into the value
 * itself or to a shared empty object.
 */
#include "engine/base/Value.h"

namespace engine {
namespace {

template <typename T>
const T& emptyOf() {
    // Static, because callers keep a reference to it after the call returns.
    static const T empty{};
    return empty;
}

}  // namespace

bool Value::asBool() const {
    const bool* boolean = std::get_if<bool>(&content_);
    return boolean ? *boolean : false;
}

int Value::asInt() const {
    const int* integer = std::get_if<int>(&content_);
    return integer ? *integer : 0;
}

double Value::asReal() const {
    const double* real = std::get_if<double>(&content_);
    return real ? *real : 0.0;
}

const std::string& Value::asString() const {
    const std::string* text = std::get_if<std::string>(&content_);
    return text ? *text : emptyOf<std::string>();
}

const ValueVector& Value::asArray() const {
    const ValueVector* array = std::get_if<ValueVector>(&content_);
    return array ? *array : emptyOf<ValueVector>();
}

const ValueMap& Value::asDictionary() const {
    const ValueMap* dictionary = std::get_if<ValueMap>(&content_);
    return dictionary ? *dictionary : emptyOf<ValueMap>();
}

const Value* Value::find(const std::string& key) const {
    // A linear search, so the first of duplicate keys wins; a value of another type has no members
    // and gives null.
    for (const auto& [memberKey, member] : asDictionary()) {
        if (memberKey == key) return &member;
    }
    return nullptr;
}

}  // namespace engine
