// A screen whose drawing device is lost (a browser taking its WebGL context away) gets a new SDL
// renderer: every picture made on the old one is gone, and the scene must draw as before on the new one.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/nodes/LoadingBar.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"

namespace engine::test {
namespace {

/// A software renderer over a surface of its own, which can be destroyed and made again.
struct SoftwareScreen {
    SoftwareScreen(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface.get())) {}
    ~SoftwareScreen() {
        if (renderer) SDL_DestroyRenderer(renderer);
    }
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    /// The pixels drawn so far, in a surface of their own.
    SurfacePointer copy() const {
        SDL_RenderFlush(renderer);
        return SurfacePointer(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }

    SurfacePointer surface;
    SDL_Renderer* renderer;
};

class RendererReplacementTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePlainPictures();
        writePicture("floor.png", 960, 640, {40, 60, 80});
        scene = runScene();
        buildSceneOfEveryKindOfPicture();
    }

    /// A picture of each way the renderer draws one: plain, stretched (squeezed), faded, tinted,
    /// turned, mirrored, a texture rectangle, a loading bar, particles as dots and as pictures.
    void buildSceneOfEveryKindOfPicture() {
        Node* squeezed = addNode(scene);
        squeezed->setAnchorPoint({0, 0});
        squeezed->setScaleY(0.84f);
        Sprite* floor = addSprite(squeezed, "floor.png", {0, 0});
        floor->setAnchorPoint({0, 0});
        addSprite(squeezed, "red.png", {120, 500});
        addSprite(squeezed, "blue.png", {300, 500})->setScale(1.6f);
        addSprite(squeezed, "white.png", {500, 500})->setOpacity(120);
        addSprite(squeezed, "white.png", {700, 500})->setColour({200, 150, 100});
        addSprite(scene, "red.png", {120, 250})->setRotation(30);
        addSprite(scene, "blue.png", {300, 250})->setScaleX(-1);
        Sprite* part = addSprite(scene, "white.png", {500, 250});
        part->setTextureRect({10, 10, 40, 20});
        auto* bar = LoadingBar::make("red.png");
        bar->setPosition({700, 250});
        bar->setPercent(40);
        scene->addChild(bar);
        addParticles({200, 100}, "");
        addParticles({500, 100}, "blue.png");
    }

    void addParticles(Vec2 position, const std::string& picture) {
        ParticleSettings settings;
        settings.emissionRate = 100;
        settings.maximumParticles = 1;
        settings.life = 10;
        settings.speed = 0;
        settings.angleVariance = 0;
        settings.startSize = settings.endSize = 60;
        settings.startColour = settings.endColour = {0, 255, 0};
        settings.startOpacity = settings.endOpacity = 255;
        settings.texture = picture;
        ParticleSystem* system = Node::make<ParticleSystem>();
        system->setSettings(settings);
        system->setPosition(position);
        scene->addChild(system);
        system->resetSystem();
        system->advance(frame);
    }

    /// The scene drawn twice on `screen` (the second time from kept stretches), as drawn.
    static SurfacePointer drawnTwice(SceneRenderer& sceneRenderer, SoftwareScreen& screen) {
        sceneRenderer.draw();
        sceneRenderer.draw();
        return screen.copy();
    }

    Scene* scene = nullptr;
};

TEST_F(RendererReplacementTest, EveryPictureDrawsAgainOnANewRenderer) {
    for (bool turnsItself : {false, true}) {
        SCOPED_TRACE(turnsItself ? "turned pictures drawn into the canvas" : "turned pictures drawn by SDL");
        std::optional<SoftwareScreen> screen(std::in_place, 960, 640);
        SceneRenderer sceneRenderer(screen->renderer, turnsItself ? screen->surface.get() : nullptr);
        SurfacePointer before = drawnTwice(sceneRenderer, *screen);
        ASSERT_TRUE(isNear(pixelOf(before.get(), 120, 640 - static_cast<int>(500 * 0.84f)), red));

        // The old renderer and every picture on it are destroyed; its pixels go with it.
        sceneRenderer.releaseRenderer();
        screen.reset();
        screen.emplace(960, 640);
        sceneRenderer.useRenderer(screen->renderer, turnsItself ? screen->surface.get() : nullptr);
        SurfacePointer after = drawnTwice(sceneRenderer, *screen);
        EXPECT_EQ(differingPixels(before.get(), after.get()), 0);
    }
}

TEST_F(RendererReplacementTest, PicturesComeBackFromMemoryWithoutTheirFiles) {
    std::optional<SoftwareScreen> screen(std::in_place, 480, 320);
    SceneRenderer sceneRenderer(screen->renderer);
    SurfacePointer before = drawnTwice(sceneRenderer, *screen);
    sceneRenderer.releaseRenderer();
    screen.reset();
    // A pack that cannot be read at that moment (a download evicted, a storage error).
    for (const char* name : {"red.png", "blue.png", "white.png", "floor.png"}) std::filesystem::remove(folder.file(name));
    screen.emplace(480, 320);
    sceneRenderer.useRenderer(screen->renderer);
    SurfacePointer after = drawnTwice(sceneRenderer, *screen);
    EXPECT_EQ(differingPixels(before.get(), after.get()), 0);
}

TEST_F(RendererReplacementTest, WithoutARendererNothingIsDrawnAndCapturesWaitForTheNewOne) {
    std::optional<SoftwareScreen> screen(std::in_place, 480, 320);
    SceneRenderer sceneRenderer(screen->renderer);
    sceneRenderer.releaseRenderer();
    screen.reset();

    std::vector<bool> finished;
    captureScreen([&](bool succeeded, const std::string&) { finished.push_back(succeeded); }, "capture.png");
    sceneRenderer.draw();
    sceneRenderer.completePendingCaptures();
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(hasPendingCaptures());
    EXPECT_FALSE(sceneRenderer.savePng(fileUtils().writablePath() + "screenshot.png"));

    screen.emplace(480, 320);
    sceneRenderer.useRenderer(screen->renderer);
    sceneRenderer.completePendingCaptures();
    ASSERT_EQ(finished, std::vector<bool>{true});
    SurfacePointer captured(IMG_Load((fileUtils().writablePath() + "capture.png").c_str()));
    ASSERT_TRUE(captured);
    EXPECT_EQ(differingPixels(captured.get(), screen->copy().get()), 0);
}

}  // namespace
}  // namespace engine::test
