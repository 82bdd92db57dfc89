#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// What identifies one version of a file: a rewrite changes its length, its times or its inode.
struct FileVersion {
    /// The file's inode number.
    std::uint64_t inode = 0;
    /// Length (bytes).
    std::int64_t bytes = 0;
    /// Last modification and last status change (nanoseconds since the epoch).
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};

/// Finds data files: a bare name is looked up in the root folder first, then in each search path
/// (a folder under the root) in the order they were added. Also knows the writable folder.
class FileUtils {
public:
    /// The folder of the data pack.
    void setRoot(std::string folder);
    const std::string& root() const { return root_; }

    /// Appends a search path, a folder relative to the root (or absolute).
    void addSearchPath(const std::string& folder);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void clearSearchPaths() { searchPaths_.clear(); }

    /// The full path of a data file, or "" when no folder has it. Absolute names are taken as they are.
    std::string fullPathFor(const std::string& name) const;

    /// The folder where the game may write (settings store, capture file); created when set.
    void setWritablePath(std::string folder);
    /// The writable folder, always ending in '/'.
    const std::string& writablePath() const { return writablePath_; }

    /// The whole content of a file, or nothing when it cannot be read; with `versionAfterReading`,
    /// also the version of the file read as it stood when the reading ended.
    static std::optional<std::string> readFile(const std::string& path, FileVersion* versionAfterReading = nullptr);
    /// The version of a regular file; nothing when there is none at the path.
    static std::optional<FileVersion> versionOf(const std::string& path);
    static bool fileExists(const std::string& path);

private:
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
    std::string writablePath_ = "./";
};

/// The process's file finder.
FileUtils& fileUtils();

}  // namespace engine
