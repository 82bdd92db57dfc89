#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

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

    /// The whole content of a file, or nothing when it cannot be read.
    static std::optional<std::string> readFile(const std::string& path);
    static bool fileExists(const std::string& path);

private:
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
    std::string writablePath_ = "./";
};

/// The process's file finder.
FileUtils& fileUtils();

}  // namespace engine
