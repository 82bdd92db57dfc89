#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// What to do when the target name is taken by the time the written file is put in place.
enum class ExistingTarget {
    /// The written file replaces whatever is there.
    replace,
    /// Whatever is there (a file, a folder, a dangling link) stays; the write fails.
    keep,
};

/// Reads the written file back before it is put in place: nothing when it is good, else why not.
using WrittenFileCheck = std::function<std::optional<std::string>(const std::string& writtenPath)>;

/// Ending of the file written beside the target before it takes the target's name.
inline constexpr const char* partialFileEnding = ".partial";

/// Writes `bytes` so that `path` is either the whole new file or not touched: into `path` +
/// ".partial" (a stale one is removed first, a link there is never followed), every write, the
/// file's sync and its close checked; then `check` (when given) reads it back; then the folder is
/// synced, the file takes its name and the folder is synced again, so that a file reported written
/// survives a crash or a power cut. Nothing when the file is in place, else the reason; on failure
/// no partial file is left and `path` is as it was, except when only the last folder sync failed:
/// the new file has then already taken the name. In keep mode nothing stood there, so it is
/// removed again; in replace mode the earlier file is gone, so the new one stays (a whole file,
/// which a power cut might undo) and the failure says so: removing it would leave no file at all.
std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes,
                                          ExistingTarget existing = ExistingTarget::replace,
                                          const WrittenFileCheck& check = {});

/// Syncs a folder: nothing when done, else the reason.
using FolderSync = std::optional<std::string> (*)(const std::string& folder);
/// Replaces how `writeWholeFile` syncs folders, so that tests can make a sync fail as no file
/// system can be told to; null restores the real sync.
void setFolderSyncForTests(FolderSync sync);

}  // namespace engine
