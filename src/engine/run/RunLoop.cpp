#include "engine/run/RunLoop.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace engine {

namespace {

constexpr const char* kTag = "RunLoop";
// The longest a headless frame waits for an answer on its way (a stalled server costs this much
// real time in each of a request's first frames, no more).
constexpr std::chrono::milliseconds kHeadlessAnswerWait{20};
// How long a headless frame idles while the embedding host keeps the game in the background.
constexpr Uint32 kStoppedIdleMs = 10;

// Set from signal handlers and other threads, and before the loop of the run it ends exists.
std::atomic<bool> quitWanted{false};

double performanceSeconds()
{
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace

bool RunLoop::requestQuit() { return quitWanted.exchange(true); }
void RunLoop::clearQuitRequest() { quitWanted = false; }
bool RunLoop::quitRequested() { return quitWanted; }

RunLoop::RunLoop(Ref<Window> window, Clock clock, Hooks hooks)
    : window_(std::move(window)), clock_(clock), hooks_(std::move(hooks)), realClock_(performanceSeconds)
{
    lastFrame_ = now();
}

void RunLoop::setRealClock(std::function<double()> now)
{
    realClock_ = std::move(now);
    lastFrame_ = realClock_();
}

double RunLoop::now() const { return realClock_(); }

bool RunLoop::step()
{
    if (quitWanted) return false;
    return clock_ == Clock::Real ? realFrame() : virtualFrame();
}

bool RunLoop::realFrame()
{
    const double frameStart = now();
    Window::EventHooks events;
    events.onMinimized = [this](bool minimized) { setBackground(minimized); };
    events.onKeyPressed = hooks_.onKeyPressed;
    if (window_ && !window_->pumpEvents(events)) return false;
    if (hooks_.beforeFrame) hooks_.beforeFrame(*this);
    const float dt = static_cast<float>(frameStart - lastFrame_);
    lastFrame_ = frameStart;
    if (hooks_.playerDone && hooks_.playerDone()) return false;
    Director::get().step(std::min(dt, kLongestStep));
    return true;
}

bool RunLoop::virtualFrame()
{
    Director& director = Director::get();
    if (hooks_.beforeFrame) hooks_.beforeFrame(*this);
    if (!director.isLoopRunning() && whenStopped_ == WhenStopped::Wait) {
        SDL_Delay(kStoppedIdleMs);
        return true;
    }
    if (hooks_.playerDone && hooks_.playerDone()) return false;
    if (!director.isLoopRunning()) {
        log::error(kTag, "the frame loop was stopped and nothing can restart it headless; ending");
        stalled_ = true;
        return false;
    }
    // Headless time runs far ahead of the network: a frame waits a moment for an answer on its
    // way, so what a script sees does not depend on how busy the machine is.
    waitedForAnswer_ = HttpClient::get().waitForAnswer(kHeadlessAnswerWait);
    director.step(director.frameInterval());
    return true;
}

void RunLoop::runHeadless()
{
    while (step()) {
    }
}

void RunLoop::runPaced()
{
    while (step()) {
        const double wait = Director::get().frameInterval() - (now() - lastFrame_);
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
}

void RunLoop::setBackground(bool background)
{
    if (background == inBackground_) return;
    inBackground_ = background;
    log::info(kTag, "%s", background ? "entered the background" : "back in the foreground");
    const std::function<void()>& notify = background ? hooks_.enteredBackground : hooks_.willEnterForeground;
    if (notify) notify();
}

} // namespace engine
