/*
 * Steps the game's clock by hand and checks in which frame actions fire and how far they have
 * moved their nodes. Most tests run actions on a node, advance by frames of 1/60 s, then read
 * positions, call counts or the frame numbers kept by a FrameLog. Running an action only lists it:
 * its first step comes with the next frame, even when it is run from inside a frame. Most expected
 * numbers follow from that rule and from time left over in a step being passed on. The later tests
 * stop, pause, rerun and move actions, also while a node's list is being walked.
 */
#include "engine/scene/core_fixture.h"

#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/input/InputDispatcher.h"

#include <string>
#include <vector>

using namespace engine;

using TimingTest = CoreTest;

namespace {

// The frames (counted from the first step after the action was run) in which `fired` changed.
struct FrameLog {
    // One entry for each call fired, so two marks in the same frame leave the same number twice.
    std::vector<int> frames;
    // Raised only by this struct's step(); frames advanced through the fixture or the director
    // directly are not counted.
    int now = 0;
    // Each call makes a new action, so one log can serve several places in a tree. The action
    // holds this log's address: the log must stay where it is for as long as the action may fire.
    Ref<Call> mark()
    {
        return Call::create([this] { frames.push_back(now); });
    }
    void step(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Raised before the step, so whatever fires during the first step is logged as frame
            // 1.
            ++now;
            Director::get().step(1.0f / 60);
        }
    }
};

} // namespace

TEST_F(TimingTest, DelayThenCallFiresOnTheTwelfthStepExactlyOnce)
{
    Node* n = addNode();
    FrameLog log;
    // 0.2 s is 12 frames of 1/60 s. The call takes no time itself, so it fires in the very step
    // that ends the delay.
    n->runAction(Sequence::create({Delay::create(0.2f), log.mark()}));
    log.step(60);
    EXPECT_EQ(log.frames, (std::vector<int>{12}));
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(TimingTest, ActionRunDuringAFrameStartsInTheNextWithThatFramesDt)
{
    Node* runner = addNode();
    Node* mover = addNode();
    FrameLog log;
    // Run from inside frame 1 by another node's action, on a node whose actions are walked later
    // in that same frame: the new actions still wait, and the delay counts from frame 2.
    runner->runAction(Call::create([&] {
        mover->runAction(MoveBy::create(1, {60, 0}));
        mover->runAction(Sequence::create({Delay::create(0.2f), log.mark()}));
    }));
    // Gives mover a place in the walk of frame 1, after runner, which ran an action first. Without
    // it mover would have nothing to walk in that frame and the test would not show that new
    // actions wait. At 100 s it outlasts the test.
    mover->runAction(Delay::create(100));
    log.step(1);
    EXPECT_EQ(mover->position().x, 0);
    log.step(1);
    EXPECT_NEAR(mover->position().x, 1, 1e-4) << "the first step is one whole frame";
    log.step(20);
    // The delay's 12 steps are frames 2 to 13.
    EXPECT_EQ(log.frames, (std::vector<int>{13}));
}

TEST_F(TimingTest, ActionRunFromATouchHandlerStartsInTheNextFrame)
{
    Node* n = addNode();
    FrameLog log;
    auto listener = TouchListener::create();
    listener->onBegan = [&](const Touch&) {
        n->runAction(log.mark());
        return true;
    };
    director().input().addTouchListener(listener, n);
    director().input().touchDown(0, {1, 1});
    log.step(1); // the touch arrives in this frame
    EXPECT_TRUE(log.frames.empty()) << "an instant callback run alone waits for the next update";
    log.step(1);
    // The handler ran the action during frame 1, so the mark falls in frame 2.
    EXPECT_EQ(log.frames, (std::vector<int>{2}));
}

TEST_F(TimingTest, InstantCallbackRunBetweenFramesTakesEffectAtTheNextStep)
{
    Node* n = addNode();
    int calls = 0;
    n->runAction(Call::create([&] { ++calls; }));
    EXPECT_EQ(calls, 0) << "never inside the call that ran it";
    n->runAction(Hide::create());
    EXPECT_TRUE(n->isVisible());
    step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n->isVisible());
    step(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimingTest, SequenceHandsLeftoverTimeToTheNextStep)
{
    Node* n = addNode();
    n->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {0, 10})}));
    // The first move uses 0.1 s and the other 0.05 s goes to the second, which gets half way: y is
    // 5. Were the rest dropped, y would still be 0.
    director().step(0.15f);
    EXPECT_NEAR(n->position().x, 10, 1e-4);
    EXPECT_NEAR(n->position().y, 5, 1e-4);
    director().step(0.05f);
    EXPECT_NEAR(n->position().y, 10, 1e-4);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(TimingTest, SequencesOfSequencesKeepTheirOrderAndTiming)
{
    Node* n = addNode();
    std::vector<std::string> calls;
    FrameLog log;
    auto note = [&](const char* what) {
        // The pointer is captured by value because note's parameter is gone by the time the action
        // fires; the text it points to is a literal and stays.
        return Call::create([&, what] {
            calls.push_back(what);
            log.frames.push_back(log.now);
        });
    };
    n->runAction(Sequence::create({
        Sequence::create({Delay::create(0.05f), note("a")}),
        Sequence::create({note("b"), Sequence::create({Delay::create(0.05f), note("c")})}),
        note("d"),
    }));
    log.step(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d"}));
    // 0.05 s is 3 frames. "b" follows "a" in the same frame since nothing between them takes time;
    // "c" comes 3 frames later, and "d" with it.
    EXPECT_EQ(log.frames, (std::vector<int>{3, 3, 6, 6}));

    // One long frame runs the whole tree in order.
    calls.clear();
    n->runAction(Sequence::create(
        {Sequence::create({Delay::create(0.05f), note("a")}),
         Sequence::create({note("b"), Sequence::create({Delay::create(0.05f), note("c")})})}));
    // One second covers both delays of 0.05 s, so the leftover has to pass into and out of the
    // nested sequences. The log's frame count does not move here; only the order is checked.
    director().step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TimingTest, SpawnEndsWithItsLongestPart)
{
    Node* n = addNode();
    FrameLog log;
    n->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(0.5f, {30, 0}), Delay::create(0.25f), log.mark()}), log.mark()}));
    log.step(60);
    // The mark inside the spawn fires in its first step. The one after it waits for the longest
    // part, 0.5 s or 30 frames, and not for the delay that ends at frame 15.
    EXPECT_EQ(log.frames, (std::vector<int>{1, 30}));
}

TEST_F(TimingTest, RepeatRunsItsRoundsBackToBack)
{
    Node* n = addNode();
    FrameLog log;
    n->runAction(Repeat::create(Sequence::create({Delay::create(0.1f), log.mark()}), 3));
    log.step(60);
    // Each round lasts 6 frames and the next begins with no frame between. One idle frame per
    // round would give 6, 13, 20.
    EXPECT_EQ(log.frames, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(TimingTest, ForeverRepeatOfInstantsRunsOnceAFrame)
{
    Node* n = addNode();
    int calls = 0;
    // The repeated action takes no time, so a loop that went on until the frame's time was used up
    // would never return. One round per frame is the limit.
    n->runAction(RepeatForever::create(Call::create([&] { ++calls; })));
    step(5);
    EXPECT_EQ(calls, 5);
    n->runAction(RepeatForever::create(Sequence::create({Call::create([&] { ++calls; })})));
    step(1);
    // 5 so far, plus one from each of the two loops now running.
    EXPECT_EQ(calls, 7);
    step(1);
    EXPECT_EQ(calls, 9);
}

// A waiting loop that stops itself by tag from its own callback, as the promotion views do.
TEST_F(TimingTest, ForeverLoopStoppedByTagFromItsOwnCallback)
{
    Node* n = addNode();
    int polls = 0;
    auto loop = RepeatForever::create(Sequence::create({Delay::create(0.1f), Call::create([&] {
                                                            // The polls come at frames 6, 12 and 18. The third
                                                            // removes the loop while that same loop is being
                                                            // stepped, so the loop must survive its own removal
                                                            // until the callback returns.
                                                            if (++polls == 3) n->stopActionByTag(1200);
                                                        })}));
    // The tag goes on the outer loop, the action the node lists, and not on the sequence inside
    // it.
    loop->setTag(1200);
    n->runAction(loop);
    EXPECT_EQ(n->actionByTag(1200), loop.get());
    // Ten rounds would fit into 60 frames, so a loop that went on would be seen.
    step(60);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(n->actionByTag(1200), nullptr);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(TimingTest, StopByTagStopsOneMatchingActionOthersGoOn)
{
    Node* n = addNode();
    auto a = MoveBy::create(1, {60, 0});
    auto b = MoveBy::create(1, {0, 60});
    auto c = RotateBy::create(1, 60);
    a->setTag(5);
    b->setTag(5);
    c->setTag(6);
    n->runAction(a);
    n->runAction(b);
    n->runAction(c);
    step(30);
    // Two actions carry tag 5; the one run first, a, is stopped, and b is what a search by the tag
    // finds next.
    n->stopActionByTag(5);
    EXPECT_EQ(n->actionByTag(5), b.get());
    n->stopActionByTag(42); // no such tag: nothing happens
    step(30);
    // a was stopped after 30 of its 60 frames, so x stays at 30 while b and c reach their ends.
    EXPECT_NEAR(n->position().x, 30, 1e-3);
    EXPECT_NEAR(n->position().y, 60, 1e-3);
    EXPECT_NEAR(n->rotation(), 60, 1e-3);
    EXPECT_EQ(n->actionByTag(5), nullptr) << "a finished action is not found by tag";
}

TEST_F(TimingTest, StopOneAndStopAll)
{
    Node* n = addNode();
    int calls = 0;
    Action* move = n->runAction(MoveBy::create(1, {60, 0}));
    n->runAction(Sequence::create({Delay::create(0.5f), Call::create([&] { ++calls; })}));
    EXPECT_EQ(n->runningActionCount(), 2u);
    step(15);
    n->stopAction(move);
    EXPECT_EQ(n->runningActionCount(), 1u);
    step(15);
    // x stops after the first 15 frames at 1 unit each. The other action's 0.5 s ends with the
    // 30th frame, so its call has fired.
    EXPECT_NEAR(n->position().x, 15, 1e-3);
    EXPECT_EQ(calls, 1);

    n->runAction(MoveBy::create(1, {60, 0}));
    n->runAction(easeBackOut(ScaleTo::create(1, 2)));
    step(1);
    n->stopAllActions();
    EXPECT_EQ(n->runningActionCount(), 0u);
    // Read after the stop and after one step of both actions, so any further stepping would show
    // as a difference.
    const Vec2 p = n->position();
    const float s = n->scaleX();
    step(30);
    EXPECT_EQ(n->position(), p);
    EXPECT_EQ(n->scaleX(), s);
}

TEST_F(TimingTest, PauseHoldsActionsWhereTheyAreResumeGoesOn)
{
    Node* n = addNode();
    FrameLog log;
    n->runAction(MoveBy::create(1, {60, 0}));
    n->runAction(Sequence::create({Delay::create(0.2f), log.mark()}));
    log.step(6);
    n->pause();
    log.step(100);
    EXPECT_NEAR(n->position().x, 6, 1e-3);
    EXPECT_TRUE(log.frames.empty());
    n->resume();
    log.step(6);
    // The log counts paused frames too: 6 before the pause, 100 during it and the 6 the delay
    // still needed make 112.
    EXPECT_EQ(log.frames, (std::vector<int>{112}));
    // With the 6 frames before the pause and the 6 after it, these 48 complete the move's 60.
    log.step(48);
    EXPECT_NEAR(n->position().x, 60, 1e-3);
}

TEST_F(TimingTest, PausingTheParentLeavesTheChildRunning)
{
    Node* parent = addNode();
    Node* child = addNode(parent);
    child->runAction(MoveBy::create(1, {60, 0}));
    parent->pause();
    step(30);
    // Pausing holds for the node itself and is not passed down to its children.
    EXPECT_NEAR(child->position().x, 30, 1e-3);
}

TEST_F(TimingTest, ActionsOutsideTheSceneWaitUntilItJoins)
{
    auto n = Node::create();
    n->runAction(MoveBy::create(1, {60, 0}));
    step(30);
    EXPECT_EQ(n->position().x, 0);
    scene->addChild(n);
    step(30);
    // Only the 30 frames since joining count. Had the earlier 30 counted as well, x would be 60.
    EXPECT_NEAR(n->position().x, 30, 1e-3);
}

TEST_F(TimingTest, ANodesActionsStepInTheOrderRun)
{
    Node* n = addNode();
    std::vector<int> order;
    // The index is captured by value: the calls fire after the loop, when i no longer exists.
    for (int i = 0; i < 4; ++i)
        n->runAction(Call::create([&, i] { order.push_back(i); }));
    step(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(TimingTest, CompletionFiresExactlyOnceHoweverLongItWaits)
{
    Node* n = addNode();
    int done = 0;
    n->runAction(Sequence::create({MoveTo::create(0.3f, {10, 10}), Call::create([&] { ++done; })}));
    // 0.3 s is 18 frames, so the call fires in the last of them.
    step(18);
    EXPECT_EQ(done, 1);
    step(200);
    director().step(5);
    EXPECT_EQ(done, 1);
}

TEST_F(TimingTest, AnActionRunsOnOneNodeAtATime)
{
    Node* a = addNode();
    Node* b = addNode();
    // The test keeps its own reference, so the action outlives its first run and can be run again
    // below.
    Ref<Action> move = MoveBy::create(0.5f, {30, 0});
    EXPECT_EQ(a->runAction(move), move.get());
    // A refused action gives null and a log entry, and b does not move.
    EXPECT_EQ(b->runAction(move), nullptr);
    EXPECT_TRUE(logged("Actions"));
    Ref<Action> inner = MoveBy::create(0.5f, {0, 30});
    a->runAction(Sequence::create({inner}));
    EXPECT_EQ(b->runAction(inner), nullptr) << "part of a running sequence is running too";
    step(30);
    EXPECT_NEAR(a->position().x, 30, 1e-3);
    EXPECT_EQ(b->position().x, 0);

    // Once it is done, or its node is gone, it may run elsewhere.
    EXPECT_EQ(b->runAction(move), move.get());
    step(30);
    EXPECT_NEAR(b->position().x, 30, 1e-3);
    Ref<Action> kept = RotateBy::create(1, 90);
    {
        auto temp = Node::create();
        scene->addChild(temp);
        temp->runAction(kept);
        step(2);
        // temp still holds the node until the block ends, so both the removal and the freeing of
        // the node come before the action is run again.
        temp->removeFromParent();
    }
    EXPECT_EQ(a->runAction(kept), kept.get());
    auto lonely = Node::create();
    Ref<Action> orphan = RotateBy::create(1, 90);
    lonely->runAction(orphan);
    lonely = nullptr; // freed with the action still on its list
    EXPECT_EQ(a->runAction(orphan), orphan.get());
}

TEST_F(TimingTest, RestartingAStoppedActionInTheSameFrameStepsItOnce)
{
    Node* n = addNode();
    auto move = MoveBy::create(1, {60, 0});
    n->runAction(Call::create([&] {
        // This also stops the call that is running at the moment; move, run after it, takes its
        // first step in the next frame.
        n->stopAllActions();
        n->runAction(move);
    }));
    step(1);
    n->runAction(Call::create([&] {
        n->stopAction(move);
        n->runAction(move); // the same object again, while the node's actions are being walked
    }));
    step(1); // move takes its first step; the call stops and reruns it (restarting from x = 1)
    step(30);
    // 1 from the step before the restart and 30 from the frames after it. Stepped twice a frame,
    // the move would end at 61.
    EXPECT_NEAR(n->position().x, 31, 1e-3) << "a rerun action must not be stepped twice a frame";
}

TEST_F(TimingTest, AnActionMovedToAnotherNodeDuringAWalkIsSteppedOnlyThere)
{
    Node* from = addNode();
    Node* to = addNode();
    auto move = MoveBy::create(1, {60, 0});
    from->runAction(move);
    step(1);
    from->runAction(Call::create([&] {
        from->stopAction(move);
        to->runAction(move); // while `from`'s actions are being walked, so its entry is still there
    }));
    step(1);
    step(30);
    // The handover took place in the frame before these 30, so `to` gets 1 unit from each.
    EXPECT_NEAR(to->position().x, 30, 1e-3) << "stepped by both nodes";
    EXPECT_EQ(Director::get().actions().count(from), 0u);
    EXPECT_EQ(Director::get().actions().count(to), 1u);
    // Moved back while still listed on both nodes' lists, it is listed once.
    from->runAction(Call::create([&] {
        to->stopAction(move);
        from->runAction(move);
    }));
    step(31);
    // `from` moved 2 units before it gave the action away. The first of the 31 frames runs the
    // call that brings it back, and the other 30 move it on.
    EXPECT_NEAR(from->position().x, 2 + 30, 1e-3);
}
