#pragma once

#include <string>

#include "engine/storage/SettingsStore.h"

namespace engine {

/// The store's file name in the writable folder.
inline constexpr const char* settingsFileName = "settings.sqlite";

/// The process's settings store, opened on first use as "settings.sqlite" in the writable folder.
/// Safe to call from any thread.
SettingsStore& settingsStore();

/// Whether the writable folder holds a settings store already: the game has run there before.
bool hasSavedSettings();

/// Closes the process's store (a relaunch, in tests); the next use opens it again.
void closeSettingsStore();

}  // namespace engine
