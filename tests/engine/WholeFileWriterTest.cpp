/*
 * Checks that writeWholeFile either puts all the bytes at the target or leaves the target as it
 * was, with nothing left under the partial name. One parameterised suite varies what stands there
 * beforehand and how the write goes; another makes a chosen folder sync fail. Success comes back
 * as an empty optional and failure as a text, so `!problem` means written. Each test works in a
 * temporary folder of its own, while the sync counters are globals that the second fixture resets.
 */
#include "engine/files/WholeFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/files/FileUtils.h"
#include "tests/engine/FileSizeLimit.h"
#include "tests/engine/TemporaryFolder.h"

namespace engine {
namespace {

// Looks at the name itself without following a link, so a dangling link counts as standing there.
// An error other than a missing file also gives a type other than not_found, and so true.
bool standsThere(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// What stands at the target, how it is written, and whether the new bytes must end up there.
struct WriteCase {
    const char* name;
    // Puts what stands at `path` beforehand in place.
    void (*prepare)(const std::string& path);
    ExistingTarget existing;
    bool checkRefuses;
    // In bytes; zero sets no limit at all.
    rlim_t fileSizeLimit;
    bool written;
};

// GoogleTest finds this by argument-dependent lookup and shows the name when a case fails, instead
// of the raw bytes of the struct.
void PrintTo(const WriteCase& writeCase, std::ostream* output) { *output << writeCase.name; }

class WholeFileWriterTest : public testing::TestWithParam<WriteCase> {
protected:
    test::TemporaryFolder folder;
};

// The unnamed stream is closed at the end of the statement, so the file is complete when this
// returns.
void earlierFile(const std::string& path) { std::ofstream(path) << "earlier"; }

TEST_P(WholeFileWriterTest, TheTargetIsTheWholeNewFileOrAsItWasAndNoPartialFileIsLeft) {
    const WriteCase& writeCase = GetParam();
    const std::string path = folder.file("target.png");
    writeCase.prepare(path);
    // Presence is recorded as well as content, because a dangling link stands there with no bytes
    // behind it to compare.
    const bool stoodBefore = standsThere(path);
    const std::optional<std::string> before = FileUtils::readFile(path);
    const std::string bytes(10000, 'p');
    std::optional<std::string> problem;
    {
        // Destroyed at the end of this block, so the limit object is gone before the expectations
        // below run.
        std::optional<test::FileSizeLimit> limit;
        if (writeCase.fileSizeLimit > 0) limit.emplace(writeCase.fileSizeLimit);
        WrittenFileCheck check = [&](const std::string& written) -> std::optional<std::string> {
            // The check must be handed a file that already holds all 10000 bytes. When it refuses,
            // the earlier target must still be intact.
            EXPECT_EQ(FileUtils::readFile(written), bytes);
            if (writeCase.checkRefuses) return std::string("refused");
            return std::nullopt;
        };
        problem = writeWholeFile(path, bytes, writeCase.existing, check);
    }
    EXPECT_EQ(!problem, writeCase.written) << problem.value_or("");
    if (writeCase.written) {
        EXPECT_EQ(FileUtils::readFile(path), bytes);
    } else {
        EXPECT_EQ(standsThere(path), stoodBefore);
        EXPECT_EQ(FileUtils::readFile(path), before);
    }
    // Holds after success and failure alike, and also for the link that one case puts at the
    // partial name itself.
    EXPECT_FALSE(standsThere(path + partialFileEnding));
}

// With `keep`, whatever has the target's name makes the write fail, even a dangling link. A write
// through the link to /dev/full would fail for lack of space, so success there shows that the link
// was not followed. The 4096 limit is below the 10000 bytes, so that write cannot finish.
INSTANTIATE_TEST_SUITE_P(
    WholeFileWriter, WholeFileWriterTest,
    testing::Values(
        WriteCase{"newFile", [](const std::string&) {}, ExistingTarget::keep, false, 0, true},
        WriteCase{"replacesAnEarlierFile", earlierFile, ExistingTarget::replace, false, 0, true},
        WriteCase{"keepsAnEarlierFile", earlierFile, ExistingTarget::keep, false, 0, false},
        WriteCase{"keepsADanglingLink",
                  [](const std::string& path) { std::filesystem::create_symlink(path + ".nowhere", path); },
                  ExistingTarget::keep, false, 0, false},
        WriteCase{"neverFollowsALinkAtThePartialName",
                  [](const std::string& path) { std::filesystem::create_symlink("/dev/full", path + partialFileEnding); },
                  ExistingTarget::replace, false, 0, true},
        WriteCase{"refusedByItsCheck", earlierFile, ExistingTarget::replace, true, 0, false},
        WriteCase{"fullDisk", earlierFile, ExistingTarget::replace, false, 4096, false}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The reason names the step that failed, followed by the system's own message; the absent folder
// is not created.
TEST(WholeFileWriter, AFolderThatIsMissingIsTheReason) {
    test::TemporaryFolder folder;
    std::optional<std::string> problem = writeWholeFile(folder.file("missing/target.png"), "bytes");
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, "creating: No such file or directory");
}

// Which folder sync fails (the one before the file takes its name, or the one after), in which
// mode, and what must then stand at the target.
struct SyncFailureCase {
    const char* name;
    int failingSync;
    ExistingTarget existing;
    bool earlierFile;
    // What the target must hold afterwards; null for nothing there.
    const char* left;
};

void PrintTo(const SyncFailureCase& syncCase, std::ostream* output) { *output << syncCase.name; }

// Shared by countedSync, which has no object to keep state in, and the fixture, which sets both
// before each test.
int syncsMade = 0;
int failingSync = 0;

std::optional<std::string> countedSync(const std::string&) {
    // Counts from one: with failingSync 2 the first call succeeds and the second fails.
    if (++syncsMade == failingSync) return std::string("syncing the folder: Input/output error");
    return std::nullopt;
}

class FolderSyncFailureTest : public testing::TestWithParam<SyncFailureCase> {
protected:
    void SetUp() override {
        syncsMade = 0;
        failingSync = GetParam().failingSync;
        setFolderSyncForTests(countedSync);
    }
    // Takes countedSync out again so that later tests do not run through it.
    void TearDown() override { setFolderSyncForTests(nullptr); }
    test::TemporaryFolder folder;
};

TEST_P(FolderSyncFailureTest, IsReportedAndNeverLeavesTheTargetWithoutAFile) {
    const SyncFailureCase& syncCase = GetParam();
    const std::string path = folder.file("target.png");
    if (syncCase.earlierFile) earlierFile(path);
    std::optional<std::string> problem = writeWholeFile(path, "new", syncCase.existing);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("syncing the folder"), std::string::npos) << *problem;
    // Equality also shows that no further sync is tried after the one that failed.
    EXPECT_EQ(syncsMade, syncCase.failingSync);
    if (syncCase.left) {
        EXPECT_EQ(FileUtils::readFile(path), syncCase.left);
    } else {
        EXPECT_FALSE(standsThere(path));
    }
    EXPECT_FALSE(standsThere(path + partialFileEnding));
}

// After the second sync fails, a replaced target keeps "new", as the earlier content is already
// gone, but a name that was free before must be free again.
INSTANTIATE_TEST_SUITE_P(
    WholeFileWriter, FolderSyncFailureTest,
    testing::Values(SyncFailureCase{"firstSyncKeepsTheEarlierFile", 1, ExistingTarget::replace, true, "earlier"},
                    SyncFailureCase{"lastSyncKeepsTheNewFileThatReplacedTheEarlier", 2, ExistingTarget::replace,
                                    true, "new"},
                    SyncFailureCase{"lastSyncOfANewNameLeavesTheNameFree", 2, ExistingTarget::keep, false, nullptr}),
    [](const testing::TestParamInfo<SyncFailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
