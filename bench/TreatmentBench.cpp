// Cost of rubbing in the treatment: the touch-move path of a held tool, in the running game scene.
#include <benchmark/benchmark.h>

#include "activities/GamePlaySceneTreatment.h"
#include "bench/AllocationCounter.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"
#include "tests/engine/TemporaryFolder.h"

namespace {

constexpr float frameSeconds = 1.0f / 30;
constexpr int introFrames = 70;
constexpr engine::Vec2 onHeroine{480, 400};
// Well above the opacity at which a wipe completes, so that no move of the session completes one.
constexpr int refillBelowOpacity = 30;

GamePlaySceneTreatment* startTreatment() {
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setAnimationInterval(frameSeconds);
    director.setFrameSizeInPixels({960, 640});
    director.setDesignResolution({960, 640});
    engine::fileUtils().setRoot(KESTROVA_ASSETS_DIR);
    for (const char* folder : {"scenes", "sounds"}) engine::fileUtils().addSearchPath(folder);
    engine::Scene* scene = GamePlaySceneTreatment::createScene();
    director.runWithScene(scene);
    for (int frame = 0; frame < introFrames; ++frame) director.stepFrame();
    return static_cast<GamePlaySceneTreatment*>(scene->children().front());
}

// Holds the tissue over the heroine and rubs; the dirt is refilled before a move could wipe it,
// since the sequences started by a finished wipe may allocate.
void rubbingOnTreatment(benchmark::State& state) {
    engine::test::TemporaryFolder writable;
    engine::fileUtils().setWritablePath(writable.path().string());
    GamePlaySceneTreatment* treatment = startTreatment();
    engine::Director& director = engine::Director::instance();
    engine::Node* tissueButton = treatment->trayButtons[GamePlaySceneTreatment::tissueTool];
    director.handleTouch(engine::TouchPhase::began, 1,
                         tissueButton->parent()->convertToWorldSpace(tissueButton->boundingBox().centre()));
    director.handleTouch(engine::TouchPhase::moved, 1, onHeroine);  // warm the dispatcher's buffers

    long before = allocationsSoFar();
    long refills = 0;
    float side = 3;
    for (auto _ : state) {
        side = -side;
        director.handleTouch(engine::TouchPhase::moved, 1, {onHeroine.x + side, onHeroine.y});
        if (treatment->dirtSprite->opacity() >= refillBelowOpacity) continue;
        treatment->dirtSprite->setOpacity(255);
        ++refills;
    }
    state.counters["allocations_per_move"] =
        static_cast<double>(allocationsSoFar() - before) / static_cast<double>(state.iterations());
    // Every move of the session must have rubbed: the tissue stays held and the dirt was refilled.
    bool rubbed = refills > 0 || treatment->dirtSprite->opacity() < 254;
    if (!treatment->toolHeld[GamePlaySceneTreatment::tissueTool] || !rubbed) state.SkipWithError("nothing was rubbed");

    director.reset();
    engine::soundEngine().reset();
    engine::closeSettingsStore();
}
BENCHMARK(rubbingOnTreatment)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
