/*
 * Tests how views receive touches and keys, and how TeskReaderManager fits layouts to the window.
 * Small view classes record which calls reached them, while the shell fixture supplies the window,
 * the layers, the simulated touches and the frames. The layout tests write their own tiny layout
 * files and point the asset root at them, so the expected scales and positions follow from known
 * sizes.
 */
#include "app/ShellPlugins.h"
#include "app/TeskBaseView.h"
#include "app/TeskBgLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskReaderManager.h"
#include "app/TeskUIView.h"
#include "app/TeskUiLayer.h"
#include "engine/input/Listener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Files.h"
#include "support/ShellFixture.h"

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

class BaseViewTest : public ShellFixture {};

// A view that claims touches on its box and records what reached it.
class Box : public TeskBaseView {
public:
    std::vector<std::string> seen;
    bool claim = true;
    void onRun() override { setContentSize({100, 100}); }
    bool onTouchBegan(const Touch& t) override
    {
        // Recorded before the decision, so a touch that the box refuses still leaves a trace.
        seen.push_back("began");
        return claim && getIsClickNode(this, t.location);
    }
    void onTouchMoved(const Touch&) override { seen.push_back("moved"); }
    void onTouchEnded(const Touch&) override { seen.push_back("ended"); }
};

// Claims a touch anywhere, not just on its own area. The increment makes the comparison true, so
// one expression counts and claims.
class Popup : public TeskUIView {
public:
    int began = 0;
    bool onTouchBegan(const Touch&) override { return ++began > 0; }
};

// Leaves onTouchBegan to the base class, whose answer is what the test is about.
class Silent : public TeskBaseView {
public:
    int ended = 0;
    void onTouchEnded(const Touch&) override { ++ended; }
};

TEST_F(BaseViewTest, HitTest)
{
    Ref<Node> parent = Node::create();
    Ref<Node> node = Node::create();
    parent->addChild(node);
    // Parent and node offsets add up, so the node covers x 110 to 160 and y 110 to 150 on the
    // screen. Points on the edges count as hits; 160.5 is already outside.
    parent->setPosition(100, 100);
    node->setContentSize({50, 40});
    node->setPosition(10, 10);
    Ref<Box> view = TeskBaseView::createView<Box>();
    struct Row {
        const char* what;
        Vec2 point;
        bool visible, parentVisible;
        uint8_t opacity;
        bool hit;
    };
    const Row rows[] = {
        {"inside", {130, 130}, true, true, 255, true},
        {"lower-left edge", {110, 110}, true, true, 255, true},
        {"upper-right edge", {160, 150}, true, true, 255, true},
        {"just outside", {160.5f, 150}, true, true, 255, false},
        {"opacity 0", {130, 130}, true, true, 0, false},
        {"opacity 1", {130, 130}, true, true, 1, true},
        {"hidden", {130, 130}, false, true, 255, false},
        {"hidden parent", {130, 130}, true, false, 255, false},
    };
    // All three properties are set for every row, so no row inherits a hidden or transparent node
    // from the one before.
    for (auto& r : rows) {
        node->setVisible(r.visible);
        parent->setVisible(r.parentVisible);
        node->setOpacity(r.opacity);
        EXPECT_EQ(view->getIsClickNode(node, r.point), r.hit) << r.what;
    }
    EXPECT_FALSE(view->getIsClickNode(nullptr, {0, 0}));
}

TEST_F(BaseViewTest, PopupTakesTouchesBeforeViewsDrawnAboveIt)
{
    buildRoot();
    Ref<Popup> popup = TeskBaseView::createView<Popup>();
    // The popup lies in the main layer and the box in the layer above, so by drawing order alone
    // the box would get the tap first.
    TeskMainLayer::getInstance()->addChild(popup); // drawn below the box
    Ref<Box> box = TeskBaseView::createView<Box>();
    TeskUiLayer::getInstance()->addChild(box);
    tap({50, 50});
    EXPECT_EQ(popup->began, 1);
    EXPECT_TRUE(box->seen.empty());
    // The same tap now reaches the box, which proves that the popup alone kept it away.
    popup->removeFromParent();
    tap({50, 50});
    EXPECT_EQ(box->seen, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(BaseViewTest, ViewThatClaimsNothingGetsNoMoreOfTheTouch)
{
    buildRoot();
    Ref<Silent> view = TeskBaseView::createView<Silent>();
    TeskMainLayer::getInstance()->addUINode(view);
    touchDown({10, 10});
    touchMove({20, 20});
    touchUp({20, 20});
    frames(1);
    // A view that did not claim the start of a touch must not hear of its end.
    EXPECT_EQ(view->ended, 0);
    EXPECT_EQ(TeskMainLayer::getInstance()->getUINode(), view.get());
    TeskMainLayer::getInstance()->addUINode(nullptr);
    EXPECT_EQ(TeskMainLayer::getInstance()->getUINode(), view.get()) << "a missing node changes nothing";
}

TEST_F(BaseViewTest, BackKeyOpensOneExitDialog)
{
    buildRoot();
    int made = 0;
    // The factory returns a node without a name, so the name looked up below must have been given
    // by the shell.
    ShellPlugins::get().makeExitDialog = [&] {
        ++made;
        return Ref<Node>(Node::create());
    };
    Director::get().input().keyUp(42);
    frames(1);
    EXPECT_EQ(made, 0) << "other keys do nothing";
    // The frame after each press lets the first dialog open before the second press, which must
    // find it there and make no other.
    for (int i = 0; i < 2; ++i) {
        Director::get().input().keyUp(keys::kBack);
        frames(1);
    }
    EXPECT_EQ(made, 1);
    Node* dialog = Director::get().runningScene()->childByName("tuichu_view");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Director::get().runningScene()->children().back().get(), dialog) << "above every layer";
}

class ReaderManagerTest : public ShellFixture {
protected:
    std::filesystem::path dir;
    void SetUp() override
    {
        // The base set-up comes first because dataDir is used right after it.
        ShellFixture::SetUp();
        dir = std::filesystem::path(dataDir) / "layouts";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "panel.csb") << R"({"root": {"name": "root", "size": [768, 1024]}})";
        // The duration is counted in frames: 90 frames at 60 a second are 1.5 s.
        std::ofstream(dir / "anim.csb")
            << R"({"root": {"name": "root"}, "timeline": {"duration": 90, "tracks": []}})";
        Files::get().setAssetRoot(dir.string());
    }
};

TEST_F(ReaderManagerTest, FitsLayoutsToTheWindow)
{
    struct Row {
        int align, scale;
        float sx, sy;
        Vec2 position;
    };
    // The expected values fit a window of 1080x1920: 1080 / 768 = 1.40625 and 1920 / 1024 = 1.875.
    // Centred at the small scale, the layout is 1440 high and leaves (1920 - 1440) / 2 = 240
    // below; at the big scale it is 1440 wide and starts at (1080 - 1440) / 2 = -180. Unscaled at
    // the top right it starts at 1080 - 768 = 312 and 1920 - 1024 = 896. The codes 11 and 7 must
    // act like 0 and 0.
    const Row rows[] = {
        {ALIGN_CENTER, SCALE_SMALL, 1.40625f, 1.40625f, {0, 240}},
        {ALIGN_BOTTOM_CENTER, SCALE_WIDTH, 1.40625f, 1.40625f, {0, 0}},
        {ALIGN_CENTER, SCALE_BIG, 1.875f, 1.875f, {-180, 0}},
        {ALIGN_CENTER, SCALE_FULL, 1.40625f, 1.875f, {0, 0}},
        {ALIGN_RIGHT_TOP, SCALE_NONE, 1, 1, {312, 896}},
        {ALIGN_TOP_CENTER, SCALE_HEIGHT, 1.875f, 1.875f, {-180, 0}},
        {0, 0, 1, 1, {0, 0}},
        {11, 7, 1, 1, {0, 0}},
    };
    for (auto& r : rows) {
        Ref<Node> root = TeskReaderManager::getNodeFromStudio("panel.csb", r.align, r.scale, 768, 1024);
        EXPECT_NEAR(root->scaleX(), r.sx, 1e-4) << r.align << "/" << r.scale;
        EXPECT_NEAR(root->scaleY(), r.sy, 1e-4) << r.align << "/" << r.scale;
        EXPECT_NEAR(root->position().x, r.position.x, 1e-3) << r.align << "/" << r.scale;
        EXPECT_NEAR(root->position().y, r.position.y, 1e-3) << r.align << "/" << r.scale;
    }
}

TEST_F(ReaderManagerTest, OneShotAnimationRemovesItselfAfterItsDuration)
{
    buildRoot();
    Ref<Node> root = TeskReaderManager::getActionNodeFromStudio("anim.csb", ALIGN_NONE, SCALE_NONE, false);
    TeskMainLayer::getInstance()->addChild(root);
    // One frame short of the duration, so the next frame is the one that must remove it. The Ref
    // held here keeps the node alive, so its parent can still be read afterwards.
    frames(89);
    EXPECT_NE(root->parent(), nullptr);
    frames(1);
    EXPECT_EQ(root->parent(), nullptr) << "gone 1.5 s after it was made";
    Ref<Node> looping = TeskReaderManager::getActionNodeFromStudio("anim.csb", ALIGN_NONE, SCALE_NONE, true);
    TeskMainLayer::getInstance()->addChild(looping);
    // More than two full rounds of 90 frames, so a looping animation that ended after a round
    // would be caught.
    frames(200);
    EXPECT_NE(looping->parent(), nullptr);
}

TEST_F(ReaderManagerTest, MissingLayoutGivesAnEmptyNode)
{
    Ref<Node> root = TeskReaderManager::getNodeFromStudio("nope.csb", ALIGN_CENTER, SCALE_SMALL, 768, 1024);
    // Callers such as ShowView::loadLayouts add the result without a null check, so a missing file
    // must still give a node.
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->children().empty());
}

} // namespace
