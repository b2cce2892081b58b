// The nail drawing view at 1080 x 1920, headless with drawing, built assets: one frame with a
// stroke in progress (the finger's move, the stroke engine's tick with its copy pass and texture
// refresh, and the drawing of the whole scene, waited for), and the confirm's capture (onSave:
// the nail's four layers drawn into a window-sized target, waited for). Each sample is timed on
// its own and the median is reported next to Google Benchmark's mean.
#include "ScratchFolder.h"
#include "app/ShellReset.h"
#include "app/TeskData.h"
#include "app/TeskMain.h"
#include "app/TeskMainLayer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/Files.h"
#include "engine/services/RecordingAudio.h"
#include "engine/services/Settings.h"
#include "game/GameAssembly.h"
#include "host/HostBridge.h"
#include "paint/TeskDrawManager.h"
#include "scenes/makeup/MakeUpDrawView.h"
#include "scenes/makeup/MakeUpView.h"
#include "support/RecordingHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

Ref<Window>& window()
{
    static Ref<Window> w;
    return w;
}

Vec2 centreOf(const Node* node)
{
    Rect box = node->parent()->worldTransform().applyToRect(node->boundingBox());
    return {box.midX(), box.midY()};
}

// Waits until the GPU has done everything queued: a one-pixel read of the window.
void finishGpu()
{
    Renderer& r = window()->renderer();
    r.flush();
    uint8_t px[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r.sdl(), &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    benchmark::DoNotOptimize(px);
}

void frames(int n, float dt = 1.0f / 60.0f)
{
    for (int i = 0; i < n; ++i)
        Director::get().step(dt);
}

// Confirmed nails on the hand: blank window-sized captures anchored on their places, a finger
// nail's size on the drawing screen (about 300 x 380 at this size).
void putPaintedNails(MakeUpView& scene, int count)
{
    auto& store = TeskData::getInstance()->ZhiJiaList;
    Node* places = scene.getUINode()->childByName("zhijia");
    for (int n = 1, done = 0; n <= 10 && done < count; ++n) {
        if (n == 3) continue;
        Node* place = places->childByName("zhijia" + std::to_string(n));
        Ref<RenderTarget> nail = RenderTarget::create(1080, 1920);
        const Vec2 centre = place->parent()->toWorld(place->position());
        nail->setAnchorPoint({centre.x / 1080, centre.y / 1920});
        nail->setContentSize({300, 380});
        nail->beginWithClear({0, 0, 0, 0});
        nail->end();
        store[static_cast<size_t>(n - 1)] = nail;
        scene.onAddZhiJia(n);
        ++done;
    }
}

// The shell with the polish scene, nail 3 opened, its list settled; `paintedNails` of the other
// nails already on the hand, as confirmed nails are (window-sized captures anchored on the nail).
MakeUpDrawView* openDrawView(int paintedNails = 0)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!window()) {
        Window::Options options;
        options.width = 1080;
        options.height = 1920;
        options.headless = true;
        options.drawEveryFrame = true;
        window() = Window::create(options);
        auto dir = bench::scratchFolder("gp_makeup_bench");
        Settings::get().setDataDir(dir.string());
        Files::get().setAssetRoot(GP_BINARY_DIR "/assets");
    }
    if (!window()) return nullptr;
    Director::get().reset();
    resetShell();
    TeskDrawManager::destroyInstance();
    Director::get().setWindowSize({1080, 1920});
    HostBridge::set(std::make_unique<RecordingHost>());
    Audio::set(std::make_unique<RecordingAudio>());
    Files::get().clearSearchPaths();
    assembleGame();
    TeskMain root;
    root.onRun();
    Ref<MakeUpView> scene = MakeUpView::create();
    TeskMainLayer::getInstance()->addUINode(scene.get());
    frames(45);
    putPaintedNails(*scene, paintedNails);
    Node* nail = scene->getUINode()->childByName("zhijia")->childByName("zhijia3");
    Director::get().input().touchDown(0, centreOf(nail));
    frames(1);
    Director::get().input().touchUp(0, centreOf(nail));
    frames(40);
    for (const auto& child : scene->children()) {
        if (auto* draw = dynamic_cast<MakeUpDrawView*>(child.get())) return draw;
    }
    return nullptr;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void strokeFrame(benchmark::State& state)
{
    MakeUpDrawView* draw = openDrawView(static_cast<int>(state.range(0)));
    if (!draw) {
        state.SkipWithError("no drawing view");
        return;
    }
    Node* ui = draw->getUINode();
    Node* canvas = ui->childByName("zhijia")->childByName("zhitou");
    Director::get().input().touchDown(0, centreOf(ui->childByName("shuazi")));
    frames(1);
    const Vec2 toFinger =
        centreOf(ui->childByName("shuazi")) - draw->paintPoint(centreOf(ui->childByName("shuazi")));
    std::vector<double> samples;
    int k = 0;
    for (auto _ : state) {
        // A sweep back and forth over the nail, 12 canvas pixels a frame, one tick a frame.
        const float x = 30 + static_cast<float>((k % 30) < 15 ? (k % 15) * 12 : (15 - k % 15) * 12);
        const float y = 60 + static_cast<float>((k / 15) % 15) * 12;
        ++k;
        const auto t0 = std::chrono::steady_clock::now();
        Director::get().input().touchMove(0, canvas->toWorld({x, y}) + toFinger);
        Director::get().step(TeskDrawManager::kTickInterval);
        finishGpu();
        samples.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["median_ms"] = median(samples);
    state.counters["texture_refreshes"] =
        static_cast<double>(TeskDrawManager::getInstance()->textureRefreshCount());
    Director::get().input().touchUp(0, centreOf(ui->childByName("shuazi")));
    frames(1);
}

void saveCapture(benchmark::State& state)
{
    MakeUpDrawView* draw = openDrawView();
    if (!draw) {
        state.SkipWithError("no drawing view");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        draw->onSave();
        finishGpu();
        samples.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        if (Node* painted = TeskData::getInstance()->ZhiJiaList[2].get()) painted->removeFromParent();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median(samples);
}

} // namespace

BENCHMARK(strokeFrame)
    ->Name("makeup/stroke_frame_1080x1920")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
// The last nail of the hand: nine painted nails drawn behind the dimmed layer.
BENCHMARK(strokeFrame)
    ->Name("makeup/stroke_frame_1080x1920_nine_painted")
    ->Arg(9)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(saveCapture)->Name("makeup/on_save_capture_1080x1920")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    resetShell();
    TeskDrawManager::destroyInstance();
    window() = nullptr;
    engine::Director::get().reset();
    return 0;
}
