/*
 * Holds the engine's one running scene and turns each step into a frame. The counters move first,
 * then queued work, input, timers and actions run, and drawing comes last, so a picture shows that
 * frame's changes. Node code reaches the shared managers through get().
 */
#include "engine/scene/Director.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace engine {

Director& Director::get()
{
    static Director* director = new Director(); // lives for the process, like the scene it runs
    return *director;
}

Rect Director::safeArea() const
{
    if (hasSafeArea_) return safeArea_;
    return {0, 0, windowSize_.width, windowSize_.height};
}

void Director::runScene(Ref<Scene> scene)
{
    if (scene_ == scene) return;
    Ref<Scene> old = scene_;
    // The new scene is in place before the old one exits, so runningScene() already returns the
    // new one in the old one's exit handlers.
    scene_ = scene;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    if (scene_) scene_->onEnter();
}

void Director::step(float dt)
{
    if (!loopRunning_) return;
    if (!std::isfinite(dt) || dt < 0) {
        // A clock that jumps back or a broken measurement must not run time backwards or poison it.
        log::warn("Director", "step: bad frame time %f, using 0", static_cast<double>(dt));
        dt = 0;
    }
    ++frame_;
    time_ += dt;
    queue_.drain();
    input_.deliver();
    scheduler_.update(dt, frame_);
    actions_.update(dt, frame_);
    if (drawer_ && scene_ && (drawEveryFrame_ || drawRequested_)) {
        // Cleared before drawing, so a request made by the drawer itself counts for the next
        // frame.
        drawRequested_ = false;
        Ref<Scene> keep = scene_;
        drawer_(*keep);
        ++framesDrawn_;
    }
}

void Director::advance(int frames)
{
    for (int i = 0; i < frames; ++i)
        step(frameInterval_);
}

void Director::purgeCachedData()
{
    for (auto& hook : purgeHooks_)
        hook();
}

void Director::reset()
{
    runScene(nullptr);
    input_.clear();
    queue_.clear();
    time_ = 0;
    frame_ = 0;
    loopRunning_ = true;
    frameInterval_ = 1.0f / 60.0f;
    windowSize_ = {768, 1024};
    hasSafeArea_ = false;
    drawRequested_ = false;
}

} // namespace engine
