// Feeds arbitrary bytes to the bridge's native entry as host texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "bridge/NDKHelper.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/storage/SettingsAccess.h"

namespace {

std::string storeFolder;

void removeStoreFolder() {
    engine::closeSettingsStore();
    std::error_code ignored;
    std::filesystem::remove_all(storeFolder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A store of its own, so that the run does not touch a real writable folder.
    storeFolder = (std::filesystem::temp_directory_path() / "kestrova-fuzz-XXXXXX").string();
    if (!mkdtemp(storeFolder.data())) return 0;
    engine::fileUtils().setWritablePath(storeFolder);
    std::atexit(removeStoreFolder);
    // The log lines of every input would drown the fuzzer's own output.
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    NDKHelper::receiveHostText(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
