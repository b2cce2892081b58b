/*
 * Sends synthetic touches to the input dispatcher and checks which listeners hear them, in what
 * order and until which phase. Listeners built by the fixture append lines to one shared journal.
 * A test registers them on nodes or at fixed priorities, presses and releases, steps a frame and
 * compares the drained journal with the expected lines. The frame is stepped before the journal is
 * read, so the checks hold whether a touch is delivered at once or with the frame. Several tests
 * change the listeners or the node tree from inside a handler to pin down what the dispatcher does
 * then.
 */
#include "engine/scene/core_fixture.h"

#include "engine/actions/Instant.h"
#include "engine/input/InputDispatcher.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The handlers keep a plain pointer to the fixture for its journal, so the listeners must not be
// called once the fixture is gone.
class TouchTest : public CoreTest {
protected:
    // A listener that writes "<name> <phase>" lines to the journal and claims when told to.
    Ref<TouchListener> make(const std::string& name, bool claims, bool swallows = true)
    {
        auto l = TouchListener::create();
        l->swallowTouches = swallows;
        // The name and the claim are captured by value, because the handler runs long after the
        // arguments of make are gone. The returned bool is the claim itself.
        l->onBegan = [this, name, claims](const Touch&) {
            journal.push_back(name + " began");
            return claims;
        };
        l->onMoved = [this, name](const Touch&) { journal.push_back(name + " moved"); };
        l->onEnded = [this, name](const Touch&) { journal.push_back(name + " ended"); };
        l->onCancelled = [this, name](const Touch&) { journal.push_back(name + " cancelled"); };
        return l;
    }
    // Takes its place in the order from where the node is drawn. The returned reference lets a
    // test replace handlers or disable the listener after it was registered.
    Ref<TouchListener> onNode(Node* node, const std::string& name, bool claims, bool swallows = true)
    {
        auto l = make(name, claims, swallows);
        input().addTouchListener(l, node);
        return l;
    }
    // A lower number is served earlier, and even a positive priority comes before the listeners on
    // nodes.
    Ref<TouchListener> fixed(int priority, const std::string& name, bool claims, bool swallows = true)
    {
        auto l = make(name, claims, swallows);
        input().addTouchListener(l, priority);
        return l;
    }
    static InputDispatcher& input() { return Director::get().input(); }
    void tap(Vec2 p = {10, 10}, int id = 0)
    {
        input().touchDown(id, p);
        input().touchUp(id, p);
        step(1);
    }
    // Empties the journal as it reads it, so each check sees just the lines written since the
    // previous one.
    std::vector<std::string> take()
    {
        auto out = journal;
        journal.clear();
        return out;
    }
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(TouchTest, FixedPrioritiesFirstThenTopmostNodeFirst)
{
    // The tree is drawn as a, d, c, b: d sits above its parent a, while c with z -1 sits below its
    // parent b. Touches go through it backwards, which gives b, c, d, a.
    Node* a = addNode();
    Node* b = addNode();
    Node* d = addNode(a, 1);  // above a
    Node* c = addNode(b, -1); // below b, above a's subtree
    onNode(a, "a", false);
    onNode(b, "b", false);
    onNode(c, "c", false);
    onNode(d, "d", false);
    fixed(0, "fixed 0", false);
    fixed(-4, "popup", false);
    fixed(-11, "wall", false);
    // Shares -4 with "popup" and was registered later, so it is served second: equal priorities
    // keep their order of registration.
    fixed(-4, "popup 2", false);
    tap();
    EXPECT_EQ(take(), (Lines{"wall began", "popup began", "popup 2 began", "fixed 0 began", "b began",
                             "c began", "d began", "a began"}));

    // Draw order is read at each touch: raising a above b makes its subtree the topmost.
    a->setLocalZOrder(2);
    // With a at z 2 the drawing order becomes c, b, a, d, so the touch now meets d, a, b, c. The
    // fixed listeners keep their places.
    tap();
    EXPECT_EQ(take(), (Lines{"wall began", "popup began", "popup 2 began", "fixed 0 began", "d began",
                             "a began", "b began", "c began"}));
}

TEST_F(TouchTest, SwallowingClaimerHidesTheTouchFromEveryoneAfter)
{
    // The top node is added last and so is met first. Only claiming and swallowing together keep
    // the touch from low; in the third case the swallow flag has no effect because top refused the
    // press.
    struct Case {
        const char* name;
        bool claims, swallows;
        Lines expected;
    } cases[] = {
        {"claims and swallows", true, true, {"top began", "top ended"}},
        {"claims without swallowing", true, false, {"top began", "low began", "top ended", "low ended"}},
        {"swallows without claiming", false, true, {"top began", "low began", "low ended"}},
    };
    for (auto& c : cases) {
        Node* low = addNode();
        Node* top = addNode();
        onNode(low, "low", true);
        onNode(top, "top", c.claims, c.swallows);
        tap();
        EXPECT_EQ(take(), c.expected) << c.name;
        // Clears both nodes, or their listeners would also hear the tap of the next case.
        scene->removeAllChildren();
    }
}

TEST_F(TouchTest, RestOfAClaimedTouchGoesOnlyToItsClaimer)
{
    Node* under = addNode();
    Node* over = addNode();
    onNode(under, "under", false);
    auto l = onNode(over, "over", true);
    std::vector<Touch> seen;
    // Stores whole touches instead of journal lines, which is why the journal holds nothing but
    // "over began" although three more phases arrive.
    auto record = [&seen](const Touch& t) { seen.push_back(t); };
    l->onMoved = record;
    l->onEnded = record;
    input().touchDown(3, {10, 10});
    input().touchMove(3, {15, 12});
    input().touchMove(3, {20, 30});
    input().touchUp(3, {22, 31});
    step(1);
    EXPECT_EQ(take(), (Lines{"over began"}));
    ASSERT_EQ(seen.size(), 3u);
    // Entry 1 is the second move. Its previous location is where the first move ended, {15, 12},
    // while the start location stays at the press, {10, 10}, up to the release.
    EXPECT_EQ(seen[1].id, 3);
    EXPECT_EQ(seen[1].location, (Vec2{20, 30}));
    EXPECT_EQ(seen[1].previousLocation, (Vec2{15, 12}));
    EXPECT_EQ(seen[2].startLocation, (Vec2{10, 10}));
    EXPECT_EQ(seen[2].location, (Vec2{22, 31}));

    // A cancelled touch reaches its claimer as cancelled.
    auto other = onNode(addNode(), "top", true);
    // The new node lies above "over" and swallows, so touch 4 writes no second "over began".
    input().touchDown(4, {1, 1});
    input().touchCancel(4, {1, 1});
    step(1);
    EXPECT_EQ(take(), (Lines{"top began", "top cancelled"}));
}

TEST_F(TouchTest, UnclaimedTouchBringsNoLaterPhases)
{
    onNode(addNode(), "n", false);
    // The only listener refuses the press, so touch 0 has no claimer for its move and release.
    // Touch 9 has none either, having had no press.
    input().touchDown(0, {1, 1});
    input().touchMove(0, {2, 2});
    input().touchUp(0, {2, 2});
    input().touchMove(9, {2, 2}); // never pressed
    input().touchUp(9, {2, 2});
    step(1);
    EXPECT_EQ(take(), (Lines{"n began"}));
}

TEST_F(TouchTest, TouchesWithDifferentIdsAreRoutedApart)
{
    auto a = onNode(addNode(), "a", true, false);
    int bTouch = -1;
    // Neither listener swallows, so both are offered both fingers and each claims a different one.
    // The replaced handlers capture locals by reference, which holds because all touches are
    // delivered before the test returns.
    a->onBegan = [&](const Touch& t) {
        journal.push_back("a began " + std::to_string(t.id));
        return t.id == 1; // claims only finger 1
    };
    auto b = fixed(1, "b", true, false);
    b->onBegan = [&](const Touch& t) {
        bTouch = t.id;
        journal.push_back("b began " + std::to_string(t.id));
        return t.id == 2;
    };
    input().touchDown(1, {1, 1});
    input().touchDown(2, {5, 5});
    // Finger 2 is lifted first, so "b ended" has to come before "a ended" although finger 1 was
    // pressed first.
    input().touchUp(2, {5, 5});
    input().touchUp(1, {1, 1});
    step(1);
    EXPECT_EQ(take(), (Lines{"b began 1", "a began 1", "b began 2", "a began 2", "b ended", "a ended"}));
    EXPECT_EQ(bTouch, 2);
}

TEST_F(TouchTest, ASecondPressOfAFingerStillDownCancelsTheFirst)
{
    onNode(addNode(), "n", true);
    input().touchDown(0, {1, 1});
    // The open claim is closed with a cancel before the new press is offered, so a listener never
    // gets two begans in a row for one finger.
    input().touchDown(0, {2, 2}); // the release was lost
    input().touchUp(0, {2, 2});
    step(1);
    EXPECT_EQ(take(), (Lines{"n began", "n cancelled", "n began", "n ended"}));
}

TEST_F(TouchTest, ListenerRemovingItselfInItsOwnEndIsSafe)
{
    Node* n = addNode();
    Ref<TouchListener> l = TouchListener::create();
    l->onBegan = [](const Touch&) { return true; };
    // The handler captures a plain pointer. A counted reference stored inside the listener's own
    // handler would keep the listener alive for good, and the removal below would not be the last
    // release.
    TouchListener* raw = l.get();
    l->onEnded = [this, raw](const Touch&) {
        input().remove(raw); // drops the dispatcher's reference: the last one
        // Reads the captured fixture pointer after the removal, so the listener and its handler
        // must outlive the call. The second tap then adds no line.
        journal.push_back("ended");
    };
    input().addTouchListener(l, n);
    l = nullptr;
    tap();
    tap();
    EXPECT_EQ(take(), (Lines{"ended"}));
}

TEST_F(TouchTest, NodeRemovingItselfInItsTouchHandlersIsSafe)
{
    struct Case {
        const char* name;
        bool inBegan;
    } cases[] = {{"in began", true}, {"in ended", false}};
    for (auto& c : cases) {
        Node* n = addNode();
        auto l = onNode(n, "n", true);
        onNode(addNode(), "under", true); // drawn above n: add it below instead
        // The node just added has the same z as n and is therefore last in the list, which is how
        // it is found here.
        scene->children().back()->setLocalZOrder(-1);
        auto remove = [this, n](const Touch&) {
            n->removeFromParent(); // the scene held the only reference
            n->setVisible(false);  // still alive until the handler returns
            journal.push_back("removed");
        };
        // The replaced began handler does not log "n began" and refuses, so the touch goes on to
        // "under". In the other case n has claimed and swallowed the touch, so "under" hears
        // nothing.
        if (c.inBegan) {
            l->onBegan = [remove](const Touch& t) {
                remove(t);
                return false;
            };
        } else {
            l->onEnded = remove;
        }
        l = nullptr;
        tap();
        if (c.inBegan) {
            EXPECT_EQ(take(), (Lines{"removed", "under began", "under ended"})) << c.name;
        } else {
            EXPECT_EQ(take(), (Lines{"n began", "removed"})) << c.name;
        }
        scene->removeAllChildren();
        take();
    }
}

TEST_F(TouchTest, ListenersAddedDuringATouchServeFromTheNextTouch)
{
    Node* n = addNode();
    auto first = onNode(n, "first", false);
    bool added = false;
    first->onBegan = [&](const Touch&) {
        journal.push_back("first began");
        // Adds the two listeners once only; without the flag the second tap would register another
        // pair.
        if (!added) {
            added = true;
            fixed(-1, "new fixed", false);
            onNode(addNode(), "new node", false); // drawn on top of n
        }
        return false;
    };
    tap();
    EXPECT_EQ(take(), (Lines{"first began"}));
    tap();
    EXPECT_EQ(take(), (Lines{"new fixed began", "new node began", "first began"}));
}

TEST_F(TouchTest, ListenerRemovedDuringATouchIsNotServedAgain)
{
    // The removed node either lives on elsewhere or is freed on the spot.
    for (bool kept : {true, false}) {
        Node* top = addNode();
        Node* low = addNode();
        low->setLocalZOrder(-1);
        // With the extra reference low stays alive after leaving the scene, so its listener must
        // be dropped for leaving and not merely because the node was destroyed.
        Ref<Node> keepLow = kept ? Ref<Node>(low) : nullptr;
        auto t = onNode(top, "top", false);
        onNode(low, "low", true);
        t->onBegan = [&](const Touch&) {
            journal.push_back("top began");
            low->removeFromParent(); // its listener goes with it
            return false;
        };
        tap();
        EXPECT_EQ(take(), (Lines{"top began"})) << (kept ? "kept" : "freed");
        scene->removeAllChildren();
    }
}

TEST_F(TouchTest, ClaimerRemovedMidTouchGetsNoMorePhases)
{
    Node* n = addNode();
    onNode(n, "n", true);
    // Keeps the detached node alive. Its claim still ends with the removal, and no cancelled line
    // is written for it.
    Ref<Node> keep = n;
    input().touchDown(0, {1, 1});
    step(1);
    n->removeFromParent();
    input().touchMove(0, {2, 2});
    input().touchUp(0, {2, 2});
    step(1);
    EXPECT_EQ(take(), (Lines{"n began"}));
}

TEST_F(TouchTest, NodesOutsideTheRunningSceneAreNotServed)
{
    auto outside = Node::create();
    outside->addChild(Node::create());
    onNode(outside, "outside", true);
    onNode(outside->children()[0], "outside child", true);
    Node* in = addNode();
    onNode(in, "in", false);
    tap();
    EXPECT_EQ(take(), (Lines{"in began"}));

    // Once in the scene its listeners are served.
    scene->addChild(outside);
    // The subtree was added last and lies above "in". The child is drawn over its parent, claims
    // first and swallows, so neither "outside" nor "in" hears this tap.
    tap();
    EXPECT_EQ(take(), (Lines{"outside child began", "outside child ended"}));
}

TEST_F(TouchTest, DisabledListenersAreSkipped)
{
    auto l = onNode(addNode(), "n", true);
    l->setEnabled(false);
    onNode(addNode(), "other", false);
    tap();
    EXPECT_EQ(take(), (Lines{"other began"}));
    // A disabled listener stays registered and keeps its place: "n" comes after "other" because
    // its node was added earlier and lies lower.
    l->setEnabled(true);
    tap();
    EXPECT_EQ(take(), (Lines{"other began", "n began", "n ended"}));
}

TEST_F(TouchTest, BadRegistrationsAreIgnored)
{
    // Counts are compared with this starting value, so listeners registered before the test do not
    // matter.
    const size_t before = input().listenerCount();
    auto l = make("x", true);
    input().addTouchListener(l, static_cast<Node*>(nullptr));
    EXPECT_FALSE(l->isRegistered());
    input().addTouchListener(nullptr, 3);
    input().addTouchListener(l, 1);
    input().addTouchListener(l, 2); // already registered: kept once, with its first priority
    EXPECT_EQ(input().listenerCount(), before + 1);
    EXPECT_EQ(l->fixedPriority(), 1);
    input().remove(l);
    input().remove(l);
    input().remove(nullptr);
    EXPECT_EQ(input().listenerCount(), before);
    EXPECT_TRUE(logged("Input"));
}

TEST_F(TouchTest, ClearingTheDispatcherInsideAHandlerIsSafe)
{
    auto l = onNode(addNode(), "n", true, false);
    onNode(addNode(), "top", true, false);
    l->onBegan = [](const Touch&) {
        // The top listener claimed without swallowing, so the press gets here. Clearing drops both
        // claims, including the one returned just after, and so no "ended" line follows.
        Director::get().input().clear();
        return true;
    };
    tap();
    tap();
    EXPECT_EQ(take(), (Lines{"top began"}));
}
