/*
 * Checks what the hand-care scene shows and how it moves without any dragging: the opening
 * picture, the client's blinking, the tools sliding in and out, and the two hand views fading into
 * each other. Later stages are reached by calling setCurrentStep on the tray, which starts the
 * animations without treating a mark. Time advances at 60 frames a second through step and frames,
 * so the expected values follow from where an animation should be at that moment.
 */
#include "scenes/mask/MaskShell.h"

#include "app/TeskBgLayer.h"

using namespace engine;

namespace {

class MaskSceneTest : public masktest::MaskShell {};

TEST_F(MaskSceneTest, OnlyTheFaceTheWholeHandAndTheSoapShowAtTheStart)
{
    EXPECT_EQ(scene->getUIBgNode()->parent(), TeskBgLayer::getInstance()) << "behind every view of the scene";
    EXPECT_TRUE(scene->getSmallHeadView()->isVisible());
    EXPECT_FALSE(scene->getBigHeadView()->isVisible());
    // Drawn in the order added: face, whole hand, close-up, tray on top.
    const auto& kids = scene->children();
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0].get(), scene->getUINode());
    EXPECT_EQ(kids[1].get(), scene->getSmallHeadView());
    EXPECT_EQ(kids[2].get(), scene->getBigHeadView());
    EXPECT_EQ(kids[3].get(), tray);

    Node* cream = wholePart("hushoushuangpos");
    // The visible flag belongs to each node alone: the spots are flagged visible inside a hidden
    // group, so showing the group brings out the spots and leaves the blobs hidden.
    EXPECT_FALSE(cream->isVisible());
    for (Node* blob : childrenNamed(cream, "hushoushuang"))
        EXPECT_FALSE(blob->isVisible());
    for (Node* spot : childrenNamed(cream, "hushoushuangflag"))
        EXPECT_TRUE(spot->isVisible());
    EXPECT_FALSE(wholePart("hushoushuang")->isVisible()) << "the sheen";
    for (Node* wet : childrenNamed(wholePart("shi"), ""))
        EXPECT_EQ(wet->opacity(), 1) << "looks dry, still hit-testable";
    for (const char* group : {"wugou", "sipi", "dazhijia", "liewen", "zhijia"}) {
        ASSERT_NE(closeUpGroup(group), nullptr) << group;
        EXPECT_FALSE(closeUpGroup(group)->children().empty()) << group;
        for (Node* mark : childrenNamed(closeUpGroup(group), ""))
            EXPECT_EQ(mark->opacity(), 255) << group;
    }
    EXPECT_EQ(tray->getCurrentStep(), MASK_STEP_SOAP);
}

TEST_F(MaskSceneTest, TheClientBlinksForATenthOfASecondEveryTwoPointOneSeconds)
{
    Node* lids = scene->getUINode()->childByName("yanpi");
    Node* eyes = scene->getUINode()->childByName("yanjing");
    ASSERT_TRUE(lids && eyes);
    // Frame by frame over three cycles: where each blink starts and how long it lasts.
    std::vector<int> starts, lengths;
    // A blink already under way at the start has no counted beginning; lengths is still empty
    // then, and its frames are skipped.
    bool wasClosed = lids->isVisible();
    // 388 frames: three periods of 2.1 * 60 = 126 frames and ten more, enough to catch three
    // starts.
    for (int frame = 0; frame < 3 * 126 + 10; ++frame) {
        frames(1);
        const bool closed = lids->isVisible();
        EXPECT_NE(closed, eyes->isVisible());
        if (closed && !wasClosed) starts.push_back(frame), lengths.push_back(0);
        if (closed && !lengths.empty()) ++lengths.back();
        wasClosed = closed;
    }
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i] - starts[i - 1], 126) << "2.1 s at 60 frames a second";
    // The last blink is left out because the loop may end in the middle of it.
    for (size_t i = 0; i + 1 < lengths.size(); ++i)
        EXPECT_EQ(lengths[i], 6) << "0.1 s";
}

TEST_F(MaskSceneTest, TheSoapSlidesInFromItsMirroredPlaceThenPulsesWithItsShadowShownAtOnce)
{
    // The entrance starts when a view is added, so a new one is built to catch it from its first
    // moment. From here on fresh is used, not the fixture's tray.
    TeskMainLayer::getInstance()->removeAllChildren();
    Ref<MaskView> view = MaskView::create();
    MaskToolView* fresh = trayOf(view.get());
    Node* group = fresh->getUINode()->childByName("tool")->childByName("tool1");
    Node* soap = group->childByName("xishouye");
    Node* shadow = shadowOf(soap);
    // Read before the view is added, because addUINode puts the soap at -home.x at once.
    const Vec2 home = soap->position();
    TeskMainLayer::getInstance()->addUINode(view.get());
    EXPECT_EQ(soap->position(), (Vec2{-home.x, home.y}));
    EXPECT_EQ(soap->opacity(), 255);
    EXPECT_EQ(shadow->opacity(), 255);
    EXPECT_EQ(shadow->position().x, home.x) << "the shadow does not slide";
    for (const auto& item : group->children()) {
        if (item.get() != soap && item.get() != shadow) {
            EXPECT_EQ(item->opacity(), 0) << item->name();
        }
    }
    // Half of the 0.3 s slide: between -home.x and home.x the midpoint is 0, whatever the layout
    // says.
    step(0.15f);
    EXPECT_NEAR(soap->position().x, 0, 2);
    step(0.15f);
    EXPECT_NEAR(soap->position().x, home.x, 1e-3f);
    // The pulse takes 0.5 s to grow to 1.1 and another 0.5 s to return to 1.
    step(0.5f);
    EXPECT_NEAR(soap->scaleX(), 1.1f, 0.01f);
    step(0.5f);
    EXPECT_NEAR(soap->scaleX(), 1.0f, 0.01f);
    // Another tool, transparent, takes no touch: the tray does not claim it.
    Node* towel = group->childByName("maojin");
    // The touch may still be claimed for another tool lying there; what must not happen is that
    // the towel becomes the clicked node.
    EXPECT_FALSE(fresh->onTouchBegan(Touch{0, centreOf(towel), {}, {}}) && fresh->getClickNode() == towel);
}

TEST_F(MaskSceneTest, ACompletedStepSlidesTheOldToolOutAsTheNewOneComesIn)
{
    Node* soap = toolItem("xishouye");
    Node* shower = toolItem("pentou");
    const Vec2 soapHome = soap->position();
    tray->setCurrentStep(MASK_STEP_SHOWER);
    frames(1);
    EXPECT_EQ(shower->opacity(), 255);
    EXPECT_EQ(shadowOf(shower)->opacity(), 255);
    step(0.15f);
    EXPECT_EQ(soap->opacity(), 255);
    EXPECT_LT(soap->position().x, soapHome.x);
    // With the first frame and the 0.15 s this makes about 0.37 s, past the end of the slide. The
    // soap turns transparent only late, since it was still opaque on its way out.
    step(0.2f);
    EXPECT_EQ(soap->position(), (Vec2{-soapHome.x, soapHome.y}));
    EXPECT_EQ(soap->opacity(), 0);
    EXPECT_EQ(shadowOf(soap)->opacity(), 0);
}

TEST_F(MaskSceneTest, TheHandsCrossFadeAtTheNeedleAndBackAtTheCream)
{
    Node* skin = wholePart("shou");
    // The nail is a child of its group, so its opacity also tells whether the fade reaches down to
    // the marks.
    Node* nail = closeUpGroup("zhijia")->children()[0].get();
    tray->setCurrentStep(MASK_STEP_NEEDLE);
    EXPECT_TRUE(scene->getBigHeadView()->isVisible());
    EXPECT_EQ(skin->opacity(), 255);
    EXPECT_EQ(nail->opacity(), 0);
    step(0.5f);
    // Half way through a fade of one second. Opacity moves by 255 / 60 = 4.25 a frame, so a
    // tolerance of 6 allows for one frame of slip.
    EXPECT_NEAR(skin->opacity(), 127, 6);
    EXPECT_NEAR(nail->opacity(), 127, 6) << "marks fade with their group";
    // 0.5 + 0.55 = 1.05 s, just past the end of the fade. The step table waits the same 1.05 s
    // before the needle and the cream.
    step(0.55f);
    EXPECT_EQ(skin->opacity(), 0);
    EXPECT_EQ(nail->opacity(), 255);
    EXPECT_TRUE(scene->getSmallHeadView()->isVisible()) << "transparent, not hidden";

    tray->setCurrentStep(MASK_STEP_CREAM);
    EXPECT_TRUE(wholePart("hushoushuangpos")->isVisible());
    Node* sheen = wholePart("hushoushuang");
    EXPECT_TRUE(sheen->isVisible());
    EXPECT_EQ(sheen->opacity(), 0);
    step(1.05f);
    EXPECT_EQ(skin->opacity(), 255);
    EXPECT_EQ(nail->opacity(), 0);
    EXPECT_EQ(sheen->opacity(), 0) << "present but transparent";
    for (Node* spot : childrenNamed(wholePart("hushoushuangpos"), "hushoushuangflag"))
        EXPECT_EQ(spot->opacity(), 255);
}

} // namespace
