/*
 * Drives a drag-and-drop view by hand: the tests call begin, move and end on a probe subclass,
 * then look at the tool on its tray and at the sprite floating in the effect layer. A drag
 * normally hides the tool with its shadow and floats a copy. The release hands over to a
 * completion that runs on a later frame, removes the copy and applies the asked visibility.
 * Several tests start a second drag before the first completion has run, since the two must not
 * mix.
 */
#include "scenes/flow/FlowShell.h"

#include "scenes/mask/TeskDropView.h"

#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

// A view that drags whatever the test tells it to, ending each drag as the test asks.
class DragProbe : public TeskDropView {
public:
    static Ref<DragProbe> create() { return createView<DragProbe>(); }
    const char* typeName() const override { return "DragProbe"; }
    // Hands the two fields below to the base class at the release, so a test has to set them
    // before it calls onDropEnd.
    void onDropEndCallBack(const Touch&) override { onRemoveDropView(visibility, flyBack); }

    // With these defaults the tool comes back and the sprite goes on the next update, without a
    // flight.
    DROP_NODE_VISIBLE visibility = DROP_NODE_SHOW;
    bool flyBack = false;
};

// Fills in the location alone; the other fields of the touch keep their defaults.
Touch at(Vec2 p)
{
    Touch t;
    t.location = p;
    return t;
}

class DropTest : public flowtest::FlowShell {
protected:
    void SetUp() override
    {
        FlowShell::SetUp();
        writePicture("tool_a.png", 40, 60);
        writePicture("tool_b.png", 30, 30);
        writePicture("float.png", 80, 20);
        // A tray as tool trays are laid out: "tool" -> group -> items, shadows tied by tag,
        // in a scaled and shifted group so that placement has to convert spaces.
        Ref<DragProbe> made = DragProbe::create();
        // made is an owner only until SetUp returns. After that the view lives through the main
        // layer, and this plain pointer keeps nothing alive.
        view = made.get();
        Ref<Node> ui = Node::create();
        view->addChild(ui);
        view->setUINode(ui.get());
        ui->setPosition(100, 50);
        Ref<Node> tools = Node::create();
        tools->setName("tool");
        ui->addChild(tools);
        Ref<Node> group = Node::create();
        group->setName("tool1");
        group->setScale(0.5f);
        group->setPosition(200, 300);
        tools->addChild(group);
        // Through the group's scale and the offsets, tool A lands at 100 + 200 + 0.5 * 100 = 350
        // and 50 + 300 + 0.5 * 400 = 550 in the view's space, so a placement that used its raw
        // (100, 400) would miss it plainly.
        toolA = addItem(group.get(), "xishouye", "tool_a.png", 7, {100, 400});
        toolB = addItem(group.get(), "pentou", "tool_b.png", 8, {500, 400});
        // Both shadows have the same name and picture, so the tag is what ties one to tool A and
        // the other to tool B.
        shadowA = addItem(group.get(), "yingzi", "tool_b.png", 7, {100, 380});
        shadowB = addItem(group.get(), "yingzi", "tool_b.png", 8, {500, 380});
        TeskMainLayer::getInstance()->addUINode(made.get());
        frames(1);
    }

    // The returned pointer stays valid because the group holds the item after the local reference
    // ends.
    Node* addItem(Node* group, const char* name, const char* file, int32_t tag, Vec2 p)
    {
        Ref<Sprite> s = Sprite::create(file);
        s->setName(name);
        s->setTag(tag);
        s->setPosition(p);
        group->addChild(s);
        return s.get();
    }

    // The node has to be set before onDropBegin, which starts the drag on it. The final false lets
    // the drag hide the node, and the touch at (0, 0) plays no part in where the sprite appears.
    void begin(Node* node, const std::string& file = "float.png")
    {
        view->setDropNode(node);
        view->onDropBegin(at({0, 0}), file, false);
    }

    static Vec2 worldOf(const Node* node) { return pointOf(node); }
    // Finds the sprite by its tag and gives null when nothing floats. While one drag flies back
    // and another has begun, both sprites can be in the layer, so tests that need a particular one
    // keep its pointer.
    static Node* floating() { return TeskEffectLayer::getInstance()->childByTag(TeskDropView::kFloatingTag); }

    DragProbe* view = nullptr;
    Node* toolA = nullptr;
    Node* toolB = nullptr;
    Node* shadowA = nullptr;
    Node* shadowB = nullptr;
};

TEST_F(DropTest, BeginHidesTheNodeAndItsShadowAndFloatsALargerCopyExactlyOverIt)
{
    EXPECT_EQ(view->getDropNode(), nullptr);
    EXPECT_EQ(view->getDropingView(), nullptr);
    begin(toolA);
    EXPECT_FALSE(toolA->isVisible());
    EXPECT_FALSE(shadowA->isVisible());
    EXPECT_TRUE(shadowB->isVisible()) << "a shadow with another tag stays";
    EXPECT_TRUE(toolB->isVisible());

    Sprite* sprite = view->getDropingView();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite, floating());
    EXPECT_EQ(sprite->parent(), TeskEffectLayer::getInstance());
    EXPECT_EQ(sprite->file(), "float.png");
    // The group's scale of 0.5 does not enter the size: the copy takes the screen factor times
    // 1.28 on both axes.
    const float expected = TeskScreenManager::getScreenSmallScale(768, 1024) * 1.28f;
    EXPECT_FLOAT_EQ(sprite->scaleX(), expected);
    EXPECT_FLOAT_EQ(sprite->scaleY(), expected);
    // The tool sits inside the scaled group and the sprite directly in the effect layer, so their
    // positions can be compared only in world space.
    const Vec2 over = worldOf(toolA), placed = worldOf(sprite);
    EXPECT_NEAR(placed.x, over.x, 1e-3f);
    EXPECT_NEAR(placed.y, over.y, 1e-3f);
    // The effect layer now swallows new touches: nothing else can start under the finger.
    auto probe = flowtest::TouchProbe::create();
    TeskUiLayer::getInstance()->addChild(probe);
    tap({540, 960});
    EXPECT_EQ(probe->began, 0);
}

TEST_F(DropTest, KeptVisibleNodeAndEmptyFileShareTheNodesOwnPicture)
{
    view->setDropNode(toolB);
    view->onDropBegin(at({0, 0}), "", true);
    EXPECT_TRUE(toolB->isVisible());
    EXPECT_TRUE(shadowB->isVisible()) << "shadows hide only with the node";
    ASSERT_NE(view->getDropingView(), nullptr);
    // Comparing the texture objects shows that the picture is shared. The cast holds because
    // addItem makes nothing but sprites.
    EXPECT_EQ(view->getDropingView()->texture(), static_cast<Sprite*>(toolB)->texture());
}

TEST_F(DropTest, MovePutsTheCentreUnderTheFinger)
{
    begin(toolA);
    view->onDropMove(at({321, 654}));
    Sprite* sprite = view->getDropingView();
    const Vec2 p = worldOf(sprite);
    EXPECT_NEAR(p.x, 321, 1e-3f);
    EXPECT_NEAR(p.y, 654, 1e-3f);
    // A sprite's position is that of its anchor, so the centre is under the finger only while the
    // anchor is one half.
    EXPECT_NEAR(sprite->anchorPoint().x, 0.5f, 1e-6f);
    EXPECT_NEAR(sprite->anchorPoint().y, 0.5f, 1e-6f);
}

TEST_F(DropTest, WithoutFlyBackTheSpriteGoesOneFrameAfterTheRelease)
{
    begin(toolA);
    view->onDropMove(at({600, 900}));
    view->onDropEnd(at({600, 900}));
    EXPECT_NE(floating(), nullptr) << "the completion waits for the next update";
    // Between the release and its completion the drag still counts as under way: the tool stays
    // hidden and the drop node stays set.
    EXPECT_FALSE(toolA->isVisible());
    EXPECT_EQ(view->getDropNode(), toolA);
    frames(1);
    EXPECT_EQ(floating(), nullptr);
    EXPECT_EQ(view->getDropingView(), nullptr);
    EXPECT_EQ(view->getDropNode(), nullptr);
    EXPECT_TRUE(toolA->isVisible());
    EXPECT_TRUE(shadowA->isVisible());
}

TEST_F(DropTest, FlyBackTakesHalfASecondAndShowsTheNodeOnlyAtTheEnd)
{
    view->flyBack = true;
    begin(toolA);
    view->onDropMove(at({900, 1500}));
    view->onDropEnd(at({900, 1500}));
    // Half of the 0.5 s flight, 15 frames at 60 a second, so the sprite should be midway between
    // the release point and the tool's home.
    step(0.25f);
    Node* sprite = floating();
    ASSERT_NE(sprite, nullptr);
    const Vec2 home = worldOf(toolA), mid = worldOf(sprite);
    EXPECT_NEAR(mid.x, (900 + home.x) / 2, 8);
    EXPECT_NEAR(mid.y, (1500 + home.y) / 2, 8);
    EXPECT_FALSE(toolA->isVisible());
    EXPECT_FALSE(shadowA->isVisible());
    // 15 + 14 makes 29 of the 30 frames. A thirtieth of the way is still to go, which the wide
    // tolerance of 20 allows for, and the next frame ends the flight.
    frames(14);
    ASSERT_NE(floating(), nullptr);
    EXPECT_NEAR(worldOf(floating()).x, home.x, 20);
    EXPECT_FALSE(toolA->isVisible()) << "shown only when the flight is over";
    frames(1);
    EXPECT_EQ(floating(), nullptr);
    EXPECT_TRUE(toolA->isVisible());
    EXPECT_TRUE(shadowA->isVisible());
    EXPECT_EQ(view->getDropNode(), nullptr);
}

struct VisibilityCase {
    // A plain number and not the enum, so that a value such as 1 can be put to the view too.
    int32_t value;
    bool nodeVisible;
    bool shadowVisible;
};

// The test's name in CTest: the asked value, never the bytes of the record.
void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << "visibility " << c.value; }

class DropVisibilityTest : public DropTest, public ::testing::WithParamInterface<VisibilityCase> {};

// flyBack stays false, so one frame is enough for the completion. The tool comes back for
// DROP_NODE_SHOW alone; with the other values it stays hidden along with its shadow, yet the drag
// is cleared up just the same.
TEST_P(DropVisibilityTest, TheReleaseAppliesTheAskedVisibility)
{
    const VisibilityCase& c = GetParam();
    view->visibility = static_cast<DROP_NODE_VISIBLE>(c.value);
    begin(toolA);
    view->onDropEnd(at({0, 0}));
    frames(1);
    EXPECT_EQ(floating(), nullptr);
    EXPECT_EQ(toolA->isVisible(), c.nodeVisible);
    EXPECT_EQ(shadowA->isVisible(), c.shadowVisible);
    EXPECT_EQ(view->getDropNode(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Values, DropVisibilityTest,
                         ::testing::Values(VisibilityCase{DROP_NODE_KEEP, false, false},
                                           VisibilityCase{1, false, false},
                                           VisibilityCase{DROP_NODE_SHOW, true, true},
                                           VisibilityCase{DROP_NODE_HIDE, false, false}));

// The second drag begins 0.2 s into the first flight, whose completion falls due at 0.5 s, inside
// the step that ends at 0.6 s. That completion has to restore tool A and remove its own sprite,
// but leave the view's current sprite and drop node, which by then belong to tool B.
TEST_F(DropTest, AReturningSpriteNeverDisturbsANewerDragOfAnotherNode)
{
    view->flyBack = true;
    begin(toolA);
    view->onDropEnd(at({800, 1200}));
    step(0.2f);
    Ref<Node> first(floating()); // held, to look at it after it has gone
    begin(toolB);
    Sprite* second = view->getDropingView();
    ASSERT_NE(second, first);
    step(0.4f); // the first drag's completion has run
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_TRUE(toolA->isVisible());
    EXPECT_TRUE(shadowA->isVisible());
    EXPECT_EQ(view->getDropingView(), second) << "the newer drag keeps its sprite";
    EXPECT_EQ(second->parent(), TeskEffectLayer::getInstance());
    EXPECT_EQ(view->getDropNode(), toolB) << "and its drop node";
    EXPECT_FALSE(toolB->isVisible());
    EXPECT_FALSE(shadowB->isVisible());
    view->onDropMove(at({10, 20}));
    EXPECT_NEAR(worldOf(second).x, 10, 1e-3f);
    view->onDropEnd(at({10, 20}));
    step(0.5f);
    frames(1);
    EXPECT_EQ(floating(), nullptr);
    EXPECT_EQ(view->getDropNode(), nullptr);
    EXPECT_TRUE(toolB->isVisible());
}

// Both drags hold the same node here. The first completion falls due 0.2 s into the second drag,
// and showing the tool then would put it on the tray and under the finger at once.
TEST_F(DropTest, AReturningSpriteLeavesTheSameNodePickedUpAgainHidden)
{
    view->flyBack = true;
    begin(toolA);
    view->onDropEnd(at({800, 1200}));
    step(0.3f);
    begin(toolA);
    Sprite* second = view->getDropingView();
    step(0.3f);
    EXPECT_FALSE(toolA->isVisible()) << "the newer drag still holds the node";
    EXPECT_FALSE(shadowA->isVisible());
    EXPECT_EQ(view->getDropNode(), toolA);
    EXPECT_EQ(view->getDropingView(), second);
    EXPECT_EQ(TeskEffectLayer::getInstance()->childByTag(TeskDropView::kFloatingTag), second);
    view->onDropEnd(at({0, 0}));
    step(0.5f);
    frames(1);
    EXPECT_TRUE(toolA->isVisible());
    EXPECT_EQ(view->getDropNode(), nullptr);
}

// By the frame in which the completions run, the view's drop node is already tool B, so the first
// one has to remember its own tool to bring tool A back.
TEST_F(DropTest, TwoQuickReleasesWithoutFlyBackBothComplete)
{
    begin(toolA);
    view->onDropEnd(at({0, 0}));
    begin(toolB); // in the same frame, before the first completion ran
    view->onDropEnd(at({0, 0}));
    frames(1);
    EXPECT_EQ(floating(), nullptr);
    EXPECT_TRUE(toolA->isVisible());
    EXPECT_TRUE(toolB->isVisible());
    EXPECT_EQ(view->getDropNode(), nullptr);
    EXPECT_EQ(view->getDropingView(), nullptr);
}

// The drop node is set before the picture fails to load, so the release still has to clear it, and
// both the move and the release must cope with a drag that has no sprite.
TEST_F(DropTest, AMissingPictureStartsNoDragAndLeavesTheNodeAlone)
{
    begin(toolA, "no_such_picture.png");
    EXPECT_EQ(view->getDropingView(), nullptr);
    EXPECT_EQ(floating(), nullptr);
    EXPECT_TRUE(toolA->isVisible());
    EXPECT_TRUE(shadowA->isVisible());
    view->onDropMove(at({5, 5}));
    view->onDropEnd(at({5, 5}));
    EXPECT_EQ(view->getDropNode(), nullptr);
    EXPECT_TRUE(toolA->isVisible());
}

TEST_F(DropTest, AViewLeavingDuringTheFlightIsKeptUntilTheCompletionRan)
{
    view->flyBack = true;
    begin(toolA);
    view->onDropEnd(at({0, 0}));
    const int64_t before = Object::liveCount();
    // Ends the tree's hold on the view with the flight barely begun. The view may be gone after
    // the step below, so nothing touches the plain pointer from here on.
    TeskMainLayer::getInstance()->removeAllChildren();
    step(0.6f);
    EXPECT_EQ(floating(), nullptr);
    EXPECT_LT(Object::liveCount(), before) << "the view went once its completion had run";
}

} // namespace
