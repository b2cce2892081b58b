#include "desktop/NodePath.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::Ref;

namespace {

// scene
//   main
//     view
//       di (tag 1)
//         agree (tag 2)
//         disagree
//   ui
//     di (tag 3)
//       agree (tag 4)
//     panel
//       agree (tag 5)
class NodePathTest : public ::testing::Test {
protected:
    Node* add(Node* parent, const char* name, int tag = Node::kNoTag)
    {
        Ref<Node> n = Node::create();
        n->setName(name);
        n->setTag(tag);
        parent->addChild(n.get());
        return n.get();
    }

    void SetUp() override
    {
        scene = engine::Scene::create();
        Node* main = add(scene.get(), "main");
        Node* view = add(main, "view");
        Node* di = add(view, "di", 1);
        add(di, "agree", 2);
        add(di, "disagree");
        Node* ui = add(scene.get(), "ui");
        Node* di2 = add(ui, "di", 3);
        add(di2, "agree", 4);
        Node* panel = add(ui, "panel");
        add(panel, "agree", 5);
    }

    int tagOf(const std::string& path)
    {
        Node* n = NodePath::find(scene.get(), path);
        return n ? n->tag() : -100;
    }

    Ref<engine::Scene> scene;
};

TEST_F(NodePathTest, ChainsMatchParentToChildFromAnywhere)
{
    struct Case {
        const char* path;
        int tag; // -100: no match
    } cases[] = {
        {"agree", 2}, // first in depth-first order
        {"di/agree", 2},
        {"view/di/agree", 2},
        {"main/view/di/agree", 2},
        {"ui/di/agree", 4}, // the chain picks the other subtree
        {"panel/agree", 5},
        {"ui/*/agree", 4}, // "*" is one node, first match wins
        {"*/agree", 2},
        {"main/*/*/agree", 2},
        {"main/*/agree", -100}, // "*" never spans two levels
        {"ui/agree", -100},     // agree is a grandchild of ui, not a child
        {"di/disagree/agree", -100},
        {"missing", -100},
        {"view/missing", -100},
        {"", -100},
        {"di//agree", -100},
        {"/di", -100},
        {"di/", -100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tagOf(c.path), c.tag) << c.path;
}

TEST_F(NodePathTest, StarAloneMatchesTheRootFirst)
{
    EXPECT_EQ(NodePath::find(scene.get(), "*"), scene.get());
}

TEST_F(NodePathTest, SearchIsBoundedByTheGivenRoot)
{
    Node* ui = NodePath::find(scene.get(), "ui");
    ASSERT_TRUE(ui);
    // "scene/ui/di" would need an ancestor above the searched root.
    EXPECT_EQ(NodePath::find(ui, "ui/di")->tag(), 3);
    EXPECT_EQ(NodePath::find(ui, "main"), nullptr);
    Node* di = NodePath::find(ui, "di");
    EXPECT_EQ(NodePath::find(di, "ui/di/agree"), nullptr);
    EXPECT_EQ(NodePath::find(nullptr, "di"), nullptr);
}

TEST_F(NodePathTest, CentreIsTheMiddleOfTheWorldBox)
{
    Node* panel = NodePath::find(scene.get(), "panel");
    panel->setPosition(100, 200);
    panel->setScale(2);
    Node* agree = NodePath::find(scene.get(), "panel/agree");
    agree->setContentSize({40, 20});
    agree->setAnchorPoint({0.5f, 0.5f});
    agree->setPosition(10, 10);
    // In the panel: box (-10, 0)-(30, 20); in the world: doubled and moved by (100, 200).
    engine::Rect box = NodePath::worldBox(*agree);
    EXPECT_FLOAT_EQ(box.minX(), 80);
    EXPECT_FLOAT_EQ(box.minY(), 200);
    EXPECT_FLOAT_EQ(box.maxX(), 160);
    EXPECT_FLOAT_EQ(box.maxY(), 240);
    EXPECT_EQ(NodePath::worldCentre(*agree), engine::Vec2(120, 220));
}

} // namespace
