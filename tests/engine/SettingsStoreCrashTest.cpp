#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/TemporaryFolder.h"

namespace engine {
namespace {

// Far more writes than any kill point: the writer is always killed mid-sequence.
constexpr int writeLimit = 1'000'000;
constexpr int childFailedExitStatus = 2;
constexpr const char* latestKey = "latest";
constexpr int probedBeyondLatest = 1000;

std::string entryKey(int index) { return "entry." + std::to_string(index); }
std::string entryText(int index) { return "value " + std::to_string(index) + " ✓"; }

// Entry `index` gets one of the three types in turn; then "latest" records how far the writer got.
void writeNumbered(SettingsStore& store, int index) {
    switch (index % 3) {
        case 0: store.setInt(entryKey(index), index); break;
        case 1: store.setString(entryKey(index), entryText(index)); break;
        default: store.setBool(entryKey(index), index % 2 == 0); break;
    }
    store.setInt(latestKey, index);
}

void expectNumbered(const SettingsStore& store, int index) {
    SCOPED_TRACE("entry " + std::to_string(index));
    switch (index % 3) {
        case 0: EXPECT_EQ(store.getInt(entryKey(index), -1), index); break;
        case 1: EXPECT_EQ(store.getString(entryKey(index)), entryText(index)); break;
        default: EXPECT_EQ(store.getBool(entryKey(index), index % 2 != 0), index % 2 == 0); break;
    }
}

bool writeAll(int descriptor, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Fills `index` with the next report; false at the end of the pipe.
bool readReport(int descriptor, int& index) {
    char* bytes = reinterpret_cast<char*>(&index);
    size_t missing = sizeof index;
    while (missing > 0) {
        ssize_t received = ::read(descriptor, bytes + (sizeof index - missing), missing);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) return false;
        missing -= static_cast<size_t>(received);
    }
    return true;
}

// Runs in the child: reports each index once both of its setters have returned.
[[noreturn]] void writeUntilKilled(const std::string& path, int reportDescriptor) {
    SettingsStore store(path);
    for (int index = 0; index < writeLimit; ++index) {
        writeNumbered(store, index);
        if (!writeAll(reportDescriptor, &index, sizeof index)) ::_exit(childFailedExitStatus);
    }
    ::_exit(0);
}

class SettingsStoreCrashTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override { setLogSink({}); }

    // Kills the writer after `reportsBeforeKill` reports; returns the highest index it reported.
    int runWriterAndKill(int reportsBeforeKill) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            ADD_FAILURE() << "no pipe";
            return -1;
        }
        pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "no child process";
            return -1;
        }
        if (child == 0) {
            ::close(pipeEnds[0]);
            writeUntilKilled(storePath, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        int highestReported = -1;
        int index = 0;
        for (int reports = 0; reports < reportsBeforeKill && readReport(pipeEnds[0], index); ++reports)
            highestReported = index;
        ::kill(child, SIGKILL);
        // Reports already in the pipe are setters that returned too.
        while (readReport(pipeEnds[0], index)) highestReported = index;
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
        return highestReported;
    }

    test::TemporaryFolder folder;
    const std::string storePath = folder.file("settings.sqlite");
    std::vector<std::string> logLines;
};

TEST_P(SettingsStoreCrashTest, EveryReportedWriteSurvivesAKillAndNothingUnwrittenAppears) {
    const int reportsBeforeKill = GetParam();

    const int highestReported = runWriterAndKill(reportsBeforeKill);
    ASSERT_GE(highestReported, reportsBeforeKill - 1);

    SettingsStore reopened(storePath);
    EXPECT_EQ(logLines, std::vector<std::string>{});
    for (int index = 0; index <= highestReported; ++index) expectNumbered(reopened, index);
    const int latest = reopened.getInt(latestKey, -1);
    EXPECT_GE(latest, highestReported);
    // Commits land in order: at most the entry after "latest" was written before the kill.
    for (int index = latest + 2; index < latest + 2 + probedBeyondLatest; ++index) {
        EXPECT_FALSE(reopened.has(entryKey(index))) << index;
    }
}

// Kill points spread over the first commits and past automatic checkpoints of the write-ahead log.
INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreCrashTest, ::testing::Values(1, 10, 500, 1200, 2500),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "KilledAfter" + std::to_string(info.param) + "Reports";
                         });

}  // namespace
}  // namespace engine
