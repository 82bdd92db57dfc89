/*
 * Checks that a SettingsStore keeps typed values across reopening, damage to its file and faults
 * that block writing. Tests write through one store, let it go out of scope so that it closes,
 * then open a second store on the same path to see what reached the disk. A shared fixture gives
 * each test its own temporary folder and collects the log lines, whose count is part of what many
 * tests expect. Parameterized suites run one test body over several kinds of damage, unusable
 * paths or passing faults. Retry timing is driven by a hand-moved clock, so no test sleeps.
 */
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/storage/SettingsAccess.h"
#include "tests/engine/FileSizeLimit.h"
#include "tests/engine/TemporaryFolder.h"

namespace engine {
namespace {

// One key with its value, used both as a write to perform and as the result to expect. The
// alternative held by `value` picks the setter and the getter.
struct Entry {
    std::string key;
    StoredValue value;
};

// Picks the setter from the alternative that `value` holds, so one table can mix types: 7 goes to
// setInt, true to setBool. What is neither bool nor int must be a string, or std::get throws.
void write(SettingsStore& store, const std::string& key, const StoredValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return store.setBool(key, *flag);
    if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) return store.setInt(key, *number);
    store.setString(key, std::get<std::string>(value));
}

// Reads `key` with the getter of the type that `defaultValue` holds.
StoredValue read(const SettingsStore& store, const std::string& key, const StoredValue& defaultValue) {
    if (const bool* flag = std::get_if<bool>(&defaultValue)) return store.getBool(key, *flag);
    if (const std::int32_t* number = std::get_if<std::int32_t>(&defaultValue)) return store.getInt(key, *number);
    return store.getString(key, std::get<std::string>(defaultValue));
}

// A default of the same type that differs from `value`, so a read that falls back shows.
StoredValue differentValueOfSameType(const StoredValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return !*flag;
    if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) return *number == 0 ? 1 : 0;
    // The suffix makes the result longer than `value`, so the two differ for the empty string as
    // well.
    return std::get<std::string>(value) + " (default)";
}

// Gives an empty string when the file can't be opened, so comparing with known non-empty content
// also proves that the file exists. Binary mode keeps the bytes exact.
std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Looks at the path itself without following a symbolic link, so a dangling link counts as
// existing too.
bool exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures `this` and so must not outlive the fixture; TearDown replaces it
        // before the members are destroyed.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override { setLogSink({}); }

    std::string storePath() const { return folder.file("settings.sqlite"); }
    /// A folder of the store's own, which a test may remove and make again.
    std::string innerFolder() const { return folder.file("inner"); }
    /// The store's path in `innerFolder`, made.
    std::string storePathInInnerFolder() const {
        // An already existing folder is no error here, so the path can be asked for more than
        // once. Despite being const, the method changes the disk.
        std::filesystem::create_directory(innerFolder());
        return innerFolder() + "/settings.sqlite";
    }

    test::TemporaryFolder folder;
    std::vector<std::string> logLines;
};

TEST_F(SettingsStoreTest, MissingKeyGivesTheGivenDefaultOfEachType) {
    SettingsStore store(storePath());

    EXPECT_FALSE(store.getBool("missing"));
    EXPECT_TRUE(store.getBool("missing", true));
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getInt("missing", -7), -7);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getString("missing", "NULL"), "NULL");
    EXPECT_FALSE(store.has("missing"));
    EXPECT_TRUE(logLines.empty());
}

// Keys must stay distinct: all entries are written before any is checked, so a repeated key would
// fail for its earlier value. The values cover the int32 limits, an empty string, quotes,
// multi-byte text and SQL inside keys. The NUL entry passes its length, 6 + 1 + 5 = 12 bytes,
// because a plain literal would end at "before".
const std::vector<Entry> roundTripEntries = {
    {"soundState", true},
    {"bannerAllowed", false},
    {"level", 0},
    {"negative", -1},
    {"smallest", INT32_MIN},
    {"largest", INT32_MAX},
    {"empty", std::string()},
    {"quotes", std::string("it's a \"quoted\" 'text'")},
    {"unicode", std::string("Zoë ✂ 日本語 🎀")},
    {"with NUL", std::string("before\0after", 12)},
    {"'; DROP TABLE settings; --", std::string("injected")},
    {"\"); DELETE FROM settings; -- %s %n", 5},
    {"", std::string("empty key")},
};

void expectEntries(const SettingsStore& store, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        SCOPED_TRACE("key: " + entry.key);
        EXPECT_TRUE(store.has(entry.key));
        // The default is made to differ from the expected value, so a getter that falls back to it
        // fails the comparison. For `level` = 0 the default is 1; for `soundState` = true it is
        // false.
        EXPECT_EQ(read(store, entry.key, differentValueOfSameType(entry.value)), entry.value);
    }
}

TEST_F(SettingsStoreTest, EveryTypeRoundTripsBeforeAndAfterReopening) {
    {
        SettingsStore store(storePath());
        for (const Entry& entry : roundTripEntries) write(store, entry.key, entry.value);
        // Checked once while the writing store is open and again after it has closed, which
        // separates a wrong value in the running store from one lost on its way to disk.
        expectEntries(store, roundTripEntries);
    }
    SettingsStore reopened(storePath());
    expectEntries(reopened, roundTripEntries);
    EXPECT_TRUE(logLines.empty());
}

// The rule pinned here is one-way: an int reads as a bool (7 gives true, 0 gives false), while a
// bool read as an int gives the default. Strings convert to nothing, so "7" read as an int gives
// 42 and "true" read as a bool gives false. Each expected value differs from what a conversion, or
// for the last two cases a fallback, would give.
TEST_F(SettingsStoreTest, ReadingAnotherTypeGivesTheDefaultExceptIntsReadAsBools) {
    struct Case {
        const char* description;
        StoredValue written;
        StoredValue defaultValue;
        StoredValue expected;
    };
    const std::vector<Case> cases = {
        {"string read as int", std::string("7"), 42, 42},
        {"bool read as int", true, 42, 42},
        {"int read as string", 7, std::string("none"), std::string("none")},
        {"bool read as string", true, std::string("none"), std::string("none")},
        {"string read as bool", std::string("true"), false, false},
        {"non-zero int read as bool", 7, false, true},
        {"zero int read as bool", 0, true, false},
    };
    SettingsStore store(storePath());
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        write(store, testCase.description, testCase.written);
        EXPECT_EQ(read(store, testCase.description, testCase.defaultValue), testCase.expected);
        // A read of the wrong type must leave the entry in place: `has` asks about the key,
        // whatever its type.
        EXPECT_TRUE(store.has(testCase.description));
    }
}

TEST_F(SettingsStoreTest, OverwriteKeepsOnlyTheLastValueAndType) {
    {
        SettingsStore store(storePath());
        store.setInt("level", 1);
        store.setInt("level", 2);
        store.setString("level", "three");
        EXPECT_EQ(store.getString("level"), "three");
        // The earlier ints 1 and 2 must be gone, not hidden behind the string: a store keeping one
        // value per type would answer 2 here instead of -1.
        EXPECT_EQ(store.getInt("level", -1), -1);
    }
    SettingsStore reopened(storePath());
    EXPECT_EQ(reopened.getString("level"), "three");
    EXPECT_EQ(reopened.getInt("level", -1), -1);
}

// The list holds `level` = 3 twice in a row, so a store that skipped the observer for an unchanged
// value would report four writes instead of five. Reading the key inside the observer proves that
// the new value is already visible when the observer runs.
TEST_F(SettingsStoreTest, ObserverSeesEveryWriteWithItsValueAfterReadersDo) {
    const std::vector<Entry> writes = {
        {"touchState", false}, {"touchState", true}, {"level", 3}, {"level", 3}, {"rulesText", std::string("NULL")},
    };
    SettingsStore store(storePath());
    std::vector<std::pair<std::string, StoredValue>> observed;
    std::vector<StoredValue> readByObserver;
    store.setWriteObserver([&](const std::string& key, const StoredValue& value) {
        observed.emplace_back(key, value);
        readByObserver.push_back(read(store, key, differentValueOfSameType(value)));
    });

    for (const Entry& entry : writes) write(store, entry.key, entry.value);

    // A fatal check, since the loop below indexes `observed` and `readByObserver` by the size of
    // `writes`.
    ASSERT_EQ(observed.size(), writes.size());
    for (size_t index = 0; index < writes.size(); ++index) {
        SCOPED_TRACE("write " + std::to_string(index));
        EXPECT_EQ(observed[index].first, writes[index].key);
        EXPECT_EQ(observed[index].second, writes[index].value);
        EXPECT_EQ(readByObserver[index], writes[index].value);
    }
}

TEST_F(SettingsStoreTest, ObserverMayWriteTheStore) {
    SettingsStore store(storePath());
    // The nested setInt runs inside the outer one, so it would hang if the store called its
    // observer while holding a non-recursive lock that setters take. The key check ends the
    // recursion, as writing `lastLevel` doesn't match `level`.
    store.setWriteObserver([&](const std::string& key, const StoredValue& value) {
        if (key == "level") store.setInt("lastLevel", std::get<std::int32_t>(value));
    });

    store.setInt("level", 4);

    EXPECT_EQ(store.getInt("lastLevel"), 4);
}

// Fills a real store with enough entries to span several database pages.
void writeRealStore(const std::string& path) {
    SettingsStore store(path);
    // The values alone take 300 * 100 = 30,000 bytes, more than seven pages of 4096, so halving
    // the file or overwriting page 2 or 3 hits pages in use. The store closes on return, before a
    // caller damages the file.
    for (int index = 0; index < 300; ++index) store.setString("entry." + std::to_string(index), std::string(100, 'x'));
}

// Makes 100 lines of 29 bytes, 2900 in all, that don't begin with the header SQLite expects, so
// the file is no database at all.
void writeGarbage(const std::string& path) {
    std::string garbage;
    for (int line = 0; line < 100; ++line) garbage += "this is not a settings store\n";
    writeFile(path, garbage);
}

void writeTruncatedStore(const std::string& path) {
    writeRealStore(path);
    // Cutting the file in half leaves a valid header that promises more pages than the file still
    // has.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

void scramblePage(const std::string& path, std::streamoff page) {
    constexpr std::streamoff pageSize = 4096;
    // Opening for both reading and writing keeps the existing content; writing alone would
    // truncate the file and leave no other pages around the damaged one.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // SQLite numbers pages from 1, so page 2 starts at byte 4096 and page 3 at byte 8192. The
    // write covers exactly one page and leaves its neighbours as they were.
    file.seekp(pageSize * (page - 1));
    file << std::string(pageSize, '\xA5');
}

// In a new store, page 2 is the root of the settings table and page 3 that of its key index, which
// reading the values never touches: only the integrity check finds it broken.
void writeStoreWithScrambledTablePage(const std::string& path) {
    writeRealStore(path);
    scramblePage(path, 2);
}

void writeStoreWithScrambledIndexPage(const std::string& path) {
    writeRealStore(path);
    scramblePage(path, 3);
}

// A database of some other program that happens to have a settings table of its own shape.
void writeForeignDatabase(const std::string& path) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &connection), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(connection,
                           "PRAGMA journal_mode=WAL; CREATE TABLE settings(name TEXT, data BLOB);"
                           "INSERT INTO settings VALUES('volume', x'0A');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(connection);
}

// One way to spoil a store file. `name` becomes part of the test's name, so it must be unique
// within the suite and made of letters and digits. `damage` must leave a file at `path`, whose
// bytes the test compares later.
struct DamageCase {
    const char* name;
    void (*damage)(const std::string& path);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase. Without it, failures would show the struct's raw bytes.
void PrintTo(const DamageCase& damageCase, std::ostream* stream) { *stream << damageCase.name; }

class DamagedStoreFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreFileTest, IsSetAsideWithOneLogLineAndAFreshStoreWorks) {
    GetParam().damage(storePath());
    // Read before the store opens, since opening moves the file away and puts a fresh one in its
    // place.
    const std::string damagedContent = readFile(storePath());
    const std::string asidePath = storePath() + ".damaged";
    // Making the damaged file may have opened a store itself; the counts below are for the opening
    // under test alone.
    logLines.clear();
    {
        SettingsStore store(storePath());
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(asidePath), std::string::npos) << logLines[0];
        // The file set aside must hold the same bytes as before, with nothing repaired or cut, so
        // that its content can still be examined.
        EXPECT_EQ(readFile(asidePath), damagedContent);
        EXPECT_FALSE(store.has("entry.0"));
        store.setString("fresh", "works");
    }
    SettingsStore reopened(storePath());
    EXPECT_EQ(reopened.getString("fresh"), "works");
    // Still one line in total: the second opening found the fresh file in order and set nothing
    // aside again.
    EXPECT_EQ(logLines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, DamagedStoreFileTest,
                         ::testing::Values(DamageCase{"GarbageBytes", writeGarbage},
                                           DamageCase{"TruncatedDatabase", writeTruncatedStore},
                                           DamageCase{"ScrambledTablePage", writeStoreWithScrambledTablePage},
                                           DamageCase{"ScrambledIndexPage", writeStoreWithScrambledIndexPage},
                                           DamageCase{"ForeignSettingsTable", writeForeignDatabase}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// With `.damaged` taken, the next name is `.damaged.1`. The older file must keep its content, and
// the log line must give the name really used.
TEST_F(SettingsStoreTest, DamagedFileGetsANumberedNameWhenTheAsideNameIsTaken) {
    writeFile(storePath() + ".damaged", "set aside by an earlier launch");
    writeGarbage(storePath());
    const std::string garbage = readFile(storePath());

    SettingsStore store(storePath());

    EXPECT_EQ(readFile(storePath() + ".damaged"), "set aside by an earlier launch");
    EXPECT_EQ(readFile(storePath() + ".damaged.1"), garbage);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(storePath() + ".damaged.1"), std::string::npos) << logLines[0];
}

TEST_F(SettingsStoreTest, WriteAheadLogMovesAsideWithTheDamagedFile) {
    writeGarbage(storePath());
    // SQLite looks for a log under the database's name plus "-wal". Left behind, this one would
    // sit beside the fresh database it doesn't belong to.
    writeFile(storePath() + "-wal", "stale log");
    {
        SettingsStore store(storePath());
        store.setInt("fresh", 1);
    }
    // The suffix goes after the new name, giving `.damaged-wal` and not `-wal.damaged`, so that
    // the log still pairs with its database under SQLite's naming.
    EXPECT_EQ(readFile(storePath() + ".damaged-wal"), "stale log");
    SettingsStore reopened(storePath());
    EXPECT_EQ(reopened.getInt("fresh"), 1);
}

// One way to make a path that no database can be opened at. `prepare` is a plain function pointer,
// so the lambdas given for it can't capture and get the folder as an argument.
struct UnreachableCase {
    const char* name;
    // Makes the store's path unusable inside `folder` and returns it.
    std::string (*prepare)(const test::TemporaryFolder& folder);
};

void PrintTo(const UnreachableCase& unreachableCase, std::ostream* stream) { *stream << unreachableCase.name; }

class UnreachableStoreFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<UnreachableCase> {};

// An unusable path must not cost the running program its settings: values stay readable, the
// observer still hears of each write, and one log line covers the failed opening and all three
// writes. The bool is read with the opposite default, so the false that comes back can only be the
// stored one.
TEST_P(UnreachableStoreFileTest, KeepsValuesInMemoryAfterOneLogLine) {
    const std::string path = GetParam().prepare(folder);
    SettingsStore store(path);
    int observedWrites = 0;
    store.setWriteObserver([&](const std::string&, const StoredValue&) { ++observedWrites; });

    store.setBool("touchState", false);
    store.setInt("level", 4);
    store.setString("rulesText", "NULL");

    EXPECT_FALSE(store.getBool("touchState", true));
    EXPECT_EQ(store.getInt("level"), 4);
    EXPECT_EQ(store.getString("rulesText"), "NULL");
    EXPECT_EQ(observedWrites, 3);
    EXPECT_EQ(logLines.size(), 1u);
    // A path that can't be opened is not a damaged file, so nothing may be renamed. This matters
    // most for PathIsAFolder, where something does exist under the store's name.
    EXPECT_FALSE(exists(path + ".damaged"));
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, UnreachableStoreFileTest,
    ::testing::Values(UnreachableCase{"ParentIsAFile",
                                      [](const test::TemporaryFolder& folder) {
                                          writeFile(folder.file("blocker"), "a file, not a folder");
                                          // The path runs through a regular file, so it can't be
                                          // opened, and creating the parent folder would fail too.
                                          return folder.file("blocker/settings.sqlite");
                                      }},
                      UnreachableCase{"ParentIsMissing",
                                      [](const test::TemporaryFolder& folder) {
                                          return folder.file("missing/settings.sqlite");
                                      }},
                      UnreachableCase{"PathIsAFolder",
                                      [](const test::TemporaryFolder& folder) {
                                          std::filesystem::create_directory(folder.file("settings.sqlite"));
                                          return folder.file("settings.sqlite");
                                      }}),
    [](const ::testing::TestParamInfo<UnreachableCase>& info) { return info.param.name; });

TEST_F(SettingsStoreTest, WritesThatCannotBeSavedAreKeptLoggedOnceAndSavedByTheNextWrite) {
    {
        SettingsStore store(storePath());
        store.setInt("before", 1);
        {
            // The limit equals the log's present size, so what is already written stays valid but
            // a new entry can't be appended. It ends with this block, before `after` is written.
            test::FileSizeLimit limit(std::filesystem::file_size(storePath() + "-wal"));
            store.setInt("during", 2);
            // Replaces a value that was itself not saved, and with another type. The reopened
            // store must show this last one, not the int 2.
            store.setString("during", "kept");
            store.setBool("duringFlag", true);

            EXPECT_EQ(store.getString("during"), "kept");
            EXPECT_TRUE(store.getBool("duringFlag"));
            // Three writes fail but one line is logged, and it names the key of the first.
            ASSERT_EQ(logLines.size(), 1u);
            EXPECT_NE(logLines[0].find("\"during\""), std::string::npos) << logLines[0];
        }
        // This write succeeds and must carry the pending `during` and `duringFlag` with it,
        // without logging again.
        store.setInt("after", 3);
        EXPECT_EQ(logLines.size(), 1u);
    }
    SettingsStore reopened(storePath());
    EXPECT_EQ(reopened.getInt("before"), 1);
    EXPECT_EQ(reopened.getString("during"), "kept");
    EXPECT_TRUE(reopened.getBool("duringFlag"));
    EXPECT_EQ(reopened.getInt("after"), 3);
}

TEST_F(SettingsStoreTest, FileRemovedWhileOpenIsWrittenAgainWithEveryValue) {
    {
        SettingsStore store(storePath());
        store.setInt("level", 2);
        store.setString("name", "Mia");
        // On Linux an open file stays writable after its name is removed, so writes could go on
        // succeeding into a file nobody can open again. The store has to notice that the path is
        // gone. Removing a name that doesn't exist is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storePath() + suffix);

        store.setBool("touchState", true);
        EXPECT_EQ(logLines.size(), 1u);
    }
    SettingsStore reopened(storePath());
    // `level` and `name` had been saved before the removal, so they can be here only if the store
    // wrote all its values into the new file, not just the pending one.
    EXPECT_EQ(reopened.getInt("level"), 2);
    EXPECT_EQ(reopened.getString("name"), "Mia");
    EXPECT_TRUE(reopened.getBool("touchState"));
}

// A clock the test moves by hand, for the store's retries.
struct ManualClock {
    std::chrono::steady_clock::time_point now{};
    SettingsStore::Clock function() {
        return [this] { return now; };
    }
};

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenServesWhatItsFileHolds) {
    {
        SettingsStore store(storePath());
        store.setBool("video10Viewed", true);
        store.setString("rulesText", "kept");
    }
    {
        // Opening needs room for the index of the write-ahead log: none is left.
        test::FileSizeLimit limit(0);
        SettingsStore store(storePath());
        EXPECT_TRUE(store.getBool("video10Viewed"));
        EXPECT_EQ(store.getString("rulesText"), "kept");
        // Neither write can be saved, yet the later one must be what reads give, and both share
        // one log line with the failed opening.
        store.setInt("level", 3);
        store.setInt("level", 4);
        EXPECT_EQ(store.getInt("level"), 4);
        EXPECT_EQ(logLines.size(), 1u) << logLines.back();
    }
    // Closing the store that couldn't write must leave the file's earlier values as they were.
    SettingsStore reopened(storePath());
    EXPECT_TRUE(reopened.getBool("video10Viewed"));
    EXPECT_EQ(reopened.getString("rulesText"), "kept");
}

// A folder made read-only in a mount namespace of a child process of its own: root passes any
// permission bits, not a read-only mount.
TEST_F(SettingsStoreTest, AStoreInAReadOnlyFolderServesWhatItsFileHolds) {
    {
        // Closed before the fork, because an SQLite connection must not be carried into a child
        // process.
        SettingsStore store(storePath());
        store.setBool("video10Viewed", true);
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child has to leave through _exit: returning would run the rest of the test program a
        // second time and destroy the fixture, whose temporary folder the parent still needs.
        // Assertions made here wouldn't reach the parent either, so the exit status carries the
        // result: 0 served, 1 not served, 77 no mount possible.
        const std::string folderPath = folder.path().string();
        // Each step needs the one before it, and && stops at the first failure. The new namespace
        // keeps the mounts to this child, and making "/" private stops them from spreading back to
        // the parent. Binding the folder onto itself makes it a mount of its own, which the last
        // call can then turn read-only without touching the rest of the file system.
        bool readOnly = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                        mount(folderPath.c_str(), folderPath.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                        mount(nullptr, folderPath.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        if (!readOnly) _exit(77);
        SettingsStore store(storePath());
        store.setInt("level", 2);
        bool served = store.getBool("video10Viewed") && store.getInt("level") == 2;
        _exit(served ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS means something only after a normal exit; a child killed by a signal fails here
    // instead of being read as a status.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no read-only mount can be made here (needs CAP_SYS_ADMIN)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    SettingsStore reopened(storePath());
    EXPECT_TRUE(reopened.getBool("video10Viewed"));
}

// With the clock at 0, `level` = 1 fails because the folder is gone. At 999 ms the folder is back,
// but `level` = 2 must not cause another try; at 1000 ms `level` = 3 does, so the bound of one
// second is inclusive. The new file must then also hold `video10Viewed`, which was saved only in
// the removed one.
TEST_F(SettingsStoreTest, AFolderThatVanishesAndComesBackGetsEverySettingAgainAtMostOnceASecond) {
    const std::string inner = innerFolder();
    const std::string path = storePathInInnerFolder();
    ManualClock clock;
    {
        SettingsStore store(path, clock.function());
        store.setBool("video10Viewed", true);
        std::filesystem::remove_all(inner);
        store.setInt("level", 1);
        std::filesystem::create_directory(inner);
        clock.now += std::chrono::milliseconds(999);
        store.setInt("level", 2);
        EXPECT_FALSE(exists(path)) << "tried again within a second";
        clock.now += std::chrono::milliseconds(1);
        store.setInt("level", 3);
        EXPECT_TRUE(exists(path));
        store.setString("after", "saved");
    }
    SettingsStore reopened(path);
    EXPECT_TRUE(reopened.getBool("video10Viewed"));
    EXPECT_EQ(reopened.getInt("level"), 3);
    EXPECT_EQ(reopened.getString("after"), "saved");
}

TEST_F(SettingsStoreTest, AFileFoundAgainKeepsItsValuesForKeysNotWrittenMeanwhile) {
    const std::string inner = folder.file("inner");
    const std::string path = inner + "/settings.sqlite";
    ManualClock clock;
    // The folder doesn't exist yet, so this opening fails at time 0 and `level` = 1 stays in
    // memory.
    SettingsStore store(path, clock.function());
    store.setInt("level", 1);
    {
        std::filesystem::create_directory(inner);
        // A second store creates the file meanwhile, with a rival value for `level` and a key that
        // the first store has never seen.
        SettingsStore other(path);
        other.setBool("video10Viewed", true);
        other.setInt("level", 9);
    }
    clock.now += std::chrono::seconds(1);
    store.setString("name", "Mia");
    // Once the retry finds the file, the two sets of values are merged by key: `video10Viewed`
    // comes from the file, while `level` stays 1, since a value written by this store beats the 9
    // on disk.
    EXPECT_TRUE(store.getBool("video10Viewed"));
    EXPECT_EQ(store.getInt("level"), 1);
    EXPECT_EQ(store.getString("name"), "Mia");
}

// A fault that keeps a write in memory, lifted again before any later write could save it.
struct LiftedFaultCase {
    const char* name;
    // Writes "level" = 7 while the fault holds and lifts it, less than a second later.
    void (*writeDuringFault)(SettingsStore& store, const std::string& inner);
    // Whether the store's own retry at close or the explicit one saves it.
    bool closeOnly;
};

void PrintTo(const LiftedFaultCase& faultCase, std::ostream* stream) { *stream << faultCase.name; }

class LiftedFaultTest : public SettingsStoreTest, public ::testing::WithParamInterface<LiftedFaultCase> {};

TEST_P(LiftedFaultTest, WhatWasKeptInMemoryIsSavedByOneMoreTryWithoutALaterWrite) {
    const LiftedFaultCase& faultCase = GetParam();
    const std::string path = storePathInInnerFolder();
    ManualClock clock;
    {
        SettingsStore store(path, clock.function());
        store.setBool("video10Viewed", true);
        faultCase.writeDuringFault(store, innerFolder());
        // Half a second is less than the one-second wait between retries, so both the explicit
        // save and the one at close must try without regard to that wait.
        clock.now += std::chrono::milliseconds(500);
        if (!faultCase.closeOnly) {
            store.saveUnsavedValues();
            // A second store on the same path sees what is on disk, not what the first store holds
            // in memory, and it does so before the first one closes and could save the value
            // itself.
            SettingsStore reader(path);
            EXPECT_EQ(reader.getInt("level"), 7) << "not saved at the background";
        }
    }
    SettingsStore reopened(path);
    EXPECT_TRUE(reopened.getBool("video10Viewed"));
    EXPECT_EQ(reopened.getInt("level"), 7);
}

// The folder comes back empty, so saving `level` alone isn't enough: `video10Viewed` must be
// written again as well.
void writeWhileTheFolderIsGone(SettingsStore& store, const std::string& inner) {
    std::filesystem::remove_all(inner);
    store.setInt("level", 7);
    std::filesystem::create_directory(inner);
}

void writeWhileTheDiskIsFull(SettingsStore& store, const std::string& inner) {
    // Allows no growth beyond the log's present size, so the write stays in memory. The limit is
    // lifted when the function returns.
    test::FileSizeLimit limit(std::filesystem::file_size(inner + "/settings.sqlite-wal"));
    store.setInt("level", 7);
}

// Crosses the two faults with the two ways of saving, so a failing name tells both which fault and
// which rescue went wrong.
INSTANTIATE_TEST_SUITE_P(SettingsStore, LiftedFaultTest,
                         ::testing::Values(LiftedFaultCase{"FolderBackAtClose", writeWhileTheFolderIsGone, true},
                                           LiftedFaultCase{"FolderBackAtTheBackground", writeWhileTheFolderIsGone, false},
                                           LiftedFaultCase{"DiskFreeAtClose", writeWhileTheDiskIsFull, true},
                                           LiftedFaultCase{"DiskFreeAtTheBackground", writeWhileTheDiskIsFull, false}),
                         [](const ::testing::TestParamInfo<LiftedFaultCase>& info) { return info.param.name; });

TEST(SettingsAccess, SavedSettingsAreAStoreThatAnEarlierRunLeftInTheWritableFolder) {
    test::TemporaryFolder folder;
    // Set before the first use of the settings functions, so that the check and the store both
    // work in this test's folder, which starts out empty.
    fileUtils().setWritablePath(folder.path().string());
    EXPECT_FALSE(hasSavedSettings());
    settingsStore().setBool("firstLoad", false);
    // The store is closed before asking again, so the second answer rests on the file left on
    // disk, as it would for a later run.
    closeSettingsStore();
    EXPECT_TRUE(hasSavedSettings());
    // The path is state that outlasts this test, so it is changed before the folder it names is
    // destroyed.
    fileUtils().setWritablePath("");
}

}  // namespace
}  // namespace engine
