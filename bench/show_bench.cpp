// The show scene's frame, headless at 1080 x 1920 with the built assets, every nail painted and
// every accessory place filled: one frame step (actions, sparkles, blinks) and the drawing of the
// frame, finished (one pixel read back). Reports the median of the timed frames as "median_ms".
#include "BenchShell.h"
#include "PaintedNails.h"

#include "app/ShellPlugins.h"
#include "app/TeskData.h"
#include "app/TeskScreenManager.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

using bench::kHeight;
using bench::kWidth;

void fillEveryPlace()
{
    TeskData* data = TeskData::getInstance();
    auto fill = [](std::vector<int32_t>& record, int32_t items) {
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<int32_t>(i % static_cast<size_t>(items)) + 1;
    };
    fill(data->ShouShiList, 8);
    fill(data->JieZhiList, 8);
    fill(data->WenShenList, 8);
    fill(data->ZuanShiList, 6);
}

void enterShow(CURRENTSCENE scene)
{
    bench::assembleShell();
    ShellPlugins::get().makeYouMayLike = nullptr; // the scene itself, not the popup over it
    bench::launchShell();
    bench::paintEveryNail();
    fillEveryPlace();
    TeskScreenManager::getInstance()->changeScene(scene);
    Director::get().advance(120);
}

void BM_ShowFrame(benchmark::State& state)
{
    bench::startHeadlessOnce("gp_show_bench");
    enterShow(static_cast<CURRENTSCENE>(state.range(0)));
    bench::timeFrames(state);
}
BENCHMARK(BM_ShowFrame)
    ->Name("show/frame_backdrop1")
    ->Arg(SCENE_SHOW1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowFrame)
    ->Name("show/frame_backdrop2")
    ->Arg(SCENE_SHOW2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
