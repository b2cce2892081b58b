// Frame step and touch dispatch of the engine core, with the heap allocations each one makes.
#include "engine/actions/Composite.h"
#include "engine/actions/Interval.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};
}

// The replaced operators below pair malloc with free; the compiler cannot see that new is ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counting every allocation of the process shows work that allocates per node or per listener.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

Ref<Scene> freshScene()
{
    Director::get().reset();
    auto scene = Scene::create();
    Director::get().runScene(scene);
    return scene;
}

void reportAllocations(benchmark::State& state, uint64_t before)
{
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                           benchmark::Counter::kAvgIterations);
}

// Times one frame step of the scene as built, with its allocations per step. One step first, past
// the frame in which the actions and timers were started.
void timeFrames(benchmark::State& state)
{
    Director::get().step(1.0f / 60);
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        Director::get().step(1.0f / 60);
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
    Director::get().reset();
}

// One frame over 10,000 nodes, each sliding to and fro for ever.
void StepNodesWithActions(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto scene = freshScene();
    for (int i = 0; i < count; ++i) {
        auto n = Node::create();
        n->setPosition(static_cast<float>(i % 768), static_cast<float>(i / 768));
        scene->addChild(n);
        n->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})})));
    }
    timeFrames(state);
}

// Running 10,000 long delays on one node (the root scene collects such timers): each run must
// cost the same however many the node already has.
void RunActionsOnOneNode(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto scene = freshScene();
        for (int i = 0; i < count; ++i)
            scene->runAction(Delay::create(60));
        benchmark::DoNotOptimize(scene.get());
        Director::get().reset();
    }
}

// One frame over 10,000 nodes, each with a timer every 0.05 s and one every frame.
void StepNodesWithTimers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto scene = freshScene();
    for (int i = 0; i < count; ++i) {
        auto n = Node::create();
        scene->addChild(n);
        Node* raw = n.get();
        n->schedule(
            "tick", [raw](float dt) { raw->setRotation(raw->rotation() + dt); }, 0.05f);
        n->schedule("frame", [raw](float dt) { raw->setScaleX(raw->scaleX() + dt); });
    }
    timeFrames(state);
}

// One touch (began and ended) through 1,000 views of the scene graph: all of them are asked,
// only the lowest one claims it, as when a tap lands on the background behind a screen of icons.
void TouchThroughListeners(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto scene = freshScene();
    int claimed = 0;
    for (int i = 0; i < count; ++i) {
        auto group = Node::create();
        scene->addChild(group);
        auto n = Node::create(); // views sit a level down, as in layouts
        group->addChild(n);
        auto l = TouchListener::create();
        l->swallowTouches = true;
        const bool last = i == 0; // drawn first, so asked last
        l->onBegan = [last](const Touch&) { return last; };
        l->onEnded = [&claimed](const Touch&) { ++claimed; };
        Director::get().input().addTouchListener(l, n);
    }
    auto& input = Director::get().input();
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        input.dispatchTouch(InputDispatcher::Phase::Began, 0, {100, 100});
        input.dispatchTouch(InputDispatcher::Phase::Ended, 0, {100, 100});
    }
    reportAllocations(state, before);
    if (claimed != static_cast<int>(state.iterations()))
        state.SkipWithError("the last listener did not get the touch");
    Director::get().reset();
}

// Emptying a layer of 10,000 children, as a scene change does with the main layer.
void RemoveAllChildren(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto scene = freshScene();
    for (auto _ : state) {
        state.PauseTiming();
        auto layer = Node::create();
        scene->addChild(layer);
        for (int i = 0; i < count; ++i)
            layer->addChild(Node::create());
        state.ResumeTiming();
        layer->removeAllChildren();
        state.PauseTiming();
        layer->removeFromParent();
        state.ResumeTiming();
    }
    Director::get().reset();
}

} // namespace

BENCHMARK(StepNodesWithActions)->Name("step/10000_nodes_actions")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunActionsOnOneNode)->Name("run/10000_actions_one_node")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepNodesWithTimers)->Name("step/10000_nodes_timers")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TouchThroughListeners)->Name("touch/1000_listeners")->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK(RemoveAllChildren)->Name("remove/10000_children")->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
