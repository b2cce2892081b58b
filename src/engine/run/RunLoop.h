#pragma once

#include "engine/base/Object.h"
#include "engine/render/Window.h"

#include <SDL.h>

#include <cstdint>
#include <functional>

namespace engine {

// The one frame loop every host drives. step() runs exactly one frame: the window's events in, the
// player's turn, one tick of the director, which draws and presents (a window) or keeps the frame
// for a capture (headless). The host decides when to call it: as fast as it can on the virtual
// clock (runHeadless), paced by the display (runPaced), or from the platform's own frame callback
// (a browser's animation frame, a phone's GL surface). The background, quitting and what a stopped
// frame loop means live here, once.
class RunLoop {
public:
    enum class Clock {
        Real,    // a window: a frame steps the real time since the one before, within kLongestStep
        Virtual, // headless: a frame steps one frame interval, however long it took
    };
    // What a headless frame does while the director's frame loop is stopped (the background).
    enum class WhenStopped {
        End,  // nothing can start it again: the run ends as stalled
        Wait, // the embedding host brings the game back: idle until it does
    };
    struct Hooks {
        // Before every frame, also while the frame loop is stopped: an embedding host's requests.
        std::function<void(RunLoop&)> beforeFrame;
        // The player's turn before the tick (a script, a monkey); true ends the run.
        std::function<bool()> playerDone;
        // The application goes to the background and comes back to the foreground.
        std::function<void()> enteredBackground;
        std::function<void()> willEnterForeground;
        // A key the game does not take was pressed in the window.
        std::function<void(SDL_Keycode)> onKeyPressed;
    };

    // A longer real-time gap (a debugger stop, a dragged window) is stepped as this much, so timed
    // sequences do not jump ahead.
    static constexpr float kLongestStep = 0.1f;

    // The real clock starts now: the first frame steps the time since the loop was made.
    RunLoop(Ref<Window> window, Clock clock, Hooks hooks);

    // One frame; false when the run is over (quit, window closed, the player done, stalled).
    bool step();
    // Hosts: frames back to back, or each frame given the director's frame interval.
    void runHeadless();
    void runPaced();

    void setWhenStopped(WhenStopped whenStopped) { whenStopped_ = whenStopped; }
    // Sends the application to the background or brings it back; the same state again does nothing.
    void setBackground(bool background);
    bool inBackground() const { return inBackground_; }
    // A headless run ended because its frame loop stopped with nothing to start it again.
    bool stalled() const { return stalled_; }
    // The last headless frame had an answer on its way to wait for: a host that cannot block (a
    // page) hands control back so that the answer can arrive.
    bool waitedForAnswer() const { return waitedForAnswer_; }

    // Ends the running loop after its current frame. Any thread, also before the loop exists: a
    // stop signal during start-up ends the run at its first frame. True when a quit was asked
    // already (a second stop signal).
    static bool requestQuit();
    // At a run's start: a quit asked of an earlier run does not end this one.
    static void clearQuitRequest();
    static bool quitRequested();

    // The real clock in seconds; SDL's performance counter unless a test steps its own.
    void setRealClock(std::function<double()> now);

private:
    bool realFrame();
    bool virtualFrame();
    double now() const;

    Ref<Window> window_;
    Clock clock_;
    Hooks hooks_;
    WhenStopped whenStopped_ = WhenStopped::End;
    std::function<double()> realClock_;
    double lastFrame_ = 0; // the real clock at the last frame's start
    bool inBackground_ = false;
    bool stalled_ = false;
    bool waitedForAnswer_ = false;
};

} // namespace engine
