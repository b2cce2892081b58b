/*
 * Renders a tree of recording nodes and checks in which order they are drawn and with which
 * transform. Capturing the screen makes the renderer walk the running scene; each visited Recorder
 * adds its name to a shared journal and keeps the transform it was given. The tests then compare
 * these notes with the expected order and with the node's own toWorld().
 */
#include "support/RenderFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Draws nothing; notes when it is drawn and with which world transform.
class Recorder : public Node {
public:
    // The journal is borrowed, and draw() writes through it without a check, so it must be
    // non-null and outlive the last draw.
    static Ref<Recorder> create(std::string name, std::vector<std::string>* journal)
    {
        auto n = make<Recorder>();
        n->setName(std::move(name));
        n->journal_ = journal;
        return n;
    }
    void draw(Renderer&, const Affine& world) override
    {
        journal_->push_back(name());
        drawnWith = world;
    }
    Affine drawnWith;

private:
    std::vector<std::string>* journal_ = nullptr;
};

class DrawOrderTest : public gptest::RenderFixture {};

} // namespace

// Children below zero first, then the node, then the rest, each group in insertion order;
// a hidden node hides its subtree. The touch dispatcher relies on exactly this order.
TEST_F(DrawOrderTest, ChildrenBelowZeroThenSelfThenTheRest)
{
    std::vector<std::string> journal;
    auto scene = Scene::create();
    auto root = Recorder::create("root", &journal);
    scene->addChild(root);
    const std::pair<const char*, int> kids[] = {
        {"a", 0}, {"under", -1}, {"b", 0}, {"top", 3}, {"under2", -1}};
    for (auto& [name, z] : kids)
        root->addChild(Recorder::create(name, &journal), z);
    // A negative z ranks a child just within its own parent: at -5 it is drawn before "b", yet
    // still after "a" and the root.
    root->childByName("b")->addChild(Recorder::create("b.child", &journal), -5);
    auto hidden = Recorder::create("hidden", &journal);
    hidden->setVisible(false);
    // The child is visible itself, so its absence from the journal comes from its hidden parent.
    // At z 1 the two would have shown up between "b" and "top".
    hidden->addChild(Recorder::create("hidden.child", &journal));
    root->addChild(hidden, 1);
    Director::get().runScene(scene);

    ASSERT_TRUE(captureScreen());
    EXPECT_EQ(journal, (std::vector<std::string>{"under", "under2", "root", "a", "b.child", "b", "top"}));
}

// Uneven scaling above a rotated child gives a sheared result, which adding up angles and
// multiplying scales would get wrong. The renderer's matrix must agree with toWorld().
TEST_F(DrawOrderTest, EachNodeIsDrawnWithItsWorldTransform)
{
    std::vector<std::string> journal;
    auto scene = Scene::create();
    auto parent = Recorder::create("parent", &journal);
    parent->setPosition(100, 200);
    parent->setRotation(30);
    parent->setScale(2, 0.5f);
    auto child = Recorder::create("child", &journal);
    child->setPosition(10, 20);
    child->setAnchorPoint({0.5f, 0.5f});
    child->setContentSize({40, 40});
    child->setRotation(-75);
    parent->addChild(child);
    scene->addChild(parent);
    Director::get().runScene(scene);

    ASSERT_TRUE(captureScreen());
    // Three points that do not lie on one line fix an affine transform completely, so agreement on
    // them means agreement everywhere.
    for (Vec2 p : {Vec2{0, 0}, Vec2{40, 40}, Vec2{-3, 17}}) {
        const Vec2 drawn = child->drawnWith.apply(p);
        const Vec2 expected = child->toWorld(p);
        EXPECT_NEAR(drawn.x, expected.x, 1e-3);
        EXPECT_NEAR(drawn.y, expected.y, 1e-3);
    }
}
