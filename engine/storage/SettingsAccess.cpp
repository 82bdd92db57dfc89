#include "engine/storage/SettingsAccess.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/files/FileUtils.h"

namespace engine {
namespace {

constexpr const char* storeFileName = "settings.sqlite";

std::mutex holderMutex;
std::unique_ptr<SettingsStore> openStore;

}  // namespace

SettingsStore& settingsStore() {
    std::lock_guard lock(holderMutex);
    if (!openStore) openStore = std::make_unique<SettingsStore>(fileUtils().writablePath() + storeFileName);
    return *openStore;
}

bool hasSavedSettings() {
    std::error_code error;
    return std::filesystem::exists(fileUtils().writablePath() + storeFileName, error);
}

void closeSettingsStore() {
    std::lock_guard lock(holderMutex);
    openStore.reset();
}

}  // namespace engine
