/*
 * Drives the support button and the page it opens with simulated touches. The fixture writes two
 * small layouts, puts a touch-recording probe in the main layer and then adds the button over it,
 * so the probe counts what the button lets through. The page is looked up in the UI layer on every
 * call, so a test sees it appear and go.
 */
#include "scenes/flow/FlowShell.h"

#include "privacy/KeFuBtnView.h"
#include "privacy/KeFuView.h"

using namespace engine;

namespace {

class SupportTest : public flowtest::FlowShell {
protected:
    void SetUp() override
    {
        FlowShell::SetUp();
        writeLayout("kefu/kefu_shu_btn.csb", R"({"root": {"size": [680, 1024], "children": [
            {"name": "kefu", "position": [60, 960], "size": [100, 100], "anchor": [0.5, 0.5]}]}})");
        writeLayout("kefu/kefu_shu.csb", R"({"root": {"size": [680, 1024], "children": [
            {"name": "info", "position": [340, 512], "size": [500, 700], "anchor": [0.5, 0.5]},
            {"name": "close", "position": [600, 900], "size": [60, 60], "anchor": [0.5, 0.5]}]}})");
        // Added before the button so that it lies beneath. The layer's own reference keeps it
        // alive after this local one ends, which is what makes the raw pointer usable in the
        // tests.
        Ref<flowtest::TouchProbe> below = flowtest::TouchProbe::create();
        TeskMainLayer::getInstance()->addChild(below);
        probe = below.get();
        Ref<KeFuBtnView> view = KeFuBtnView::create();
        TeskMainLayer::getInstance()->addChild(view);
        btn = view.get();
        frames(1);
    }

    KeFuView* page() const
    {
        return static_cast<KeFuView*>(childOfType(TeskUiLayer::getInstance(), "KeFuView"));
    }
    Node* kefu() const { return btn->getUINode()->childByName("kefu"); }

    KeFuBtnView* btn = nullptr;
    flowtest::TouchProbe* probe = nullptr;
};

TEST_F(SupportTest, TheButtonSitsTopLeftAndOpensThePage)
{
    EXPECT_FLOAT_EQ(kefu()->scaleX(), 0.7f);
    // The 680-wide layout is stretched to 1080, a factor of 1.588. Its 1024 height becomes about
    // 1626, and the expected y puts the top edge at the top of the screen.
    const float scale = 1080.0f / 680.0f;
    EXPECT_NEAR(btn->getUINode()->position().y, kHeight - 1024 * scale, 1e-2f);
    tap(kefu());
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(probe->began, 0);
}

TEST_F(SupportTest, TouchesBesideTheButtonArePassedOn)
{
    // Half the button is 35 * 1.588 = 55.6 on screen, so an offset of 60 just clears its edge.
    Vec2 p = pointOf(kefu());
    tap({p.x + 60, p.y}); // just right of the shrunk button (half width 35 on screen x 1.59)
    tap({540, 960});
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(probe->began, 2);
}

TEST_F(SupportTest, ThePageSwallowsTouchesAndClosesFromItsButtonWhereverReleased)
{
    tap(kefu());
    ASSERT_NE(page(), nullptr);
    Node* close = page()->getUINode()->childByName("close");
    // The second point lies over the button: had the touch leaked through, a second page would
    // have opened.
    for (Vec2 p : {Vec2{540, 960}, pointOf(kefu()), Vec2{5, 5}})
        tap(p);
    EXPECT_NE(page(), nullptr);
    EXPECT_EQ(countOfType(TeskUiLayer::getInstance(), "KeFuView"), 1u) << "the button below got no touch";
    EXPECT_EQ(probe->began, 0);
    press(pointOf(close));
    release({540, 100});
    EXPECT_EQ(page(), nullptr);
    // Closed: the button works again.
    tap(kefu());
    EXPECT_NE(page(), nullptr);
}

} // namespace
