/*
 * Saves a capture into a gallery folder and checks the returned photo path, the problem text and
 * the files left behind. The race cases use the check that saveIntoGallery runs on its written
 * partial file: from inside it they create a file under the photo's final name, just before the
 * save tries to claim that name. The other tests make the folder itself unusable and expect the
 * system's own reason in the problem text.
 */
#include "host/PhotoGallery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/files/FileUtils.h"
#include "tests/engine/TemporaryFolder.h"

namespace host {
namespace {

constexpr const char* picture = "the capture";
constexpr const char* racersFile = "another writer's file";

// Another writer that takes the photo's name while its copy is read back, before it is linked.
struct RaceCase {
    const char* name;
    // How many times the name is taken, once per attempt. With 3, photo_0001.png to photo_0003.png
    // go to the other writer and the picture lands in photo_0004.png.
    int namesTaken;
    // The photo that must hold the picture; "" when the save must fail.
    const char* savedAs;
};

void PrintTo(const RaceCase& raceCase, std::ostream* output) { *output << raceCase.name; }

class PhotoNameRaceTest : public testing::TestWithParam<RaceCase> {
protected:
    engine::test::TemporaryFolder folder;
};

TEST_P(PhotoNameRaceTest, ANameTakenBeforeTheLinkSendsThePhotoToTheNextFreeOne) {
    const RaceCase& raceCase = GetParam();
    const std::filesystem::path gallery = folder.path() / "gallery";
    int taken = 0;
    engine::WrittenFileCheck racer = [&](const std::string& written) -> std::optional<std::string> {
        if (taken < raceCase.namesTaken) {
            ++taken;
            // Cutting the ending turns photo_0001.png.partial into photo_0001.png, the name about
            // to be linked. A hard link refuses an existing name, where a rename would silently
            // replace the other writer's file.
            std::ofstream(written.substr(0, written.size() - std::string(engine::partialFileEnding).size())) << racersFile;
        }
        // No problem is reported, so the save goes on to the link and meets the taken name there.
        return std::nullopt;
    };
    GallerySave saved = saveIntoGallery(gallery, picture, racer);
    if (*raceCase.savedAs) {
        EXPECT_EQ(saved.problem, "");
        EXPECT_EQ(saved.photo, gallery / raceCase.savedAs);
        EXPECT_EQ(engine::FileUtils::readFile(saved.photo.string()), picture);
    } else {
        EXPECT_TRUE(saved.photo.empty());
        EXPECT_NE(saved.problem.find("every free name was taken"), std::string::npos) << saved.problem;
    }
    int racersFiles = 0;
    // Whether the save succeeded or gave up, no partial file may remain, and the other writer's
    // files must still hold their own text.
    for (const auto& entry : std::filesystem::directory_iterator(gallery)) {
        EXPECT_FALSE(entry.path().string().ends_with(engine::partialFileEnding)) << entry.path();
        if (engine::FileUtils::readFile(entry.path().string()) == racersFile) ++racersFiles;
    }
    EXPECT_EQ(racersFiles, taken) << "another writer's file was replaced";
}

INSTANTIATE_TEST_SUITE_P(PhotoGallery, PhotoNameRaceTest,
                         testing::Values(RaceCase{"noRace", 0, "photo_0001.png"},
                                         RaceCase{"threeNamesTaken", 3, "photo_0004.png"},
                                         RaceCase{"everyNameTaken", photoNameAttempts, ""}),
                         [](const testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

TEST(PhotoGallery, AGalleryThatIsALinkLoopFailsWithTheSystemsReason) {
    engine::test::TemporaryFolder folder;
    // The target is relative to the link's own folder, so the link leads back to itself.
    std::filesystem::create_symlink("gallery", folder.path() / "gallery");
    GallerySave saved = saveIntoGallery(folder.path() / "gallery", picture);
    EXPECT_TRUE(saved.photo.empty());
    EXPECT_NE(saved.problem.find("Too many levels of symbolic links"), std::string::npos) << saved.problem;
}

// Root looks into any folder, whatever its mode: the same save then succeeds.
TEST(PhotoGallery, AGalleryThatCannotBeLookedIntoFailsWithTheSystemsReason) {
    engine::test::TemporaryFolder folder;
    const std::filesystem::path gallery = folder.path() / "gallery";
    std::filesystem::create_directory(gallery);
    ::chmod(gallery.c_str(), 0);
    // The folder has mode 0 only during this call. It is restored before the checks, so that an
    // early return or a failed check cannot leave a folder that an ordinary user is unable to list
    // or empty.
    GallerySave saved = saveIntoGallery(gallery, picture);
    ::chmod(gallery.c_str(), 0755);
    if (::geteuid() == 0) {
        EXPECT_EQ(saved.photo, gallery / "photo_0001.png") << saved.problem;
        return;
    }
    EXPECT_TRUE(saved.photo.empty());
    EXPECT_EQ(saved.problem, "the gallery cannot be looked into: Permission denied");
}

}  // namespace
}  // namespace host
