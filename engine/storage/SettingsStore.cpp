#include "engine/storage/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {
namespace {

using Values = std::unordered_map<std::string, StoredValue>;

// Codes of the `type` column. They are part of the file format: never renumber.
enum class StoredType : int { Bool = 0, Int = 1, String = 2 };

constexpr const char* createTableSql =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* upsertSql = "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* selectAllSql = "SELECT key, type, value FROM settings";
constexpr const char* beginSql = "BEGIN IMMEDIATE";
constexpr const char* commitSql = "COMMIT";
constexpr const char* rollbackSql = "ROLLBACK";
constexpr const char* journalModeSql = "PRAGMA journal_mode=WAL";
// In WAL mode, NORMAL leaves each commit in the write-ahead log through write(2) before the setter
// returns, so a killed process loses nothing: the kernel still writes the file. Only a power cut
// can drop the last commits (never corrupting the file). FULL would add an fsync to every write,
// and the game writes "touchState" on its own thread many times per scene, where an fsync of
// several milliseconds on phone flash would stall frames.
constexpr const char* synchronousSql = "PRAGMA synchronous=NORMAL";
constexpr const char* quickCheckSql = "PRAGMA quick_check(1)";
constexpr const char* quickCheckPassed = "ok";
constexpr const char* expectedJournalMode = "wal";
// Another process holding the file briefly (a second launch on the same folder) is waited for.
constexpr int busyTimeoutMilliseconds = 2000;

// A store without its file tries to open it again on a write at most this often.
constexpr std::chrono::seconds reopenInterval{1};

constexpr const char* damagedSuffix = ".damaged";
constexpr int maxNumberedAsideNames = 1000;
// Files SQLite keeps beside the database; a stale one must never meet a fresh database.
constexpr std::array<const char*, 3> companionSuffixes = {"-wal", "-shm", "-journal"};

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Tells whether the path still names the file that was opened.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// An open store file. Members are destroyed in reverse order: statements before the connection.
struct StoreFile {
    Connection connection;
    Statement begin;
    Statement commit;
    Statement rollback;
    Statement upsert;
    FileIdentity identity;
};

struct OpenFailure {
    // The file is not a usable store (not a database, corrupt, foreign table): it is set aside.
    // Otherwise the file could not be reached (folder, permissions, lock) and is left alone.
    bool damaged = false;
    std::string reason;
};

struct OpenResult {
    std::optional<StoreFile> file;
    Values values;
    OpenFailure failure;
    int unreadableEntries = 0;
};

// Log lines are single lines; SQLite's check reports span several.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Extended result codes keep the primary code in their low byte.
int primaryCode(int resultCode) { return resultCode & 0xff; }

// SQLite's message, with the system's reason when there is one ("No space left on device").
std::string describeError(sqlite3* connection, int resultCode) {
    if (!connection) return sqlite3_errstr(resultCode);
    std::string description = oneLine(sqlite3_errmsg(connection));
    int systemError = sqlite3_system_errno(connection);
    if (systemError != 0) description += ": " + std::generic_category().message(systemError);
    return description;
}

OpenFailure failureOf(sqlite3* connection, int resultCode) {
    bool damaged = primaryCode(resultCode) == SQLITE_NOTADB || primaryCode(resultCode) == SQLITE_CORRUPT;
    return {damaged, describeError(connection, resultCode)};
}

int prepare(sqlite3* connection, const char* sql, Statement& statement) {
    sqlite3_stmt* prepared = nullptr;
    int resultCode = sqlite3_prepare_v2(connection, sql, -1, &prepared, nullptr);
    statement.reset(prepared);
    return resultCode;
}

// Steps a statement that returns no rows, then makes it ready for the next use.
int run(sqlite3_stmt* statement) {
    int resultCode = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return resultCode == SQLITE_ROW ? SQLITE_DONE : resultCode;
}

// The first column of the first row of a fixed query.
int queryText(sqlite3* connection, const char* sql, std::string& text) {
    Statement statement;
    int resultCode = prepare(connection, sql, statement);
    if (resultCode != SQLITE_OK) return resultCode;
    resultCode = sqlite3_step(statement.get());
    if (resultCode != SQLITE_ROW) return resultCode == SQLITE_DONE ? SQLITE_OK : resultCode;
    const unsigned char* column = sqlite3_column_text(statement.get(), 0);
    text = column ? reinterpret_cast<const char*>(column) : "";
    return SQLITE_OK;
}

std::string columnString(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int length = sqlite3_column_bytes(statement, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

std::optional<StoredValue> decodeValue(sqlite3_stmt* statement, int typeColumn, int valueColumn) {
    int storageClass = sqlite3_column_type(statement, valueColumn);
    switch (static_cast<StoredType>(sqlite3_column_int(statement, typeColumn))) {
        case StoredType::Bool:
            if (storageClass != SQLITE_INTEGER) return std::nullopt;
            return std::make_optional<StoredValue>(std::in_place_type<bool>,
                                                   sqlite3_column_int64(statement, valueColumn) != 0);
        case StoredType::Int: {
            if (storageClass != SQLITE_INTEGER) return std::nullopt;
            sqlite3_int64 number = sqlite3_column_int64(statement, valueColumn);
            bool fits = number >= std::numeric_limits<std::int32_t>::min() &&
                        number <= std::numeric_limits<std::int32_t>::max();
            if (!fits) return std::nullopt;
            return std::make_optional<StoredValue>(std::in_place_type<std::int32_t>,
                                                   static_cast<std::int32_t>(number));
        }
        case StoredType::String:
            if (storageClass != SQLITE_TEXT) return std::nullopt;
            // Built in place: moving a string variant into the optional trips GCC 12's
            // maybe-uninitialized check in optimised sanitizer builds.
            return std::make_optional<StoredValue>(std::in_place_type<std::string>, columnString(statement, valueColumn));
    }
    return std::nullopt;
}

// Rows that do not decode (unknown type code, value of another kind) are skipped and counted.
int loadValues(sqlite3* connection, Values& values, int& unreadableEntries) {
    Statement select;
    int resultCode = prepare(connection, selectAllSql, select);
    if (resultCode != SQLITE_OK) return resultCode;
    while ((resultCode = sqlite3_step(select.get())) == SQLITE_ROW) {
        bool wellFormed = sqlite3_column_type(select.get(), 0) == SQLITE_TEXT &&
                          sqlite3_column_type(select.get(), 1) == SQLITE_INTEGER;
        if (!wellFormed) {
            ++unreadableEntries;
            continue;
        }
        std::optional<StoredValue> value = decodeValue(select.get(), 1, 2);
        if (!value) {
            ++unreadableEntries;
            continue;
        }
        values.insert_or_assign(columnString(select.get(), 0), std::move(*value));
    }
    return resultCode == SQLITE_DONE ? SQLITE_OK : resultCode;
}

// A SQLite built without WAL (the browser's, on purpose) is said once, as a diagnostic; WAL refused
// by a SQLite that has it is a warning each time.
void reportJournalMode(const std::string& path, const std::string& journalMode) {
    static std::atomic<bool> toldBuiltWithout = false;
    const bool builtWithout = sqlite3_compileoption_used("OMIT_WAL") != 0;
    if (builtWithout && toldBuiltWithout.exchange(true)) return;
    auto* report = builtWithout ? &log : &logWarning;
    report("settings store: %s runs in %s journal mode, WAL is not available", path.c_str(), journalMode.c_str());
}

int configure(sqlite3* connection, const std::string& path) {
    std::string journalMode;
    int resultCode = queryText(connection, journalModeSql, journalMode);
    if (resultCode != SQLITE_OK) return resultCode;
    if (journalMode != expectedJournalMode) reportJournalMode(path, journalMode);
    return sqlite3_exec(connection, synchronousSql, nullptr, nullptr, nullptr);
}

std::optional<OpenFailure> checkIntegrity(sqlite3* connection) {
    std::string verdict;
    int resultCode = queryText(connection, quickCheckSql, verdict);
    if (resultCode != SQLITE_OK) return failureOf(connection, resultCode);
    if (verdict != quickCheckPassed) return OpenFailure{true, oneLine(verdict)};
    return std::nullopt;
}

// A table named settings that lacks our columns makes the file a foreign one, not ours to change.
std::optional<OpenFailure> prepareStatements(StoreFile& file) {
    sqlite3* connection = file.connection.get();
    int resultCode = sqlite3_exec(connection, createTableSql, nullptr, nullptr, nullptr);
    if (resultCode == SQLITE_OK) resultCode = prepare(connection, upsertSql, file.upsert);
    if (primaryCode(resultCode) == SQLITE_ERROR)
        return OpenFailure{true, "not a settings table: " + oneLine(sqlite3_errmsg(connection))};
    if (resultCode == SQLITE_OK) resultCode = prepare(connection, beginSql, file.begin);
    if (resultCode == SQLITE_OK) resultCode = prepare(connection, commitSql, file.commit);
    if (resultCode == SQLITE_OK) resultCode = prepare(connection, rollbackSql, file.rollback);
    if (resultCode != SQLITE_OK) return failureOf(connection, resultCode);
    return std::nullopt;
}

// Checks and prepares an opened file. Until the file is known good, closing must not checkpoint the
// write-ahead log into it, so that a damaged file is set aside as it was found.
std::optional<OpenFailure> setUp(StoreFile& file, const std::string& path, OpenResult& result) {
    sqlite3* connection = file.connection.get();
    sqlite3_extended_result_codes(connection, 1);
    sqlite3_busy_timeout(connection, busyTimeoutMilliseconds);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite falls back to reading only when the file is write-protected; writes would all fail.
    if (sqlite3_db_readonly(connection, "main") == 1) return OpenFailure{false, "the file is read-only"};
    if (std::optional<OpenFailure> failure = checkIntegrity(connection)) return failure;
    int resultCode = configure(connection, path);
    if (resultCode != SQLITE_OK) return failureOf(connection, resultCode);
    if (std::optional<OpenFailure> failure = prepareStatements(file)) return failure;
    resultCode = loadValues(connection, result.values, result.unreadableEntries);
    if (resultCode != SQLITE_OK) return failureOf(connection, resultCode);
    std::optional<FileIdentity> identity = identityOf(path);
    if (!identity) return OpenFailure{false, "the file vanished while opening"};
    file.identity = *identity;
    sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

OpenResult openStoreFile(const std::string& path) {
    OpenResult result;
    sqlite3* opened = nullptr;
    int resultCode = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    StoreFile file;
    file.connection.reset(opened);
    if (resultCode != SQLITE_OK) {
        result.failure = failureOf(opened, resultCode);
        return result;
    }
    if (std::optional<OpenFailure> failure = setUp(file, path, result)) {
        result.failure = *failure;
        result.values.clear();
        return result;
    }
    result.file = std::move(file);
    return result;
}

// SQLite's URI names take '%', '?' and '#' as syntax: every byte but the plainest is escaped.
std::string fileUri(const std::string& path, const char* parameters) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char byte : path) {
        if (std::isalnum(byte) || byte == '/' || byte == '.' || byte == '-' || byte == '_') {
            uri.push_back(static_cast<char>(byte));
            continue;
        }
        uri += {'%', hexDigits[byte >> 4], hexDigits[byte & 0xf]};
    }
    return uri + "?" + parameters;
}

// The values of a store file that cannot be written, read through a connection closed at once.
// "mode=ro" also reads what the write-ahead log holds, but needs its index file; without one (a
// read-only or full folder) "immutable=1" reads the main file alone.
std::optional<Values> readStoreFile(const std::string& path, int& unreadableEntries) {
    for (const char* parameters : {"mode=ro", "immutable=1"}) {
        sqlite3* opened = nullptr;
        int resultCode = sqlite3_open_v2(fileUri(path, parameters).c_str(), &opened,
                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Connection connection(opened);
        if (resultCode != SQLITE_OK) continue;
        sqlite3_busy_timeout(connection.get(), busyTimeoutMilliseconds);
        if (checkIntegrity(connection.get())) continue;
        Values values;
        int unreadable = 0;
        if (loadValues(connection.get(), values, unreadable) != SQLITE_OK) continue;
        unreadableEntries = unreadable;
        return values;
    }
    return std::nullopt;
}

// A path that cannot even be looked at counts as taken: renaming onto it could replace a file.
bool pathTaken(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool anyFileExists(const std::string& base) {
    if (pathTaken(base)) return true;
    return std::any_of(companionSuffixes.begin(), companionSuffixes.end(),
                       [&](const char* suffix) { return pathTaken(base + suffix); });
}

std::optional<std::string> freeAsideName(const std::string& path) {
    std::string base = path + damagedSuffix;
    if (!anyFileExists(base)) return base;
    for (int number = 1; number <= maxNumberedAsideNames; ++number) {
        std::string candidate = base + "." + std::to_string(number);
        if (!anyFileExists(candidate)) return candidate;
    }
    return std::nullopt;
}

// Renames the file and its companions to `aside`; a companion that cannot be renamed is removed.
bool moveAside(const std::string& path, const std::string& aside, std::string& problem) {
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error) {
        problem = error.message();
        return false;
    }
    for (const char* suffix : companionSuffixes) {
        std::string companion = path + suffix;
        if (!pathTaken(companion)) continue;
        std::filesystem::rename(companion, aside + suffix, error);
        if (error) std::filesystem::remove(companion, error);
        if (error) {
            problem = companion + ": " + error.message();
            return false;
        }
    }
    return true;
}

// Opens the store file, setting a damaged one aside for a fresh one. Logs every outcome but
// success; without a file the store lives in memory.
OpenResult openOrSetAside(const std::string& path) {
    OpenResult result = openStoreFile(path);
    if (result.file) return result;
    const std::string reason = result.failure.reason;
    if (!result.failure.damaged) {
        // The file may still be readable: what it holds is served, not forgotten.
        if (std::optional<Values> values = readStoreFile(path, result.unreadableEntries)) {
            result.values = std::move(*values);
            logWarning("settings store: cannot write %s (%s); its %zu settings are read from it and new settings "
                       "are kept in memory only",
                       path.c_str(), reason.c_str(), result.values.size());
            return result;
        }
        logWarning("settings store: cannot open %s (%s); settings are kept in memory only", path.c_str(),
                   reason.c_str());
        return result;
    }
    std::optional<std::string> aside = freeAsideName(path);
    std::string problem = "no free name to move it to";
    if (!aside || !moveAside(path, *aside, problem)) {
        logWarning(
            "settings store: %s is damaged (%s) and cannot be moved aside (%s); settings are kept in memory only",
            path.c_str(), reason.c_str(), problem.c_str());
        return result;
    }
    result = openStoreFile(path);
    if (!result.file) {
        logWarning(
            "settings store: %s was damaged (%s), moved it to %s, but a fresh store cannot be started (%s); "
            "settings are kept in memory only",
            path.c_str(), reason.c_str(), aside->c_str(), result.failure.reason.c_str());
        return result;
    }
    logWarning("settings store: %s was damaged (%s); moved it to %s and started a fresh store", path.c_str(),
               reason.c_str(), aside->c_str());
    return result;
}

int bindText(sqlite3_stmt* statement, int parameter, const std::string& text) {
    return sqlite3_bind_text64(statement, parameter, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* upsert, const std::string& key, const StoredValue& value) {
    int resultCode = bindText(upsert, 1, key);
    if (resultCode != SQLITE_OK) return resultCode;
    if (const bool* flag = std::get_if<bool>(&value)) {
        resultCode = sqlite3_bind_int(upsert, 2, static_cast<int>(StoredType::Bool));
        return resultCode == SQLITE_OK ? sqlite3_bind_int(upsert, 3, *flag ? 1 : 0) : resultCode;
    }
    if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) {
        resultCode = sqlite3_bind_int(upsert, 2, static_cast<int>(StoredType::Int));
        return resultCode == SQLITE_OK ? sqlite3_bind_int(upsert, 3, *number) : resultCode;
    }
    const std::string& text = std::get<std::string>(value);
    resultCode = sqlite3_bind_int(upsert, 2, static_cast<int>(StoredType::String));
    if (resultCode != SQLITE_OK) return resultCode;
    return bindText(upsert, 3, text);
}

struct SaveFailure {
    int resultCode = SQLITE_OK;
    std::string message;
};

// Whether a store without its file may try to open it again now.
enum class RetryPace { atMostOncePerInterval, now };

}  // namespace

struct SettingsStore::Database {
    Database(std::string filePath, Clock clockToUse) : path(std::move(filePath)), clock(std::move(clockToUse)) {}

    // Opens the file and hands back the values it holds.
    Values open() {
        OpenResult result = openOrSetAside(path);
        file = std::move(result.file);
        if (!file) lastOpenAttempt = clock();
        if (result.unreadableEntries > 0)
            logWarning("settings store: %s has %d unreadable entries; they are ignored", path.c_str(),
                       result.unreadableEntries);
        return std::move(result.values);
    }

    // Commits `key` together with every value an earlier failure left unsaved; on failure the key
    // joins them, so nothing is lost once writing works again. A value too big for SQLite would
    // fail every later transaction, so it stays in memory only. Without a file, the file is tried
    // again (at most once a reopen interval); the values it holds for keys not written here since
    // are handed back, to be served.
    Values save(const std::string& key, const StoredValue& value, const Values& values) {
        if (file && fileWasRemoved()) reopen(values);
        Values fromFile;
        if (!file) {
            unsavedKeys.insert(key);
            fromFile = tryReopening(values, RetryPace::atMostOncePerInterval);
            if (!file) return fromFile;
        }
        std::optional<SaveFailure> failure = commitTransaction(&key, &value, values);
        if (!failure) {
            unsavedKeys.clear();
            return fromFile;
        }
        if (primaryCode(failure->resultCode) != SQLITE_TOOBIG) unsavedKeys.insert(key);
        logFailureOnce(*failure, key);
        return fromFile;
    }

    // One more try, at once, for the values earlier writes could not save: the folder may have
    // become usable since the last retry, and no later write may come to save them.
    Values saveUnsaved(const Values& values) {
        if (unsavedKeys.empty()) return {};
        if (file && fileWasRemoved()) reopen(values);
        Values fromFile;
        if (!file) fromFile = tryReopening(values, RetryPace::now);
        if (!file) return fromFile;
        if (!commitTransaction(nullptr, nullptr, values)) unsavedKeys.clear();
        return fromFile;
    }

    bool fileWasRemoved() const {
        std::optional<FileIdentity> current = identityOf(path);
        return !current || current->device != file->identity.device || current->inode != file->identity.inode;
    }

    // The file was deleted or replaced under the open connection, whose writes would then go
    // nowhere: start a file at the path again and write every value into it.
    void reopen(const Values& values) {
        logWarning("settings store: %s was removed while open; writing the settings to a new file", path.c_str());
        file.reset();
        file = openOrSetAside(path).file;
        if (!file) lastOpenAttempt = clock();
        for (const auto& [key, value] : values) unsavedKeys.insert(key);
    }

    // A folder that was read-only, full or missing may be usable again. The file's values win for
    // keys not written since it was lost; every value it lacks is written into it.
    Values tryReopening(const Values& values, RetryPace pace) {
        auto now = clock();
        if (pace == RetryPace::atMostOncePerInterval && now - lastOpenAttempt < reopenInterval) return {};
        lastOpenAttempt = now;
        OpenResult result = openStoreFile(path);
        if (!result.file) return {};
        file = std::move(result.file);
        Values fromFile;
        for (auto& [key, stored] : result.values) {
            if (!unsavedKeys.contains(key)) fromFile.insert_or_assign(key, std::move(stored));
        }
        for (const auto& [key, value] : values) {
            if (!result.values.contains(key)) unsavedKeys.insert(key);
        }
        log("settings store: %s can be written again; saving the %zu settings kept in memory", path.c_str(),
            unsavedKeys.size());
        return fromFile;
    }

    // Commits `key` with `value` (when given) and every unsaved key with its value in `values`.
    std::optional<SaveFailure> commitTransaction(const std::string* key, const StoredValue* value,
                                                 const Values& values) {
        int resultCode = run(file->begin.get());
        if (resultCode == SQLITE_DONE && key) resultCode = upsertRow(*key, *value);
        for (const std::string& unsavedKey : unsavedKeys) {
            if (resultCode != SQLITE_DONE) break;
            if (key && unsavedKey == *key) continue;
            auto found = values.find(unsavedKey);
            if (found != values.end()) resultCode = upsertRow(unsavedKey, found->second);
        }
        if (resultCode == SQLITE_DONE) resultCode = run(file->commit.get());
        if (resultCode == SQLITE_DONE) return std::nullopt;
        SaveFailure failure{resultCode, describeError(file->connection.get(), resultCode)};
        if (!sqlite3_get_autocommit(file->connection.get())) run(file->rollback.get());
        return failure;
    }

    int upsertRow(const std::string& key, const StoredValue& value) {
        sqlite3_stmt* upsert = file->upsert.get();
        int resultCode = bindValue(upsert, key, value);
        if (resultCode != SQLITE_OK) {
            sqlite3_reset(upsert);
            sqlite3_clear_bindings(upsert);
            return resultCode;
        }
        return run(upsert);
    }

    void logFailureOnce(const SaveFailure& failure, const std::string& key) {
        if (!loggedFailures.insert(failure.resultCode).second) return;
        logWarning(
            "settings store: cannot save \"%s\" in %s (%s); it is kept in memory and saved with the next write "
            "that succeeds",
            oneLine(key).c_str(), path.c_str(), failure.message.c_str());
    }

    std::string path;
    Clock clock;
    // Empty when the store lives in memory only.
    std::optional<StoreFile> file;
    // When opening the file last failed.
    std::chrono::steady_clock::time_point lastOpenAttempt;
    std::set<std::string> unsavedKeys;
    // Extended SQLite result codes already logged.
    std::set<int> loggedFailures;
};

SettingsStore::SettingsStore(const std::string& path, Clock clock)
    : path_(path),
      database_(std::make_unique<Database>(path, clock ? std::move(clock) : Clock(std::chrono::steady_clock::now))) {
    std::lock_guard lock(mutex_);
    Values loaded = database_->open();
    std::lock_guard valuesLock(valuesMutex_);
    values_ = std::move(loaded);
}

SettingsStore::~SettingsStore() { saveUnsavedValues(); }

void SettingsStore::saveUnsavedValues() {
    std::lock_guard lock(mutex_);
    Values fromFile = database_->saveUnsaved(values_);
    std::lock_guard valuesLock(valuesMutex_);
    for (auto& [fileKey, stored] : fromFile) values_.insert_or_assign(fileKey, std::move(stored));
}

std::optional<StoredValue> SettingsStore::value(const std::string& key) const {
    std::lock_guard lock(valuesMutex_);
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
    std::optional<StoredValue> stored = value(key);
    if (!stored) return defaultValue;
    if (const bool* flag = std::get_if<bool>(&*stored)) return *flag;
    if (const std::int32_t* number = std::get_if<std::int32_t>(&*stored)) return *number != 0;
    return defaultValue;
}

std::int32_t SettingsStore::getInt(const std::string& key, std::int32_t defaultValue) const {
    std::optional<StoredValue> stored = value(key);
    const std::int32_t* number = stored ? std::get_if<std::int32_t>(&*stored) : nullptr;
    return number ? *number : defaultValue;
}

std::string SettingsStore::getString(const std::string& key, const std::string& defaultValue) const {
    std::optional<StoredValue> stored = value(key);
    std::string* text = stored ? std::get_if<std::string>(&*stored) : nullptr;
    return text ? std::move(*text) : defaultValue;
}

void SettingsStore::setBool(const std::string& key, bool value) { write(key, StoredValue(value)); }

void SettingsStore::setInt(const std::string& key, std::int32_t value) { write(key, StoredValue(value)); }

void SettingsStore::setString(const std::string& key, const std::string& value) { write(key, StoredValue(value)); }

bool SettingsStore::has(const std::string& key) const {
    std::lock_guard lock(valuesMutex_);
    return values_.contains(key);
}

void SettingsStore::setWriteObserver(std::function<void(const std::string&, const StoredValue&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// The value is published to readers only once committed (or once its save has failed, to be kept in
// memory). values_ changes only under mutex_, which the save holds, so the save may read it unlocked.
void SettingsStore::write(const std::string& key, const StoredValue& value) {
    std::function<void(const std::string&, const StoredValue&)> observer;
    {
        std::lock_guard lock(mutex_);
        Values fromFile = database_->save(key, value, values_);
        {
            std::lock_guard valuesLock(valuesMutex_);
            for (auto& [fileKey, stored] : fromFile) values_.insert_or_assign(fileKey, std::move(stored));
            values_.insert_or_assign(key, value);
        }
        observer = observer_;
    }
    if (observer) observer(key, value);
}

}  // namespace engine
