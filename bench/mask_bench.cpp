// The busiest moment of the hand-care station, headless at 1080 x 1920 with drawing: the shower
// sweeping over the foamed hand, its spray running, bubbles shrinking away, wet areas fading in
// and their drips falling. One iteration is one frame step (input, timers, actions) plus drawing
// it; the counters give the median frame, the median drawing time and the share spent drawing.
#include "BenchShell.h"

#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "scenes/mask/MaskToolView.h"
#include "scenes/mask/MaskView.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kSweepFrames = 120; // two seconds of rinsing, then the hand is foamed again

void frames(int n)
{
    for (int i = 0; i < n; ++i)
        Director::get().step(kFrame);
}

Vec2 centre(const Node* node)
{
    Rect box = node->parent()->worldTransform().applyToRect(node->boundingBox());
    return {box.midX(), box.midY()};
}

struct Station {
    MaskView* view = nullptr;
    MaskToolView* tray = nullptr;
    Node* tool(const char* name) const
    {
        return tray->getUINode()->childByName("tool")->childByName("tool1")->childByName(name);
    }
    Node* wholePart(const char* name) const
    {
        return view->getSmallHeadView()->getUINode()->childByName(name);
    }
};

// A fresh launch into the station, the soap's work done, and the shower in the hand.
Station openFoamedHand()
{
    bench::assembleShell();
    bench::launchShell();
    Director::get().setDrawEveryFrame(false);
    frames(60);
    TeskScreenManager::getInstance()->changeScene(SCENE_MASK);
    frames(90);
    Station s;
    s.view = dynamic_cast<MaskView*>(TeskMainLayer::getInstance()->getUINode());
    if (!s.view) return s;
    for (const auto& child : s.view->children())
        if (auto* t = dynamic_cast<MaskToolView*>(child.get())) s.tray = t;
    if (!s.tray) return s;
    InputDispatcher& input = Director::get().input();
    const Vec2 soap = centre(s.tool("xishouye"));
    input.touchDown(0, soap);
    frames(1);
    input.touchMove(0, soap + Vec2{1, 1});
    frames(1);
    Node* floating = s.tray->getDropingView();
    if (!floating) return s;
    const Vec2 toSoap{0.3f * floating->contentSize().width * floating->scaleX(),
                      0.4f * floating->contentSize().height * floating->scaleY()};
    // Three bubbles on every foam area.
    for (int round = 0; round < 3; ++round) {
        const std::vector<Ref<Node>> areas = s.wholePart("paopao")->children(); // bubbles join the group
        for (const auto& area : areas) {
            if (area->name() == "paopao") continue;
            for (int i = 0; i < 3; ++i) {
                input.touchMove(0, centre(area.get()) + toSoap + Vec2{static_cast<float>(i), 0});
                frames(1);
            }
        }
    }
    input.touchUp(0, soap);
    frames(40); // the bubbles have grown; the shower slid in
    const Vec2 shower = centre(s.tool("pentou"));
    input.touchDown(0, shower);
    frames(1);
    input.touchMove(0, shower + Vec2{1, 1});
    frames(1);
    return s;
}

// The finger's path over both hands: a zigzag across the foam, a row every 20 frames.
Vec2 sweepPoint(int frame)
{
    const float t = static_cast<float>(frame % 20) / 20.0f;
    const int row = frame / 20;
    const float x = 250 + 780 * (row % 2 ? 1 - t : t);
    const float y = 620 + 75 * static_cast<float>(row);
    return {x, y};
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ShowerOverFoamedHand(benchmark::State& state)
{
    bench::startHeadlessOnce("gp_mask_bench");
    if (!bench::window()) {
        state.SkipWithError("no window");
        return;
    }
    SDL_Renderer* sdl = bench::window()->renderer().sdl();
    std::vector<double> totals, draws;
    Station station;
    int frame = kSweepFrames;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        if (frame == kSweepFrames) {
            station = openFoamedHand();
            frame = 0;
            if (!station.tray || !station.tray->getDropingView()) {
                state.SkipWithError("the station did not open with the shower in hand");
                return;
            }
        }
        Director::get().input().touchMove(0, sweepPoint(frame++));
        const auto t0 = Clock::now();
        Director::get().step(kFrame);
        const auto t1 = Clock::now();
        bench::window()->drawFrame(*Director::get().runningScene());
        // Reading one pixel waits for the GPU, so its work is counted in this frame.
        uint8_t pixel[4];
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
        const auto t2 = Clock::now();
        const double total = std::chrono::duration<double>(t2 - t0).count();
        totals.push_back(total * 1e3);
        draws.push_back(std::chrono::duration<double>(t2 - t1).count() * 1e3);
        state.SetIterationTime(total);
    }
    double drawSum = 0, totalSum = 0;
    for (size_t i = 0; i < totals.size(); ++i)
        drawSum += draws[i], totalSum += totals[i];
    state.counters["median_ms"] = median(totals);
    state.counters["median_draw_ms"] = median(draws);
    state.counters["draw_share"] = totalSum > 0 ? drawSum / totalSum : 0;
}
BENCHMARK(BM_ShowerOverFoamedHand)
    ->Name("mask/shower_over_foam_1080x1920")
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
