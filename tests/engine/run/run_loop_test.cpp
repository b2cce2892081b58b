/*
 * Runs the loop by hand, one step() per frame, and compares the director's time and frame counter
 * with what the clock, the hooks, the queue and the quit flag should allow. A step that returns
 * false means the run is over. The virtual clock moves by the director's frame interval, while the
 * real one reads a number the test sets. Hooks capture test locals by reference, so those locals
 * are declared before the loop and outlive it.
 */
#include "engine/input/Listener.h"
#include "engine/run/RunLoop.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/RenderFixture.h"

#include <SDL.h>

#include <vector>

using namespace engine;

namespace {

// The quit request and SDL's queue belong to the process, so they are cleared on both sides of a
// test: a leftover quit would end the next test's first step.
class RunLoopTest : public gptest::RenderFixture {
protected:
    void SetUp() override
    {
        // The base goes first, so events queued while it sets up are flushed along with older
        // ones.
        RenderFixture::SetUp();
        RunLoop::clearQuitRequest();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Director::get().runScene(Scene::create());
    }
    void TearDown() override
    {
        RunLoop::clearQuitRequest();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        RenderFixture::TearDown();
    }

    // The fixture still holds this window; the Ref is the form the loop's constructor takes.
    Ref<Window> shared() { return Ref<Window>(&window()); }

    // A loop on the real clock that reads `seconds` instead of the machine's time.
    RunLoop realLoop(RunLoop::Hooks hooks = {})
    {
        RunLoop loop(shared(), RunLoop::Clock::Real, std::move(hooks));
        // The lambda captures the fixture, not the loop, so it stays valid when the loop is
        // returned by value. It reads `seconds` at each call, so a test moves time by adding to
        // it.
        loop.setRealClock([this] { return seconds; });
        return loop;
    }

    // The event starts zeroed and `fill` sets the union member that goes with `type`. SDL copies
    // the event into its queue, so the local may go out of scope.
    static void push(Uint32 type, auto fill)
    {
        SDL_Event e{};
        e.type = type;
        fill(e);
        SDL_PushEvent(&e);
    }
    static void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false)
    {
        push(type, [&](SDL_Event& e) {
            e.key.keysym.sym = key;
            e.key.repeat = repeat ? 1 : 0;
        });
    }
    static void pushWindowEvent(Uint8 event)
    {
        push(SDL_WINDOWEVENT, [&](SDL_Event& e) { e.window.event = event; });
    }

    // The start value does not matter, since steps come from differences between readings.
    double seconds = 100;
};

TEST_F(RunLoopTest, AVirtualFrameStepsOneFrameIntervalAfterTheHostAndThePlayer)
{
    std::vector<std::string> order;
    int turns = 0;
    RunLoop::Hooks hooks;
    hooks.beforeFrame = [&](RunLoop&) { order.push_back("host"); };
    // Returning true ends the run. Here that is the third turn.
    hooks.playerDone = [&] {
        order.push_back("player");
        return ++turns == 3;
    };
    RunLoop loop(shared(), RunLoop::Clock::Virtual, std::move(hooks));
    const float interval = Director::get().frameInterval();

    EXPECT_TRUE(loop.step());
    EXPECT_TRUE(loop.step());
    EXPECT_DOUBLE_EQ(Director::get().time(), 2.0 * interval);
    // The player's last turn ends the run before its frame is stepped.
    EXPECT_FALSE(loop.step());
    EXPECT_DOUBLE_EQ(Director::get().time(), 2.0 * interval);
    EXPECT_EQ(Director::get().frame(), 2u);
    // Six entries for two stepped frames: in the third turn the host and the player both ran, and
    // the director did not.
    EXPECT_EQ(order, (std::vector<std::string>{"host", "player", "host", "player", "host", "player"}));
}

TEST_F(RunLoopTest, ARealFrameStepsTheTimeSinceTheLastOneButNeverMoreThanTheLongestStep)
{
    struct Case {
        double gap;
        double stepped;
    };
    // The cap lies between 0.05 and 0.25 s. Time above it is dropped, not owed: after the 3600 s
    // gap, a gap of 0 steps by 0.
    const Case cases[] = {
        {1.0 / 60, 1.0 / 60},
        {0.05, 0.05},
        {RunLoop::kLongestStep, RunLoop::kLongestStep},
        {0.25, RunLoop::kLongestStep}, // a dragged window
        {3600, RunLoop::kLongestStep}, // a debugger stop
        {0, 0},
    };
    // The loop has its first reading before any gap is added, so the first case already steps its
    // full 1/60 s.
    RunLoop loop = realLoop();
    for (const Case& c : cases) {
        const double before = Director::get().time();
        seconds += c.gap;
        ASSERT_TRUE(loop.step());
        EXPECT_NEAR(Director::get().time() - before, c.stepped, 1e-6) << "a gap of " << c.gap << " s";
    }
}

TEST_F(RunLoopTest, AQuitEndsTheRunBeforeItsNextFrameAndTheNextRunStartsWithoutIt)
{
    int frames = 0;
    RunLoop::Hooks hooks;
    hooks.beforeFrame = [&](RunLoop&) { ++frames; };
    RunLoop loop(shared(), RunLoop::Clock::Virtual, std::move(hooks));
    ASSERT_TRUE(loop.step());

    // The result tells whether a quit was already pending: no for the first call, yes for the
    // second.
    EXPECT_FALSE(RunLoop::requestQuit());
    EXPECT_TRUE(RunLoop::requestQuit()); // the second stop signal knows it is the second
    // The quit is seen before the host's hook runs, so `frames` stays at 1 along with the
    // director's counter.
    EXPECT_FALSE(loop.step());
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(Director::get().frame(), 1u);

    // The request is not kept in the loop, so the same loop goes on once it is cleared.
    RunLoop::clearQuitRequest();
    EXPECT_TRUE(loop.step());
    EXPECT_EQ(Director::get().frame(), 2u);
}

TEST_F(RunLoopTest, AStoppedFrameLoopEndsAHeadlessRunUnlessTheHostCanStartItAgain)
{
    {
        int turns = 0;
        RunLoop::Hooks hooks;
        // Stays false for five turns, so a false from the first step comes from the stopped loop
        // and not from the player.
        hooks.playerDone = [&] { return ++turns > 5; };
        RunLoop loop(shared(), RunLoop::Clock::Virtual, std::move(hooks));
        Director::get().stopLoop();
        EXPECT_FALSE(loop.step());
        EXPECT_TRUE(loop.stalled());
        EXPECT_TRUE(logged("the frame loop was stopped and nothing can restart it headless"));
    }

    // The stop is the director's state and outlasts the loop above, so it is undone before the
    // second half.
    Director::get().startLoop();
    int frames = 0;
    RunLoop::Hooks hooks;
    // The host sends the game to the background on the first frame and brings it back on the third.
    hooks.beforeFrame = [&](RunLoop&) {
        ++frames;
        if (frames == 1) Director::get().stopLoop();
        if (frames == 3) Director::get().startLoop();
    };
    RunLoop loop(shared(), RunLoop::Clock::Virtual, std::move(hooks));
    // With Wait, a stopped director holds the frame and step() still returns true, which gives the
    // host's hook the chance to start it again.
    loop.setWhenStopped(RunLoop::WhenStopped::Wait);
    const uint64_t start = Director::get().frame();
    EXPECT_TRUE(loop.step());
    EXPECT_TRUE(loop.step());
    EXPECT_EQ(Director::get().frame(), start); // held while stopped, the host still asked each frame
    // The hook restarts the director on this third turn, and the frame of the same turn is
    // stepped: start + 1.
    EXPECT_TRUE(loop.step());
    EXPECT_EQ(Director::get().frame(), start + 1);
    EXPECT_FALSE(loop.stalled());
}

TEST_F(RunLoopTest, AMinimisedWindowSendsTheGameToTheBackgroundOnceAndRestoringBringsItBack)
{
    std::vector<std::string> seen;
    RunLoop::Hooks hooks;
    hooks.enteredBackground = [&] { seen.push_back("background"); };
    hooks.willEnterForeground = [&] { seen.push_back("foreground"); };
    RunLoop loop = realLoop(std::move(hooks));

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Both events are read in one step, yet the background hook fires once, because the second
    // asks for the state already reached.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(loop.step());
    EXPECT_TRUE(loop.inBackground());
    // A host's own request for the state the game is in changes nothing.
    loop.setBackground(true);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(loop.step());
    EXPECT_FALSE(loop.inBackground());
    // Restoring a game already in the foreground does not call the hook again.
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(loop.step());
    // Without any window event, the host's own request also fires the hook when it changes the
    // state; this is the third entry.
    loop.setBackground(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"background", "foreground", "background"}));
}

TEST_F(RunLoopTest, AWindowsEventsBecomeTheGamesTouchesAndBackKeyAndTheProgramsKeys)
{
    std::vector<Vec2> began;
    std::vector<int> released;
    std::vector<SDL_Keycode> programKeys;
    Ref<TouchListener> touches = TouchListener::create();
    touches->onBegan = [&](const Touch& t) {
        began.push_back(t.location);
        return true;
    };
    Director::get().input().addTouchListener(touches, 0);
    Ref<KeyListener> keys = KeyListener::create();
    keys->onReleased = [&](int code) { released.push_back(code); };
    Director::get().input().addKeyListener(keys, 0);
    RunLoop::Hooks hooks;
    hooks.onKeyPressed = [&](SDL_Keycode key) { programKeys.push_back(key); };
    RunLoop loop = realLoop(std::move(hooks));

    auto button = [](Uint32 type, int x, int y) {
        push(type, [&](SDL_Event& e) { e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y; });
    };
    button(SDL_MOUSEBUTTONDOWN, 10, 24);
    button(SDL_MOUSEBUTTONDOWN, 50, 50); // a second press without a release is not a second finger
    button(SDL_MOUSEBUTTONUP, 50, 50);
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        pushKey(SDL_KEYDOWN, back);
        pushKey(SDL_KEYUP, back);
    }
    pushKey(SDL_KEYDOWN, SDLK_b);
    pushKey(SDL_KEYDOWN, SDLK_b, true); // held down: the banner closes once
    pushKey(SDL_KEYUP, SDLK_b);
    // One step drains the whole queue, presses and keys together.
    ASSERT_TRUE(loop.step());

    EXPECT_EQ(began, std::vector<Vec2>{Vec2(10, window().size().height - 24)});
    EXPECT_EQ(released, (std::vector<int>{keys::kBack, keys::kBack, keys::kBack}));
    // The three back keys went to the game's listener as kBack and are absent here, and the
    // repeated b is not reported twice.
    EXPECT_EQ(programKeys, std::vector<SDL_Keycode>{SDLK_b});

    push(SDL_QUIT, [](SDL_Event&) {});
    EXPECT_FALSE(loop.step()); // the window was closed
}

} // namespace
