/*
 * Checks the node tree: default properties, child order, lookups, refused edits, and what entering
 * and leaving the running scene does to nodes and their work. The fixture's scene is already
 * running, so adding a node to it enters that node at once, and removing it exits it. Helper nodes
 * record these events, edit the tree from inside an exit, or fail in their set-up. References kept
 * by the tests hold removed nodes alive for the checks, and the fixture's object count at the end
 * catches leaks.
 */
#include "engine/scene/core_fixture.h"

#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>
#include <vector>

using engine::Node;
using engine::Ref;

namespace {

// Records enter and exit in a shared journal.
class Tracked : public Node {
public:
    // The journal is borrowed and used without a check on enter and exit, so it must be non-null
    // and outlive the node's time in the scene.
    static Ref<Tracked> create(std::string name, std::vector<std::string>* journal)
    {
        auto n = engine::make<Tracked>();
        n->setName(std::move(name));
        n->journal_ = journal;
        return n;
    }
    void onEnter() override
    {
        // Written before the base call, so a parent's line comes ahead of those of its children.
        journal_->push_back("enter " + name());
        Node::onEnter();
    }
    void onExit() override
    {
        journal_->push_back("exit " + name());
        Node::onExit();
    }

private:
    std::vector<std::string>* journal_ = nullptr;
};

// Runs a hook when it leaves the scene.
class ExitHook : public Node {
public:
    static Ref<ExitHook> create(std::function<void()> hook)
    {
        auto n = engine::make<ExitHook>();
        n->hook_ = std::move(hook);
        return n;
    }
    void onExit() override
    {
        // Counted before the hook runs, so an exit caused again from within the hook would show up
        // as a second one.
        ++exits;
        // The hook runs ahead of the base clean-up, so its edits hit the tree while the node is
        // still halfway out. It may be empty for nodes that merely count.
        if (hook_) hook_();
        Node::onExit();
    }
    int exits = 0;

private:
    std::function<void()> hook_;
};

// A view whose set-up starts work on itself and then fails.
class FailingView : public Node {
public:
    static Ref<FailingView> create() { return engine::make<FailingView>(); }
    // Leaves one of each kind of work behind before failing: a child, an endless action, a timer
    // and a touch listener tied to this node. The listener and the timers are known outside the
    // node, so they must be withdrawn when the set-up fails.
    bool init() override
    {
        addChild(Node::create());
        runAction(engine::RepeatForever::create(engine::MoveBy::create(0.1f, {1, 0})));
        schedule("tick", [](float) {});
        auto l = engine::TouchListener::create();
        l->onBegan = [](const engine::Touch&) { return true; };
        engine::Director::get().input().addTouchListener(l, this);
        return false;
    }
};

// Gives the names in the order the parent stores its children, which is the sorted order.
std::vector<std::string> namesOf(const Node& parent)
{
    std::vector<std::string> out;
    for (auto& c : parent.children())
        out.push_back(c->name());
    return out;
}

} // namespace

using NodeTest = CoreTest;

TEST_F(NodeTest, DefaultsAndPlainProperties)
{
    auto n = Node::create();
    EXPECT_EQ(n->position(), (engine::Vec2{0, 0}));
    EXPECT_EQ(n->anchorPoint(), (engine::Vec2{0, 0}));
    EXPECT_EQ(n->scaleX(), 1);
    EXPECT_EQ(n->scaleY(), 1);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->opacity(), 255);
    EXPECT_EQ(n->color(), engine::Color3::white());
    EXPECT_EQ(n->tag(), Node::kNoTag);
    EXPECT_EQ(n->localZOrder(), 0);
    EXPECT_FALSE(n->isRunning());
    EXPECT_EQ(n->parent(), nullptr);

    n->setScale(3);
    EXPECT_EQ(n->scaleX(), 3);
    EXPECT_EQ(n->scaleY(), 3);
    // setScale() sets both axes, while setScaleX() must leave y at 3.
    n->setScaleX(0.5f);
    EXPECT_EQ(n->scaleY(), 3);
}

// A parent's opacity and colour stay its own: even fully transparent, it leaves the child's values
// at their defaults.
TEST_F(NodeTest, OpacityAndColourDoNotCascade)
{
    Node* parent = addNode();
    Node* child = addNode(parent);
    parent->setOpacity(0);
    parent->setColor({10, 20, 30});
    EXPECT_EQ(child->opacity(), 255);
    EXPECT_EQ(child->color(), engine::Color3::white());
}

TEST_F(NodeTest, ChildrenAreSortedByZThenInsertion)
{
    auto parent = Node::create();
    const std::pair<const char*, int> adds[] = {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", -1}, {"f", 0}};
    for (auto& [name, z] : adds) {
        auto n = Node::create();
        parent->addChild(n, z, std::string(name));
    }
    // First the -1 group (b, e), then the zeros (a, c, f), then d at 1; inside a group the order
    // of adding decides.
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "e", "a", "c", "f", "d"}));

    // A new z-order moves the child among its new equals by when it was added, not to their end.
    parent->childByName("f")->setLocalZOrder(-1);
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "e", "f", "a", "c", "d"}));
    parent->childByName("b")->setLocalZOrder(5);
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"e", "f", "a", "c", "d", "b"}));
    parent->childByName("a")->setLocalZOrder(0); // unchanged z: nothing moves
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"e", "f", "a", "c", "d", "b"}));

    // A child added without a z keeps the one it was given before.
    auto g = Node::create();
    g->setName("g");
    g->setLocalZOrder(-1);
    parent->addChild(g);
    // "g" joins the -1 group behind "e" and "f", since it was added after them.
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"e", "f", "g", "a", "c", "d", "b"}));
}

TEST_F(NodeTest, RemovedAndReAddedChildGoesLastAmongEquals)
{
    auto parent = Node::create();
    for (const char* name : {"a", "b", "c"})
        parent->addChild(Node::create(), 0, std::string(name));
    // The parent lets go of its reference on removal, so this one keeps the node alive until it is
    // added again.
    Ref<Node> a = parent->childByName("a");
    a->removeFromParent();
    parent->addChild(a);
    // Adding again counts as a new insertion: "a" keeps z 0 but now stands behind "b" and "c".
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(NodeTest, FindAndRemoveByNameOrTag)
{
    auto parent = Node::create();
    // The third argument picks the overload: an int sets the tag, a string sets the name.
    parent->addChild(Node::create(), 0, 7);
    parent->addChild(Node::create(), 0, std::string("x"));
    parent->addChild(Node::create(), 0, 7);
    Node* firstSeven = parent->children()[0].get();
    // Two children share tag 7, and the lookup returns the one that comes first in child order.
    EXPECT_EQ(parent->childByTag(7), firstSeven);
    EXPECT_EQ(parent->childByName("x"), parent->children()[1].get());
    EXPECT_EQ(parent->childByName("missing"), nullptr);
    EXPECT_EQ(parent->childByTag(99), nullptr);

    parent->removeChildByTag(7); // the first one only
    EXPECT_EQ(parent->children().size(), 2u);
    // With the first child gone the list is "x" and the other 7, so the match has moved to index
    // 1.
    EXPECT_EQ(parent->childByTag(7), parent->children()[1].get());
    parent->removeChildByName("x");
    parent->removeChildByName("missing");
    // A tag or name without a match changes nothing; of the two children left before these calls,
    // just "x" goes.
    parent->removeChildByTag(99);
    EXPECT_EQ(parent->children().size(), 1u);
    parent->removeAllChildren();
    EXPECT_TRUE(parent->children().empty());
}

// Each refused edit must leave the tree as it was, a holding b and b holding c. A loop would make
// any walk through the tree endless, and a second parent would leave two lists claiming one child.
TEST_F(NodeTest, BadTreeEditsAreRefusedWithALogLine)
{
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b);
    b->addChild(c);

    a->addChild(nullptr);
    c->addChild(c); // itself
    c->addChild(a); // its own ancestor: would make a loop
    auto other = Node::create();
    other->addChild(b); // already has a parent
    EXPECT_EQ(b->parent(), a.get());
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(c->children().empty());
    EXPECT_TRUE(other->children().empty());
    // The fixture stores log lines as "tag: message", so this looks for a line with the tag Node.
    EXPECT_TRUE(logged("Node: "));

    a->removeChild(c); // not a direct child: nothing happens
    EXPECT_EQ(c->parent(), b.get());
    a->removeChild(nullptr);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene)
{
    std::vector<std::string> journal;
    auto root = Tracked::create("root", &journal);
    root->addChild(Tracked::create("kid", &journal));
    EXPECT_TRUE(journal.empty()) << "no enter outside the running scene";

    scene->addChild(root);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter root", "enter kid"}));
    EXPECT_TRUE(root->children()[0]->isRunning());

    journal.clear();
    // The parent has entered already, so just the newcomer gets an enter; root and kid must not be
    // told twice.
    root->addChild(Tracked::create("late", &journal));
    EXPECT_EQ(journal, (std::vector<std::string>{"enter late"}));

    journal.clear();
    Ref<Node> keep = root;
    root->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit root", "exit kid", "exit late"}));
    EXPECT_FALSE(keep->isRunning());
    EXPECT_FALSE(keep->children()[0]->isRunning());

    // A removed subtree can enter again. The journal is cleared afterwards, so the last check sees
    // the exits alone.
    scene->addChild(keep);
    journal.clear();
    // Replacing the scene exits the nodes in the same parent-first order as removing them by hand.
    director().runScene(engine::Scene::create());
    EXPECT_EQ(journal, (std::vector<std::string>{"exit root", "exit kid", "exit late"}));
}

TEST_F(NodeTest, RemovingStopsActionsTimersAndListenersOfTheSubtree)
{
    Node* parent = addNode();
    Node* child = addNode(parent);
    int fired = 0;
    child->runAction(
        engine::Sequence::create({engine::Delay::create(0.05f), engine::Call::create([&] { ++fired; })}));
    child->schedule("tick", [&](float) { ++fired; });
    auto listener = engine::TouchListener::create();
    // The expression counts the touch and returns true, since fired is above zero by then.
    listener->onBegan = [&](const engine::Touch&) { return ++fired > 0; };
    director().input().addTouchListener(listener, child);
    const size_t listenersBefore = director().input().listenerCount();

    // Holding the parent keeps the whole subtree alive, so the plain child pointer stays valid
    // after the removal.
    Ref<Node> keep = parent;
    parent->removeFromParent();
    EXPECT_EQ(child->runningActionCount(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(director().input().listenerCount(), listenersBefore - 1);

    // Even back in the scene, the stopped work stays stopped.
    scene->addChild(keep);
    director().input().touchDown(0, {1, 1});
    director().input().touchUp(0, {1, 1});
    // Ten frames are about 0.17 s, past the 0.05 s delay, and the touch is delivered in the first
    // of them, so surviving work of any of the three kinds would raise the count.
    step(10);
    EXPECT_EQ(fired, 0);
}

TEST_F(NodeTest, RemoveAllChildrenExitsEveryChild)
{
    std::vector<std::string> journal;
    for (const char* name : {"a", "b", "c"})
        scene->addChild(Tracked::create(name, &journal));
    journal.clear();
    scene->removeAllChildren();
    EXPECT_TRUE(scene->children().empty());
    // The number of exits is checked but not their order.
    EXPECT_EQ(journal.size(), 3u);
}

// removeAllChildren() has to cope with its list changing under it. When "last" exits, "first"
// leaves through a nested removal and a new child arrives at z 1; the newcomer must go too, and
// "first" must not exit a second time.
TEST_F(NodeTest, ExitHandlersMayRearrangeTheSiblings)
{
    // The last child, leaving first, takes the first one with it and adds a newcomer after itself.
    Node* layer = addNode();
    auto first = ExitHook::create(nullptr);
    auto middle = ExitHook::create(nullptr);
    Ref<ExitHook> last = ExitHook::create([&] {
        layer->removeChild(first);
        layer->addChild(Node::create(), 1);
    });
    for (auto* n : {first.get(), middle.get(), last.get()})
        layer->addChild(n);
    layer->removeAllChildren();
    EXPECT_TRUE(layer->children().empty());
    for (auto* n : {first.get(), middle.get(), last.get()}) {
        EXPECT_EQ(n->exits, 1);
        EXPECT_EQ(n->parent(), nullptr);
    }
}

TEST_F(NodeTest, FailedSetUpLeavesNothingBehind)
{
    // Both counts are taken before the attempt and must be back to the same values once it has
    // failed.
    const auto live = engine::Object::liveCount();
    const size_t listeners = director().input().listenerCount();
    // A failed init() makes create() return null rather than a half-built node.
    EXPECT_FALSE(FailingView::create());
    EXPECT_EQ(engine::Object::liveCount(), live);
    EXPECT_EQ(director().input().listenerCount(), listeners);
    // If the view's listener were still registered, this touch would be offered to it during the
    // steps below.
    director().input().touchDown(0, {1, 1});
    director().input().touchUp(0, {1, 1});
    step(3); // nothing of the dead view may run
}

TEST_F(NodeTest, ExitHandlerThatRemovesItsOwnNodeAgainIsHarmless)
{
    Node* layer = addNode();
    // The hook needs the node before create() has returned it, so it captures this pointer by
    // reference, and the pointer is filled in before the node can exit. Being a plain pointer, it
    // does not make the node keep itself alive.
    ExitHook* raw = nullptr;
    auto self = ExitHook::create([&] { raw->removeFromParent(); });
    raw = self.get();
    layer->addChild(self);
    // The removal calls the exit hook, which asks for the same removal again. The inner call must
    // not start a second exit, and the outer one must still finish properly.
    layer->removeChild(self);
    EXPECT_EQ(self->exits, 1);
    EXPECT_EQ(self->parent(), nullptr);
    EXPECT_TRUE(layer->children().empty());
}

// One child is being removed when its hook empties the whole layer. The nested call takes out
// "first" and "last", but "emptier" is already leaving and must not exit twice; the outer removal
// then finds its list changed.
TEST_F(NodeTest, ExitHandlerThatEmptiesItsParentIsHarmless)
{
    Node* layer = addNode();
    auto first = ExitHook::create(nullptr);
    auto emptier = ExitHook::create([layer] { layer->removeAllChildren(); });
    auto last = ExitHook::create(nullptr);
    for (auto* n : {first.get(), emptier.get(), last.get()})
        layer->addChild(n);
    layer->removeChild(emptier);
    EXPECT_TRUE(layer->children().empty());
    for (auto* n : {first.get(), emptier.get(), last.get()})
        EXPECT_EQ(n->exits, 1);
}

TEST_F(NodeTest, LayerAndSceneCoverTheWindow)
{
    // Set before the nodes are made, because they take the window's size when created.
    director().setWindowSize({640, 960});
    EXPECT_EQ(engine::Layer::create()->contentSize(), (engine::Size{640, 960}));
    EXPECT_EQ(engine::Scene::create()->contentSize(), (engine::Size{640, 960}));
    EXPECT_STREQ(engine::Layer::create()->typeName(), "Layer");
    EXPECT_STREQ(engine::Scene::create()->typeName(), "Scene");
}

TEST_F(NodeTest, DroppingAParentWithRunningActionsFreesEverything)
{
    auto detached = Node::create();
    detached->addChild(Node::create());
    detached->children()[0]->runAction(engine::MoveBy::create(1, {10, 0}));
    detached->schedule("t", [](float) {});
    detached = nullptr; // never in the scene: freed with its actions and timers
    // Stepping after the release would show a timer or action still being run for the freed node;
    // the fixture's count then checks that the child is gone too.
    step(2);
}
