// The dressing station's busiest frame, headless at 1080 x 1920 with the built assets: every nail
// painted, every place of the four categories wearing an accessory, the nail-gem list open and a
// gem carried over the hand, so the floating picture follows the finger and the gem halos spin.
// One frame step (actions, halos, blinks) and the drawing of the frame, finished (one pixel read
// back). Reports the median of the timed frames as "median_ms".
#include "BenchShell.h"
#include "PaintedNails.h"

#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "scenes/dress/DressListView.h"
#include "scenes/dress/DressToolView.h"
#include "scenes/dress/DressView.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

using bench::kHeight;
using bench::kWidth;

DressView* dressView()
{
    for (auto& child : TeskMainLayer::getInstance()->children()) {
        if (auto* v = dynamic_cast<DressView*>(child.get())) return v;
    }
    return nullptr;
}

Node* toolBar(DressView* view)
{
    for (auto& child : view->children()) {
        if (auto* bar = dynamic_cast<DressToolView*>(child.get())) return bar->getUINode();
    }
    return nullptr;
}

Node* tab(DressView* view, const char* category)
{
    Node* bar = toolBar(view);
    Node* tabs = bar ? bar->childByName("tool") : nullptr;
    return tabs ? tabs->childByName(category) : nullptr;
}

Vec2 centreOf(const Node* node)
{
    Rect box = node->boundingBox();
    Vec2 centre{box.midX(), box.midY()};
    return node->parent() ? node->parent()->toWorld(centre) : centre;
}

void frames(int n) { Director::get().advance(n); }

void tap(Vec2 at)
{
    Director::get().input().touchDown(0, at);
    frames(1);
    Director::get().input().touchUp(0, at);
    frames(1);
}

// Pulls icon `index` of the open list up out of it and over `to`; lets it go there unless `hold`.
void carry(DressView* view, size_t index, Vec2 to, bool hold)
{
    const auto& icons = view->getListView()->getIconViews();
    if (index >= icons.size()) return;
    Vec2 from = centreOf(icons[index].get());
    Director::get().input().touchDown(0, from);
    frames(1);
    Director::get().input().touchMove(0, from + Vec2{0, 200});
    frames(1);
    Director::get().input().touchMove(0, to);
    frames(1);
    if (hold) return;
    Director::get().input().touchUp(0, to);
    frames(40);
}

// Every place of every category takes an accessory, the list's items in turn.
void dressEveryPlace(DressView* view)
{
    for (const char* category : {"jiezhi", "shoushi", "wenshen", "zuanshi"}) {
        Node* button = tab(view, category);
        Node* places = view->getUINode()->childByName(category);
        if (!button || !places) continue;
        tap(centreOf(button));
        frames(40);
        const size_t items = view->getListView()->getIconViews().size();
        size_t next = 1; // icon 0 is the clear icon
        for (const Ref<Node>& place : std::vector<Ref<Node>>(places->children())) {
            carry(view, next, centreOf(place.get()), false);
            next = next + 1 < items ? next + 1 : 1;
        }
        if (Node* back = toolBar(view)->childByName("fanhui")) tap(centreOf(back));
        frames(40);
    }
}

// Places wearing an accessory, so the figures say what the frame held.
int dressedPlaces(DressView* view)
{
    int n = 0;
    for (const char* category : {"jiezhi", "shoushi", "wenshen", "zuanshi"}) {
        if (Node* places = view->getUINode()->childByName(category)) {
            for (const Ref<Node>& place : places->children())
                n += place->children().empty() ? 0 : 1;
        }
    }
    return n;
}

void BM_DressFrame(benchmark::State& state)
{
    bench::startHeadlessOnce("gp_dress_bench");
    bench::assembleShell();
    bench::launchShell();
    bench::paintEveryNail();
    TeskScreenManager::getInstance()->changeScene(SCENE_DRESS);
    Director::get().advance(120);
    DressView* view = dressView();
    if (!view || !view->getListView()) {
        state.SkipWithError("the dressing scene did not open");
        return;
    }
    dressEveryPlace(view);
    if (Node* gems = tab(view, "zuanshi")) tap(centreOf(gems));
    frames(40);
    carry(view, 2, {kWidth * 0.5f, kHeight * 0.55f}, true);
    state.counters["places_dressed"] = dressedPlaces(view);
    state.counters["carried"] =
        TeskEffectLayer::getInstance()->childByTag(TeskEffectLayer::kDraggedTag) ? 1 : 0;
    bench::timeFrames(state);
}
BENCHMARK(BM_DressFrame)
    ->Name("dress/carried_gem_all_dressed_1080x1920")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
