/*
 * Checks how file names become paths, how whole files are read, and when the texture cache has a
 * picture checked whole again. The lookup tests use the fixture's own FileUtils, while the picture
 * tests point the shared fileUtils() at the same temporary folder, because the texture cache finds
 * its files through that one. Whole checks are counted as the difference of a running counter
 * around one load from an emptied cache. Tests that count them call PackPictures::forget() first,
 * since its state is not part of the fixture, and write the record of picture checks only after
 * the pictures it should cover.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "PngBytes.h"
#include "engine/base/Log.h"
#include "engine/files/PackPictures.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

/// A data pack in a temporary folder, with files written on demand.
class FilesTest : public EngineTest {
protected:
    // The process id in the folder's name keeps test processes running side by side out of each
    // other's files. Only the member `files` gets the new root here; a test that loads textures
    // sets the root of the shared fileUtils() itself.
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::temp_directory_path() / ("kestrova-files-" + std::to_string(::getpid()));
        fs::create_directories(root);
        files.setRoot(root.string());
    }
    // The shared fileUtils() outlives the test, so its root and search paths are put back;
    // otherwise the next test would look in a folder that has just been removed.
    void TearDown() override {
        fs::remove_all(root);
        fileUtils().setRoot(".");
        fileUtils().clearSearchPaths();
        EngineTest::TearDown();
    }
    // Replaces a file that already exists. The stream is a temporary, so it is flushed and closed
    // at the end of the statement and the next line can read the whole content.
    void write(const std::string& relative, const std::string& content) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << content;
    }
    /// The size of the picture read anew from an emptied cache, and how many whole checks that took.
    static std::pair<Size, std::uint64_t> checksFor(const std::string& name) {
        // The counter only ever gets compared with itself, so checks made by earlier tests do not
        // matter. The cache has to be emptied before the load: a texture still in it would be
        // handed back without reading the file, and the count would be 0 for the wrong reason. A
        // refused picture shows as Size{}.
        std::uint64_t before = PackPictures::wholeChecksMade();
        textureCache().removeAllTextures();
        std::shared_ptr<Texture> texture = textureCache().addImage(name);
        return std::pair{texture ? texture->size : Size{}, PackPictures::wholeChecksMade() - before};
    }

    fs::path root;
    FileUtils files;
};

TEST_F(FilesTest, BareNameIsLookedUpInTheRootFirstThenInEachSearchPathInOrder) {
    for (const char* folder : {"Armatures", "misc", "scenes", "sounds"}) files.addSearchPath(folder);
    write("misc/home.png", "misc");
    write("scenes/home.png", "scenes");
    write("sounds/bg.mp3", "music");
    EXPECT_EQ(files.fullPathFor("home.png"), (root / "misc/home.png").string());
    // The same name was already found in misc, so this also shows that an earlier answer is not
    // kept once a file appears in a folder that comes first.
    write("home.png", "root");
    EXPECT_EQ(files.fullPathFor("home.png"), (root / "home.png").string());
    EXPECT_EQ(files.fullPathFor("bg.mp3"), (root / "sounds/bg.mp3").string());
    EXPECT_EQ(files.fullPathFor("sounds/bg.mp3"), (root / "sounds/bg.mp3").string());
    EXPECT_EQ(files.fullPathFor("missing.png"), "");
    EXPECT_EQ(files.fullPathFor(""), "");
}

// The absent folder is added first, so the lookup has to go past it to reach the one that holds
// the file.
TEST_F(FilesTest, MissingSearchFolderIsNoError) {
    files.addSearchPath("promotion");
    write("starsPop/star.png", "x");
    files.addSearchPath("starsPop");
    EXPECT_EQ(files.fullPathFor("star.png"), (root / "starsPop/star.png").string());
}

// Both levels, data and kestrova, are missing beforehand, and the path is given without its
// closing slash. Reading an absent file gives nullopt, which keeps it apart from an empty one.
TEST_F(FilesTest, WritableFolderIsCreatedAndEndsWithASlash) {
    files.setWritablePath((root / "data/kestrova").string());
    EXPECT_TRUE(fs::is_directory(root / "data/kestrova"));
    EXPECT_EQ(files.writablePath().back(), '/');
    EXPECT_EQ(FileUtils::readFile((root / "nothing").string()), std::nullopt);
    write("note.txt", "hello");
    EXPECT_EQ(FileUtils::readFile((root / "note.txt").string()), "hello");
}

TEST_F(FilesTest, TextureCacheReadsPictureSizesAndDropsOnlyWhatNobodyHolds) {
    fileUtils().setRoot(root.string());
    write("home.png", test::PngBytes::picture(120, 80));
    write("lock.png", test::PngBytes::picture(40, 50));
    write("broken.png", "not a picture");
    // 74 bytes whose header claims 16384 x 16384 pixels.
    write("huge.png", test::PngBytes::claimingSize(16384, 16384));
    TextureCache& cache = textureCache();

    // This pointer is what makes home.png used. The one returned for lock.png below is dropped at
    // the end of its statement, leaving the cache as its only owner, so removeUnusedTextures()
    // takes the count from 2 to 1.
    std::shared_ptr<Texture> held = cache.addImage("home.png");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->size, Size(120, 80));
    EXPECT_EQ(cache.addImage("home.png"), held);
    EXPECT_NE(cache.addImage("lock.png"), nullptr);
    EXPECT_EQ(cache.count(), 2u);

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 1u);
    cache.removeAllTextures();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(held->size, Size(120, 80));  // a holder keeps its picture

    // Five failing loads leave three lines: absent.png and huge.png are each asked for twice but
    // reported once. The sink refers to this local vector, so it is taken away before the vector
    // goes out of scope.
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    EXPECT_EQ(cache.addImage("absent.png"), nullptr);
    EXPECT_EQ(cache.addImage("absent.png"), nullptr);
    EXPECT_EQ(cache.addImage("huge.png"), nullptr);
    EXPECT_EQ(cache.addImage("huge.png"), nullptr);
    setLogSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"picture cannot be read: broken.png", "picture not found: absent.png",
                                               "picture cannot be read: huge.png"}));
}

TEST_F(FilesTest, PackPicturesAreCheckedOnceWhileUnchangedAndWrittenPicturesAtEveryRead) {
    fileUtils().setRoot(root.string());
    fileUtils().setWritablePath((root / "writable").string());
    PackPictures::forget();
    // Files written long ago, as a shipped pack's are; a file just written has not settled yet.
    auto writeLongAgo = [&](const std::string& relative, const std::string& content) {
        write(relative, content);
        // Sets the time of last change back by an hour; write() alone would leave the file too new
        // for its check to be relied on at the next read.
        fs::last_write_time(root / relative, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    writeLongAgo("home.png", test::PngBytes::picture(120, 80));
    writeLongAgo("writable/photo.png", test::PngBytes::picture(60, 40));
    TextureCache& cache = textureCache();
    const auto checkedOnce = std::pair(Size(120, 80), std::uint64_t{1});
    const auto trusted = std::pair(Size(120, 80), std::uint64_t{0});

    EXPECT_EQ(checksFor("home.png"), checkedOnce);
    EXPECT_EQ(checksFor("home.png"), trusted);
    // A rewrite of the same length is a new version: checked again, and refused when broken.
    std::string broken = test::PngBytes::picture(120, 80);
    // Flips one bit in the middle of the file, so the length stays the same and only the time and
    // the bytes tell the two versions apart.
    broken[broken.size() / 2] ^= 0x40;
    write("home.png", broken);
    EXPECT_EQ(checksFor("home.png"), std::pair(Size{}, std::uint64_t{1}));
    write("home.png", test::PngBytes::picture(120, 80));
    EXPECT_EQ(checksFor("home.png"), checkedOnce);
    // Checked a second time although nothing changed in between, because this file was written
    // just now, unlike the first one, whose second read cost no check.
    EXPECT_EQ(checksFor("home.png"), checkedOnce);

    // This picture is as old as home.png was, so it is the writable folder and not the file's age
    // that has it checked at both reads.
    const std::string photo = (root / "writable/photo.png").string();
    EXPECT_EQ(checksFor(photo), std::pair(Size(60, 40), std::uint64_t{1}));
    EXPECT_EQ(checksFor(photo), std::pair(Size(60, 40), std::uint64_t{1}));
    cache.removeAllTextures();
    PackPictures::forget();
}

TEST_F(FilesTest, PackPicturesRecordedByTheBuildAreTrustedWhileTheirBytesAreTheRecordedOnes) {
    fileUtils().setRoot(root.string());
    fileUtils().setWritablePath((root / "writable").string());
    PackPictures::forget();
    write("scenes/home.png", test::PngBytes::picture(120, 80));
    write("lock.png", test::PngBytes::picture(40, 50));
    write("broken.png", "not a picture");
    write("writable/photo.png", test::PngBytes::picture(60, 40));
    // The record describes the files as they are at this moment, so it has to follow the pictures
    // above and come before lock.png is changed below. With it, even the first read of a file
    // written just now needs no whole check.
    write(pictureChecksFile, recordPictureChecks(root));
    TextureCache& cache = textureCache();

    // The broken file and the writable folder's are not recorded: checked at every read.
    EXPECT_EQ(FileUtils::readFile((root / pictureChecksFile).string()).value_or("").find("broken"), std::string::npos);
    EXPECT_EQ(checksFor("scenes/home.png"), std::pair(Size(120, 80), std::uint64_t{0}));
    EXPECT_EQ(checksFor("lock.png"), std::pair(Size(40, 50), std::uint64_t{0}));
    EXPECT_EQ(checksFor("broken.png"), std::pair(Size{}, std::uint64_t{1}));
    EXPECT_EQ(checksFor((root / "writable/photo.png").string()), std::pair(Size(60, 40), std::uint64_t{1}));
    // Bytes no longer the recorded ones, same length: checked whole, and refused when broken.
    std::string changed = test::PngBytes::picture(40, 50);
    changed[changed.size() / 2] ^= 0x40;
    write("lock.png", changed);
    EXPECT_EQ(checksFor("lock.png"), std::pair(Size{}, std::uint64_t{1}));
    cache.removeAllTextures();
    PackPictures::forget();
}

TEST_F(FilesTest, RecordedPicturesAreFoundThroughTheRecordInTheFoldersOrder) {
    fileUtils().setRoot(root.string());
    fileUtils().setWritablePath((root / "writable").string());
    for (const char* folder : {"misc", "scenes"}) fileUtils().addSearchPath(folder);
    PackPictures::forget();
    write("misc/lock.png", test::PngBytes::picture(40, 50));
    write("scenes/lock.png", test::PngBytes::picture(30, 30));
    write("scenes/home.png", test::PngBytes::picture(120, 80));
    write("writable/photo.png", test::PngBytes::picture(60, 40));
    // At this point the only home.png is the one in scenes, so that is the one recorded. A plain
    // lookup after the next write would stop at the root's 10 x 10 picture instead.
    write(pictureChecksFile, recordPictureChecks(root));
    // Written after the record: the record's picture further down the order is the one found.
    write("home.png", test::PngBytes::picture(10, 10));
    TextureCache& cache = textureCache();

    struct Case {
        const char* name;
        std::string path;
        std::pair<Size, std::uint64_t> checks;
    };
    // Each case gives the name asked for, the path expected on the texture, and its size with the
    // number of whole checks. lock.png is in two folders and comes from misc, the first in the
    // search order; the name with \"..\" keeps its path as asked.
    const Case cases[] = {
        {"lock.png", (root / "misc/lock.png").string(), {Size(40, 50), 0}},
        {"scenes/lock.png", (root / "scenes/lock.png").string(), {Size(30, 30), 0}},
        {"home.png", (root / "scenes/home.png").string(), {Size(120, 80), 0}},
        // The writable folder and names that are not plain are looked up and checked as always.
        {"writable/photo.png", (root / "writable/photo.png").string(), {Size(60, 40), 1}},
        {"scenes/../misc/lock.png", (root / "scenes/../misc/lock.png").string(), {Size(40, 50), 0}},
    };
    for (const Case& picture : cases) {
        SCOPED_TRACE(picture.name);
        EXPECT_EQ(checksFor(picture.name), picture.checks);
        // Comes from the cache that checksFor() has just filled, after its count was taken, so
        // asking for the path does not disturb the number of checks.
        std::shared_ptr<Texture> texture = cache.addImage(picture.name);
        EXPECT_EQ(texture ? texture->path : "", picture.path);
    }
    // A recorded picture removed since is looked for as any other name.
    fs::remove(root / "scenes/home.png");
    cache.removeAllTextures();
    // With the recorded file gone, the ordinary order applies and the root's 10 x 10 picture,
    // passed over in the loop above, is found.
    std::shared_ptr<Texture> unrecorded = cache.addImage("home.png");
    ASSERT_NE(unrecorded, nullptr);
    EXPECT_EQ(unrecorded->path, (root / "home.png").string());
    EXPECT_EQ(unrecorded->size, Size(10, 10));
    cache.removeAllTextures();
    PackPictures::forget();
}

TEST_F(FilesTest, WholeFilesAreReadWithTheVersionRead) {
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{64 * 1024}, std::size_t{200 * 1000}}) {
        SCOPED_TRACE(length);
        std::string content(length, 'k');
        // Puts bytes that text handling could spoil among the letters: position 0 gets a zero
        // byte, and position 997 gets 997 % 251 = 244, above the ASCII range. The file of length 1
        // is thus a single zero byte, and the empty one must still read as content, not as
        // nullopt.
        for (std::size_t at = 0; at < length; at += 997) content[at] = static_cast<char>(at % 251);
        write("file.bin", content);
        FileVersion read;
        EXPECT_EQ(FileUtils::readFile((root / "file.bin").string(), &read), content);
        // The version handed out by the read must equal one asked for by path afterwards, as the
        // file was not touched between the two.
        EXPECT_EQ(FileUtils::versionOf((root / "file.bin").string()), read);
        EXPECT_EQ(read.bytes, static_cast<std::int64_t>(length));
    }
    // A folder exists but is not a file, so it has neither content nor a version.
    EXPECT_EQ(FileUtils::readFile(root.string()), std::nullopt);
    EXPECT_EQ(FileUtils::versionOf(root.string()), std::nullopt);
    EXPECT_EQ(FileUtils::versionOf((root / "absent").string()), std::nullopt);
}

TEST(PictureChecksTest, RecordLinesThatAreNotWholeRecordsAreSkipped) {
    const std::string text =
        "0000abcd 120 12 8 scenes/home.png\n"
        "zz 120 12 8 bad-checksum.png\n"
        "0000abcd 120 12 no-height.png\n"
        "0000abcd 120 99999 8 too-wide.png\n"
        "0000abcd 120 12 8\n"
        "\n"
        "ffffffff 7 1 1 with space.png";
    // Fields are a hexadecimal checksum, the length in bytes, width, height and then the name,
    // which runs to the end of the line, so it may hold spaces. The last line counts even without
    // a line break.
    std::map<std::string, RecordedCheck> records = parsePictureChecks(text);
    // Has to come before the lookups below: operator[] of a map adds an entry for a missing name,
    // which would hide a wrong count.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records["scenes/home.png"].checksum, 0xabcdu);
    EXPECT_EQ(records["scenes/home.png"].bytes, 120u);
    EXPECT_EQ(records["scenes/home.png"].size, Size(12, 8));
    EXPECT_EQ(records["with space.png"].checksum, 0xffffffffu);
}

}  // namespace
