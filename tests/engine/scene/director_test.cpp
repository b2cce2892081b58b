/*
 * Checks the director's frame step: the order of its phases, work posted from other threads, the
 * clock, stopping and starting, drawing on request and changing scenes. The fixture gives each
 * test a reset director with a running scene, and step() advances it by whole frames of 1/60 s
 * unless a test sets another interval. Callbacks write into locals of the test, which are read
 * after the step has returned.
 */
#include "engine/scene/core_fixture.h"

#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/input/InputDispatcher.h"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using engine::Node;
using engine::Ref;

using DirectorTest = CoreTest;

namespace {

// Installs a drawer for one scope. Declare it after the variables its callback captures: locals
// are destroyed in reverse order, so the drawer is gone before they are.
class DrawerGuard {
public:
    explicit DrawerGuard(engine::Director::Drawer d) { engine::Director::get().setDrawer(std::move(d)); }
    ~DrawerGuard()
    {
        engine::Director::get().setDrawer(nullptr);
        // A test may have turned drawing on each frame off, so the guard puts that back as well as
        // clearing the drawer.
        engine::Director::get().setDrawEveryFrame(true);
    }
};

} // namespace

TEST_F(DirectorTest, StepRunsQueueInputTimersActionsThenDraw)
{
    std::vector<std::string> order;
    Node* n = addNode();
    // Everything below is set up between frames, so all of it belongs to the next step.
    director().queue().post([&] { order.push_back("queue"); });
    auto listener = engine::TouchListener::create();
    listener->onBegan = [&](const engine::Touch&) {
        order.push_back("input");
        return false;
    };
    director().input().addTouchListener(listener, 0);
    director().input().touchDown(1, {5, 5});
    // Interval 0 with one call allowed makes the timer fire once, in the coming step, so a single
    // entry is expected.
    n->schedule(
        "t", [&](float) { order.push_back("timer"); }, 0, 1);
    n->runAction(engine::Call::create([&] { order.push_back("action"); }));
    DrawerGuard guard([&](engine::Scene&) { order.push_back("draw"); });

    step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "input", "timer", "action", "draw"}));
}

TEST_F(DirectorTest, WorkFromAnotherThreadRunsOnTheMainThreadAtTheNextStep)
{
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            director().queue().post([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    // Joining first guarantees that all three functions are queued before the step, so the count
    // of 3 does not depend on thread timing.
    worker.join();
    // post() just queues; had it called the function at once, ids of the worker would already be
    // here.
    EXPECT_TRUE(ranOn.empty());
    step(1);
    ASSERT_EQ(ranOn.size(), 3u);
    for (auto id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

// Posted work, timers and actions all wait while the loop is stopped, and neither the frame count
// nor the clock moves. The posted function is held, not dropped.
TEST_F(DirectorTest, StoppedLoopDoesNothing)
{
    Node* n = addNode();
    int work = 0;
    n->schedule("t", [&](float) { ++work; });
    n->runAction(engine::MoveBy::create(1, {60, 0}));
    director().queue().post([&] { ++work; });
    director().stopLoop();
    EXPECT_FALSE(director().isLoopRunning());
    step(10);
    EXPECT_EQ(work, 0);
    EXPECT_EQ(director().frame(), 0u);
    EXPECT_EQ(director().time(), 0);
    EXPECT_EQ(n->position().x, 0);

    director().startLoop();
    step(1);
    // The queued function and the timer ran once each, and the ten stopped steps are not made up
    // for.
    EXPECT_EQ(work, 2);
    EXPECT_EQ(director().frame(), 1u);
    // 60 units in one second is 1 unit for a frame of 1/60 s.
    EXPECT_NEAR(n->position().x, 1, 1e-4);
}

TEST_F(DirectorTest, AdvanceStepsTheFrameInterval)
{
    director().setFrameInterval(0.1f);
    step(5);
    EXPECT_EQ(director().frame(), 5u);
    // Five steps of 0.1 s; the frame interval sets how far one step moves the clock.
    EXPECT_NEAR(director().time(), 0.5, 1e-6);
}

// A negative or non-finite frame time must not reach the clock or the actions: a NaN once added to
// a running total would stay in it for good. The values after the one good step, 1 unit and 1/60
// s, have to survive the three bad ones.
TEST_F(DirectorTest, BadFrameTimeIsTreatedAsNoTime)
{
    Node* n = addNode();
    n->runAction(engine::MoveBy::create(1, {60, 0}));
    step(1);
    for (float bad : {-1.0f, NAN, -INFINITY})
        director().step(bad);
    EXPECT_NEAR(n->position().x, 1, 1e-4);
    EXPECT_NEAR(director().time(), 1.0 / 60, 1e-6);
    EXPECT_TRUE(logged("Director"));
}

TEST_F(DirectorTest, HeadlessDrawsOnlyWhenAsked)
{
    int draws = 0;
    DrawerGuard guard([&](engine::Scene&) { ++draws; });
    director().setDrawEveryFrame(false);
    const auto drawnBefore = director().framesDrawn();
    step(3);
    EXPECT_EQ(draws, 0);
    // The request is used up by the first of the two steps, so the second does not draw.
    director().requestDraw();
    step(2);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(director().framesDrawn(), drawnBefore + 1);
}

TEST_F(DirectorTest, ReplacingTheSceneExitsAndCleansTheOldOne)
{
    Node* old = addNode();
    int fired = 0;
    old->runAction(
        engine::Sequence::create({engine::Delay::create(0.1f), engine::Call::create([&] { ++fired; })}));
    // The references held here and in the fixture keep the old node and scene alive, so their
    // state can still be asked after the change.
    Ref<Node> keep = old;
    auto next = engine::Scene::create();
    director().runScene(next);
    EXPECT_EQ(director().runningScene(), next.get());
    EXPECT_FALSE(keep->isRunning());
    EXPECT_TRUE(next->isRunning());
    EXPECT_FALSE(scene->isRunning());
    // Twenty frames are about 0.33 s, well past the 0.1 s delay, so the call would have fired had
    // its action survived.
    step(20);
    EXPECT_EQ(fired, 0);
    director().runScene(next); // the same scene again: nothing happens
    EXPECT_TRUE(next->isRunning());
}

// The running scene is replaced while its own actions are being stepped. Both calls are due in the
// same frame, and the second node's must not run once its scene has been left.
TEST_F(DirectorTest, SceneChangeFromInsideAnActionIsSafe)
{
    Node* n = addNode();
    Node* later = addNode();
    int laterFired = 0;
    n->runAction(engine::Call::create([&] { director().runScene(engine::Scene::create()); }));
    later->runAction(engine::Call::create([&] { ++laterFired; }));
    scene = nullptr; // the director holds the only reference now
    step(2);
    EXPECT_EQ(laterFired, 0);
}

// The safe area follows the window size until one is set explicitly; reset() drops that setting
// along with the window size.
TEST_F(DirectorTest, SafeAreaDefaultsToTheWindow)
{
    director().setWindowSize({100, 200});
    EXPECT_EQ(director().safeArea(), (engine::Rect{0, 0, 100, 200}));
    director().setSafeArea({0, 10, 100, 180});
    EXPECT_EQ(director().safeArea(), (engine::Rect{0, 10, 100, 180}));
    director().reset();
    EXPECT_EQ(director().safeArea(), (engine::Rect{0, 0, 768, 1024}));
}

// Virtual time is deterministic: the same script gives the same trace, bit for bit.
TEST_F(DirectorTest, SameScriptSameResult)
{
    auto run = [this] {
        // Both runs have to start from the same clock and an empty scene, or the traces could
        // differ for reasons outside the script.
        director().reset();
        scene = engine::Scene::create();
        director().runScene(scene);
        std::vector<float> trace;
        // Each node has its own first duration, so the sequences drift apart: one round takes
        // about 0.3 s for the first node and 0.49 s for the last.
        for (int i = 0; i < 20; ++i) {
            Node* n = addNode();
            n->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::MoveBy::create(0.1f + 0.01f * static_cast<float>(i), {10, 5}),
                 engine::RotateTo::create(0.07f, 90), engine::MoveBy::create(0.13f, {-10, -5})})));
            n->schedule(
                "s", [n](float dt) { n->setScaleX(n->scaleX() + dt); }, 0.03f);
        }
        for (int f = 0; f < 300; ++f) {
            step(1);
            for (auto& c : scene->children()) {
                trace.push_back(c->position().x);
                trace.push_back(c->rotation());
                trace.push_back(c->scaleX());
            }
        }
        return trace;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    // An exact comparison on purpose: a tolerance would hide small differences between the runs.
    EXPECT_TRUE(first == second);
}
