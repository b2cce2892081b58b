// The show scene's frame, headless at 1080 x 1920 with the built assets, every nail painted and
// every accessory place filled: one frame step (actions, sparkles, blinks) and the drawing of the
// frame, finished (one pixel read back). Reports the median of the timed frames as "median_ms".
#include "app/AppDelegate.h"
#include "app/ShellPlugins.h"
#include "app/ShellReset.h"
#include "app/TeskData.h"
#include "app/TeskScreenManager.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/Files.h"
#include "engine/services/RecordingAudio.h"
#include "engine/services/Settings.h"
#include "game/GameAssembly.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

Ref<Window>& window()
{
    static Ref<Window> w;
    return w;
}

void prepare()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static bool once = false;
    if (once) return;
    once = true;
    Director::get().setWindowSize({kWidth, kHeight});
    Window::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.headless = true;
    window() = Window::create(options);
    auto dir = std::filesystem::temp_directory_path() / "gp_show_bench";
    std::filesystem::create_directories(dir);
    Settings::get().setDataDir(dir.string());
    Settings::get().setBool("yinsi_agree", true);
    Files::get().setAssetRoot(GP_BINARY_DIR "/assets");
}

// Each painted nail as the drawing view keeps it: a window-sized picture holding the nail's
// polish around the anchor, its content size the nail's size on screen.
void paintEveryNail()
{
    TeskData* data = TeskData::getInstance();
    for (size_t n = 0; n < TeskData::kNailCount; ++n) {
        Ref<RenderTarget> nail = RenderTarget::create(kWidth, kHeight);
        Ref<Sprite> polish = Sprite::create("4-1/B3_0016_1.png");
        nail->beginWithClear({0, 0, 0, 0});
        if (polish) {
            polish->setPosition(kWidth / 2.0f, kHeight / 2.0f);
            nail->draw(polish.get());
        }
        nail->end();
        nail->setContentSize({90, 120});
        data->ZhiJiaList[n] = nail;
    }
}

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
    resetShell();
    Director::get().setWindowSize({kWidth, kHeight});
    HostBridge::set(std::make_unique<RecordingHost>());
    Audio::set(std::make_unique<RecordingAudio>());
    Files::get().clearSearchPaths();
    assembleGame();
    ShellPlugins::get().makeYouMayLike = nullptr; // the scene itself, not the popup over it
    AppDelegate::nativeEntry();
    AppDelegate::current()->applicationDidFinishLaunching();
    paintEveryNail();
    fillEveryPlace();
    TeskScreenManager::getInstance()->changeScene(scene);
    Director::get().advance(120);
}

// The frame as the window draws it, then one pixel read back so the timer waits for the GPU.
void drawAndFinish(Scene& root)
{
    Renderer& renderer = window()->renderer();
    renderer.beginFrame({0, 0, 0, 255});
    root.visit(renderer, Affine::identity());
    renderer.flush();
    uint8_t pixel[4];
    SDL_Rect one{kWidth / 2, kHeight / 2, 1, 1};
    SDL_RenderReadPixels(renderer.sdl(), &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
    benchmark::DoNotOptimize(pixel);
    SDL_RenderPresent(renderer.sdl());
}

void BM_ShowFrame(benchmark::State& state)
{
    prepare();
    enterShow(static_cast<CURRENTSCENE>(state.range(0)));
    Scene* root = Director::get().runningScene();
    std::vector<double> samples;
    for (int i = 0; i < 10; ++i) // warm the texture cache and the driver
        drawAndFinish(*root);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Director::get().step(1.0f / 60.0f);
        drawAndFinish(*root);
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) state.counters["median_ms"] = samples[samples.size() / 2];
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
