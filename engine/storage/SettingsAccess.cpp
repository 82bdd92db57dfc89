/*
 * Holds the process's one settings store behind a mutex, creating it on the first request and
 * again on the first request after a close.
 */
#include "engine/storage/SettingsAccess.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/files/FileUtils.h"

namespace engine {
namespace {

std::mutex holderMutex;
std::unique_ptr<SettingsStore> openStore;

}  // namespace

SettingsStore& settingsStore() {
    std::lock_guard lock(holderMutex);
    if (!openStore) openStore = std::make_unique<SettingsStore>(fileUtils().writablePath() + settingsFileName);
    return *openStore;
}

bool hasSavedSettings() {
    std::error_code error;
    return std::filesystem::exists(fileUtils().writablePath() + settingsFileName, error);
}

// References from settingsStore() dangle after this, so no caller may still use one.
void closeSettingsStore() {
    std::lock_guard lock(holderMutex);
    openStore.reset();
}

}  // namespace engine
