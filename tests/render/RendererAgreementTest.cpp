// The same scene drawn by every renderer the game draws on looks the same: the pictures the scene
// renderer draws into a software canvas itself (the simulator, the screenshots), SDL's software
// renderer left to draw by itself (a desktop without graphics), and SDL's OpenGL and OpenGL ES 2
// renderers (the desktop's window, the browser's WebGL). OpenGL is had without a display through
// SDL's offscreen video driver over Mesa's EGL; where that cannot be opened those cases are skipped.
// Turned pictures under an uneven scale - the banner's squeeze, exact fit on a screen of another
// shape - are the case that tells the renderers apart.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "RenderFixture.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/SceneRenderer.h"

namespace engine::test {
namespace {

/// The squeeze a 100-pixel banner gives a 640-pixel-high screen, from its bottom.
constexpr float bannerSqueeze = 0.84f;

/// How far apart two renderers' frames may be (`meanDifference`, 0-255): their filtering and
/// rasterising rules part them by under a level. A picture drawn out of shape gives 4 to 10.
constexpr double agreement = 1.5;

/// A renderer and the scene renderer drawing onto it; `draw` gives a copy of the frame, ARGB8888.
class Drawer {
public:
    virtual ~Drawer() = default;
    virtual SurfacePointer draw() = 0;
};

/// SDL's software renderer over a surface; the scene renderer draws turned pictures into the surface
/// itself when `drawsIntoCanvas`.
class SoftwareDrawer : public Drawer {
public:
    SoftwareDrawer(int width, int height, bool drawsIntoCanvas)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
          sceneRenderer_(std::in_place, renderer_, drawsIntoCanvas ? surface_.get() : nullptr) {}
    ~SoftwareDrawer() override {
        sceneRenderer_.reset();
        SDL_DestroyRenderer(renderer_);
    }

    SurfacePointer draw() override {
        sceneRenderer_->draw();
        SDL_RenderFlush(renderer_);
        return SurfacePointer(SDL_DuplicateSurface(surface_.get()));
    }

private:
    SurfacePointer surface_;
    SDL_Renderer* renderer_;
    std::optional<SceneRenderer> sceneRenderer_;
};

/// A hidden window of the offscreen video driver with SDL's renderer of that name ("opengl",
/// "opengles2"); not usable where the driver or the renderer cannot be had.
class WindowDrawer : public Drawer {
public:
    WindowDrawer(int width, int height, const std::string& rendererName) {
        if (const char* only = SDL_getenv("SDL_RENDER_DRIVER"); only && rendererName != only) {
            problem_ = std::string("only the ") + only + " renderer is asked for (SDL_RENDER_DRIVER)";
            return;
        }
        if (!SDL_GetCurrentVideoDriver() && SDL_VideoInit("offscreen") != 0) {
            problem_ = std::string("no offscreen video: ") + SDL_GetError();
            return;
        }
        if (SDL_GetCurrentVideoDriver() != std::string("offscreen")) {
            problem_ = std::string("video runs on ") + SDL_GetCurrentVideoDriver();
            return;
        }
        window_ = SDL_CreateWindow("renderer agreement", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            problem_ = std::string("no OpenGL window: ") + SDL_GetError();
            return;
        }
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, rendererName.c_str());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_RendererInfo info{};
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || rendererName != info.name) {
            problem_ = "no " + rendererName + " renderer: " + SDL_GetError();
            return;
        }
        sceneRenderer_.emplace(renderer_);
    }
    ~WindowDrawer() override {
        sceneRenderer_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    /// Why this renderer cannot be had; empty when it can.
    const std::string& problem() const { return problem_; }

    SurfacePointer draw() override {
        sceneRenderer_->draw();
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        SurfacePointer frame(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch) != 0) {
            ADD_FAILURE() << "the frame cannot be read: " << SDL_GetError();
        }
        return frame;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::optional<SceneRenderer> sceneRenderer_;
    std::string problem_;
};

/// How far a frame is from a reference of its size: the mean over the frame's pixels of the largest
/// channel difference (0-255) from the nearest reference pixel within one pixel of it. Renderers
/// place a picture's edges up to a pixel apart and filter differently; a picture drawn out of
/// shape moves its edges by many.
double meanDifference(SDL_Surface* reference, SDL_Surface* frame) {
    auto pixelAt = [](SDL_Surface* surface, int x, int y) {
        x = std::clamp(x, 0, surface->w - 1);
        y = std::clamp(y, 0, surface->h - 1);
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
    };
    auto apart = [](Uint32 one, Uint32 other) {
        int largest = 0;
        for (int shift : {16, 8, 0}) {
            largest = std::max(largest, std::abs(static_cast<int>((one >> shift) & 0xff) -
                                                 static_cast<int>((other >> shift) & 0xff)));
        }
        return largest;
    };
    double total = 0;
    for (int y = 0; y < frame->h; ++y) {
        for (int x = 0; x < frame->w; ++x) {
            const Uint32 drawn = pixelAt(frame, x, y);
            int nearest = apart(drawn, pixelAt(reference, x, y));
            for (int dy = -1; dy <= 1 && nearest > 0; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    nearest = std::min(nearest, apart(drawn, pixelAt(reference, x + dx, y + dy)));
                }
            }
            total += nearest;
        }
    }
    return total / (static_cast<double>(frame->w) * frame->h);
}

/// A renderer to compare with the software canvas.
struct RendererCase {
    const char* name;
    /// Empty for SDL's software renderer drawing by itself.
    std::string windowRenderer;
};

std::ostream& operator<<(std::ostream& stream, const RendererCase& renderer) { return stream << renderer.name; }

const RendererCase renderers[] = {
    {"SdlSoftware", ""},
    {"OpenGl", "opengl"},
    {"OpenGlEs2", "opengles2"},
};

class RendererAgreementTest : public RenderTest, public testing::WithParamInterface<RendererCase> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        fileUtils().setRoot(KESTROVA_ASSETS_DIR);
        fileUtils().clearSearchPaths();
        fileUtils().addSearchPath("scenes");
        clearLayoutCache();
        scene = runScene();
        // The screen's layer, squeezed from its bottom as the banner squeezes it.
        screen = addNode(scene);
        screen->setAnchorPoint({0, 0});
        screen->setScaleY(bannerSqueeze);
    }
    void TearDown() override {
        fileUtils().clearSearchPaths();
        RenderTest::TearDown();
    }

    /// The renderer under test onto a frame of that size; null, with the reason in `problem`, where
    /// it cannot be had.
    std::unique_ptr<Drawer> rendererUnderTest(int width, int height, std::string& problem) {
        const RendererCase& renderer = GetParam();
        if (renderer.windowRenderer.empty()) return std::make_unique<SoftwareDrawer>(width, height, false);
        auto window = std::make_unique<WindowDrawer>(width, height, renderer.windowRenderer);
        problem = window->problem();
        if (!problem.empty()) return nullptr;
        return window;
    }

    /// Draws the scene on the software canvas and on the renderer under test onto frames of that
    /// size and expects them alike; skips the test where the renderer cannot be had.
    void expectAlike(int width, int height) {
        std::string problem;
        std::unique_ptr<Drawer> tested = rendererUnderTest(width, height, problem);
        if (!tested) GTEST_SKIP() << problem;
        SoftwareDrawer canvas(width, height, true);
        SurfacePointer expected = canvas.draw();
        SurfacePointer drawn = tested->draw();
        ASSERT_EQ(drawn->w, expected->w);
        ASSERT_EQ(drawn->h, expected->h);
        EXPECT_LE(meanDifference(expected.get(), drawn.get()), agreement);
    }

    /// The level-up's panel with its wheel of rewards turned as far as `frame` of its timeline.
    void addLevelUpWheel(int frame) {
        Node* popup = loadLayout("sceneEnd_0.csb");
        ASSERT_NE(popup, nullptr);
        screen->addChild(popup);
        timeline = Timeline::make("sceneEnd_0.csb");
        timeline->runOn(popup);
        timeline->gotoFrameAndPause(frame);
        Node* panel = popup->childByName("bg");
        ASSERT_NE(panel, nullptr);
        Node* wheel = panel->childByName("circle");
        ASSERT_NE(wheel, nullptr);
        ASSERT_NE(wheel->rotation(), 0);
    }

    Scene* scene = nullptr;
    Node* screen = nullptr;
    std::shared_ptr<Timeline> timeline;
};

TEST_P(RendererAgreementTest, LevelUpWheelTurningUnderTheBannersSqueeze) {
    ASSERT_NO_FATAL_FAILURE(addLevelUpWheel(70));
    expectAlike(960, 640);
}

// Exact fit onto a landscape phone's page below its banner (844 x 290) stretches the design space
// twice as much across as down, on top of the squeeze: the wheel's turned rewards with it.
TEST_P(RendererAgreementTest, LevelUpWheelStretchedOntoAWideScreen) {
    ASSERT_NO_FATAL_FAILURE(addLevelUpWheel(200));
    expectAlike(844, 290);
}

TEST_P(RendererAgreementTest, PicturesTurnedMirroredTintedAndFadedUnderTheSqueeze) {
    struct Turned {
        float rotation;
        Vec2 scale;
        Colour3 colour;
        std::uint8_t opacity;
        Vec2 position;
    };
    const Turned pictures[] = {
        {30, {0.6f, 0.6f}, {255, 255, 255}, 255, {180, 470}},
        {-50, {-0.7f, 0.5f}, {255, 255, 255}, 255, {480, 470}},
        {75, {0.8f, 0.8f}, {200, 150, 100}, 160, {780, 470}},
        {135, {0.55f, -0.65f}, {255, 255, 255}, 90, {220, 170}},
        {20, {1.2f, 1.2f}, {255, 255, 255}, 255, {900, 60}},  // partly outside the frame
    };
    for (const Turned& turned : pictures) {
        Sprite* sprite = addSprite(screen, "reward/wheel.png", turned.position);
        sprite->setRotation(turned.rotation);
        sprite->setScale(turned.scale.x, turned.scale.y);
        sprite->setColour(turned.colour);
        sprite->setOpacity(turned.opacity);
    }
    // A part of a picture, turned: the part's own pixels and no others.
    Sprite* part = addSprite(screen, "reward/wheel.png", {560, 180});
    part->setTextureRect({40, 60, 200, 120});
    part->setRotation(-35);
    expectAlike(960, 640);
}

// A picture whose turn undoes its parent's, in a parent scaled unevenly, has level rows but slanted
// columns: no upright copy draws it. Turned a hair further it is drawn as a turned picture on every
// renderer, and must look the same at level.
TEST_P(RendererAgreementTest, PictureTurnedBackLevelInAnUnevenlyScaledParentKeepsItsSlant) {
    Node* parent = addNode(screen);
    parent->setPosition(480, 330);
    parent->setRotation(45);
    parent->setScale(2, 1);
    Sprite* picture = addSprite(parent, "reward/wheel.png", {0, 0});
    // The turn that brings the picture's rows back level through the parent's turn and scale.
    const auto levelTurn = static_cast<float>(-std::atan(2.0) * 180 / std::numbers::pi);
    picture->setRotation(levelTurn);
    const AffineTransform placed = picture->nodeToWorldTransform();
    ASSERT_NEAR(placed.b / placed.a, 0, 1e-6);
    std::string problem;
    std::unique_ptr<Drawer> tested = rendererUnderTest(960, 640, problem);
    if (!tested) GTEST_SKIP() << problem;
    SoftwareDrawer canvas(960, 640, true);
    for (Drawer* drawer : {tested.get(), static_cast<Drawer*>(&canvas)}) {
        SCOPED_TRACE(drawer == &canvas ? "on the software canvas" : GetParam().name);
        picture->setRotation(levelTurn + 0.05f);
        SurfacePointer turned = drawer->draw();
        picture->setRotation(levelTurn);
        SurfacePointer level = drawer->draw();
        EXPECT_LE(meanDifference(turned.get(), level.get()), agreement);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, RendererAgreementTest, testing::ValuesIn(renderers),
                         [](const testing::TestParamInfo<RendererCase>& info) { return info.param.name; });

}  // namespace
}  // namespace engine::test
