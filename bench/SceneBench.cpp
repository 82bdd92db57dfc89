// Cost of a scene change to every screen and of drawing the busiest scene, over the data pack.
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "bench/LaunchedGame.h"
#include "engine/files/PackPictures.h"
#include "engine/files/TextureCache.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/RendererTextures.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "screens/ScreenDirectory.h"

namespace {

using namespace engine;
using bench::LaunchedGame;
using bench::screenHeight;
using bench::screenWidth;

// The scene that costs the most to draw: the Stage's show, dressed, with its falling stars, 4 s
// into the first dance. The taps that lead there, as tests/sessions/stage.script plays them.
constexpr const char* busiestScene = "GamePlaySceneStage";
constexpr double secondsBeforeTheFirstTap = 3.5;

/// A tap on a node's centre (by a path of names) or, without a node, on a point; then a wait.
struct TapIntoTheShow {
    const char* node;
    Vec2 point;
    double secondsAfter;
};
const TapIntoTheShow tapsIntoTheShow[] = {
    {"stageBtn/btn_0", {}, 0.6}, {nullptr, {268, 93}, 0.6},   {"stageBtn/btn_1", {}, 0.6},
    {nullptr, {356, 93}, 0.6},   {"stageBtn/btn_2", {}, 0.6}, {nullptr, {444, 93}, 0.6},
    {"stageBtn/btn_3", {}, 0.4}, {"stageBtn/tickBtn", {}, 1.2}, {"danceBtn/btn_0", {}, 0},
    {"danceBtn/btn_1", {}, 0},   {"danceBtn/btn_2", {}, 0},     {"danceBtn/btn_0", {}, 0},
    {"danceBtn/opt_1", {}, 0.4}, {"danceBtn/btn_1", {}, 0},     {"danceBtn/btn_3", {}, 0.4},
    {"danceBtn/tickBtn", {}, 4},
};

/// The node at the end of a path of names, each searched below the one before; null if any is missing.
Node* nodeAt(const Node& root, const std::string& path) {
    const Node* below = &root;
    Node* found = nullptr;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        found = below->findDescendant(name);
        if (!found || slash == std::string::npos) return found;
        below = found;
        start = slash + 1;
    }
    return found;
}

void runSeconds(double seconds) {
    Director& director = Director::instance();
    int frames = static_cast<int>(seconds / director.animationInterval() + 0.5);
    for (int frame = 0; frame < frames; ++frame) director.stepFrame();
}

/// Makes the busiest scene run and plays it to the moment that is drawn; false when a screen or a
/// node on the way is missing.
bool showBusiestMoment() {
    if (!LaunchedGame::show(busiestScene, secondsBeforeTheFirstTap)) return false;
    Director& director = Director::instance();
    for (const TapIntoTheShow& tap : tapsIntoTheShow) {
        Vec2 point = tap.point;
        if (tap.node) {
            Node* node = nodeAt(*director.runningScene(), tap.node);
            if (!node) return false;
            point = node->parent()->convertToWorldSpace(node->boundingBox().centre());
        }
        director.handleTouch(TouchPhase::began, 1, point);
        director.stepFrame();
        director.handleTouch(TouchPhase::ended, 1, point);
        runSeconds(tap.secondsAfter);
    }
    return true;
}

int countNodes(const Node& node) {
    int count = 1;
    for (const Node* child : node.children()) count += countNodes(*child);
    return count;
}

/// A scene change to a screen: its scene built (layout, pictures, timelines), entered, and its first
/// frame run; the scene it replaces exits and is destroyed. Each is the process's first visit of the
/// screen's pictures: trusted by the build's record of them, not yet by a check made before.
void buildScene(benchmark::State& state, const std::string& screenClass) {
    if (!LaunchedGame::show(screenClass, 0)) {
        state.SkipWithError("the screen cannot be built");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        PackPictures::forgetCheckedVersions();
        state.ResumeTiming();
        LaunchedGame::show(screenClass, 0);
    }
    state.counters["nodes"] = countNodes(*Director::instance().runningScene());
}

/// One picture copied to one rectangle of the frame (pixels).
struct Copy {
    SDL_Texture* picture = nullptr;
    SDL_Rect source{};
    bool wholePicture = false;
    SDL_FRect destination{};
    /// The picture's own rectangle before its turn, and the turn (degrees, clockwise).
    SDL_FRect unturned{};
    double degrees = 0;
    /// Whether every pixel of the picture is opaque.
    bool opaque = false;
};

/// The renderer draws an opaque upright picture at full opacity without blending: so do the copies.
void setBlending(const Copy& copy, bool upright) {
    SDL_SetTextureBlendMode(copy.picture, copy.opaque && upright ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

/// A design-space rectangle in the frame's pixels (y down), at exact fit.
SDL_FRect toPixels(const Rect& box) {
    Size design = Director::instance().designSize();
    float scaleX = screenWidth / design.width;
    float scaleY = screenHeight / design.height;
    return {box.minX() * scaleX, screenHeight - box.maxY() * scaleY, box.size.width * scaleX, box.size.height * scaleY};
}

/// A picture's rectangle scaled but not turned, about the centre it is drawn at (pixels).
SDL_FRect unturnedPixels(const AffineTransform& toWorld, Size size) {
    Vec2 centre = toWorld.apply({size.width / 2, size.height / 2});
    float width = std::hypot(toWorld.a, toWorld.b) * size.width;
    float height = std::hypot(toWorld.c, toWorld.d) * size.height;
    return toPixels({centre.x - width / 2, centre.y - height / 2, width, height});
}

/// The pictures of the drawn scene and the rectangles they cover, in drawing order.
std::vector<Copy> copiesOfDrawnScene(RendererTextures& textures) {
    std::vector<Copy> copies;
    Scene* scene = Director::instance().drawnScene();
    if (!scene) return copies;
    for (const Node* node : nodesInDrawingOrder(*scene)) {
        // The renderer leaves out what cannot be seen; so does the baseline.
        if (node->displayedOpacity() == 0) continue;
        if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
            Rect rectangle = sprite->textureRect();
            SDL_Texture* picture = rectangle.isEmpty() ? nullptr : textures.textureFor(sprite->texture());
            if (!picture) continue;
            SDL_Rect source{static_cast<int>(rectangle.minX()), static_cast<int>(rectangle.minY()),
                            static_cast<int>(rectangle.size.width), static_cast<int>(rectangle.size.height)};
            AffineTransform toWorld = sprite->nodeToWorldTransform();
            Rect box = toWorld.applyToRect({0, 0, rectangle.size.width, rectangle.size.height});
            if (box.isEmpty()) continue;
            copies.push_back({picture, source, false, toPixels(box), unturnedPixels(toWorld, rectangle.size),
                              -std::atan2(toWorld.b, toWorld.a) * 180 / std::numbers::pi});
        } else if (const auto* system = dynamic_cast<const ParticleSystem*>(node)) {
            SDL_Texture* picture = system->texture() ? textures.textureFor(system->texture()) : textures.dot();
            if (!picture) continue;
            AffineTransform toWorld = system->nodeToWorldTransform();
            for (const Particle& particle : system->particles()) {
                if (particle.opacity == 0 || particle.size <= 0) continue;
                Rect quad{particle.position.x - particle.size / 2, particle.position.y - particle.size / 2, particle.size,
                          particle.size};
                SDL_FRect destination = toPixels(toWorld.applyToRect(quad));
                copies.push_back({picture, {}, true, destination, destination, 0});
            }
        }
    }
    return copies;
}

/// A software renderer on a frame of the screen's size, as the headless canvas draws with.
struct SoftwareFrame {
    SoftwareFrame()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SoftwareFrame() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

/// One 960 x 640 frame of the busiest scene through the software renderer.
void drawBusiestScene(benchmark::State& state) {
    if (!showBusiestMoment()) {
        state.SkipWithError("the busiest scene cannot be built");
        return;
    }
    HeadlessCanvas canvas(screenWidth, screenHeight);
    canvas.draw();  // decodes the pictures
    for (auto _ : state) canvas.draw();
    state.SetLabel(busiestScene);
}

/// The hub, shown for long enough that its entrance has played.
constexpr const char* hubScene = "GamePlaySceneSelection";
constexpr double secondsIntoTheHub = 3;
/// The vertical scale of a scene squeezed above a phone's banner (a 100-pixel banner on 640).
constexpr float bannerSqueeze = 0.84f;

/// One 960 x 640 frame of the hub through the software renderer, its screen scaled vertically by
/// `squeeze` from the bottom as the banner squeezes it.
void drawHub(benchmark::State& state, float squeeze) {
    if (!LaunchedGame::show(hubScene, secondsIntoTheHub)) {
        state.SkipWithError("the hub cannot be built");
        return;
    }
    for (Node* screen : Director::instance().runningScene()->children()) {
        screen->setAnchorPoint({0, 0});
        screen->setScaleY(squeeze);
    }
    HeadlessCanvas canvas(screenWidth, screenHeight);
    canvas.draw();  // decodes the pictures
    for (auto _ : state) canvas.draw();
    state.SetLabel(hubScene);
}

/// Copies the busiest scene's pictures into a software frame as `copyOne` says, once an iteration.
template <typename CopyOne>
void copyBusiestScene(benchmark::State& state, CopyOne copyOne) {
    if (!showBusiestMoment()) {
        state.SkipWithError("the busiest scene cannot be built");
        return;
    }
    SoftwareFrame frame;
    RendererTextures textures(frame.renderer);
    std::vector<Copy> copies = copiesOfDrawnScene(textures);
    for (Copy& copy : copies) copy.opaque = textures.isOpaque(copy.picture);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(frame.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(frame.renderer);
        for (const Copy& copy : copies) copyOne(frame.renderer, copy);
    }
    state.counters["pictures"] = static_cast<double>(copies.size());
    state.SetLabel(busiestScene);
}

/// The baseline of drawBusiestScene: the same pictures copied to the same rectangles of the same
/// kind of frame, with no tree to walk, no transforms, turns or tints.
void drawBaselineCopy(benchmark::State& state) {
    copyBusiestScene(state, [](SDL_Renderer* renderer, const Copy& copy) {
        setBlending(copy, true);
        SDL_RenderCopyF(renderer, copy.picture, copy.wholePicture ? nullptr : &copy.source, &copy.destination);
    });
}

/// The same copies with each picture turned as it is drawn: what the software renderer's turned
/// copies cost on their own.
void drawBaselineTurnedCopy(benchmark::State& state) {
    copyBusiestScene(state, [](SDL_Renderer* renderer, const Copy& copy) {
        setBlending(copy, copy.degrees == 0);
        SDL_RenderCopyExF(renderer, copy.picture, copy.wholePicture ? nullptr : &copy.source, &copy.unturned,
                          copy.degrees, nullptr, SDL_FLIP_NONE);
    });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::LaunchedGame game;
    if (!game.launched()) {
        std::fprintf(stderr, "kestrova_scene_bench: the game's launch failed\n");
        return 1;
    }
    // Every registered screen class, so that a new screen is measured as soon as it is registered.
    for (const std::string& screenClass : screenDirectory().names()) {
        benchmark::RegisterBenchmark(("buildScene/" + screenClass).c_str(), buildScene, screenClass)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("drawBusiestScene", drawBusiestScene)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("drawHub", drawHub, 1.0f)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("drawSqueezedHub", drawHub, bannerSqueeze)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("drawBaselineCopy", drawBaselineCopy)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("drawBaselineTurnedCopy", drawBaselineTurnedCopy)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
