/*
 * Checks that a settings store loses no write when several threads use it at once. Writer threads
 * and the test's own thread, in the role of the game thread, replay fixed sequences, while an
 * observer records what the store reports. Since the sequences are deterministic and no key is
 * written by two threads, the final values are known in advance whatever the interleaving. They
 * are compared in the live store after the writers are joined and again in a store reopened from
 * the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/storage/SettingsStore.h"
#include "tests/engine/TemporaryFolder.h"

namespace engine {
namespace {

// Each index makes four writes, so one writer does 1200 of them on 602 different keys: 300 ints,
// 300 strings, "latest" and "flag".
constexpr int writesPerThread = 300;
constexpr int gameThreadWrites = 300;

using Write = std::pair<std::string, StoredValue>;

// The writer number in the key keeps the threads apart; the checks on final values and read-back
// rely on that.
std::string writerKey(int writer, const std::string& name) { return "writer." + std::to_string(writer) + "." + name; }
std::string entryName(int index) { return "entry." + std::to_string(index); }

// What writer `writer` stores, in order: per index a new int entry, a new string entry, then its
// "latest" and "flag" keys overwritten.
std::vector<Write> writerSequence(int writer) {
    std::vector<Write> writes;
    for (int index = 0; index < writesPerThread; ++index) {
        writes.emplace_back(writerKey(writer, entryName(index)), index);
        writes.emplace_back(writerKey(writer, "text." + std::to_string(index)), "text " + std::to_string(index));
        writes.emplace_back(writerKey(writer, "latest"), index);
        writes.emplace_back(writerKey(writer, "flag"), index % 2 == 0);
    }
    return writes;
}

std::vector<Write> gameSequence() {
    std::vector<Write> writes;
    for (int index = 0; index < gameThreadWrites; ++index) {
        writes.emplace_back("game." + entryName(index), index);
        writes.emplace_back("touchState", index % 2 == 0);
    }
    return writes;
}

void write(SettingsStore& store, const Write& entry) {
    const auto& [key, value] = entry;
    if (const bool* flag = std::get_if<bool>(&value)) return store.setBool(key, *flag);
    if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) return store.setInt(key, *number);
    store.setString(key, std::get<std::string>(value));
}

// Reads `key` as the type of `like`, with a default that cannot be mistaken for a stored value.
StoredValue readLike(const SettingsStore& store, const std::string& key, const StoredValue& like) {
    if (const bool* flag = std::get_if<bool>(&like)) return store.getBool(key, !*flag);
    // Stored ints are indexes from 0 upward, so -1 can only mean a missing key or another type.
    if (std::holds_alternative<std::int32_t>(like)) return store.getInt(key, -1);
    return store.getString(key, "(missing)");
}

// The last value each key was given.
std::vector<Write> finalValues(const std::vector<Write>& writes) {
    std::vector<Write> finals;
    std::set<std::string> seenKeys;
    // Walks backwards, so the first time a key turns up is its last write; older ones fail the
    // insert and are dropped. "latest" written as 0 to 299 leaves 299. The result is in reverse
    // order, which does not matter to its users.
    for (auto entry = writes.rbegin(); entry != writes.rend(); ++entry) {
        if (seenKeys.insert(entry->first).second) finals.push_back(*entry);
    }
    return finals;
}

void expectValues(const SettingsStore& store, const std::vector<Write>& expected) {
    int mismatches = 0;
    for (const auto& [key, value] : expected) {
        if (readLike(store, key, value) == value) continue;
        // Reports the first five keys in detail and merely counts the rest, so a broad failure
        // does not flood the output.
        if (++mismatches <= 5) ADD_FAILURE() << "key " << key << " does not hold its last written value";
    }
    EXPECT_EQ(mismatches, 0);
}

// Records every observed write; the observer runs on the writer's thread and reads the key back,
// which must already give the new value since each key has one writing thread.
class RecordingObserver {
public:
    void attach(SettingsStore& store) {
        // The callback keeps pointers to this recorder and the store, so writing must have ended
        // before either goes away; the test joins its writers first.
        store.setWriteObserver([this, &store](const std::string& key, const StoredValue& value) {
            // Done before taking the lock, so the recorder never calls into the store while
            // holding its own mutex and the two cannot block each other.
            bool readBackMatches = readLike(store, key, value) == value;
            std::lock_guard lock(mutex_);
            writes_.emplace_back(key, value);
            if (!readBackMatches) ++readBackMismatches_;
        });
    }
    // Threads interleave differently on each run, so the record is compared in sorted order.
    // Duplicates stay in, which means a lost or doubled notification still shows.
    std::vector<Write> sortedWrites() const {
        std::lock_guard lock(mutex_);
        std::vector<Write> sorted = writes_;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    int readBackMismatches() const {
        std::lock_guard lock(mutex_);
        return readBackMismatches_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
    int readBackMismatches_ = 0;
};

class SettingsStoreThreadTest : public ::testing::TestWithParam<int> {
protected:
    test::TemporaryFolder folder;
    // Must follow folder, because members are initialised in order of declaration and this one
    // calls it.
    const std::string storePath = folder.file("settings.sqlite");
};

TEST_P(SettingsStoreThreadTest, WritesFromOtherThreadsAllLandWhileTheGameThreadReadsAndWrites) {
    const int writerCount = GetParam();
    std::vector<Write> allWrites = gameSequence();
    std::vector<Write> expectedFinals = finalValues(allWrites);
    for (int writer = 0; writer < writerCount; ++writer) {
        std::vector<Write> sequence = writerSequence(writer);
        allWrites.insert(allWrites.end(), sequence.begin(), sequence.end());
        std::vector<Write> finals = finalValues(sequence);
        // Plain appending is enough, as no key occurs in two sequences. With four writers this
        // gives 301 + 4 * 602 = 2709 keys.
        expectedFinals.insert(expectedFinals.end(), finals.begin(), finals.end());
    }
    {
        SettingsStore store(storePath);
        RecordingObserver observer;
        observer.attach(store);

        std::vector<std::thread> writers;
        for (int writer = 0; writer < writerCount; ++writer) {
            // The writer number is copied because the loop variable changes while the thread runs;
            // the store is shared by reference and outlives the threads.
            writers.emplace_back([&store, writer] {
                for (const Write& entry : writerSequence(writer)) write(store, entry);
            });
        }
        // A writer's "latest" only grows, so the game thread must never see it go back.
        std::vector<int> latestSeen(static_cast<size_t>(writerCount), -1);
        int backwardReads = 0;
        for (const Write& entry : gameSequence()) {
            write(store, entry);
            for (int writer = 0; writer < writerCount; ++writer) {
                // Before a writer's first write this gives -1, the same as the starting value in
                // latestSeen, so an early read does not count as going back.
                int latest = store.getInt(writerKey(writer, "latest"), -1);
                if (latest < latestSeen[static_cast<size_t>(writer)]) ++backwardReads;
                latestSeen[static_cast<size_t>(writer)] = latest;
            }
        }
        // The checks below need the writes to be finished, and destroying a thread that was not
        // joined would end the program.
        for (std::thread& writer : writers) writer.join();

        EXPECT_EQ(backwardReads, 0);
        expectValues(store, expectedFinals);
        std::sort(allWrites.begin(), allWrites.end());
        EXPECT_EQ(observer.sortedWrites(), allWrites);
        EXPECT_EQ(observer.readBackMismatches(), 0);
    }
    SettingsStore reopened(storePath);
    expectValues(reopened, expectedFinals);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreThreadTest, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "WriterThreads";
                         });

}  // namespace
}  // namespace engine
