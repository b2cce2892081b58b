// The shell as the benchmark programs run it: headless at 1080 x 1920 on the off-screen drivers,
// settings in a folder of the program's own, the built assets, a recording host and recording
// audio; and the frame timing the scene benchmarks share (one frame step and its drawing, finished
// by reading one pixel back, the median reported as "median_ms").
#pragma once

#include "ScratchFolder.h"
#include "app/AppDelegate.h"
#include "app/ShellReset.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/Files.h"
#include "engine/services/RecordingAudio.h"
#include "engine/services/Settings.h"
#include "game/GameAssembly.h"
#include "host/HostBridge.h"
#include "support/RecordingHost.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace bench {

constexpr int kWidth = 1080, kHeight = 1920;

// The program's one headless window, kept for the whole run.
inline engine::Ref<engine::Window>& window()
{
    static engine::Ref<engine::Window> w;
    return w;
}

// The off-screen drivers, the window (made on the first call) and the settings read afresh from
// `dataFolder` in the temp directory, with the privacy terms agreed.
inline void startHeadless(const char* dataFolder)
{
    using namespace engine;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Director::get().setWindowSize({kWidth, kHeight});
    if (!window()) {
        Window::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.headless = true;
        window() = Window::create(options);
    }
    auto dir = scratchFolder(dataFolder);
    Settings::get().setDataDir(dir.string());
    Settings::get().setBool("yinsi_agree", true);
    Files::get().setAssetRoot(GP_BINARY_DIR "/assets");
}

// startHeadless on the program's first call only; later calls keep the settings as they are.
inline void startHeadlessOnce(const char* dataFolder)
{
    static bool once = false;
    if (once) return;
    once = true;
    startHeadless(dataFolder);
}

// A fresh shell with the game's parts plugged in, not yet launched: the plugins may be changed
// before launchShell.
inline void assembleShell()
{
    using namespace engine;
    Director::get().reset();
    resetShell();
    Director::get().setWindowSize({kWidth, kHeight});
    HostBridge::set(std::make_unique<RecordingHost>());
    Audio::set(std::make_unique<RecordingAudio>());
    Files::get().clearSearchPaths();
    assembleGame();
}

inline void launchShell()
{
    AppDelegate::nativeEntry();
    AppDelegate::current()->applicationDidFinishLaunching();
}

// The frame as the window draws it, then one pixel read back so the timer waits for the GPU.
inline void drawAndFinish(engine::Scene& root)
{
    using namespace engine;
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

// Each iteration one frame step of the running scene and its drawing, timed by hand after ten
// drawings that warm the texture uploads and the driver; "median_ms" is the median frame.
inline void timeFrames(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    engine::Scene* root = engine::Director::get().runningScene();
    std::vector<double> samples;
    for (int i = 0; i < 10; ++i)
        drawAndFinish(*root);
    for (auto _ : state) {
        auto start = Clock::now();
        engine::Director::get().step(1.0f / 60.0f);
        drawAndFinish(*root);
        auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) state.counters["median_ms"] = samples[samples.size() / 2];
}

} // namespace bench
