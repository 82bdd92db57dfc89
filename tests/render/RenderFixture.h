#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "../engine/TemporaryFolder.h"
#include "engine/base/Geometry.h"
#include "engine/files/FileUtils.h"
#include "engine/files/TextureCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace engine::test {

/// An RGB colour read back from a picture.
struct Pixel {
    int red = 0, green = 0, blue = 0;
};

inline std::ostream& operator<<(std::ostream& stream, const Pixel& pixel) {
    return stream << "(" << pixel.red << ", " << pixel.green << ", " << pixel.blue << ")";
}

/// Whether each channel is within `tolerance` (0-255) of the expected one.
inline bool isNear(Pixel actual, Pixel expected, int tolerance = 3) {
    return std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance &&
           std::abs(actual.blue - expected.blue) <= tolerance;
}

inline constexpr Pixel red{255, 0, 0};
inline constexpr Pixel green{0, 255, 0};
inline constexpr Pixel blue{0, 0, 255};
inline constexpr Pixel white{255, 255, 255};
inline constexpr Pixel black{0, 0, 0};

/// The colour of one pixel of a surface (from the top-left corner).
inline Pixel pixelOf(SDL_Surface* surface, int x, int y) {
    Uint32 value = 0;
    SDL_LockSurface(surface);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    Uint8 redPart = 0, greenPart = 0, bluePart = 0;
    SDL_GetRGB(value, surface->format, &redPart, &greenPart, &bluePart);
    return {redPart, greenPart, bluePart};
}

/// How many pixels of two pictures of one size differ in any channel.
inline int differingPixels(SDL_Surface* first, SDL_Surface* second) {
    int differing = 0;
    for (int y = 0; y < first->h; ++y) {
        for (int x = 0; x < first->w; ++x) {
            Pixel one = pixelOf(first, x, y), other = pixelOf(second, x, y);
            if (one.red != other.red || one.green != other.green || one.blue != other.blue) ++differing;
        }
    }
    return differing;
}

/// Frees a surface when it goes.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceFree>;

/// Every drawing test starts from a new process's state, with a data pack in a temporary folder
/// that the test fills with pictures, and no capture waiting.
class RenderTest : public testing::Test {
protected:
    static constexpr float frame = 1.0f / 30;

    void SetUp() override {
        director().reset();
        director().setAnimationInterval(frame);
        director().setDesignResolution({960, 640});
        textureCache().removeAllTextures();
        fileUtils().setRoot(folder.path().string());
        fileUtils().setWritablePath(folder.file("writable"));
        takePendingCaptures();
        setCaptureObserver(nullptr);
    }
    void TearDown() override {
        director().reset();
        textureCache().removeAllTextures();
        takePendingCaptures();
        setCaptureObserver(nullptr);
        fileUtils().setRoot(".");
        fileUtils().setWritablePath("./");
    }

    static Director& director() { return Director::instance(); }

    /// Writes a picture of one colour into the data pack (pixels).
    void writePicture(const std::string& name, int width, int height, Pixel colour) {
        SurfacePointer picture(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(picture.get(), nullptr,
                     SDL_MapRGBA(picture->format, static_cast<Uint8>(colour.red), static_cast<Uint8>(colour.green),
                                 static_cast<Uint8>(colour.blue), SDL_ALPHA_OPAQUE));
        ASSERT_EQ(IMG_SavePNG(picture.get(), folder.file(name).c_str()), 0) << IMG_GetError();
    }

    /// The red, blue and white 100 x 50 pictures most drawing tests place.
    void writePlainPictures() {
        writePicture("red.png", 100, 50, red);
        writePicture("blue.png", 100, 50, blue);
        writePicture("white.png", 100, 50, white);
    }

    /// Runs a new scene as the first scene and returns it.
    static Scene* runScene() {
        Scene* scene = Node::make<Scene>();
        director().runWithScene(scene);
        return scene;
    }

    /// A plain node added to `parent`.
    static Node* addNode(Node* parent, int zOrder = 0) {
        Node* node = Node::make();
        parent->addChild(node, zOrder);
        return node;
    }

    /// A sprite of a picture of the data pack, added to `parent` at `position`.
    static Sprite* addSprite(Node* parent, const std::string& file, Vec2 position, int zOrder = 0) {
        Sprite* sprite = Sprite::make(file);
        sprite->setPosition(position);
        parent->addChild(sprite, zOrder);
        return sprite;
    }

    TemporaryFolder folder;
};

}  // namespace engine::test
