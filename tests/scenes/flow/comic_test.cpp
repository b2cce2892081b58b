/*
 * Checks the comic screen against the clock: four panels appear in turn, taps before the last one
 * is finished are dropped, and each later tap requests the map. openComic() puts the view straight
 * into the main layer, so no scene change is counted before the test makes its own. Layouts have
 * to be written before that call, since the view is built from them. The last panel starts at 3.0
 * s and takes 0.5 s, so the tests probe on both sides of 3.5 s.
 */
#include "scenes/flow/FlowShell.h"

#include "scenes/flow/ComicView.h"

#include <string>

using namespace engine;

namespace {

class ComicTest : public flowtest::FlowShell {
protected:
    void SetUp() override
    {
        FlowShell::SetUp();
        writeLayout("manhua_bg.csb", R"({"root": {"size": [768, 1024]}})");
        // Only the first panel has an uneven scale, 0.9 by 0.8, so the pop-in is seen to end at
        // the scale of the layout and not simply at 1.
        writeLayout("manhua.csb", R"({"root": {"size": [768, 1024], "children": [
            {"name": "manhua1", "position": [200, 780], "size": [300, 400], "anchor": [0.5, 0.5], "scale": [0.9, 0.8]},
            {"name": "manhua2", "position": [568, 780], "size": [300, 400], "anchor": [0.5, 0.5]},
            {"name": "manhua3", "position": [200, 260], "size": [300, 400], "anchor": [0.5, 0.5]},
            {"name": "manhua4", "position": [568, 260], "size": [300, 400], "anchor": [0.5, 0.5]}]}})");
    }

    // The local Ref ends with this function, and from then on the main layer keeps the view alive.
    // The raw pointer is good only as long as the view stays there.
    ComicView* openComic()
    {
        Ref<ComicView> view = ComicView::create();
        TeskMainLayer::getInstance()->addUINode(view.get());
        comic = view.get();
        host->clear();
        return comic;
    }
    Node* panel(int n) const { return comic->getUINode()->childByName("manhua" + std::to_string(n)); }

    ComicView* comic = nullptr;
};

struct PanelCase {
    int panel;
    float appearsAt; // seconds after the view entered
};

TEST_F(ComicTest, PanelsPopInOneAfterAnother)
{
    openComic();
    const float layoutScaleX[] = {0.9f, 1, 1, 1}, layoutScaleY[] = {0.8f, 1, 1, 1};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(panel(n)->opacity(), 0) << n;
        EXPECT_EQ(panel(n)->scaleX(), 0) << n;
    }
    const PanelCase cases[] = {{1, 0.1f}, {2, 1.0f}, {3, 2.0f}, {4, 3.0f}};
    float now = 0;
    for (const PanelCase& c : cases) {
        // Stops one frame before the panel starts. For panel 2, with 0.617 s already passed, that
        // is a step of 1.0 - 0.617 - 0.017 = 0.367 s.
        step(c.appearsAt - now - 1.0f / 60.0f);
        EXPECT_EQ(panel(c.panel)->opacity(), 0) << "panel " << c.panel << " just before it starts";
        step(0.25f + 2.0f / 60.0f);
        EXPECT_GT(panel(c.panel)->opacity(), 100) << "panel " << c.panel << " half way";
        // A full turn in 0.5 s is 12 degrees a frame at even speed, so 15 degrees allow for the
        // one frame past the middle.
        EXPECT_NEAR(panel(c.panel)->rotation(), 180, 15) << "panel " << c.panel << " half a turn";
        step(0.25f);
        EXPECT_EQ(panel(c.panel)->opacity(), 255) << c.panel;
        EXPECT_FLOAT_EQ(panel(c.panel)->scaleX(), layoutScaleX[c.panel - 1]) << c.panel;
        EXPECT_FLOAT_EQ(panel(c.panel)->scaleY(), layoutScaleY[c.panel - 1]) << c.panel;
        EXPECT_FLOAT_EQ(panel(c.panel)->rotation(), 360) << c.panel;
        // The sum of the steps above: one frame short of the start, then 0.25 s and two frames,
        // then 0.25 s.
        now = c.appearsAt + 0.5f + 1.0f / 60.0f;
    }
}

TEST_F(ComicTest, TapsBeforeThePanelsAreDoneAreNotRemembered)
{
    openComic();
    for (int i = 0; i < 3; ++i) {
        step(1.0f);
        tap({540, 960});
    }
    step(0.3f); // 3.4 s have passed
    tap({540, 960});
    EXPECT_EQ(sceneRequests(), 0u);
    // The panels finish during this wait, so an early tap that had been stored would show up now
    // as a request.
    step(2.0f);
    EXPECT_EQ(sceneRequests(), 0u);
}

TEST_F(ComicTest, TheTapTipShowsOnlyOnceTapsAreTaken)
{
    // Overwrites the layout from SetUp before the view reads it. The panels need no position or
    // size here, since only their timing matters.
    writeLayout("manhua.csb", R"({"root": {"size": [768, 1024], "children": [
        {"name": "manhua1"}, {"name": "manhua2"}, {"name": "manhua3"}, {"name": "manhua4"},
        {"type": "label", "name": "tip", "text": "Tap to continue", "fontSize": 28}]}})");
    openComic();
    Node* tip = comic->getUINode()->childByName("tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->isVisible());
    step(3.4f);
    EXPECT_FALSE(tip->isVisible()) << "taps are still refused";
    step(0.15f);
    EXPECT_TRUE(tip->isVisible());
    tap({540, 960});
    EXPECT_EQ(sceneRequests(), 1u);
}

TEST_F(ComicTest, EveryTapAfterThePanelsRequestsTheMapAgain)
{
    openComic();
    step(3.6f);
    tap(panel(4));
    EXPECT_EQ(currentScene(), SCENE_MAP);
    EXPECT_EQ(sceneRequests(), 1u);
    // The comic stays for 0.2 s under the loading cover; a second tap there starts the change again.
    step(0.1f);
    tap({540, 960});
    EXPECT_EQ(sceneRequests(), 2u);
    // Both requests are counted, yet they share one loading cover; a second cover would stay in
    // the layer as another child.
    EXPECT_EQ(countOfType(TeskEffectLayer::getInstance(), "LoadingView"), 1u);
}

} // namespace
