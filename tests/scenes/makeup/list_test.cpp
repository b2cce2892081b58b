/*
 * Drives a scrolling icon list with simulated touches and checks pull-outs, cell sizes, taps,
 * sliding in and out, the opening scroll and the size of a single icon. A fixture builds the list
 * from counting icons on top of a view that counts the touches the list lets through, so a test
 * can tell who received a touch. The list records its pull-out callbacks as strings, which are
 * compared in order. Positions and motions are read after stepping frames, because touches and
 * slides take effect over time.
 */
#include "scenes/makeup/MakeupShell.h"

#include "scenes/makeup/TeskListIconView.h"
#include "scenes/makeup/TeskListView.h"

#include "app/TeskBaseView.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

constexpr Color3 kGrey{128, 128, 128};

// Counts its taps and carries a plain node under the picture tag, so tinting can be checked
// without loading a picture file.
class CountingIcon : public TeskListIconView {
public:
    static Ref<CountingIcon> create(int32_t num, Size size)
    {
        Ref<CountingIcon> icon = createView<CountingIcon>();
        icon->setIconNum(num);
        icon->setAnchorPoint({0.5f, 0.5f});
        icon->setContentSize(size);
        Ref<Node> picture = Node::create(); // stands for the picture (tag 111)
        icon->addChild(picture.get(), 0, kPictureTag);
        return icon;
    }
    const char* typeName() const override { return "CountingIcon"; }
    void onClick() override { ++clicks; }
    int clicks = 0;
};

// A list whose layout is built in code: "quyu" is 130 x 400 (vertical) or 400 x 130
// (horizontal) at (10, 10) in a UI node at (500, 200); "bg" is 150 x 420.
class ProbeList : public TeskListView {
public:
    static Ref<ProbeList> create() { return createView<ProbeList>(); }
    const char* typeName() const override { return "ProbeList"; }
    void onRun() override
    {
        Ref<Node> ui = Node::create();
        ui->setPosition(500, 200);
        Ref<Node> bg = Node::create();
        bg->setName("bg");
        bg->setContentSize({150, 420});
        ui->addChild(bg.get());
        Ref<Node> area = Node::create();
        area->setName("quyu");
        area->setPosition(10, 10);
        ui->addChild(area.get());
        // Registering the node lets findUI reach "quyu" in build(), so onRun has to come before
        // build().
        setUINode(ui.get());
        addChild(ui.get());
    }
    // Sizes the area before handing over the icons, since cells take their size across the list
    // from it: 130 wide when vertical, 130 high when horizontal.
    void build(LIST_DIRECTION direction, const std::vector<Ref<TeskListIconView>>& icons)
    {
        findUI("quyu")->setContentSize(direction == LIST_VERTICAL ? Size{130, 400} : Size{400, 130});
        addIconView(icons, direction);
    }
    void onDropListBegan(const Touch&, TeskListIconView* icon) override
    {
        // A pull-out reported without an icon gets its own string, so it cannot pass as a proper
        // "began".
        events.push_back(icon ? "began" : "began-none");
    }
    void onDropListMoved(const Touch&, TeskListIconView*) override { events.push_back("moved"); }
    void onDropListEnded(const Touch&, TeskListIconView*) override { events.push_back("ended"); }
    std::vector<std::string> events;
};

// A view below the list that claims whatever the list refuses.
class Probe : public TeskBaseView {
public:
    static Ref<Probe> create() { return createView<Probe>(); }
    const char* typeName() const override { return "Probe"; }
    bool onTouchBegan(const Touch&) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

class IconList : public makeuptest::MakeupShell {
protected:
    // Appends to `icons` and replaces `list` without detaching the old one. A test that opens a
    // second list must first remove the old list from its parent and clear `icons`, or the new
    // list would be given the old icons too.
    void open(LIST_DIRECTION direction, std::vector<int32_t> nums, Size iconSize = {80, 80})
    {
        probe = Probe::create();
        TeskMainLayer::getInstance()->addUINode(probe.get());
        list = ProbeList::create();
        for (int32_t n : nums) {
            Ref<CountingIcon> icon = CountingIcon::create(n, iconSize);
            icons.push_back(icon);
        }
        // A vector of derived references does not convert to a vector of base references, so the
        // icons are copied into one of the type build() takes.
        std::vector<Ref<TeskListIconView>> views(icons.begin(), icons.end());
        list->build(direction, views);
        TeskMainLayer::getInstance()->addChild(list.get());
        frames(1);
    }
    // The centre of icon i on the window.
    Vec2 iconAt(size_t i) const { return centreOf(icons[i].get()); }

    Ref<Probe> probe;
    Ref<ProbeList> list;
    // In the order of the numbers given to open(), so icons[i] is the icon of cell i.
    std::vector<Ref<CountingIcon>> icons;
};

// One drag: `iconNum` is given to the first icon, the one touched, and `move` is the finger's
// offset from that icon's centre.
struct PullCase {
    const char* what;
    LIST_DIRECTION direction;
    int32_t iconNum;
    bool droped;
    Vec2 move;
    bool pulls;
};

// The limit is strict and depends on the direction: 60 points do not pull and 61 do. A vertical
// list accepts either side, a horizontal one upwards but not downwards. An icon numbered -1 stays
// put even at 90 points.
TEST_F(IconList, PullOutNeedsMoreThanSixtyPointsTheRightWayOnARealItem)
{
    const PullCase cases[] = {
        {"vertical, 60 sideways", LIST_VERTICAL, 3, true, {60, 0}, false},
        {"vertical, 61 right", LIST_VERTICAL, 3, true, {61, 0}, true},
        {"vertical, 61 left", LIST_VERTICAL, 3, true, {-61, 0}, true},
        {"vertical, clear entry", LIST_VERTICAL, -1, true, {90, 0}, false},
        {"vertical, list without pulling out", LIST_VERTICAL, 3, false, {90, 0}, false},
        {"horizontal, 100 down", LIST_HORIZONTAL, 3, true, {0, -100}, false},
        {"horizontal, 60 up", LIST_HORIZONTAL, 3, true, {0, 60}, false},
        {"horizontal, 61 up", LIST_HORIZONTAL, 3, true, {0, 61}, true},
        {"horizontal, 100 sideways", LIST_HORIZONTAL, 3, true, {100, 0}, false},
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (list) list->removeFromParent();
        icons.clear();
        open(c.direction, {c.iconNum, 4, 5});
        list->setIsDroped(c.droped);
        Vec2 start = iconAt(0);
        touchDown(start);
        frames(1);
        EXPECT_EQ(list->getTouchedIcon(), icons[0].get());
        touchMove(start + c.move);
        frames(1);
        EXPECT_EQ(list->getIsIconDroping(), c.pulls);
        // Two touch moves are sent but a single "moved" is expected, as the first move is the one
        // that turns the touch into a pull-out.
        touchMove(start + c.move);
        frames(1);
        touchUp(start + c.move);
        frames(1);
        EXPECT_FALSE(list->getIsIconDroping());
        std::vector<std::string> expected;
        if (c.pulls) expected = {"began", "moved", "ended"};
        EXPECT_EQ(list->events, expected);
        EXPECT_EQ(icons[0]->clicks, 0) << "a drag is no tap";
        EXPECT_EQ(probe->began, 0) << "touches on the list stay with it";
    }
}

TEST_F(IconList, APullOutStopsTheListScrolling)
{
    // Twelve cells of 100 points make 1200 in an area of 400, which leaves room to scroll.
    std::vector<int32_t> nums(12, 7);
    open(LIST_VERTICAL, nums);
    list->setIsDroped(true);
    Vec2 start = iconAt(1);
    Vec2 before = list->getScrollList()->offset();
    touchDown(start);
    frames(1);
    touchMove(start + Vec2{0, 30}); // scrolls
    frames(1);
    Vec2 scrolled = list->getScrollList()->offset();
    EXPECT_GT(scrolled.y, before.y);
    // 70 points sideways passes the limit of 60. The finger is also 30 points higher than before,
    // yet the offset checked below must still be the one from the previous move.
    touchMove(start + Vec2{70, 60}); // pulls out: the list stops following
    frames(1);
    ASSERT_TRUE(list->getIsIconDroping());
    touchMove(start + Vec2{80, 200});
    frames(1);
    EXPECT_EQ(list->getScrollList()->offset(), scrolled);
    EXPECT_FALSE(list->getScrollList()->isDragging());
    touchUp(start + Vec2{80, 200});
    frames(1);
}

TEST_F(IconList, CellsAreAsWideAsTheAreaAndAtLeastAHundredPointsAlong)
{
    // The icons are 80 x 80: across the list the cell takes the area's 130, along it 80 is raised
    // to 100. The icon's centre then lies at (65, 50).
    open(LIST_VERTICAL, {1, 2});
    EXPECT_EQ(list->getIconSize(0), (Size{130, 100}));
    Node* cell = icons[0]->parent();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->contentSize(), (Size{130, 100}));
    EXPECT_EQ(icons[0]->position(), (Vec2{65, 50}));
    // The first cell sits at the top of the area.
    Vec2 areaTop = list->getUINode()->toWorld({10, 410});
    // The area's top edge is at 10 + 400 = 410 in the UI node, and the centres of 100-point cells
    // lie 50 and 150 below it.
    EXPECT_NEAR(iconAt(0).y, areaTop.y - 50, 0.01f);
    EXPECT_NEAR(iconAt(1).y, areaTop.y - 150, 0.01f);

    list->removeFromParent();
    icons.clear();
    // 150 is above the minimum of 100, so the icon's own height is kept.
    open(LIST_VERTICAL, {1}, {80, 150});
    EXPECT_EQ(list->getIconSize(0), (Size{130, 150}));
    list->removeFromParent();
    icons.clear();
    open(LIST_HORIZONTAL, {1, 2}, {80, 60});
    EXPECT_EQ(list->getIconSize(1), (Size{100, 130}));
    EXPECT_LT(iconAt(0).x, iconAt(1).x) << "the first icon is at the left";
    EXPECT_EQ(list->getIconSize(5), (Size{})) << "no icon there";
}

TEST_F(IconList, TheTappedIconAloneIsGreyAndHearsTheTap)
{
    open(LIST_VERTICAL, {1, 2, 3});
    // The tint is on the picture child, not on the icon node, so the colour is read through the
    // picture tag.
    auto tint = [&](size_t i) { return icons[i]->childByTag(TeskListIconView::kPictureTag)->color(); };
    tap(iconAt(1));
    EXPECT_EQ(icons[1]->clicks, 1);
    EXPECT_EQ(tint(1), kGrey);
    EXPECT_EQ(tint(0), Color3::white());
    EXPECT_EQ(tint(2), Color3::white());
    tap(iconAt(2));
    EXPECT_EQ(icons[2]->clicks, 1);
    EXPECT_EQ(tint(2), kGrey);
    EXPECT_EQ(tint(1), Color3::white());
    EXPECT_EQ(probe->began, 0);
}

TEST_F(IconList, TouchesOutsideTheListOrOnAHiddenListReachTheViewsBelow)
{
    open(LIST_VERTICAL, {1, 2});
    // This point is left of and below the UI node at (500, 200), so it misses the list.
    tap({100, 100});
    EXPECT_EQ(probe->began, 1);
    list->setVisible(false);
    tap(iconAt(0));
    EXPECT_EQ(probe->began, 2);
    EXPECT_EQ(icons[0]->clicks, 0);
}

TEST_F(IconList, SlidingOutIsCancelledBySlidingInWithinATenthOfASecond)
{
    open(LIST_VERTICAL, {1, 2});
    Node* ui = list->getUINode();
    const Vec2 shown = list->getListPosition();
    EXPECT_EQ(shown, (Vec2{500, 200}));
    list->onListVisible(false);
    // The list is called back while its slide out is still pending; the long step afterwards would
    // reveal a hide that had not been cancelled.
    step(0.05f);
    list->onListVisible(true);
    step(1.0f);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(ui->position(), shown);

    list->onListVisible(false);
    step(0.35f);
    EXPECT_TRUE(list->isVisible());
    EXPECT_GT(ui->position().x, shown.x);
    // 0.65 s after the call the slide is over: x has gone from 500 to 500 + 150, and the list is
    // hidden only now, not at 0.35 s.
    step(0.3f);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(ui->position(), (Vec2{650, 200})) << "moved right by the width of \"bg\"";

    list->onListVisible(true);
    EXPECT_TRUE(list->isVisible());
    step(0.55f);
    EXPECT_EQ(ui->position(), shown);
}

TEST_F(IconList, TheOpeningScrollRunsFromTheEndToTheStart)
{
    std::vector<int32_t> nums(10, 3); // 1000 points of cells in a 400-point area
    open(LIST_VERTICAL, nums);
    CellList* cells = list->getScrollList();
    list->onRunEndSlideStart();
    // The jump to the end happens at once, before a frame passes. The scroll back is still running
    // at 0.25 s and has finished by 0.55 s.
    EXPECT_EQ(cells->offset(), cells->offsetShowingEnd());
    EXPECT_NE(cells->cellAtIndex(9), nullptr);
    step(0.25f);
    EXPECT_NE(cells->offset(), cells->offsetShowingStart());
    step(0.3f);
    EXPECT_EQ(cells->offset(), cells->offsetShowingStart());
    EXPECT_NE(cells->cellAtIndex(0), nullptr);
    EXPECT_EQ(icons[0]->parent()->parent(), cells->container()) << "icons are moved into their cells";

    list->removeFromParent();
    icons.clear();
    // Two cells fill 200 of the 400 points, so there is nothing to scroll; the first icon must
    // still finish at the top of the area.
    open(LIST_VERTICAL, {1, 2});
    cells = list->getScrollList();
    list->onRunEndSlideStart();
    step(0.6f);
    EXPECT_EQ(cells->offset(), cells->offsetShowingStart());
    EXPECT_NEAR(iconAt(0).y, list->getUINode()->toWorld({10, 410}).y - 50, 0.01f);
}

TEST_F(IconList, AnIconBoxIsItsPictureTimesOnePointTwoEightWithThePictureCentred)
{
    Ref<TeskListIconView> icon = TeskListIconView::create();
    icon->addFile("common/clear.png");
    auto* picture = dynamic_cast<Sprite*>(icon->childByTag(TeskListIconView::kPictureTag));
    ASSERT_NE(picture, nullptr);
    // The expected box comes from the loaded picture's own size, so no picture size is fixed here.
    // A picture 100 wide would give a box of 128 with the picture centred at 64.
    Size pic = picture->contentSize();
    EXPECT_EQ(icon->getFileName(), "common/clear.png");
    EXPECT_FLOAT_EQ(icon->contentSize().width, pic.width * 1.28f);
    EXPECT_FLOAT_EQ(icon->contentSize().height, pic.height * 1.28f);
    EXPECT_EQ(icon->anchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(picture->position().x, icon->contentSize().width / 2);
    icon->onClickEffect(true);
    EXPECT_EQ(picture->color(), kGrey);
    icon->onClickEffect(false);
    EXPECT_EQ(picture->color(), Color3::white());
}

} // namespace

namespace {

// The owning lists slide their list in from their set-up, before it enters the scene: it must
// slide to where the layout put it, not to the origin.
TEST_F(IconList, ASlideInAskedBeforeEnteringTheSceneEndsWhereTheLayoutPutTheList)
{
    // Built by hand because open() adds the list to the scene straight away, while here both
    // slides must be requested before addChild.
    list = ProbeList::create();
    icons.push_back(CountingIcon::create(1, {80, 80}));
    list->build(LIST_VERTICAL, {icons[0]});
    list->onListVisible(true);
    list->onRunEndSlideStart();
    TeskMainLayer::getInstance()->addChild(list.get());
    step(0.6f);
    EXPECT_EQ(list->getUINode()->position(), (Vec2{500, 200}));
    EXPECT_EQ(list->getListPosition(), (Vec2{500, 200}));
}

} // namespace
