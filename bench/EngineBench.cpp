// Cost of the engine's per-frame and per-touch paths.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocationCounter.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace {

using namespace engine;

constexpr float frameSeconds = 1.0f / 30;
constexpr int touchId = 1;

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
BENCHMARK(frameWithEasedSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// A scene of `count` nodes, each with a touch listener, in two levels with mixed z-orders. One
/// listener in the middle of the order claims touches; the others decline.
struct TouchScene {
    explicit TouchScene(int count) {
        Scene* scene = startScene();
        EventDispatcher& dispatcher = Director::instance().eventDispatcher();
        for (int index = 0; index < count; ++index) {
            Node* node = Node::make();
            node->setContentSize({40, 40});
            Node* parent = index % 2 || scene->children().empty() ? scene : scene->children().back();
            parent->addChild(node, index % 5);
            auto listener = TouchListener::make();
            bool claims = index == count / 2;
            listener->onTouchBegan = [this, claims](Touch&) {
                ++handlerCalls;
                return claims;
            };
            listener->onTouchMoved = [this](Touch&) { ++handlerCalls; };
            dispatcher.addListener(listener, node);
            nodes.push_back(node);
        }
    }
    ~TouchScene() { Director::instance().reset(); }

    std::vector<Node*> nodes;
    long handlerCalls = 0;
};

/// Over a scene of `state.range(0)` listeners: `prepare` once, then `event` once an iteration;
/// reports the heap allocations per event.
template <typename Prepare, typename Event>
void measureTouchEvents(benchmark::State& state, Prepare prepare, Event event) {
    TouchScene touchScene(static_cast<int>(state.range(0)));
    prepare(touchScene);
    long before = allocationsSoFar();
    for (auto _ : state) event(touchScene);
    state.counters["allocations_per_event"] =
        static_cast<double>(allocationsSoFar() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(touchScene.handlerCalls);
}

void touch(TouchPhase phase, Vec2 location) { Director::instance().handleTouch(phase, touchId, location); }

/// A claimed touch's move: it goes to its claimant only, whatever the number of listeners.
void touchMoveThroughNodes(benchmark::State& state) {
    float x = 100;
    measureTouchEvents(
        state,
        [](TouchScene&) {
            touch(TouchPhase::began, {100, 100});
            touch(TouchPhase::moved, {101, 100});  // warms the dispatcher's buffers
        },
        [&x](TouchScene&) {
            x = x > 900 ? 100 : x + 1;
            touch(TouchPhase::moved, {x, 100});
        });
}
BENCHMARK(touchMoveThroughNodes)->Arg(50)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMicrosecond);

/// A new touch asks every listener in priority order, from the kept order.
void touchBeganThroughNodes(benchmark::State& state) {
    measureTouchEvents(
        state, [](TouchScene&) { touch(TouchPhase::began, {100, 100}); },  // builds the kept order
        [](TouchScene&) { touch(TouchPhase::began, {100, 100}); });
}
BENCHMARK(touchBeganThroughNodes)->Arg(50)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMicrosecond);

/// The baseline of the two above: a new touch right after the tree changed, so that the order is
/// collected, numbered and sorted again, as every touch event did before the order was kept.
void touchBeganAfterTreeChange(benchmark::State& state) {
    int zOrder = 0;
    measureTouchEvents(
        state, [](TouchScene&) {},
        [&zOrder](TouchScene& touchScene) {
            touchScene.nodes.front()->setLocalZOrder(++zOrder % 5);
            touch(TouchPhase::began, {100, 100});
        });
}
BENCHMARK(touchBeganAfterTreeChange)->Arg(50)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMicrosecond);

/// Tearing down a scene of `state.range(0)` nodes with a touch listener each: every node's
/// listeners are removed as it goes.
void tearDownListenedScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto touchScene = std::make_unique<TouchScene>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        touchScene.reset();
    }
}
BENCHMARK(tearDownListenedScene)->Arg(800)->Arg(12800)->Unit(benchmark::kMillisecond);

/// Adding `state.range(0)` children one by one, reading the children after each, as a layout
/// loader that looks its nodes up while it builds does.
void addChildrenReadingEach(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Node* parent = Node::make();
        for (int index = 0; index < count; ++index) {
            parent->addChild(Node::make(), index % 3);
            benchmark::DoNotOptimize(parent->children().size());
        }
        autoreleasePool().drain();
    }
}
BENCHMARK(addChildrenReadingEach)->Arg(3200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
