/*
 * Checks how a sprite gets its picture, the rectangle it shows and its content size, with one
 * pixel counting as one point. The rectangle is cut to the picture and its size becomes the
 * content size, so a sprite without a picture is empty. The picture itself is shared with the
 * texture cache.
 */
#include "engine/nodes/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NodesFixture.h"

namespace {

using namespace engine;

/// Sprites of a 64 x 32 picture "home.png" in the pack.
class SpriteTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        writePicture("home.png", 64, 32);
    }
};

TEST_F(SpriteTest, WholePictureGivesItsPixelSizeInPointsAnchoredAtTheCentre) {
    Sprite* sprite = Sprite::make("home.png");
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->contentSize(), Size(64, 32));
    EXPECT_EQ(sprite->textureRect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(sprite->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->file(), "home.png");
    sprite->setPosition(100, 100);
    // The anchor is the centre, so the box starts at 100 - 32 = 68 and 100 - 16 = 84.
    EXPECT_EQ(sprite->boundingBox(), Rect(68, 84, 64, 32));
}

TEST_F(SpriteTest, TextureRectangleSetsTheContentSizeAndIsCutToThePicture) {
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Rect asked;
        Rect shown;
    };
    // Each edge is cut by itself. From (50, 20) there are 64 - 50 = 14 and 32 - 20 = 12 left; a
    // start at -10 with width 20 keeps 0..10. A rectangle wholly outside ends up empty at the far
    // corner, a negative width becomes 0, and a NaN start empties that axis alone.
    const Case cases[] = {
        {{10, 5, 20, 8}, {10, 5, 20, 8}},
        {{0, 0, 64, 32}, {0, 0, 64, 32}},
        {{50, 20, 40, 40}, {50, 20, 14, 12}},
        {{-10, -4, 20, 10}, {0, 0, 10, 6}},
        {{70, 40, 5, 5}, {64, 32, 0, 0}},
        {{10, 10, -5, 4}, {10, 10, 0, 4}},
        {{notANumber, 0, 10, 10}, {0, 0, 0, 10}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << testCase.asked.origin.x << "," << testCase.asked.origin.y << " "
                                        << testCase.asked.size.width << "x" << testCase.asked.size.height);
        Sprite* sprite = Sprite::make("home.png", testCase.asked);
        EXPECT_EQ(sprite->textureRect(), testCase.shown);
        EXPECT_EQ(sprite->contentSize(), testCase.shown.size);
    }
}

TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteLoggedOnce) {
    Sprite* first = Sprite::make("sprite-test-missing.png");
    Sprite* second = Sprite::make("sprite-test-missing.png", {0, 0, 10, 10});
    for (Sprite* sprite : {first, second}) {
        EXPECT_EQ(sprite->texture(), nullptr);
        EXPECT_EQ(sprite->contentSize(), Size(0, 0));
        EXPECT_TRUE(sprite->boundingBox().isEmpty());
    }
    // Two sprites asked for the missing picture, the second with a rectangle, yet one line is
    // logged.
    EXPECT_EQ(logLinesWith("sprite-test-missing.png"), 1);
}

TEST_F(SpriteTest, AbsolutePathInTheWritableFolderIsShown) {
    std::string previousWritable = fileUtils().writablePath();
    fileUtils().setWritablePath((pack.path() / "writable").string());
    // Built from the path read back after setting it, so the separator at its end is the one
    // fileUtils supplies.
    std::string capture = fileUtils().writablePath() + "GalleryImageName.png";
    writePicture("writable/GalleryImageName.png", 960, 640);
    Sprite* sprite = Sprite::make(capture);
    EXPECT_EQ(sprite->contentSize(), Size(960, 640));
    EXPECT_EQ(sprite->file(), capture);
    // The fixture's TearDown resets the root and the search paths but not this path, which would
    // otherwise leak into later tests.
    fileUtils().setWritablePath(previousWritable);
}

TEST_F(SpriteTest, NewPictureReplacesTheRectangleAndTheSize) {
    writePicture("scenes/tissue.png", 40, 50);
    Sprite* sprite = Sprite::make("home.png", {0, 0, 10, 10});
    sprite->setTexture("scenes/tissue.png");
    EXPECT_EQ(sprite->textureRect(), Rect(0, 0, 40, 50));
    EXPECT_EQ(sprite->contentSize(), Size(40, 50));
    // The typed empty pointer selects the overload taking a texture. It clears the size and the
    // file name together.
    sprite->setTexture(std::shared_ptr<Texture>());
    EXPECT_EQ(sprite->contentSize(), Size(0, 0));
    EXPECT_EQ(sprite->file(), "");
}

TEST_F(SpriteTest, SpriteKeepsItsPictureWhenTheCacheDropsIt) {
    Sprite* sprite = Sprite::make("home.png");
    // Emptying the cache gives up the cache's share of the texture; the sprite holds its own.
    textureCache().removeAllTextures();
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->texture()->size, Size(64, 32));
}

}  // namespace
