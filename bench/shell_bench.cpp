// Start-up and scene building of the game's shell, headless at 1080 x 1920 with the built assets:
// launch to the first drawn frame, and the frame step in which the scene manager builds each of
// the first screens (the loading cover's loadingCallBack).
#include "BenchShell.h"

#include "app/TeskScreenManager.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void prepare() { bench::startHeadlessOnce("gp_shell_bench"); }

void launch()
{
    bench::assembleShell();
    Director::get().purgeCachedData(); // every launch decodes its pictures again, as a new process would
    bench::launchShell();
}

void BM_LaunchToFirstFrame(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        launch();
        bench::window()->drawFrame(*Director::get().runningScene());
    }
}
BENCHMARK(BM_LaunchToFirstFrame)->Name("launch/first_frame")->Unit(benchmark::kMillisecond);

void BM_BuildScene(benchmark::State& state)
{
    prepare();
    const auto scene = static_cast<CURRENTSCENE>(state.range(0));
    launch();
    for (auto _ : state) {
        state.PauseTiming();
        const bool covered = scene != SCENE_LOGO; // the logo is built inside changeScene itself
        if (covered) {
            TeskScreenManager::getInstance()->changeScene(scene);
            Director::get().advance(59); // up to the frame before the view is built
        }
        state.ResumeTiming();
        if (covered)
            Director::get().advance(1);
        else
            TeskScreenManager::getInstance()->changeScene(scene);
        state.PauseTiming();
        Director::get().advance(10);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildScene)->Name("build/logo")->Arg(SCENE_LOGO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScene)->Name("build/home")->Arg(SCENE_HOME)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScene)->Name("build/comic")->Arg(SCENE_COMIC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScene)->Name("build/map")->Arg(SCENE_MAP)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
