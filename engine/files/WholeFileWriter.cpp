/*
 * Writes a file under a partial name beside its target, syncs it, lets the caller's check look at
 * it, and only then gives it the real name. Each step returns nothing on success or a text saying
 * what failed, and the first failure skips the later steps and removes the partial file.
 */
#include "engine/files/WholeFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

constexpr mode_t newFileMode = 0644;

// Reads `errno`, so it has to be called before another system call can change it.
std::string systemError(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

std::string folderOf(const std::string& path) {
    // "saves/a.txt" gives "saves"; a bare "a.txt" has no parent and gives ".", which can be
    // opened.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::optional<std::string> syncFolderOnDisk(const std::string& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return systemError("opening the folder to sync it");
    std::optional<std::string> problem;
    if (::fsync(descriptor) != 0) problem = systemError("syncing the folder");
    ::close(descriptor);
    return problem;
}

FolderSync folderSync = syncFolderOnDisk;

std::optional<std::string> syncFolder(const std::string& folder) { return folderSync(folder); }

std::optional<std::string> writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return systemError("writing");
        // A write that takes nothing and reports no error would loop for ever.
        if (written == 0) return std::string("writing: nothing was written");
        // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers
        // the remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

std::optional<std::string> writePartial(const std::string& partialPath, std::string_view bytes) {
    // A partial file left by an interrupted run would make the exclusive create below fail; having
    // none is the normal case.
    if (::unlink(partialPath.c_str()) != 0 && errno != ENOENT) return systemError("removing a stale partial file");
    int descriptor = ::open(partialPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);
    if (descriptor < 0) return systemError("creating");
    std::optional<std::string> problem = writeAll(descriptor, bytes);
    // The contents must reach the disk before the rename, or a power cut could leave the real name
    // on an incomplete file.
    if (!problem && ::fsync(descriptor) != 0) problem = systemError("syncing");
    // A close can report a failed write-back (full disk on a network or delayed-allocation file system).
    if (::close(descriptor) != 0 && !problem) problem = systemError("closing");
    return problem;
}

std::optional<std::string> putInPlace(const std::string& partialPath, const std::string& path,
                                      ExistingTarget existing) {
    if (existing == ExistingTarget::replace) {
        // Both paths are in one folder, so the rename swaps the file in one step and readers see
        // the old or the new one whole.
        if (std::rename(partialPath.c_str(), path.c_str()) != 0) return systemError("renaming");
        return std::nullopt;
    }
    // A hard link never replaces what has the name, not even a dangling symbolic link.
    if (::link(partialPath.c_str(), path.c_str()) != 0) return systemError("linking under its name");
    ::unlink(partialPath.c_str());
    return std::nullopt;
}

}  // namespace

std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes, ExistingTarget existing,
                                          const WrittenFileCheck& check) {
    const std::string partialPath = path + partialFileEnding;
    const std::string folder = folderOf(path);
    std::optional<std::string> problem = writePartial(partialPath, bytes);
    if (!problem && check) problem = check(partialPath);
    // Syncing before the name is given finds a folder that cannot be synced while the old target
    // is still untouched.
    if (!problem) problem = syncFolder(folder);
    if (!problem) problem = putInPlace(partialPath, path, existing);
    if (problem) {
        ::unlink(partialPath.c_str());
        return problem;
    }
    // This second sync is the one that makes the new name itself durable.
    std::optional<std::string> unsynced = syncFolder(folder);
    if (!unsynced) return std::nullopt;
    // Not reported written unless it would survive a power cut.
    if (existing == ExistingTarget::keep) {
        ::unlink(path.c_str());
        // With `keep` the link succeeded only because the name was free, so removing it restores
        // the earlier state.
        return unsynced;
    }
    // After a replace the old file is gone and cannot be put back, so the new one stays.
    return *unsynced + " (the new file is in place but might not survive a power cut)";
}

// Null brings back the real folder sync.
void setFolderSyncForTests(FolderSync sync) { folderSync = sync ? sync : syncFolderOnDisk; }

}  // namespace engine
