#include "engine/files/PackPictures.h"

#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/files/FileUtils.h"

namespace engine {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// The absolute, normalised form of a path, ending in '/' for a folder.
std::string absoluteForm(const std::string& path, bool folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return "";
    std::string form = absolute.lexically_normal().string();
    if (folder && (form.empty() || form.back() != '/')) form.push_back('/');
    return form;
}

/// A relative path of named parts only: no empty, "." or ".." part, no leading or trailing '/'.
bool isPlainRelative(std::string_view path) {
    if (path.empty()) return false;
    while (true) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

/// The text that goes before a name for its path below a folder, as `std::filesystem::path`'s `/` joins them.
std::string prefixBelow(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

/// Where a bare name may be: the same folders, in the same order, as `FileUtils::fullPathFor`.
struct SearchFolder {
    /// Goes before the name for its full path.
    std::string fullPrefix;
    /// Goes before the name for its path from the pack's root.
    std::string packPrefix;
};

/// What was worked out from the folders last set; made again when any of them changes.
struct PackState {
    std::string rootAsSet, writableAsSet;
    std::vector<std::string> searchPathsAsSet;
    bool made = false;

    std::string root, writable;
    /// The writable folder's path from the root when it lies in the pack; nothing otherwise.
    std::optional<std::string> writableInPack;
    /// The root and the search folders in order; empty when a folder is not a plain relative one.
    std::vector<SearchFolder> searchFolders;

    std::optional<std::string> recordRoot;
    std::map<std::string, RecordedCheck> records;
};

PackState& packState() {
    static auto* state = new PackState;
    return *state;
}

std::vector<SearchFolder> searchFoldersOf(const FileUtils& files) {
    std::vector<SearchFolder> folders{{prefixBelow(files.root()), ""}};
    for (std::string folder : files.searchPaths()) {
        if (!folder.empty() && folder.back() == '/') folder.pop_back();
        if (!isPlainRelative(folder)) return {};
        folders.push_back({prefixBelow(prefixBelow(files.root()) + folder), folder + '/'});
    }
    return folders;
}

const PackState& currentState() {
    PackState& state = packState();
    const FileUtils& files = fileUtils();
    bool foldersChanged = !state.made || state.rootAsSet != files.root() || state.writableAsSet != files.writablePath() ||
                          state.searchPathsAsSet != files.searchPaths();
    if (foldersChanged) {
        state.rootAsSet = files.root();
        state.writableAsSet = files.writablePath();
        state.searchPathsAsSet = files.searchPaths();
        state.made = true;
        state.root = absoluteForm(files.root(), true);
        state.writable = absoluteForm(files.writablePath(), true);
        state.writableInPack.reset();
        if (!state.root.empty() && startsWith(state.writable, state.root)) {
            state.writableInPack = state.writable.substr(state.root.size());
        }
        state.searchFolders = searchFoldersOf(files);
    }
    if (state.recordRoot != state.root) {
        std::optional<std::string> text =
            state.root.empty() ? std::nullopt : FileUtils::readFile(state.root + pictureChecksFile);
        state.records = text ? parsePictureChecks(*text) : std::map<std::string, RecordedCheck>{};
        state.recordRoot = state.root;
    }
    return state;
}

bool isWritable(const PackState& state, std::string_view packPath) {
    return state.writableInPack && startsWith(packPath, *state.writableInPack);
}

}  // namespace

std::optional<PackPicture> PackPictures::find(const std::string& name) {
    const PackState& state = currentState();
    if (state.records.empty() || state.writable.empty() || !isPlainRelative(name)) return std::nullopt;
    for (const SearchFolder& folder : state.searchFolders) {
        std::string packPath = folder.packPrefix + name;
        auto record = state.records.find(packPath);
        if (record == state.records.end()) continue;
        if (isWritable(state, packPath)) return std::nullopt;
        return PackPicture{folder.fullPrefix + name, std::move(packPath), record->second};
    }
    return std::nullopt;
}

std::optional<std::string> PackPictures::packPathOf(const std::string& fullPath) {
    const PackState& state = currentState();
    std::string file = absoluteForm(fullPath, false);
    if (file.empty() || state.root.empty() || state.writable.empty()) return std::nullopt;
    if (!startsWith(file, state.root) || startsWith(file, state.writable)) return std::nullopt;
    return file.substr(state.root.size());
}

const RecordedCheck* PackPictures::recordOf(const std::string& packPath) {
    const PackState& state = currentState();
    auto record = state.records.find(packPath);
    return record == state.records.end() ? nullptr : &record->second;
}

void PackPictures::forget() { packState() = PackState{}; }

}  // namespace engine
