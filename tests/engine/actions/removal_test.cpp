#include "engine/scene/core_fixture.h"

#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"

#include <string>
#include <vector>

using namespace engine;

// A node removed while its actions run: later steps never fire, and the node (often dropping
// its last reference on removal) lives until the call that removed it returns. The sanitizer
// build turns any use after free here into a failure.
using RemovalTest = CoreTest;

TEST_F(RemovalTest, RemovedByItsOwnCallbackNeverFiresItsLaterSteps)
{
    struct Case {
        const char* name;
        bool useRemoveSelf;
    } cases[] = {{"call removes the node", false}, {"remove-self action", true}};
    for (auto& c : cases) {
        Node* n = addNode();
        std::vector<std::string> calls;
        Ref<Action> removal =
            c.useRemoveSelf ? Ref<Action>(RemoveSelf::create()) : Ref<Action>(Call::create([&, n] {
                n->removeFromParent();
                n->setPosition(5, 5); // still alive inside its own callback
                calls.push_back("removed");
            }));
        n->runAction(Sequence::create({Delay::create(0.1f), Call::create([&] { calls.push_back("before"); }),
                                       removal, Call::create([&] { calls.push_back("after"); }),
                                       Delay::create(0.1f), Call::create([&] { calls.push_back("late"); })}));
        n->runAction(
            Sequence::create({Delay::create(0.15f), Call::create([&] { calls.push_back("other action"); })}));
        step(30);
        std::vector<std::string> expected{"before"};
        if (!c.useRemoveSelf) expected.push_back("removed");
        EXPECT_EQ(calls, expected) << c.name;
        EXPECT_TRUE(scene->children().empty()) << c.name;
    }
}

TEST_F(RemovalTest, RemovedByAnotherNodeNeverFiresAgain)
{
    // The killer is walked before and after the victim in the frame, by an action and by a timer.
    struct Case {
        const char* name;
        bool killerFirst;
        bool byTimer;
    } cases[] = {
        {"earlier node's action", true, false},
        {"later node's action", false, false},
        {"timer", true, true},
    };
    for (auto& c : cases) {
        Node* killer = nullptr;
        Node* victim = nullptr;
        if (c.killerFirst) killer = addNode();
        victim = addNode(addNode()); // inside a parent that is removed
        if (!c.killerFirst) killer = addNode();
        int victimCalls = 0;
        auto kill = [&victim] { victim->parent()->removeFromParent(); };
        // Both act in the same frame (6): the victim's step must not run once its parent left.
        // Nodes' actions are walked in the order the nodes first ran one.
        auto startVictim = [&] {
            victim->runAction(Sequence::create({Delay::create(0.1f), Call::create([&] { ++victimCalls; }),
                                                Delay::create(0.1f), Call::create([&] { ++victimCalls; })}));
        };
        auto startKiller = [&] {
            if (c.byTimer) {
                killer->schedule(
                    "kill", [kill](float) { kill(); }, 0.1f, 1);
            } else {
                killer->runAction(Sequence::create({Delay::create(0.1f), Call::create(kill)}));
            }
        };
        if (c.killerFirst) {
            startKiller();
            startVictim();
        } else {
            startVictim();
            startKiller();
        }
        step(30);
        // A timer (served before actions) or an earlier node wins the frame; a later node loses it.
        EXPECT_EQ(victimCalls, (c.killerFirst || c.byTimer) ? 0 : 1) << c.name;
        killer->removeFromParent();
        EXPECT_TRUE(scene->children().empty());
    }
}

TEST_F(RemovalTest, RemovingTheParentFromAChildsActionIsSafe)
{
    Node* parent = addNode();
    Node* child = addNode(parent);
    Node* sibling = addNode(parent);
    int siblingCalls = 0;
    child->runAction(Call::create([parent] { parent->removeFromParent(); }));
    sibling->runAction(Call::create([&] { ++siblingCalls; }));
    step(3);
    EXPECT_EQ(siblingCalls, 0);
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(RemovalTest, StopAllFromInsideASequenceEndsItThere)
{
    Node* n = addNode();
    std::vector<int> calls;
    n->runAction(Sequence::create({Call::create([&] {
                                       calls.push_back(1);
                                       n->stopAllActions();
                                   }),
                                   Call::create([&] { calls.push_back(2); })}));
    n->runAction(Spawn::create({Call::create([&] { calls.push_back(3); }), Delay::create(1)}));
    step(5);
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST_F(RemovalTest, ANodeFreedWhileOutsideTheSceneLeavesNoDanglingEntry)
{
    // Actions and timers are kept for a node outside the scene; freeing the node must drop them.
    for (int i = 0; i < 3; ++i) {
        auto outside = Node::create();
        outside->runAction(MoveBy::create(1, {1, 1}));
        outside->schedule("t", [](float) {});
        Node* kept = addNode();
        kept->runAction(MoveBy::create(1, {1, 1}));
        step(1);
    }
    step(5);
    for (auto& c : scene->children())
        EXPECT_NEAR(c->position().x, 0.1f, 0.05f);
}

TEST_F(RemovalTest, ASceneChangeInsideASequenceStopsTheRest)
{
    Node* n = addNode();
    int after = 0;
    n->runAction(Sequence::create(
        {Call::create([] { Director::get().runScene(Scene::create()); }), Call::create([&] { ++after; })}));
    scene = nullptr;
    step(3);
    EXPECT_EQ(after, 0);
}
