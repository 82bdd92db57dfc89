#include "engine/render/HeadlessCanvas.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "RenderFixture.h"

namespace engine::test {
namespace {

/// What a capture's completion and the capture observer were told, in order.
struct CaptureEvent {
    std::string source;
    bool succeeded;
    std::string text;
    bool operator==(const CaptureEvent&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const CaptureEvent& event) {
    return stream << event.source << "(" << event.succeeded << ", " << event.text << ")";
}

class HeadlessCanvasTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePicture("red.png", 100, 50, red);
        writePicture("blue.png", 100, 50, blue);
        scene = runScene();
        sprite = addSprite(scene, "red.png", {480, 320});
        setCaptureObserver([this](const std::string& fileName, bool succeeded) {
            events.push_back({"observer", succeeded, fileName});
        });
    }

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
    HeadlessCanvas canvas{960, 640};
};

TEST_F(HeadlessCanvasTest, CaptureWritesTheNextFrameAtCanvasSizeAndCallsBackOnceWithThePath) {
    canvas.draw();
    capture("GalleryImageName.png");
    // The frame drawn after the request is the one captured.
    sprite->setTexture("blue.png");
    EXPECT_TRUE(events.empty());
    canvas.completeCaptures();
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
        events.clear();
        capture(name);
        EXPECT_TRUE(events.empty());
        canvas.completeCaptures();
        canvas.completeCaptures();
        EXPECT_EQ(events, (std::vector<CaptureEvent>{{"observer", false, name}, {"done", false, name}}));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("GalleryImageName.png")));
    EXPECT_TRUE(std::filesystem::is_empty(writable()));
}

TEST_F(HeadlessCanvasTest, CaptureIntoAFolderThatCannotBeWrittenFailsOnce) {
    // A folder below a plain file cannot exist, whoever runs the test.
    std::ofstream(folder.file("plain")) << "not a folder";
    fileUtils().setWritablePath(folder.file("plain") + "/writable");
    capture("GalleryImageName.png");
    canvas.completeCaptures();
    canvas.completeCaptures();
    const std::string path = writable() + "GalleryImageName.png";
    EXPECT_EQ(events, (std::vector<CaptureEvent>{{"observer", false, "GalleryImageName.png"}, {"done", false, path}}));
}

TEST_F(HeadlessCanvasTest, EveryCaptureAskedForBeforeAFrameIsCompleted) {
    capture("first.png");
    capture("second.png");
    canvas.completeCaptures();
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
    EXPECT_FALSE(canvas.savePng(folder.file("missing/screenshot.png")));
}

TEST_F(HeadlessCanvasTest, CanvasThatCannotBeMadeFailsItsCaptures) {
    HeadlessCanvas empty(0, 640);
    EXPECT_FALSE(empty.isUsable());
    empty.draw();
    EXPECT_FALSE(empty.savePng(folder.file("screenshot.png")));
    capture("GalleryImageName.png");
    empty.completeCaptures();
    EXPECT_EQ(events, (std::vector<CaptureEvent>{{"observer", false, "GalleryImageName.png"},
                                                 {"done", false, writable() + "GalleryImageName.png"}}));
}

}  // namespace
}  // namespace engine::test
