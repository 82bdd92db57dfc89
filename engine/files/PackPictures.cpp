#include "engine/files/PackPictures.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/files/PngCheck.h"

namespace engine {
namespace {

/// The next space-separated field of a line; empty at the end.
std::string_view nextField(std::string_view& line) {
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    std::size_t end = line.find(' ');
    std::string_view field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}

template <typename Number>
bool readNumber(std::string_view field, Number& number, int base = 10) {
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number, base);
    return error == std::errc() && end == field.data() + field.size() && !field.empty();
}

std::optional<std::pair<std::string, RecordedCheck>> parseLine(std::string_view line) {
    RecordedCheck record;
    std::uint32_t width = 0, height = 0;
    if (!readNumber(nextField(line), record.checksum, 16) || !readNumber(nextField(line), record.bytes) ||
        !readNumber(nextField(line), width) || !readNumber(nextField(line), height)) {
        return std::nullopt;
    }
    std::size_t pathStart = line.find_first_not_of(' ');
    if (pathStart == std::string_view::npos) return std::nullopt;
    std::string_view path = line.substr(pathStart);
    bool sizeUsable = width > 0 && height > 0 && width <= maximumPictureSide && height <= maximumPictureSide;
    if (!sizeUsable) return std::nullopt;
    record.size = Size{static_cast<float>(width), static_cast<float>(height)};
    return std::pair{std::string(path), record};
}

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

/// A file's path from the pack's root; nothing for a file outside the pack or in the writable folder.
std::optional<std::string> packPathOf(const std::string& fullPath) {
    const PackState& state = currentState();
    std::string file = absoluteForm(fullPath, false);
    if (file.empty() || state.root.empty() || state.writable.empty()) return std::nullopt;
    if (!startsWith(file, state.root) || startsWith(file, state.writable)) return std::nullopt;
    return file.substr(state.root.size());
}

/// What the build recorded of a path from the pack's root; null when it recorded nothing.
const RecordedCheck* recordOf(const std::string& packPath) {
    const PackState& state = currentState();
    auto record = state.records.find(packPath);
    return record == state.records.end() ? nullptr : &record->second;
}

/// How long a file must have been left alone before its version is trusted (nanoseconds).
constexpr std::int64_t settlingNanoseconds = 2'000'000'000;

bool isSettled(const FileVersion& version) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t nowNanoseconds = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    return version.modifiedNanoseconds < nowNanoseconds - settlingNanoseconds;
}

struct CheckedFile {
    FileVersion version;
    Size size;
};

std::map<std::string, CheckedFile>& checkedPackFiles() {
    static auto* checked = new std::map<std::string, CheckedFile>;
    return *checked;
}

std::uint64_t wholeChecks = 0;

std::optional<Size> checkedSizeOf(const std::string& bytes) {
    ++wholeChecks;
    return checkedPngSize(bytes);
}

/// Pack files are the game's own, shipped with it: checking one whole at every scene change (the
/// cache is emptied then) costs more than the rest of the change. A pack file's size is the one
/// this process found for the same version of it; else the build's record, while the bytes are
/// those it recorded; else what the whole check finds.
std::optional<Size> trustedSizeOfPackFile(const std::string& fullPath, const RecordedCheck* record) {
    std::optional<FileVersion> version = FileUtils::versionOf(fullPath);
    if (!version) return std::nullopt;
    auto& checked = checkedPackFiles();
    if (auto found = checked.find(fullPath); found != checked.end() && found->second.version == *version) {
        return found->second.size;
    }
    FileVersion versionRead;
    std::optional<std::string> bytes = FileUtils::readFile(fullPath, &versionRead);
    if (!bytes) return std::nullopt;
    // Reading and summing the file costs a tenth of inflating it to check it.
    bool recorded = record && bytes->size() == record->bytes && checksumOf(*bytes) == record->checksum;
    std::optional<Size> size = recorded ? std::optional(record->size) : checkedSizeOf(*bytes);
    // File times have the kernel's coarse resolution: a rewrite of the same length moments after
    // the check could keep them, so only a file that has settled is trusted by its version.
    bool settled = isSettled(*version) && versionRead == *version;
    if (size && settled) checked[fullPath] = CheckedFile{*version, *size};
    return size;
}

}  // namespace

std::uint32_t checksumOf(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string recordPictureChecks(const std::filesystem::path& packRoot) {
    // By path, so that the record reads the same whatever order the folder lists its files in.
    std::map<std::string, std::string> lines;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(packRoot, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (!entry->is_regular_file() || entry->path().extension() != ".png") continue;
        std::optional<std::string> bytes = FileUtils::readFile(entry->path().string());
        std::optional<Size> size = bytes ? checkedPngSize(*bytes) : std::nullopt;
        if (!size) continue;
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%08x %zu %d %d ", static_cast<unsigned>(checksumOf(*bytes)),
                      bytes->size(), static_cast<int>(size->width), static_cast<int>(size->height));
        std::string path = entry->path().lexically_relative(packRoot).generic_string();
        lines[path] = numbers + path;
    }
    std::string text;
    for (const auto& [path, line] : lines) text += line + "\n";
    return text;
}

std::map<std::string, RecordedCheck> parsePictureChecks(std::string_view text) {
    std::map<std::string, RecordedCheck> records;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (auto record = parseLine(line)) records.insert(std::move(*record));
    }
    return records;
}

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

std::optional<Size> PackPictures::trustedSize(const std::string& fullPath) {
    std::optional<std::string> packPath = packPathOf(fullPath);
    if (packPath) return trustedSizeOfPackFile(fullPath, recordOf(*packPath));
    std::optional<std::string> bytes = FileUtils::readFile(fullPath);
    return bytes ? checkedSizeOf(*bytes) : std::nullopt;
}

void PackPictures::forget() {
    packState() = PackState{};
    forgetCheckedVersions();
}

void PackPictures::forgetCheckedVersions() { checkedPackFiles().clear(); }

std::uint64_t PackPictures::wholeChecksMade() { return wholeChecks; }

}  // namespace engine
