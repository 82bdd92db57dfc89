// Cost of the engine's per-frame and per-touch paths.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counts heap allocations so that the touch benchmark can report them.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace engine;

constexpr float frameSeconds = 1.0f / 30;

Scene* startScene() {
    Director& director = Director::instance();
    director.reset();
    director.setAnimationInterval(frameSeconds);
    Scene* scene = Node::make<Scene>();
    director.runWithScene(scene);
    return scene;
}

void frameWithEasedSprites(benchmark::State& state) {
    Scene* scene = startScene();
    const int count = static_cast<int>(state.range(0));
    for (int index = 0; index < count; ++index) {
        Node* sprite = Node::make();
        sprite->setContentSize({64, 64});
        sprite->setPosition(static_cast<float>(index % 960), static_cast<float>(index % 640));
        scene->addChild(sprite, index % 7);
        sprite->runAction(RepeatForever::make(easeCubicInOut(Sequence::make(
            MoveBy::make(0.5f, {20, 10}), ScaleTo::make(0.4f, 1.2f), MoveBy::make(0.5f, {-20, -10}),
            ScaleTo::make(0.4f, 1.0f)))));
    }
    Director& director = Director::instance();
    for (auto _ : state) director.stepFrame();
    director.reset();
}
BENCHMARK(frameWithEasedSprites)->Arg(1000)->Unit(benchmark::kMillisecond);

void touchMoveThroughNodes(benchmark::State& state) {
    Scene* scene = startScene();
    const int count = static_cast<int>(state.range(0));
    EventDispatcher& dispatcher = Director::instance().eventDispatcher();
    int moves = 0;
    for (int index = 0; index < count; ++index) {
        Node* node = Node::make();
        node->setContentSize({40, 40});
        (index % 2 ? scene : scene->children().empty() ? scene : scene->children().back())->addChild(node, index % 5);
        auto listener = TouchListener::make();
        bool claims = index == count / 2;
        listener->onTouchBegan = [claims](Touch&) { return claims; };
        listener->onTouchMoved = [&moves](Touch&) { ++moves; };
        dispatcher.addListener(listener, node);
    }
    Director& director = Director::instance();
    director.handleTouch(TouchPhase::began, 1, {100, 100});
    director.handleTouch(TouchPhase::moved, 1, {101, 100});  // warm the dispatcher's buffers
    long before = allocations.load();
    float x = 100;
    for (auto _ : state) {
        x = x > 900 ? 100 : x + 1;
        director.handleTouch(TouchPhase::moved, 1, {x, 100});
    }
    state.counters["allocations_per_dispatch"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(moves);
    director.reset();
}
BENCHMARK(touchMoveThroughNodes)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
