/*
 * Checks when node timers fire, what time they are told and how they behave when the tree or the
 * timers change from inside a callback. A timer is found by its node and a string key and takes an
 * interval, a number of calls and a first delay. Most checks count frames of 1/60 s, so 0.05 s is
 * three frames and 0.1 s is six. Zero or negative calls mean no limit, and a timer with a limit is
 * dropped once it has used it up.
 */
#include "engine/scene/core_fixture.h"

#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"

#include <string>
#include <vector>

using engine::Node;
using engine::Ref;

using SchedulerTest = CoreTest;

namespace {

// The frames (counted from 1 after scheduling) in which a timer fired.
std::vector<int> firingFrames(Node* node, float interval, int times, float delay, int frames)
{
    std::vector<int> fired;
    int frame = 0;
    node->schedule(
        "t", [&](float) { fired.push_back(frame); }, interval, times, delay);
    // The loop uses the outer variable that the callback captured, so the callback records the
    // frame being stepped.
    for (frame = 1; frame <= frames; ++frame)
        engine::Director::get().step(1.0f / 60);
    // The callback refers to locals of this function, so a timer without a limit has to be removed
    // before they go away.
    node->unschedule("t");
    return fired;
}

} // namespace

TEST_F(SchedulerTest, FiresOnTheFirstFrameAtOrPastEachDeadline)
{
    // Deadlines in frames are seconds times 60. A delay takes the place of the first interval: 0.2
    // s gives frame 12, and 0.05 s later comes frame 15. Sums of 1/60 in floating point need not
    // hit 0.05 exactly, yet the timer must fire on frame 3 and not slip to frame 4.
    struct Case {
        const char* name;
        float interval;
        int times;
        float delay;
        int frames;
        std::vector<int> expected;
    } cases[] = {
        {"every frame", 0, 0, 0, 4, {1, 2, 3, 4}},
        {"every 0.05 s", 0.05f, 0, 0, 12, {3, 6, 9, 12}},
        {"every 0.1 s, three times", 0.1f, 3, 0, 40, {6, 12, 18}},
        {"delay then every 0.05 s", 0.05f, 2, 0.2f, 30, {12, 15}},
        {"once after a delay", 0, 1, 0.5f, 60, {30}},
        {"delay then every frame", 0, 3, 0.1f, 20, {6, 7, 8}},
        {"interval shorter than a frame: once a frame", 0.001f, 3, 0, 10, {1, 2, 3}},
        {"negative times means for ever", 0.5f, -3, 0, 60, {30, 60}},
    };
    for (auto& c : cases) {
        Node* n = addNode();
        EXPECT_EQ(firingFrames(n, c.interval, c.times, c.delay, c.frames), c.expected) << c.name;
    }
}

// A minute of frames: interval timers and repeated delays neither drift nor skip.
TEST_F(SchedulerTest, LongRunsKeepTheirRate)
{
    Node* n = addNode();
    int ticks = 0, rounds = 0;
    n->schedule(
        "tick", [&](float) { ++ticks; }, 0.05f);
    n->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::Delay::create(0.1f), engine::Call::create([&] { ++rounds; })})));
    step(3600);
    // 3600 frames at 3 to a tick make 1200, and at 6 to a round 600. If lateness were to add one
    // frame to each tick, 900 would be left.
    EXPECT_EQ(ticks, 1200);
    EXPECT_EQ(rounds, 600);
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsLastCall)
{
    Node* n = addNode();
    std::vector<float> dts;
    n->schedule(
        "t", [&](float dt) { dts.push_back(dt); }, 0.05f, 2, 0.2f);
    step(20);
    ASSERT_EQ(dts.size(), 2u);
    // The first call reports the whole delay since scheduling, the second just the 0.05 s since
    // the first.
    EXPECT_NEAR(dts[0], 0.2f, 1e-4);
    EXPECT_NEAR(dts[1], 0.05f, 1e-4);
}

TEST_F(SchedulerTest, AStallGivesOneCallThenOneIntervalAfterIt)
{
    Node* n = addNode();
    int calls = 0;
    n->schedule(
        "t", [&](float) { ++calls; }, 0.1f);
    director().step(1.0f); // ten intervals in one frame
    // The missed intervals are dropped, not made up for in a burst.
    EXPECT_EQ(calls, 1);
    // The next deadline counts from the stalled frame: 0.1 s is six frames, so five bring no call
    // and the sixth does.
    step(5);
    EXPECT_EQ(calls, 1);
    step(1);
    EXPECT_EQ(calls, 2);
}

// A timer added while the scheduler is running its callbacks must wait for the next frame, or a
// callback that keeps adding timers could hold the frame up without end.
TEST_F(SchedulerTest, TimerScheduledDuringAFrameStartsCountingInTheNext)
{
    Node* n = addNode();
    std::vector<uint64_t> innerFrames;
    n->schedule(
        "outer",
        [&](float) { n->schedule("inner", [&](float) { innerFrames.push_back(director().frame()); }); }, 0,
        1);
    step(1); // outer fires in frame 1 and schedules inner
    EXPECT_TRUE(innerFrames.empty());
    step(2);
    EXPECT_EQ(innerFrames, (std::vector<uint64_t>{2, 3}));
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesItEvenFromItsOwnCallback)
{
    Node* n = addNode();
    std::vector<std::string> calls;
    n->schedule("k", [&](float) {
        calls.push_back("first");
        // This replaces the timer whose callback is running right now. The new one fires once in
        // frame 2 and is then gone, so the remaining two steps add nothing.
        n->schedule(
            "k", [&](float) { calls.push_back("second"); }, 0, 1);
    });
    step(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(n->isScheduled("k"));
}

TEST_F(SchedulerTest, UnscheduleAndIsScheduled)
{
    Node* n = addNode();
    int a = 0, b = 0;
    n->schedule("a", [&](float) { ++a; });
    n->schedule(
        "b", [&](float) { ++b; }, 0, 2);
    EXPECT_TRUE(n->isScheduled("a"));
    EXPECT_FALSE(n->isScheduled("zzz"));
    step(1);
    n->unschedule("a");
    step(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(n->isScheduled("b")) << "a timer that used up its calls is gone";
    // It shares the counter with "a", so a value still at 1 shows that unscheduleAll() stopped it
    // before its first call.
    n->schedule("c", [&](float) { ++a; });
    n->unscheduleAll();
    step(2);
    EXPECT_EQ(a, 1);
}

TEST_F(SchedulerTest, PausedOrDetachedNodesDoNotCountTime)
{
    Node* n = addNode();
    int calls = 0;
    n->schedule(
        "t", [&](float) { ++calls; }, 0.1f);
    step(3);
    n->pause();
    EXPECT_TRUE(n->isPaused());
    // Half a second passes while paused, five times the interval, and none of it may count.
    step(30);
    EXPECT_EQ(calls, 0);
    n->resume();
    step(2);
    EXPECT_EQ(calls, 0);
    // Three frames before the pause and three after it make the 0.1 s; the time already gathered
    // is kept.
    step(1); // 6 counted frames
    EXPECT_EQ(calls, 1);

    auto outside = Node::create();
    int outsideCalls = 0;
    // A timer may be set on a node outside the scene, but it waits there and fires in the first
    // frame after the node is added.
    outside->schedule("t", [&](float) { ++outsideCalls; });
    step(3);
    EXPECT_EQ(outsideCalls, 0);
    scene->addChild(outside);
    step(1);
    EXPECT_EQ(outsideCalls, 1);
}

// Pausing does not spread down the tree: the child's timer fires in both frames.
TEST_F(SchedulerTest, PauseHoldsOnlyThatNode)
{
    Node* parent = addNode();
    Node* child = addNode(parent);
    int calls = 0;
    child->schedule("t", [&](float) { ++calls; });
    parent->pause();
    step(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, ANodeThatRemovesItselfInItsCallbackStaysAliveUntilItReturns)
{
    Node* n = addNode();
    int calls = 0, other = 0;
    // The node is captured by value as a plain pointer, so the callback does not keep it alive;
    // the scheduler has to do that until the callback returns.
    n->schedule("a", [&, n](float) {
        ++calls;
        n->removeFromParent(); // drops the last reference
        n->setPosition(1, 1);  // still alive here
    });
    n->schedule("b", [&](float) { ++other; });
    step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 0) << "the node's later timers must not fire after it left";
}

// Both timers are due in the first frame and the killer's was scheduled first, so the victim's
// must be skipped within that same frame.
TEST_F(SchedulerTest, AnotherNodeRemovedByACallbackNeverFiresAgain)
{
    Node* killer = addNode();
    Node* victim = addNode();
    int victimCalls = 0;
    killer->schedule(
        "k", [&](float) { victim->removeFromParent(); }, 0, 1);
    victim->schedule("v", [&](float) { ++victimCalls; });
    step(3);
    EXPECT_EQ(victimCalls, 0);
}

TEST_F(SchedulerTest, NullCallbackOrTargetIsIgnored)
{
    Node* n = addNode();
    // A null callback leaves no entry behind, so the key does not count as scheduled.
    n->schedule("t", nullptr);
    EXPECT_FALSE(n->isScheduled("t"));
    director().scheduler().schedule(
        nullptr, "t", [](float) {}, 0, 0, 0);
    // A step afterwards shows that neither refused call left something for the scheduler to run.
    step(1);
}
