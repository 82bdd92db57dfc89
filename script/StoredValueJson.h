#pragma once

#include <jansson.h>

#include "engine/storage/SettingsStore.h"

namespace script {

/// A settings value as a new JSON value: true/false, a number or a string.
json_t* storedValueJson(const engine::StoredValue& value);

}  // namespace script
