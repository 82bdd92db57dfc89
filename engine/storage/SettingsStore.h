#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace engine {

/// A value as the store keeps it: bool, 32-bit integer or string.
using StoredValue = std::variant<bool, std::int32_t, std::string>;

/// The key-value settings store: bools, 32-bit ints and strings, kept in an SQLite file in the
/// writable folder. Every write is committed before the call returns, from any thread; readers on
/// any thread see the newest committed value. A file that cannot be opened as a store is renamed
/// aside (logged) and a fresh store is started.
///
/// When the file cannot be written (unwritable folder, full disk, file removed), the store logs it
/// and keeps new values in memory; a file that can still be read is read, so its values are served.
/// Values that could not be saved are saved with the next write that succeeds; without a file, a
/// write tries to open it again, at most once a second. `saveUnsavedValues` tries once more at
/// once, and closing the store does too, so that a folder usable again just before the game ends
/// still gets them. While open, this object is the file's only writer.
///
/// The write observer runs without the store's locks held, so it may read or write the store;
/// calls from different writer threads may interleave.
class SettingsStore {
public:
    /// The time source of the retries (the steady clock unless a test gives its own).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// Opens (or creates) the store file at `path`; never throws for a missing, damaged or unwritable file.
    explicit SettingsStore(const std::string& path, Clock clock = {});
    /// Tries once more to save what earlier writes could not (`saveUnsavedValues`), then closes the file.
    ~SettingsStore();
    /// Not copyable: one object owns the file.
    SettingsStore(const SettingsStore&) = delete;
    /// Not copyable: one object owns the file.
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The bool at `key`; an int there reads as true when non-zero; other types or no key give `defaultValue`.
    bool getBool(const std::string& key, bool defaultValue = false) const;
    /// The int stored at `key`; a missing key or one holding another type gives `defaultValue`.
    std::int32_t getInt(const std::string& key, std::int32_t defaultValue = 0) const;
    /// The string stored at `key`; a missing key or one holding another type gives `defaultValue`.
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;

    /// Stores a bool at `key`, replacing whatever the key held.
    void setBool(const std::string& key, bool value);
    /// Stores an int at `key`, replacing whatever the key held.
    void setInt(const std::string& key, std::int32_t value);
    /// Stores a string at `key` (any bytes), replacing whatever the key held.
    void setString(const std::string& key, const std::string& value);

    /// Whether `key` was ever written (of any type).
    bool has(const std::string& key) const;
    /// The value at `key` with its stored type, or nothing when it was never written.
    std::optional<StoredValue> value(const std::string& key) const;

    /// Tries at once to save the values that earlier writes could only keep in memory (the app
    /// going to the background, where the process may be ended); what the file holds for keys not
    /// written since it was lost is served from then on. Nothing to do when every value is saved.
    void saveUnsavedValues();

    /// Called after every write (also one kept only in memory), on the writer's thread, with the key and the new value.
    void setWriteObserver(std::function<void(const std::string&, const StoredValue&)> observer);

    /// The file the store lives in.
    const std::string& path() const { return path_; }

private:
    struct Database;
    void write(const std::string& key, const StoredValue& value);

    std::string path_;
    // Guarded by mutex_.
    std::unique_ptr<Database> database_;
    // Serialises writes: the file, the observer, and changes to values_.
    mutable std::mutex mutex_;
    std::function<void(const std::string&, const StoredValue&)> observer_;
    // Every value of the store. Readers take only valuesMutex_, so a read never waits for a commit.
    std::unordered_map<std::string, StoredValue> values_;
    mutable std::mutex valuesMutex_;
};

}  // namespace engine
