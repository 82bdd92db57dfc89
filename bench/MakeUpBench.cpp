// Cost of rubbing a colour in the make-up: the touch-move path of a held tool, in the launched game.
#include <benchmark/benchmark.h>

#include "activities/GamePlaySceneMakeUp.h"
#include "bench/AllocationCounter.h"
#include "bench/LaunchedGame.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"

namespace {

using MakeUp = GamePlaySceneMakeUp;

constexpr double secondsPastIntro = 1.5;
// Below the opacity at which a colour completes, so that no move of the session completes one.
constexpr int refillAboveOpacity = 200;

engine::Vec2 centreOf(const engine::Node* node) {
    return node->parent()->convertToWorldSpace(node->boundingBox().centre());
}

// Holds the lipstick over the face and rubs; the counter is set back before a move could complete
// the colour, since a completion plays sounds and starts a move, which may allocate.
void rubbingOnMakeUp(benchmark::State& state) {
    if (!bench::LaunchedGame::show("GamePlaySceneMakeUp", secondsPastIntro)) {
        state.SkipWithError("the make-up cannot be built");
        return;
    }
    engine::Director& director = engine::Director::instance();
    auto* makeUp = static_cast<MakeUp*>(director.runningScene()->children().front());
    director.handleTouch(engine::TouchPhase::began, 1, centreOf(makeUp->panel.groupButtons[MakeUp::lipstick]));
    director.handleTouch(engine::TouchPhase::ended, 1, centreOf(makeUp->panel.groupButtons[MakeUp::lipstick]));
    director.stepFrame();
    engine::Vec2 item = centreOf(makeUp->panel.thumbnail(MakeUp::lipstick, 0, 0));
    director.handleTouch(engine::TouchPhase::began, 1, item);
    director.handleTouch(engine::TouchPhase::ended, 1, item);
    for (int frame = 0; frame < 20; ++frame) director.stepFrame();
    director.handleTouch(engine::TouchPhase::began, 1, centreOf(makeUp->tools[MakeUp::lipstick]));
    engine::Vec2 face = centreOf(makeUp->rect);
    director.handleTouch(engine::TouchPhase::moved, 1, face);  // warm the dispatcher's buffers

    long before = allocationsSoFar();
    long refills = 0;
    float side = 3;
    for (auto _ : state) {
        side = -side;
        director.handleTouch(engine::TouchPhase::moved, 1, {face.x + side, face.y});
        if (makeUp->rect->opacity() <= refillAboveOpacity) continue;
        makeUp->rect->setOpacity(0);
        ++refills;
    }
    state.counters["allocations_per_move"] =
        static_cast<double>(allocationsSoFar() - before) / static_cast<double>(state.iterations());
    // Every move of the session must have rubbed: the lipstick stays held and the counter rose.
    bool rubbed = refills > 0 || makeUp->rect->opacity() > 0;
    if (!makeUp->toolHeld[MakeUp::lipstick] || !rubbed) state.SkipWithError("nothing was rubbed");
    director.handleTouch(engine::TouchPhase::ended, 1, face);
}
BENCHMARK(rubbingOnMakeUp)->Unit(benchmark::kMicrosecond);

}  // namespace
