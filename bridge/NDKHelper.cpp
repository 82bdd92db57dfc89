/*
 * Translates between the engine's value trees and the JSON texts exchanged with the host.
 * Outgoing, a name and optional parameters are wrapped in an envelope object, dumped to text and
 * passed to the installed host runtime. Incoming, a text is parsed, its two envelope members are
 * looked up, and the message name selects a handler that records the outcome in the settings
 * store. No state is kept here between messages.
 */
#include "bridge/NDKHelper.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "bridge/HostMessages.h"
#include "bridge/SettingsKeys.h"
#include "bridge/loadBanner.h"
#include "engine/base/Log.h"
#include "engine/host/HostRuntime.h"
#include "engine/storage/SettingsAccess.h"

namespace {

constexpr std::size_t outgoingFlags = JSON_COMPACT | JSON_ENSURE_ASCII;

// Drops one reference, so it may hold only owned values; the borrowed results of json_object_get
// must stay raw pointers.
struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonPointer = std::unique_ptr<json_t, JsonRelease>;

// json_dumps returns a malloc'd buffer, which has to go back through free rather than delete.
struct TextRelease {
    void operator()(char* text) const { std::free(text); }
};
using JsonText = std::unique_ptr<char, TextRelease>;

// Recurses through GetJsonFromObject. A member without a JSON form is left out, key included, and
// the caller owns the returned object.
json_t* jsonObjectFrom(const engine::ValueMap& dictionary) {
    json_t* object = json_object();
    for (const auto& [key, member] : dictionary) {
        json_t* converted = NDKHelper::GetJsonFromObject(&member);
        // On a key that is not UTF-8 the member is refused and the converted value released.
        if (converted) json_object_setn_new(object, key.data(), key.size(), converted);
    }
    return object;
}

// Elements without a JSON form are skipped, not replaced by null, so later ones move up: three
// elements with an unconvertible middle one give an array of two.
json_t* jsonArrayFrom(const engine::ValueVector& array) {
    json_t* converted = json_array();
    for (const engine::Value& element : array) {
        json_t* convertedElement = NDKHelper::GetJsonFromObject(&element);
        if (convertedElement) json_array_append_new(converted, convertedElement);
    }
    return converted;
}

// A JSON string member as text, or nothing when it is missing or not a string.
std::optional<std::string_view> stringMember(const json_t* value) {
    // Also covers a null pointer. The returned view points into the JSON value and is valid only
    // while that value lives.
    if (!json_is_string(value)) return std::nullopt;
    return std::string_view(json_string_value(value), json_string_length(value));
}

std::optional<std::string_view> bundleIdOf(const json_t* params) {
    return stringMember(json_object_get(params, host_messages::bundleIdMember));
}

// As C's atoi (leading white space, a sign, the leading digits, 0 when there are none), but a value
// beyond the int range is clamped instead of being undefined.
int integerFromText(std::string_view text) {
    // strtol needs a terminating zero, which a string_view does not promise.
    std::string terminated(text);
    long value = std::strtol(terminated.c_str(), nullptr, 10);
    // With a 64-bit long, 3000000000 arrives here intact and becomes 2147483647; with a 32-bit
    // long, strtol has already stopped at the limit.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Codes 0 and 5 switch the ready flag on and off; 10 to 13, 20 to 23 and 30 to 33 mark their own
// video as viewed. Any other code, such as 14, is only logged.
void handleVideoCode(int code) {
    engine::log("returnFromUnity %d", code);
    engine::SettingsStore& store = engine::settingsStore();
    if (code == host_messages::videoLoadedCode) {
        store.setBool(settings_keys::unityAdLoaded, true);
    } else if (code == host_messages::videoUnloadedCode) {
        store.setBool(settings_keys::unityAdLoaded, false);
    } else if (settings_keys::isVideoRewardCode(code)) {
        store.setBool(settings_keys::videoViewed(code), true);
    }
}

void handleBannerHeight(int bannerHeight) {
    // Checked before anything is stored, so a rejected height leaves the previous one in force.
    if (!loadBanner::fitsOnScreen(bannerHeight)) {
        loadBanner::logIgnoredHeight(bannerHeight);
        return;
    }
    engine::SettingsStore& store = engine::settingsStore();
    // Height first: a reader that sees "scaleY" set finds the height that goes with it.
    store.setInt(settings_keys::adData, bannerHeight);
    store.setBool(settings_keys::scaleY, true);
    loadBanner::sceneScaleForBanner(bannerHeight);
    engine::log("breaked here");
}

}  // namespace

void NDKHelper::SendMessageWithParams(const std::string& name, const engine::Value* params) {
    if (name.empty()) return;
    engine::HostRuntime* runtime = engine::hostRuntime();
    if (!runtime) return;

    JsonPointer envelope(json_object());
    json_t* nameValue = json_stringn(name.data(), name.size());
    if (!nameValue) {
        engine::logWarning("host message name is not UTF-8; not sent");
        return;
    }
    // The "_new" setters take over the reference, so the converted values need no release of their
    // own.
    json_object_set_new(envelope.get(), host_messages::nameMember, nameValue);
    // Parameters that are null or have no JSON form leave the member out; "showAd" alone goes out
    // as {"calling_method_name":"showAd"}.
    if (json_t* converted = GetJsonFromObject(params)) {
        json_object_set_new(envelope.get(), host_messages::paramsMember, converted);
    }

    JsonText text(json_dumps(envelope.get(), outgoingFlags));
    if (!text) return;
    runtime->callStaticMethod(host_messages::hostClassName, host_messages::receiveMethodName,
                              host_messages::receiveMethodSignature, text.get());
}

// The caller owns the result. A string that is not UTF-8 also gives null, while an empty
// dictionary gives an empty object.
json_t* NDKHelper::GetJsonFromObject(const engine::Value* object) {
    if (!object) return nullptr;
    switch (object->type()) {
        case engine::Value::Type::dictionary:
            return jsonObjectFrom(object->asDictionary());
        case engine::Value::Type::array:
            return jsonArrayFrom(object->asArray());
        case engine::Value::Type::string:
            return json_stringn(object->asString().data(), object->asString().size());
        default:
            return nullptr;
    }
}

void NDKHelper::HandleMessage(const json_t* name, const json_t* params) {
    std::optional<std::string_view> messageName = stringMember(name);
    if (!messageName) return;

    if (*messageName == host_messages::returnFromUnity) {
        std::optional<std::string_view> code = bundleIdOf(params);
        // The code must come as JSON text: "10" is acted on, the number 10 is ignored.
        if (code) handleVideoCode(integerFromText(*code));
        return;
    }

    engine::log("in helper");
    if (*messageName != host_messages::returnFromBanner) return;
    std::optional<std::string_view> height = bundleIdOf(params);
    if (height) handleBannerHeight(integerFromText(*height));
}

void NDKHelper::receiveHostText(const std::string& text) {
    json_error_t error;
    JsonPointer root(json_loadb(text.data(), text.size(), 0, &error));
    if (!root) {
        std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
        return;
    }
    // Both members are borrowed from root, which outlives the call. A root that is an array yields
    // two nulls, and HandleMessage then does nothing.
    HandleMessage(json_object_get(root.get(), host_messages::nameMember),
                  json_object_get(root.get(), host_messages::paramsMember));
}
