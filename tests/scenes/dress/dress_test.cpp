/*
 * Checks the dressing scene: what entering it resets, how its tool bar slides, and how the halos
 * behave when an ornament is picked up and put down. Each test enters the scene first, because the
 * helpers reach the tool bar and the halos through the view that this creates. Touches go through
 * the shell, while halo changes are triggered by calling the view directly; stepping the clock
 * then shows the animations part way and at their end.
 */
#include "DressShell.h"

#include "app/TeskData.h"
#include "scenes/dress/DressToolView.h"

namespace {

using namespace engine;
using dresstest::DressShell;

class DressTest : public DressShell {
protected:
    // Dereferences view(), so the dressing scene must have been entered.
    DressToolView* toolBar() const
    {
        for (auto& child : view()->children()) {
            if (auto* t = dynamic_cast<DressToolView*>(child.get())) return t;
        }
        return nullptr;
    }
    Node* bar(const char* name) const { return toolBar()->getUINode()->childByName(name); }
    Node* tab(const char* name) const { return bar("tool")->childByName(name); }
    // Halos of one category share a name, so childByName could not return them all.
    std::vector<Node*> halos(const std::string& name) const
    {
        std::vector<Node*> found;
        for (auto& h : ui("quan")->children()) {
            if (h->name() == name) found.push_back(h.get());
        }
        return found;
    }
};

TEST_F(DressTest, EveryVisitStartsWithABareHandAndNoHalos)
{
    TeskData* data = TeskData::getInstance();
    // The lists start with non-zero values, and the last two also with other lengths (3 and 1), so
    // the checks show that entering restores size as well as content.
    data->JieZhiList.assign(8, 3);
    data->ZuanShiList.assign(10, 2);
    data->ShouShiList = {1, 1, 1};
    data->WenShenList = {4};
    enter(SCENE_DRESS);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(data->JieZhiList, std::vector<int32_t>(8, 0));
    EXPECT_EQ(data->ZuanShiList, std::vector<int32_t>(10, 0));
    EXPECT_EQ(data->ShouShiList, std::vector<int32_t>(2, 0));
    EXPECT_EQ(data->WenShenList, std::vector<int32_t>(2, 0));
    // 22 equals the four list lengths together: 8 + 10 + 2 + 2.
    ASSERT_EQ(ui("quan")->children().size(), 22u);
    for (auto& h : ui("quan")->children())
        EXPECT_FALSE(h->isVisible()) << h->name();
}

TEST_F(DressTest, ATabSlidesTheBarOutInHalfASecondAndTheBackButtonSlidesItIn)
{
    enter(SCENE_DRESS);
    Node* tool = bar("tool");
    Node* back = bar("fanhui");
    ASSERT_TRUE(tool && back);
    EXPECT_FALSE(back->isVisible());
    const Vec2 home = tool->position();
    EXPECT_EQ(home, (Vec2{0, 0}));

    // The press starts on a tab and ends far from it: the tab still opens.
    touchDown(centreOf(tab("wenshen")));
    frames(1);
    touchUp(Vec2{10, 10});
    frames(1);
    // The slide covers 200 units in 0.5 s, so 0.25 s gives about 100; the tolerance absorbs the
    // frames already run. The later steps stop at 0.45 s, just before the end, and 0.55 s, just
    // after it.
    step(0.25f);
    EXPECT_NEAR(tool->position().x, 100, 10) << "half way";
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(back->isVisible()) << "not before the slide ends";
    step(0.2f);
    EXPECT_FALSE(back->isVisible());
    step(0.1f);
    EXPECT_EQ(tool->position(), (Vec2{200, 0}));
    EXPECT_FALSE(tool->isVisible());
    EXPECT_TRUE(back->isVisible());

    // The back button pulses with a period of 1 s while shown.
    float biggest = 0;
    // Remembers at which of 60 frames the scale peaks; the same frame of the next 60 must show the
    // same scale, which confirms the period.
    int biggestFrame = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        if (back->scaleX() > biggest) biggest = back->scaleX(), biggestFrame = i;
    }
    EXPECT_NEAR(biggest, 1.1f, 0.01f);
    float later = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        if (i == biggestFrame) later = back->scaleX();
    }
    EXPECT_NEAR(later, biggest, 0.01f);

    tap(back);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(back->isVisible()) << "hidden at once";
    step(0.55f);
    EXPECT_EQ(tool->position(), home);
    // A touch on no tab is not claimed.
    EXPECT_FALSE(toolBar()->onTouchBegan(Touch{0, {5, 5}, {5, 5}, {5, 5}}));
}

TEST_F(DressTest, EveryPickUpShowsAndSpinsItsCategorysHalosFullyOpaque)
{
    enter(SCENE_DRESS);
    ASSERT_EQ(halos("jiezhi").size(), 8u);
    // The second pass matters because removal leaves opacity at 0 and the first spin stops near
    // 270 degrees: a new pick-up must restore 255 and reach the same angles.
    for (int pickUp = 1; pickUp <= 2; ++pickUp) {
        SCOPED_TRACE(pickUp);
        view()->onAddQuan("jiezhi");
        step(2.0f);
        for (Node* h : halos("jiezhi")) {
            EXPECT_TRUE(h->isVisible());
            EXPECT_EQ(h->opacity(), 255);
            EXPECT_NEAR(h->rotation(), 180, 2) << "a half turn in 2 s (from wherever the last one stopped)";
        }
        for (Node* h : halos("zuanshi"))
            EXPECT_FALSE(h->isVisible()) << "other categories stay hidden";
        // Half of the second 2 s half turn: 180 + 90 = 270.
        step(1.0f);
        EXPECT_NEAR(halos("jiezhi")[0]->rotation(), 270, 2) << "the second half turn";
        // No time is stepped after this call, so hiding, clearing the opacity and stopping the
        // spin must all happen within it.
        view()->onRemoveQuan("jiezhi");
        for (Node* h : halos("jiezhi")) {
            EXPECT_FALSE(h->isVisible());
            EXPECT_EQ(h->opacity(), 0);
            EXPECT_EQ(h->runningActionCount(), 0u);
        }
    }
}

} // namespace
