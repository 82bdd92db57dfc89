#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace engine::test {

/// A new, empty folder under the system's temporary folder, removed with its content on destruction.
class TemporaryFolder {
public:
    /// Creates the folder under a name no other test (or test process) uses.
    TemporaryFolder() {
        static std::atomic<int> counter{0};
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("kestrova-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        } while (!std::filesystem::create_directory(path_));
    }
    /// Removes the folder and everything in it.
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    /// Not copyable: one owner removes the folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    /// Not copyable: one owner removes the folder.
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// The folder itself.
    const std::filesystem::path& path() const { return path_; }
    /// The path of `name` inside the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace engine::test
