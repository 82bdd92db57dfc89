#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;
/// A dictionary that keeps its keys in insertion order.
using ValueMap = std::vector<std::pair<std::string, Value>>;
using ValueVector = std::vector<Value>;

/// The engine's generic value object: nothing, a bool, an integer, a real number, a string,
/// an array or a dictionary.
class Value {
public:
    enum class Type { none, boolean, integer, real, string, array, dictionary };

    Value() = default;
    Value(bool boolean) : content_(boolean) {}
    Value(int integer) : content_(integer) {}
    Value(double real) : content_(real) {}
    Value(const char* text) : content_(std::string(text)) {}
    Value(std::string text) : content_(std::move(text)) {}
    Value(ValueVector array) : content_(std::move(array)) {}
    Value(ValueMap dictionary) : content_(std::move(dictionary)) {}

    Type type() const { return static_cast<Type>(content_.index()); }
    bool isNone() const { return type() == Type::none; }

    /// Typed reads; each answers the type's empty value when the value holds another type.
    bool asBool() const;
    int asInt() const;
    double asReal() const;
    const std::string& asString() const;
    const ValueVector& asArray() const;
    const ValueMap& asDictionary() const;

    /// The member under `key` of a dictionary, or null when there is none.
    const Value* find(const std::string& key) const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, int, double, std::string, ValueVector, ValueMap> content_;
};

}  // namespace engine
