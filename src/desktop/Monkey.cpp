/*
 * A small state machine over frames: beforeStep() moves the event in flight forward and, once that
 * has ended, has startEvent() pick another, so at most one touch is down at a time. Events that
 * need frames leave their kind in pending_ and their progress in framesLeft_, at_, from_ and to_;
 * the rest finish on the spot. Random choices are all drawn from random_, so adding, dropping or
 * reordering a draw changes the remainder of a run for the same seed.
 */
#include "desktop/Monkey.h"

#include "desktop/ProcessMemory.h"

#include "app/AppDelegate.h"
#include "app/TeskScreenManager.h"
#include "engine/base/Log.h"
#include "engine/input/Listener.h"
#include "engine/scene/Director.h"
#include "host/HostCallbacks.h"

#include <iterator>

using namespace engine;

namespace {

constexpr const char* kTag = "Monkey";

} // namespace

Monkey::Monkey(long events, uint32_t seed, Hooks hooks)
    : random_(seed), total_(events), hooks_(std::move(hooks))
{
    log::info(kTag, "playing %ld random events, seed %u", total_, seed);
}

// The map on even restarts; on odd ones the stations in turn, hand care to the show.
int Monkey::nextRestartScene()
{
    static constexpr int kStations[] = {SCENE_MASK, SCENE_MAKEUP, SCENE_DRESS, SCENE_SHOW1};
    // Called before restarts_ goes up: counts 0, 2, 4 give the map, while 1, 3, 5, 7 give mask,
    // makeup, dress and show, and 9 is back at mask.
    if (restarts_ % 2 == 0) return SCENE_MAP;
    return kStations[(restarts_ / 2) % std::size(kStations)];
}

Vec2 Monkey::randomPoint()
{
    Size size = Director::get().windowSize();
    std::uniform_real_distribution<float> x(0, size.width), y(0, size.height);
    // Braces evaluate left to right, so x is drawn before y.
    return {x(random_), y(random_)};
}

void Monkey::beforeStep()
{
    InputDispatcher& input = Director::get().input();
    switch (pending_) {
    case Pending::Wait:
        if (--framesLeft_ > 0) return;
        break;
    case Pending::TapUp:
        input.touchUp(0, at_);
        break;
    case Pending::Drag:
        if (--framesLeft_ > 0) {
            // With dragFrames_ at 4 the moves fall at t = 0.25, 0.5 and 0.75, and the fourth frame
            // lifts the finger at to_.
            float t = 1.0f - static_cast<float>(framesLeft_) / static_cast<float>(dragFrames_);
            input.touchMove(0, {from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t});
            return;
        }
        input.touchUp(0, to_);
        break;
    case Pending::None:
        break;
    }
    // No frame is lost here: the next event starts in the same call that ended the last one. At
    // the total, nothing new starts, but an open touch has been lifted first.
    pending_ = Pending::None;
    if (played_ < total_) startEvent();
}

void Monkey::startEvent()
{
    ++played_;
    int scene = hooks_.currentScene ? hooks_.currentScene() : 0;
    // The first event seen in a scene counts as 0, so the limit is reached on the 501st event in a
    // row there.
    sameSceneEvents_ = scene == lastScene_ ? sameSceneEvents_ + 1 : 0;
    lastScene_ = scene;
    // Without a restart hook the monkey just goes on with ordinary events.
    if (sameSceneEvents_ >= kStuckEvents && hooks_.restart) {
        int next = nextRestartScene();
        log::info(kTag, "stuck on scene %d for %ld events; on to scene %d", scene, sameSceneEvents_, next);
        sameSceneEvents_ = 0;
        ++restarts_;
        hooks_.restart(next);
        pending_ = Pending::Wait;
        framesLeft_ = 90; // the new view arrives a second later
        // Repeated here because this path returns early; a restart that lands on a multiple of
        // kReportEvery would otherwise go unreported.
        if (played_ % kReportEvery == 0) report();
        return;
    }

    InputDispatcher& input = Director::get().input();
    int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    if (roll < 45) {
        at_ = randomPoint();
        input.touchDown(0, at_);
        pending_ = Pending::TapUp;
    } else if (roll < 65) {
        from_ = randomPoint();
        to_ = randomPoint();
        dragFrames_ = std::uniform_int_distribution<int>(2, 40)(random_);
        framesLeft_ = dragFrames_;
        input.touchDown(0, from_);
        pending_ = Pending::Drag;
    } else if (roll < 80) {
        framesLeft_ = std::uniform_int_distribution<int>(1, 90)(random_);
        pending_ = Pending::Wait;
    } else if (roll < 88) {
        input.keyUp(keys::kBack);
    } else if (roll < 95) {
        hostCallback();
    } else {
        pauseAndResume();
    }
    if (played_ % kReportEvery == 0) report();
}

void Monkey::hostCallback()
{
    switch (std::uniform_int_distribution<int>(0, 4)(random_)) {
    case 0:
        ADBannerManager::onBannerSuccess();
        break;
    case 1:
        ADBannerManager::onBannerClose();
        break;
    case 2:
        ADInterstialManager::onInterstitialSuccess();
        break;
    case 3:
        ADInterstialManager::onInterstitialCloseComplete();
        break;
    default:
        APPListManager::setAppList(
            std::uniform_int_distribution<int>(0, 1)(random_) ? "" : "com.example.one,com.example.two");
        break;
    }
}

void Monkey::pauseAndResume()
{
    // No frames pass in the background, so both halves of the trip happen between two frames.
    AppDelegate* app = AppDelegate::current();
    // The event still counts as played when there is no app to send away.
    if (!app) return;
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
}

void Monkey::report()
{
    log::info(kTag, "%ld events, scene %d, %ld restarts, resident %ld KiB, peak %ld KiB", played_, lastScene_,
              restarts_, processMemory::residentKiB(), processMemory::peakResidentKiB());
}
