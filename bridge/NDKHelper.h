#pragma once

#include <jansson.h>

#include <string>

#include "engine/base/Value.h"

/// The message bridge to the host: named messages with JSON parameters go out through the
/// installed host runtime, and the host's JSON texts come in through the native entry.
class NDKHelper {
public:
    /// Sends message `name` with `params` (null: no parameters) to the host's receiving method.
    /// An empty name sends nothing; without a host runtime or host method the message is dropped.
    static void SendMessageWithParams(const std::string& name, const engine::Value* params);

    /// A new JSON value for an engine value (dictionary, array, string), or null for anything else.
    static json_t* GetJsonFromObject(const engine::Value* object);

    /// Acts on a message from the host; `name` or `params` may be null.
    static void HandleMessage(const json_t* name, const json_t* params);

    /// Parses one host text and handles it; an unparsable text writes one error line to stderr.
    static void receiveHostText(const std::string& text);
};
