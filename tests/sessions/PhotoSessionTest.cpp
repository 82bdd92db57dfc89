// The photo of the make-up played by kestrova-sim: taken without the buttons, shown in the popup,
// saved to the simulated host's gallery, then a second one closed with the cross.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/sessions/SessionCheck.h"

namespace {

using sessions::test::Session;

// Checks that a photo passes from the screen through the capture file to the gallery, by trace and
// by the files left on disk. Each test gives the simulator a writable folder of its own, plays a
// script that takes photos and then looks into that folder. This helper builds the trace line of a
// button at full opacity and scale 1; the popup's picture has scale 0.45 and is therefore written
// out by hand.
std::string nodeLine(const std::string& time, const std::string& name, bool visible, const std::string& position,
                     const std::string& box, const std::string& world, const std::string& picture) {
    // Keys and number formats have to follow the trace's own exactly, so positions and boxes are
    // passed as ready text rather than as numbers.
    return R"({"t":)" + time + R"(,"ev":"node","name":")" + name + R"(","visible":)" + (visible ? "true" : "false") +
           R"(,"opacity":255,"scale":[1.0,1.0],"pos":[)" + position + R"(],"box":[)" + box + R"(],"world":[)" + world +
           R"(],"picture":")" + picture + R"(","frame":null})";
}

TEST(PhotoSessionTest, APhotoOfTheMakeUpReachesTheGalleryAsTheCaptureFileAndTheHiddenButtonsStayQuiet) {
    // A folder of its own means the gallery starts without photos, which makes the first one
    // photo_0001 and gives the check for photo_0002 its meaning.
    engine::test::TemporaryFolder folder;
    const std::string writable = folder.file("writable");
    // The popup's node names its picture by this full path, whereas the capture event gives the
    // bare file name.
    const std::string capture = writable + "/GalleryImageName.png";
    const std::string galleryPhoto = writable + "/gallery/photo_0001.png";
    // The world values are the box squeezed in height by 0.84375: 510 becomes 430.312 and 80
    // becomes 67.5, with x and width unchanged.
    const std::string homeAt = "655.0,550.0", homeBox = "615.0,510.0,80.0,80.0", homeWorld = "615.0,430.312,80.0,67.5";
    // Built inside the test, unlike the sessions of the other files, because the arguments and one
    // expected line contain the folder's path.
    const Session session{
        "photo",
        "photo.script",
        {"--start", "GamePlaySceneMakeUp", "--writable", writable},
        {
            R"({"t":1.500,"ev":"store","key":"touchState","value":false})",
            R"({"t":1.500,"ev":"effect","file":"sounds/camera.mp3","loop":false})",
            R"({"t":1.500,"ev":"effect","file":"sounds/while-capture.mp3","loop":false})",
            R"({"t":1.533,"ev":"capture","file":"GalleryImageName.png","ok":true})",
            R"({"t":1.533,"ev":"anim","node":"snapShot","name":"snap","loop":false})",
            nodeLine("1.567", "home", false, homeAt, homeBox, homeWorld, "home.png"),
            R"({"t":2.067,"ev":"node","name":"pic","visible":true,"opacity":255,"scale":[0.45,0.45],)"
            R"("pos":[260.0,205.0],"box":[44.0,61.0,432.0,288.0],"world":[264.0,161.156,432.0,243.0],"picture":")" +
                capture + R"(","frame":null})",
            R"({"t":5.033,"ev":"store","key":"touchState","value":true})",
            R"({"t":5.100,"ev":"effect","file":"save.mp3","loop":false})",
            R"({"t":5.100,"ev":"anim","node":"snapShot","name":"snapOut","loop":false})",
            R"({"t":5.100,"ev":"send","text":"{\"calling_method_name\":\"savePhoto\"}"})",
            R"({"t":5.100,"ev":"log","text":"host simulator: savePhoto: saved gallery/photo_0001.png"})",
            nodeLine("5.633", "home", true, homeAt, homeBox, homeWorld, "home.png"),
            R"({"t":5.667,"ev":"capture","file":"GalleryImageName.png","ok":true})",
            R"({"t":9.167,"ev":"store","key":"touchState","value":true})",
            R"({"t":9.267,"ev":"anim","node":"snapShot","name":"snapOut","loop":false})",
            nodeLine("9.800", "capture", true, "815.0,550.0", "775.0,510.0,80.0,80.0", "775.0,430.312,80.0,67.5",
                     "capture.png"),
            R"({"t":9.800,"ev":"running","class":"GamePlaySceneMakeUp"})",
        }};
    sim::test::Run run = sessions::test::playSession(session);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(sessions::test::missingInOrder(run.lines, session.expected), std::vector<std::string>{}) << run.trace;
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty());
    // The hidden home button left nothing; the cross sent nothing.
    EXPECT_EQ(sim::test::eventsNamed(run, "scene").size(), 2u) << run.trace;
    // Other messages may be sent as well, so only those naming savePhoto are counted: two photos
    // are taken, but just the first is saved.
    std::vector<std::string> sent = sim::test::eventsNamed(run, "send");
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& line) { return line.find("savePhoto") != std::string::npos; }),
              1)
        << run.trace;

    EXPECT_TRUE(std::filesystem::exists(galleryPhoto));
    // The second photo was captured but closed with the cross, so it must leave no file.
    EXPECT_FALSE(std::filesystem::exists(writable + "/gallery/photo_0002.png"));
}

TEST(PhotoSessionTest, TheGallerysCopyIsTheCaptureFileByteForByte) {
    engine::test::TemporaryFolder folder;
    const std::string writable = folder.file("writable");
    const Session session{"photoSaved", "photo_saved.script", {"--start", "GamePlaySceneMakeUp", "--writable", writable}, {
        R"({"t":1.533,"ev":"capture","file":"GalleryImageName.png","ok":true})",
        R"({"t":5.133,"ev":"send","text":"{\"calling_method_name\":\"savePhoto\"}"})",
    }};
    // The session has to be played before the files are read, as the run is what writes them.
    sessions::test::checkSession(session);
    std::string picture = sim::test::contentOf(writable + "/GalleryImageName.png");
    // A PNG file starts with byte 0x89 and the letters PNG. This also keeps the next comparison
    // from passing on two empty strings.
    EXPECT_EQ(picture.substr(0, 4), "\x89PNG");
    EXPECT_EQ(sim::test::contentOf(writable + "/gallery/photo_0001.png"), picture);
}

}  // namespace
