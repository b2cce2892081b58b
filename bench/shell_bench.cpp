// Start-up and scene building of the game's shell, headless at 1080 x 1920 with the built assets:
// launch to the first drawn frame, and the frame step in which the scene manager builds each of
// the first screens (the loading cover's loadingCallBack).
#include "app/AppDelegate.h"
#include "app/ShellReset.h"
#include "app/TeskScreenManager.h"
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

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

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
    Director::get().setWindowSize({1080, 1920});
    Window::Options options;
    options.width = 1080;
    options.height = 1920;
    options.headless = true;
    window() = Window::create(options);
    auto dir = std::filesystem::temp_directory_path() / "gp_shell_bench";
    std::filesystem::create_directories(dir);
    Settings::get().setDataDir(dir.string());
    Settings::get().setBool("yinsi_agree", true);
    Files::get().setAssetRoot(GP_BINARY_DIR "/assets");
}

void launch()
{
    resetShell();
    Director::get().purgeCachedData(); // every launch decodes its pictures again, as a new process would
    Director::get().setWindowSize({1080, 1920});
    HostBridge::set(std::make_unique<RecordingHost>());
    Audio::set(std::make_unique<RecordingAudio>());
    Files::get().clearSearchPaths();
    assembleGame();
    AppDelegate::nativeEntry();
    AppDelegate::current()->applicationDidFinishLaunching();
}

void BM_LaunchToFirstFrame(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        launch();
        window()->drawFrame(*Director::get().runningScene());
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
