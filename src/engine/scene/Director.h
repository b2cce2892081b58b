#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/base/MainQueue.h"
#include "engine/base/Math.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Scheduler.h"

#include <cstdint>
#include <functional>

namespace engine {

class Scene;

// Owns the running scene and the frame clock. step(dt) advances one frame, in this order:
// queued work from other threads, input, scheduled updates, actions, then drawing.
// Time is whatever the caller feeds: real elapsed time in a window, a fixed 1/60 s in tests.
class Director {
public:
    static Director& get();

    void runScene(Ref<Scene> scene);
    Scene* runningScene() const { return scene_.get(); }

    Size windowSize() const { return windowSize_; }
    void setWindowSize(Size s) { windowSize_ = s; }
    // The part of the window free of notches and rounded corners; the whole window by default.
    Rect safeArea() const;
    void setSafeArea(Rect r) { safeArea_ = r, hasSafeArea_ = true; }

    float frameInterval() const { return frameInterval_; }
    void setFrameInterval(float seconds) { frameInterval_ = seconds; }
    // A stopped frame loop makes step() do nothing (the application is in the background).
    void stopLoop() { loopRunning_ = false; }
    void startLoop() { loopRunning_ = true; }
    bool isLoopRunning() const { return loopRunning_; }

    void step(float dt);
    // Steps n frames of the frame interval.
    void advance(int frames);
    double time() const { return time_; }
    uint64_t frame() const { return frame_; }

    // Drawing is supplied by the renderer. Without a drawer nothing is drawn.
    using Drawer = std::function<void(Scene&)>;
    void setDrawer(Drawer drawer) { drawer_ = std::move(drawer); }
    // Headless runs draw only when something asks for the frame (a capture) or every frame is wanted.
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    bool drawsEveryFrame() const { return drawEveryFrame_; }
    void requestDraw() { drawRequested_ = true; }
    uint64_t framesDrawn() const { return framesDrawn_; }

    // Hooks run by purgeCachedData (texture and other caches register here).
    void addPurgeHook(std::function<void()> hook) { purgeHooks_.push_back(std::move(hook)); }
    void purgeCachedData();

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    InputDispatcher& input() { return input_; }
    MainQueue& queue() { return queue_; }

    // Drops the scene and everything scheduled; restores the defaults. For tests and shutdown.
    void reset();

private:
    Director() = default;

    Ref<Scene> scene_;
    Size windowSize_{768, 1024};
    Rect safeArea_;
    bool hasSafeArea_ = false;
    float frameInterval_ = 1.0f / 60.0f;
    bool loopRunning_ = true;
    double time_ = 0;
    uint64_t frame_ = 0;
    Drawer drawer_;
    bool drawEveryFrame_ = true;
    bool drawRequested_ = false;
    uint64_t framesDrawn_ = 0;
    std::vector<std::function<void()>> purgeHooks_;
    Scheduler scheduler_;
    ActionManager actions_;
    InputDispatcher input_;
    MainQueue queue_;
};

} // namespace engine
