/*
 * Checks how a HeadlessCanvas turns drawn frames into PNG files, both through captureScreen
 * requests and through savePng. A request only waits until some canvas runs completeCaptures,
 * which draws a frame, writes the file below the writable path and reports the outcome. The
 * fixture records the observer's call and the request's own completion in one list, so a test
 * compares order, number and text of the reports together. A parameterised suite then puts
 * obstacles in the way of savePng and checks that a failed write leaves the earlier file as it
 * was.
 */
#include "engine/render/HeadlessCanvas.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PngCheck.h"
#include "tests/engine/FileSizeLimit.h"

namespace engine::test {
namespace {

/// What a capture's completion and the capture observer were told, in order.
struct CaptureEvent {
    // Either "observer" or "done", for the two callbacks that the fixture records.
    std::string source;
    bool succeeded;
    // The observer is told the bare file name and the completion the full path, except that a
    // refused name reaches the completion just as it was given.
    std::string text;
    bool operator==(const CaptureEvent&) const = default;
};

// Lets GoogleTest print readable events when a comparison of two lists fails.
std::ostream& operator<<(std::ostream& stream, const CaptureEvent& event) {
    return stream << event.source << "(" << event.succeeded << ", " << event.text << ")";
}

class HeadlessCanvasTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Both pictures must be on disk before a sprite names them: red is the starting texture,
        // and blue is what tests switch to so that they can tell a later frame from an earlier
        // one.
        writePicture("red.png", 100, 50, red);
        writePicture("blue.png", 100, 50, blue);
        scene = runScene();
        sprite = addSprite(scene, "red.png", {480, 320});
        setCaptureObserver([this](const std::string& fileName, bool succeeded) {
            events.push_back({"observer", succeeded, fileName});
        });
    }

    // Only places the request. The completion is recorded when a canvas runs completeCaptures, so
    // tests can look at events in between.
    void capture(const std::string& fileName) {
        captureScreen([this](bool succeeded, const std::string& path) { events.push_back({"done", succeeded, path}); },
                      fileName);
    }
    /// The picture in a PNG file, or null.
    static SurfacePointer readPng(const std::string& path) { return SurfacePointer(IMG_Load(path.c_str())); }

    std::string writable() const { return fileUtils().writablePath(); }

    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    std::vector<CaptureEvent> events;
    // Built with the fixture object, before SetUp runs. The sprite's position, 480, 320, is the
    // middle of this canvas.
    HeadlessCanvas canvas{960, 640};
};

TEST_F(HeadlessCanvasTest, CaptureWritesTheNextFrameAtCanvasSizeAndCallsBackOnceWithThePath) {
    // Draws a red frame first. If the capture saved this finished frame instead of drawing a new
    // one, the middle pixel below would be red, not blue.
    canvas.draw();
    capture("GalleryImageName.png");
    // The frame drawn after the request is the one captured.
    sprite->setTexture("blue.png");
    EXPECT_TRUE(events.empty());
    canvas.completeCaptures();
    // With no request left, a second completion must add no events.
    canvas.completeCaptures();

    const std::string path = writable() + "GalleryImageName.png";
    EXPECT_EQ(events, (std::vector<CaptureEvent>{{"observer", true, "GalleryImageName.png"}, {"done", true, path}}));
    SurfacePointer picture = readPng(path);
    ASSERT_TRUE(picture) << IMG_GetError();
    EXPECT_EQ(picture->w, 960);
    EXPECT_EQ(picture->h, 640);
    EXPECT_TRUE(isNear(pixelOf(picture.get(), 480, 320), blue));
    EXPECT_TRUE(isNear(pixelOf(picture.get(), 10, 10), black));
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
}

TEST_F(HeadlessCanvasTest, SecondCaptureOverwritesTheFile) {
    const std::string path = writable() + "GalleryImageName.png";
    capture("GalleryImageName.png");
    canvas.completeCaptures();
    sprite->setTexture("blue.png");
    capture("GalleryImageName.png");
    canvas.completeCaptures();

    // Two captures with two reports each, so index 3 is the completion of the second capture.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3], (CaptureEvent{"done", true, path}));
    SurfacePointer picture = readPng(path);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(isNear(pixelOf(picture.get(), 480, 320), blue));
}

TEST_F(HeadlessCanvasTest, NameThatWouldLeaveTheWritableFolderIsRefusedOnceAtTheNextCompletion) {
    const char* names[] = {"../GalleryImageName.png", "pictures/GalleryImageName.png", "/tmp/GalleryImageName.png",
                           "..", ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The loop shares one list and one canvas, so events of the previous name must go before
        // the next is tried.
        events.clear();
        capture(name);
        EXPECT_TRUE(events.empty());
        canvas.completeCaptures();
        canvas.completeCaptures();
        EXPECT_EQ(events, (std::vector<CaptureEvent>{{"observer", false, name}, {"done", false, name}}));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("GalleryImageName.png")));
    // Also catches a "pictures" folder or a partial file left behind by a refused name.
    EXPECT_TRUE(std::filesystem::is_empty(writable()));
}

TEST_F(HeadlessCanvasTest, CaptureIntoAFolderThatCannotBeWrittenFailsOnce) {
    // A folder below a plain file cannot exist, whoever runs the test.
    std::ofstream(folder.file("plain")) << "not a folder";
    fileUtils().setWritablePath(folder.file("plain") + "/writable");
    capture("GalleryImageName.png");
    canvas.completeCaptures();
    canvas.completeCaptures();
    // Here the name itself is acceptable and only the write fails, so the completion gets the full
    // path, unlike for a refused name.
    const std::string path = writable() + "GalleryImageName.png";
    EXPECT_EQ(events, (std::vector<CaptureEvent>{{"observer", false, "GalleryImageName.png"}, {"done", false, path}}));
}

TEST_F(HeadlessCanvasTest, EveryCaptureAskedForBeforeAFrameIsCompleted) {
    capture("first.png");
    capture("second.png");
    canvas.completeCaptures();
    // Each request's two reports stay together and requests finish in the order they were made.
    EXPECT_EQ(events, (std::vector<CaptureEvent>{{"observer", true, "first.png"},
                                                 {"done", true, writable() + "first.png"},
                                                 {"observer", true, "second.png"},
                                                 {"done", true, writable() + "second.png"}}));
}

TEST_F(HeadlessCanvasTest, CaptureAskedForByACompletionWaitsForTheNextFrame) {
    captureScreen(
        [this](bool, const std::string&) {
            events.push_back({"done", true, "first"});
            capture("second.png");
        },
        "first.png");
    canvas.completeCaptures();
    // Only the two events of "first.png" may be here. Handling requests until none were left would
    // also finish "second.png" in the same call and give four.
    ASSERT_EQ(events.size(), 2u);
    canvas.completeCaptures();
    EXPECT_EQ(events.back(), (CaptureEvent{"done", true, writable() + "second.png"}));
}

TEST_F(HeadlessCanvasTest, SavePngWritesTheLastDrawnPicture) {
    canvas.draw();
    const std::string path = folder.file("screenshot.png");
    ASSERT_TRUE(canvas.savePng(path));
    SurfacePointer picture = readPng(path);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(isNear(pixelOf(picture.get(), 480, 320), red));
    // A missing folder is not created; the save just fails.
    EXPECT_FALSE(canvas.savePng(folder.file("missing/screenshot.png")));
}

// A screen wider than the pictures the game reads: a person's screenshot of it is written, a
// capture the game would read back is refused.
TEST_F(HeadlessCanvasTest, AScreenshotMayBeWiderThanAnyPictureTheGameReadsButACaptureMayNot) {
    const int width = static_cast<int>(maximumPictureSide) + 4;
    HeadlessCanvas wide(width, 16);
    wide.draw();
    const std::string path = folder.file("wide.png");
    ASSERT_TRUE(wide.savePng(path));
    std::optional<std::string> bytes = FileUtils::readFile(path);
    ASSERT_TRUE(bytes);
    // The same bytes pass when the limit is raised to this width and fail with the default limit,
    // so the width alone decides.
    EXPECT_EQ(checkedPngSize(*bytes, static_cast<std::uint32_t>(width)), (Size{static_cast<float>(width), 16}));
    EXPECT_EQ(checkedPngSize(*bytes), std::nullopt);

    capture("GalleryImageName.png");
    // Requests belong to no particular canvas: the wide one completes this, not the fixture's.
    wide.completeCaptures();
    EXPECT_EQ(events, (std::vector<CaptureEvent>{{"observer", false, "GalleryImageName.png"},
                                                 {"done", false, writable() + "GalleryImageName.png"}}));
}

// What stands in a picture's way, and whether it must then be written.
struct PictureFault {
    // Also becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Puts the obstacle in place for the picture at `path`.
    void (*prepare)(const std::string& path);
    bool written;
    // A write limit (bytes) while the picture is written, as a full disk; 0 for none.
    rlim_t fileSizeLimit = 0;
};

void PrintTo(const PictureFault& fault, std::ostream* output) { *output << fault.name; }

class PictureFaultTest : public HeadlessCanvasTest, public testing::WithParamInterface<PictureFault> {};

// Reported written exactly when the file holds the whole picture; otherwise the earlier picture
// stays and no partial file is left.
TEST_P(PictureFaultTest, APictureIsReportedWrittenExactlyWhenItLiesWholeOnDisk) {
    const PictureFault& fault = GetParam();
    const std::string path = folder.file("GalleryImageName.png");
    const std::string earlier = "an earlier picture";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // obstacle is prepared.
    std::ofstream(path, std::ios::binary) << earlier;
    fault.prepare(path);
    canvas.draw();
    bool written = false;
    {
        // The limit lasts only for this block, so it no longer applies when the checks read files
        // and print results.
        std::optional<FileSizeLimit> limit;
        if (fault.fileSizeLimit > 0) limit.emplace(fault.fileSizeLimit);
        written = canvas.savePng(path);
    }
    EXPECT_EQ(written, fault.written);
    std::optional<std::string> bytes = FileUtils::readFile(path);
    ASSERT_TRUE(bytes);
    if (fault.written) {
        EXPECT_EQ(checkedPngSize(*bytes), (Size{960, 640}));
    } else {
        EXPECT_EQ(*bytes, earlier);
    }
    // symlink_status looks at the link itself, so a leftover link counts even if its target is
    // gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".partial")));
}

// The limit of 2000 bytes tests a failure partway only while the PNG of this 960 by 640 frame is
// larger than that.
INSTANTIATE_TEST_SUITE_P(
    HeadlessCanvas, PictureFaultTest,
    testing::Values(PictureFault{"nothingInTheWay", [](const std::string&) {}, true},
                    PictureFault{"staleLinkToAFullDeviceAtThePartialName",
                                 [](const std::string& path) {
                                     // Writing through this link would fail for lack of space, so
                                     // success requires that the stale link is replaced rather
                                     // than followed.
                                     std::filesystem::create_symlink("/dev/full", path + ".partial");
                                 },
                                 true},
                    PictureFault{"fullDiskBeforeTheFirstByte", [](const std::string&) {}, false, 1},
                    PictureFault{"fullDiskInThePicture", [](const std::string&) {}, false, 2000}),
    [](const testing::TestParamInfo<PictureFault>& info) { return std::string(info.param.name); });

TEST_F(HeadlessCanvasTest, CanvasThatCannotBeMadeFailsItsCaptures) {
    HeadlessCanvas empty(0, 640);
    EXPECT_FALSE(empty.isUsable());
    // Drawing on an unusable canvas must be harmless, and a waiting capture must still be reported
    // as failed rather than left without an answer.
    empty.draw();
    EXPECT_FALSE(empty.savePng(folder.file("screenshot.png")));
    capture("GalleryImageName.png");
    empty.completeCaptures();
    EXPECT_EQ(events, (std::vector<CaptureEvent>{{"observer", false, "GalleryImageName.png"},
                                                 {"done", false, writable() + "GalleryImageName.png"}}));
}

}  // namespace
}  // namespace engine::test
