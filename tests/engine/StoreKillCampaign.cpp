// Kills a process that writes the settings store from two threads at once, the game's and the
// host's, at random moments, and checks after each kill that the store reopens without damage and
// holds every value whose setter had returned. Prints its figures; exits 1 on any loss.
//
//   kestrova_store_kill_campaign [--kills N] [--seed S]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/TemporaryFolder.h"

namespace {

constexpr int defaultKills = 30;
constexpr int writerCount = 2;
constexpr const char* writerNames[writerCount] = {"game", "host"};
// Far more writes than any kill point: a writer is always killed mid-sequence.
constexpr int writeLimit = 1'000'000;
// Kill points from the first commit to past several automatic checkpoints of the write-ahead log.
constexpr int fewestReportsBeforeKill = 1;
constexpr int mostReportsBeforeKill = 4000;
constexpr int childFailedExitStatus = 3;

/// What a writer thread tells the parent once a setter has returned: pipe writes this small are
/// atomic, so the two threads' reports never mix.
struct Report {
    int writer;
    int index;
};

std::string entryKey(int writer, int index) { return std::string(writerNames[writer]) + "." + std::to_string(index); }
std::string latestKey(int writer) { return std::string("latest.") + writerNames[writer]; }
std::string entryText(int writer, int index) {
    return "value " + std::to_string(index) + " of the " + writerNames[writer] + " ✓";
}

// Entry `index` gets one of the three types in turn; then "latest.<writer>" records how far it got.
void writeEntry(engine::SettingsStore& store, int writer, int index) {
    switch (index % 3) {
        case 0: store.setInt(entryKey(writer, index), index); break;
        case 1: store.setString(entryKey(writer, index), entryText(writer, index)); break;
        default: store.setBool(entryKey(writer, index), index % 2 == 0); break;
    }
    store.setInt(latestKey(writer), index);
}

bool holdsEntry(const engine::SettingsStore& store, int writer, int index) {
    const std::string key = entryKey(writer, index);
    switch (index % 3) {
        case 0: return store.getInt(key, -1) == index;
        case 1: return store.getString(key) == entryText(writer, index);
        default: return store.has(key) && store.getBool(key, index % 2 != 0) == (index % 2 == 0);
    }
}

bool sendReport(int descriptor, const Report& report) {
    for (;;) {
        ssize_t written = ::write(descriptor, &report, sizeof report);
        if (written == static_cast<ssize_t>(sizeof report)) return true;
        if (written < 0 && errno == EINTR) continue;
        return false;
    }
}

bool receiveReport(int descriptor, Report& report) {
    char* bytes = reinterpret_cast<char*>(&report);
    std::size_t missing = sizeof report;
    while (missing > 0) {
        ssize_t received = ::read(descriptor, bytes + (sizeof report - missing), missing);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) return false;
        missing -= static_cast<std::size_t>(received);
    }
    return true;
}

// Runs in the child: the game's thread and the host's write at once until the process is killed.
[[noreturn]] void writeUntilKilled(const std::string& path, int reportDescriptor) {
    engine::SettingsStore store(path);
    auto writeAll = [&](int writer) {
        for (int index = 0; index < writeLimit; ++index) {
            writeEntry(store, writer, index);
            if (!sendReport(reportDescriptor, {writer, index})) ::_exit(childFailedExitStatus);
        }
    };
    std::thread host(writeAll, 1);
    writeAll(0);
    host.join();
    ::_exit(0);
}

struct KillOutcome {
    bool killed = false;
    /// The highest index each writer reported (-1: none).
    int highestReported[writerCount] = {-1, -1};
};

KillOutcome writeAndKill(const std::string& path, int reportsBeforeKill) {
    KillOutcome outcome;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return outcome;
    pid_t child = ::fork();
    if (child < 0) return outcome;
    if (child == 0) {
        ::close(pipeEnds[0]);
        writeUntilKilled(path, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    Report report{};
    for (int reports = 0; reports < reportsBeforeKill && receiveReport(pipeEnds[0], report); ++reports) {
        outcome.highestReported[report.writer] = report.index;
    }
    ::kill(child, SIGKILL);
    // Reports already in the pipe are setters that returned too.
    while (receiveReport(pipeEnds[0], report)) outcome.highestReported[report.writer] = report.index;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return outcome;
}

struct Figures {
    int kills = 0;
    long valuesChecked = 0;
    long valuesLost = 0;
    int damagedReopens = 0;
    int writersNotKilled = 0;
};

// Reopens the store after a kill and checks every reported value; false on any loss or damage.
bool checkAfterKill(const std::string& path, const KillOutcome& outcome, Figures& figures) {
    std::vector<std::string> logLines;
    engine::setLogSink([&](const std::string& line) { logLines.push_back(line); });
    bool sound = true;
    {
        engine::SettingsStore reopened(path);
        // A store that had to be moved aside or could not be read logs it.
        if (!logLines.empty()) {
            ++figures.damagedReopens;
            std::fprintf(stderr, "store reopened with: %s\n", logLines.front().c_str());
            sound = false;
        }
        for (int writer = 0; writer < writerCount; ++writer) {
            for (int index = 0; index <= outcome.highestReported[writer]; ++index) {
                ++figures.valuesChecked;
                if (holdsEntry(reopened, writer, index)) continue;
                ++figures.valuesLost;
                sound = false;
                std::fprintf(stderr, "lost: %s\n", entryKey(writer, index).c_str());
            }
            if (reopened.getInt(latestKey(writer), -1) < outcome.highestReported[writer]) {
                ++figures.valuesLost;
                sound = false;
                std::fprintf(stderr, "lost: %s\n", latestKey(writer).c_str());
            }
        }
    }
    engine::setLogSink({});
    return sound;
}

bool readArguments(int argc, char** argv, int& kills, unsigned& seed) {
    for (int index = 1; index + 1 < argc; index += 2) {
        std::string option = argv[index];
        char* end = nullptr;
        long value = std::strtol(argv[index + 1], &end, 10);
        if (*end != '\0' || value < 0) return false;
        if (option == "--kills") {
            kills = static_cast<int>(value);
        } else if (option == "--seed") {
            seed = static_cast<unsigned>(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = defaultKills;
    unsigned seed = 1;
    if (!readArguments(argc, argv, kills, seed)) {
        std::fprintf(stderr, "usage: kestrova_store_kill_campaign [--kills N] [--seed S]\n");
        return 2;
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killPoint(fewestReportsBeforeKill, mostReportsBeforeKill);
    Figures figures;
    bool sound = true;
    for (int kill = 0; kill < kills; ++kill) {
        engine::test::TemporaryFolder folder;
        const std::string path = folder.file("settings.sqlite");
        KillOutcome outcome = writeAndKill(path, killPoint(random));
        ++figures.kills;
        if (!outcome.killed) {
            ++figures.writersNotKilled;
            sound = false;
        }
        sound = checkAfterKill(path, outcome, figures) && sound;
    }
    std::printf("store kills: %d, values checked: %ld, values lost: %ld, damaged reopens: %d, writers not killed: %d\n",
                figures.kills, figures.valuesChecked, figures.valuesLost, figures.damagedReopens,
                figures.writersNotKilled);
    return sound ? 0 : 1;
}
