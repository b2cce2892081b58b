/*
 * Checks how key events travel from the input dispatcher to listeners. keyDown and keyUp only
 * queue an event, and the next step delivers it. A listener is added either with a node, whose
 * place in the scene decides its turn and whose removal ends it, or with a fixed number.
 */
#include "engine/scene/core_fixture.h"

#include "engine/input/InputDispatcher.h"

#include <string>
#include <vector>

using namespace engine;

using KeyTest = CoreTest;

TEST_F(KeyTest, PressAndReleaseReachEveryListenerInOrder)
{
    std::vector<std::string> journal;
    auto make = [&](const std::string& name) {
        auto l = KeyListener::create();
        // name is captured by value because the parameter is gone when the handler runs; the
        // journal outlives the listeners' use.
        l->onPressed = [&, name](int code) { journal.push_back(name + " down " + std::to_string(code)); };
        l->onReleased = [&, name](int code) { journal.push_back(name + " up " + std::to_string(code)); };
        return l;
    };
    Node* low = addNode();
    Node* top = addNode();
    // Kept alive but never put in the scene, so its listener must stay silent.
    auto outside = Node::create();
    director().input().addKeyListener(make("low"), low);
    director().input().addKeyListener(make("top"), top);
    director().input().addKeyListener(make("outside"), outside);
    director().input().addKeyListener(make("fixed"), 5);
    director().input().keyDown(keys::kBack);
    director().input().keyUp(keys::kBack);
    step(1);
    EXPECT_EQ(keys::kBack, 6);
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed down 6", "top down 6", "low down 6", "fixed up 6",
                                                 "top up 6", "low up 6"}));
}

TEST_F(KeyTest, ListenerGoesWithItsNode)
{
    int calls = 0;
    Node* n = addNode();
    auto l = KeyListener::create();
    l->onReleased = [&](int) {
        ++calls;
        n->removeFromParent(); // from inside its own handler
    };
    director().input().addKeyListener(l, n);
    // Drops the test's own reference, so the listener has to stay valid without it while its
    // handler removes the node.
    l = nullptr;
    for (int i = 0; i < 2; ++i) {
        director().input().keyUp(keys::kBack);
        step(1);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(director().input().listenerCount(), 0u);
}

TEST_F(KeyTest, KeysWaitForTheFrame)
{
    int calls = 0;
    auto l = KeyListener::create();
    l->onPressed = [&](int) { ++calls; };
    director().input().addKeyListener(l, 0);
    director().input().keyDown(keys::kBack);
    EXPECT_EQ(calls, 0);
    step(1);
    EXPECT_EQ(calls, 1);
}
