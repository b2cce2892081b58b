/*
 * Drives the polish scene with stepped time and taps at the centres of its nodes, then checks
 * which drawing view opens and what the visit leaves behind. Nails refuse taps until 0.6 seconds
 * after opening, so tests let that time pass before they expect a nail to open. Two results live
 * outside the scene: the painted pictures in nails() and the chosen item number in TeskData.
 */
#include "scenes/makeup/PolishScene.h"

#include "app/TeskBgLayer.h"
#include "engine/render/RenderTarget.h"

using namespace engine;

namespace {

class PolishSceneTest : public makeuptest::PolishScene {};

TEST_F(PolishSceneTest, NailsCanBeTappedOnlyAfterSixTenthsOfASecondAndTheGuidePointsAtTheSecond)
{
    openScene();
    EXPECT_EQ(scene->getUIBgNode()->parent(), TeskBgLayer::getInstance());
    // The steps bracket the gate: at 0.5 seconds a tap is refused and no guide is up, at 0.5 + 0.1
    // = 0.6 both have changed.
    step(0.5f);
    tap(centreOf(place(3)));
    EXPECT_EQ(drawView(), nullptr) << "refused before the gate";
    EXPECT_EQ(TeskEffectLayer::getInstance()->getClickHead(), nullptr);
    step(0.1f);
    ASSERT_TRUE(scene->getCanTouch());
    Node* head = TeskEffectLayer::getInstance()->getClickHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->parent(), TeskEffectLayer::getInstance());
    // Place 10 has a two-digit number, so reading a single digit would open nail 1 instead.
    tap(centreOf(place(10)));
    ASSERT_NE(drawView(), nullptr);
    EXPECT_EQ(drawView()->getZhiJiaNum(), 10);
    EXPECT_EQ(TeskEffectLayer::getInstance()->getClickHead(), nullptr) << "the guide goes at the first nail";
}

TEST_F(PolishSceneTest, ATapOnNailOneOpensNailOneAMissOpensNothingAndNoNailIsHitThroughTheOpenView)
{
    openScene();
    step(0.7f);
    tap({5, 1900});
    EXPECT_EQ(drawView(), nullptr);
    EXPECT_NE(TeskEffectLayer::getInstance()->getClickHead(), nullptr);
    MakeUpDrawView* draw = openNail(1);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->getZhiJiaNum(), 1);
    // The open drawing view takes every touch: a nail under it opens nothing more.
    step(0.6f);
    tap(centreOf(place(2)));
    size_t open = 0;
    for (const auto& child : scene->children())
        open += dynamic_cast<MakeUpDrawView*>(child.get()) != nullptr;
    EXPECT_EQ(open, 1u);
    EXPECT_EQ(draw->getZhiJiaNum(), 1);
}

TEST_F(PolishSceneTest, NailNumbersComeFromThePlaceNames)
{
    const std::pair<const char*, int> cases[] = {{"zhijia10", 10}, {"zhijia1", 1}, {"zhijia5", 5},
                                                 {"zhijia9", 9},   {"zhijiax", 0}, {"", 0}};
    for (const auto& [name, nail] : cases)
        EXPECT_EQ(MakeUpView::nailNumberOf(name), nail) << name;
}

TEST_F(PolishSceneTest, APlaceNamedOutsideOneToTenOpensNoDrawingView)
{
    openScene();
    step(0.7f);
    Node* odd = place(4);
    // Renamed after the scene opened, so the number has to be read from the name at the tap; it
    // gives 0, which opens nothing.
    odd->setName("zhijia0");
    tap(centreOf(odd));
    EXPECT_EQ(drawView(), nullptr);
    EXPECT_TRUE(logged("names no nail"));
}

TEST_F(PolishSceneTest, TheClientBlinksForATenthOfASecondEveryTwoPointOneSeconds)
{
    openScene();
    Node* lid = scene->getUINode()->childByName("yanpi");
    Node* eyes = scene->getUINode()->childByName("yanjing");
    // One cycle is 1.0 + 1.05 + 0.05 = 2.1 seconds, so each pass starts at the same point of the
    // blink. The second look falls at 2.05, inside the closed tenth from 2.0 to 2.1.
    for (int cycle = 0; cycle < 3; ++cycle) {
        step(1.0f);
        EXPECT_FALSE(lid->isVisible()) << cycle;
        EXPECT_TRUE(eyes->isVisible()) << cycle;
        step(1.05f);
        EXPECT_TRUE(lid->isVisible()) << cycle;
        EXPECT_FALSE(eyes->isVisible()) << cycle;
        step(0.05f);
    }
}

TEST_F(PolishSceneTest, EveryVisitStartsFromBareNails)
{
    // The store is filled before the scene opens, so only the opening can have emptied it.
    for (auto& entry : nails())
        entry = paintedNail({40, 60});
    openScene();
    // Without this an empty list would pass the loop below unchecked; the ten slots must stay and
    // hold null.
    ASSERT_EQ(nails().size(), 10u);
    for (const auto& entry : nails())
        EXPECT_EQ(entry, nullptr);
}

// The list's 32 icons in order, and what tapping them leaves in DrawZhiJiaNum.
TEST_F(PolishSceneTest, ThePolishListHoldsClearPolishColoursClearAndPatterns)
{
    openScene();
    MakeUpDrawView* draw = openNail(2);
    ASSERT_NE(draw, nullptr);
    MakeUpListView* list = listOf(draw);
    ASSERT_NE(list, nullptr);
    const auto& icons = list->getIconViews();
    ASSERT_EQ(icons.size(), 32u);
    for (size_t i = 0; i < icons.size(); ++i) {
        const int pos = static_cast<int>(i) + 1;
        TeskListIconView* icon = icons[i].get();
        // Each clear icon heads its group: position 1 the polishes, position 20 the patterns.
        if (pos == 1 || pos == 20) {
            EXPECT_EQ(icon->getIconNum(), -1) << pos;
            EXPECT_EQ(icon->getIconStyle(), pos == 1 ? 1 : 2);
            EXPECT_EQ(icon->getFileName(), "common/clear.png");
            EXPECT_EQ(icon->getIconName(), "");
            continue;
        }
        // Positions 2 to 19 give items 13 to 30, positions 21 to 32 give items 1 to 12. Position 2
        // is 2 + 11 = 13 with picture number 13 + 16 = 29, and position 21 is item 1 with picture
        // number 17.
        const int num = pos <= 19 ? pos + 11 : pos - 20;
        char file[32];
        std::snprintf(file, sizeof file, "4/_%04d_1.png", num + 16);
        EXPECT_EQ(icon->getIconNum(), num) << pos;
        EXPECT_EQ(icon->getIconStyle(), pos <= 19 ? 1 : 2) << pos;
        EXPECT_EQ(icon->getFileName(), file) << pos;
        EXPECT_EQ(icon->getIconName(), pos <= 19 ? "list_makeup_zhijiayou" : "list_makeup_huawen") << pos;
    }
    EXPECT_FALSE(list->getIsDroped());
    EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 16) << "the brush starts with polish 16";

    // Position 2, tapped for real once the opening scroll has shown the start.
    step(0.6f);
    tap(centreOf(icons[1].get()));
    EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 13);
    CellList& cells = *list->getScrollList();
    // cellTapped counts from 0, and calling it directly spares scrolling the cell into view.
    list->cellTapped(cells, 20, nullptr); // position 21
    EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 1);
    list->cellTapped(cells, 0, nullptr);
    // Index 19 goes last because the tint check below looks at that icon: it darkens although the
    // item stays at 1.
    list->cellTapped(cells, 19, nullptr);
    EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 1) << "clear icons leave the item";
    EXPECT_EQ(icons[19]->childByTag(TeskListIconView::kPictureTag)->color(), (Color3{128, 128, 128}));
}

} // namespace
