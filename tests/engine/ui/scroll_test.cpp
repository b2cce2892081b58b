/*
 * Drives ScrollView and CellList with synthetic touches, direct offsets and stepped frames, then
 * reads back offsets, live cells and rendered pixels. An offset moves the content with y pointing
 * up: 0 shows the bottom end, and view height minus content height shows the top. Finger calls the
 * view's touch handlers directly, while Source acts as both data source and delegate and keeps the
 * counts the checks read. Fling, spring and animation results depend on how many frames the
 * Director is advanced, by the test or by Finger::move.
 */
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CellList.h"
#include "engine/ui/ScrollView.h"
#include "support/RenderFixture.h"

using namespace engine;

namespace {

// Keeps a reference, so the view must outlive it. Neither down nor up lets time pass; a test that
// needs a pause advances the Director itself.
class Finger {
public:
    explicit Finger(ScrollView& view) : view_(view) {}
    bool down(Vec2 p)
    {
        t_ = {0, p, p, p};
        return view_.touchBegan(t_);
    }
    void move(Vec2 p, int frames = 1)
    {
        // The old location must be saved before it is overwritten, since the pair gives the length
        // of this step. The frames run after the touch, which spreads successive moves over time.
        t_.previousLocation = t_.location;
        t_.location = p;
        view_.touchMoved(t_);
        Director::get().advance(frames);
    }
    void up() { view_.touchEnded(t_); }

private:
    ScrollView& view_;
    Touch t_;
};

class UiScroll : public gptest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        scene_ = Scene::create();
        Director::get().runScene(scene_);
    }
    Ref<Scene> scene_;
};

// Counts what the list asks for; cells are plain nodes of the slot's size.
struct Source : CellListSource, CellListDelegate {
    size_t count = 100;
    Size size{100, 50};
    int made = 0;
    std::vector<long> taps;
    bool reuse = false;
    size_t cellCount(CellList&) override { return count; }
    Size cellSize(CellList&, size_t) override { return size; }
    Ref<Node> cellAt(CellList& list, size_t index) override
    {
        // With reuse off every request makes a node, so made counts requests; with it on, made
        // grows only when the list has no cell to hand back.
        Ref<Node> cell = reuse ? list.dequeueCell() : nullptr;
        if (!cell) {
            cell = Node::create();
            ++made;
        }
        cell->setContentSize(size);
        cell->setTag(static_cast<int32_t>(index));
        return cell;
    }
    void cellTapped(CellList&, size_t index, Node* cell) override
    {
        taps.push_back(static_cast<long>(index));
        // The tag set in cellAt ties the node to its index, so a recycled cell reported under a
        // stale index fails here.
        EXPECT_EQ(cell->tag(), static_cast<int32_t>(index));
    }
};

} // namespace

TEST_F(UiScroll, OffsetIsClampedWithoutBounce)
{
    Ref<ScrollView> view = ScrollView::create({100, 200});
    view->setBounceable(false);
    view->setContentSize({100, 500});
    scene_->addChild(view);
    view->scrollToTop();
    EXPECT_EQ(view->offset(), Vec2(0, -300));
    struct Row {
        Vec2 asked, expected;
    };
    // The range is 200 - 500 = -300 up to 0, so 50 becomes 0 and -1000 becomes -300. In the last
    // row x falls from 40 to 0, because the content is no wider than the view.
    for (Row r : {Row{{0, 50}, {0, 0}}, Row{{0, -1000}, {0, -300}}, Row{{40, -120}, {0, -120}}}) {
        view->setOffset(r.asked);
        EXPECT_EQ(view->offset(), r.expected) << r.asked.y;
    }

    // Dragging past the bottom end holds at the end.
    view->setOffset({0, -20});
    Finger f(*view);
    ASSERT_TRUE(f.down({50, 100}));
    f.move({50, 110});
    // The finger travels 60 in all but only 20 of room is left, so the offset has to stop at 0.
    f.move({50, 160});
    EXPECT_EQ(view->offset(), Vec2(0, 0));
    f.up();
    Director::get().advance(60);
    EXPECT_EQ(view->offset(), Vec2(0, 0));

    // Content shorter than the view sits at the top and cannot move.
    view->setContentSize({100, 80});
    // 200 - 80 = 120 is both ends of the range here, so every request lands on it.
    EXPECT_EQ(view->offset(), Vec2(0, 120));
    view->setOffset({0, 0});
    EXPECT_EQ(view->offset(), Vec2(0, 120));
}

TEST_F(UiScroll, BouncingDragSpringsBack)
{
    Ref<ScrollView> view = ScrollView::create({100, 200});
    view->setContentSize({100, 500});
    scene_->addChild(view);
    view->setOffset({0, -10});
    Finger f(*view);
    f.down({50, 100});
    f.move({50, 110});
    // Without resistance, -10 plus 50 of travel would reach 40; the bounds below therefore prove
    // both the overshoot and the drag on it.
    f.move({50, 150});
    EXPECT_GT(view->offset().y, 0); // pulled past the end, at half pace
    EXPECT_LT(view->offset().y, 40);
    Director::get().advance(10); // the finger rests, then lifts
    f.up();
    Director::get().advance(30);
    EXPECT_NEAR(view->offset().y, 0, 0.01);
    EXPECT_FALSE(view->isMoving());
}

TEST_F(UiScroll, AnimatedScrollTakesItsTime)
{
    Ref<ScrollView> view = ScrollView::create({100, 200});
    view->setContentSize({100, 1000});
    scene_->addChild(view);
    int notified = 0;
    view->onScrolled = [&](ScrollView&) { ++notified; };
    view->setOffset({0, 0});
    view->scrollTo({0, -800}, 0.5f);
    // At 60 frames a second the half-second scroll takes 30 frames: 15 falls in the middle and 15
    // + 20 = 35 is past the end.
    Director::get().advance(15);
    EXPECT_LT(view->offset().y, -100);
    EXPECT_GT(view->offset().y, -800);
    Director::get().advance(20);
    EXPECT_EQ(view->offset(), Vec2(0, -800));
    EXPECT_GT(notified, 10);
}

TEST_F(UiScroll, AcceptsTouchesOnlyInsideItsVisibleArea)
{
    Ref<Node> holder = Node::create();
    holder->setPosition(100, 100);
    Ref<ScrollView> view = ScrollView::create({50, 80});
    holder->addChild(view);
    scene_->addChild(holder);
    // Points are in world coordinates: the holder's position puts the 50 by 80 view at x 100 to
    // 150 and y 100 to 180.
    EXPECT_TRUE(view->acceptsTouch({120, 150}));
    EXPECT_TRUE(view->acceptsTouch({150, 180})); // the edge counts
    EXPECT_FALSE(view->acceptsTouch({90, 150}));
    EXPECT_FALSE(view->acceptsTouch({120, 190}));
    // Only the parent is hidden, so the view has to look at its ancestors too.
    holder->setVisible(false);
    EXPECT_FALSE(view->acceptsTouch({120, 150}));
}

TEST_F(UiScroll, ContentOutsideTheViewIsClipped)
{
    Ref<Node> root = Node::create();
    Ref<ScrollView> view = ScrollView::create({40, 40});
    view->setPosition(10, 10);
    view->setContentSize({40, 200});
    Ref<Sprite> tall = Sprite::createFromImage(solidImage(40, 200, {255, 0, 0, 255}));
    tall->setAnchorPoint({0, 0});
    view->container()->addChild(tall);
    // The offset becomes 40 - 200 = -160, so the picture runs from y -150 to 50 while the view
    // covers 10 to 50. Unclipped, it would spill out below the view; the probes at 5 and 55 lie
    // beyond its two edges.
    view->scrollToTop();
    root->addChild(view);
    Ref<Image> out = renderToImage(root, 60, 60);
    EXPECT_TRUE(near(pixelAt(*out, 30, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(*out, 30, 55), {0, 0, 0, 0})) << gptest::describe(pixelAt(*out, 30, 55));
    EXPECT_TRUE(near(pixelAt(*out, 30, 5), {0, 0, 0, 0}));
}

TEST_F(UiScroll, CellsAreMadeOnlyForVisibleIndicesTopDown)
{
    Source source;
    Ref<CellList> list = CellList::create({100, 200});
    list->setSource(&source);
    list->setDelegate(&source);
    scene_->addChild(list);
    list->reload();
    EXPECT_EQ(source.made, 4);
    ASSERT_TRUE(list->cellAtIndex(0));
    // Cell 4 only touches the view's lower edge: 200 / 50 = 4 cells fill it exactly.
    EXPECT_FALSE(list->cellAtIndex(4));
    // Index 0 at the top of the view.
    EXPECT_EQ(list->cellAtIndex(0)->toWorld({0, 50}).y, 200);
    EXPECT_EQ(list->cellAtIndex(3)->toWorld({0, 0}).y, 0);

    // The view now spans 125 to 325 from the top of the content, which is indices 2 to 6. Cells 4,
    // 5 and 6 are new, so made goes from 4 to 7.
    list->setOffset({0, list->offset().y + 125}); // 2.5 cells further down
    EXPECT_FALSE(list->cellAtIndex(1));
    EXPECT_TRUE(list->cellAtIndex(2) && list->cellAtIndex(6));
    EXPECT_LE(list->liveCellCount(), 5u);
    EXPECT_EQ(source.made, 7);

    // A source that reuses cells makes no more as the list scrolls on.
    source.reuse = true;
    for (int i = 0; i < 20; ++i)
        list->setOffset({0, list->offset().y + 50});
    EXPECT_EQ(source.made, 7);
    EXPECT_LE(list->liveCellCount(), 5u);

    list->setOffset(list->offsetShowingEnd());
    EXPECT_TRUE(list->cellAtIndex(99));
    list->setOffset(list->offsetShowingStart());
    EXPECT_TRUE(list->cellAtIndex(0));
}

TEST_F(UiScroll, TapReportsTheCellAndDragDoesNot)
{
    Source source;
    Ref<CellList> list = CellList::create({100, 200});
    list->setSource(&source);
    list->setDelegate(&source);
    scene_->addChild(list);
    list->reload();
    Finger f(*list);
    // y 120 is 80 below the top edge, and 80 / 50 gives index 1.
    ASSERT_TRUE(f.down({50, 120})); // second cell from the top
    f.move({52, 123});              // a tremble is still a tap
    f.up();
    EXPECT_EQ(source.taps, std::vector<long>{1});

    f.down({50, 120});
    f.move({50, 160});
    f.up();
    EXPECT_EQ(source.taps.size(), 1u);

    // A drag the owner takes over ends without a tap and without a fling.
    Director::get().advance(120);
    // Read only after the frames above, so that motion left from the previous drag cannot shift
    // it.
    Vec2 before = list->offset();
    f.down({50, 120});
    f.move({50, 150});
    list->endTouchNow();
    Vec2 held = list->offset();
    // The touch has already ended, so this late lift must change nothing: no tap, no fling.
    f.up();
    Director::get().advance(30);
    EXPECT_EQ(list->offset(), held);
    EXPECT_NE(held, before);
    EXPECT_EQ(source.taps.size(), 1u);
    EXPECT_FALSE(f.down({150, 120})); // outside the list
}

TEST_F(UiScroll, HorizontalListsRunLeftToRight)
{
    Source source;
    source.count = 3;
    source.size = {120, 80};
    Ref<CellList> list = CellList::create({200, 80}, ScrollView::Direction::Horizontal);
    list->setSource(&source);
    scene_->addChild(list);
    list->reload();
    EXPECT_EQ(list->cellAtIndex(0)->toWorld({0, 0}).x, 0);
    EXPECT_EQ(list->cellAtIndex(1)->toWorld({0, 0}).x, 120);
    EXPECT_FALSE(list->cellAtIndex(2));
    // Three cells of 120 make 360, and 200 - 360 = -160. At that offset x 190 is 350 into the
    // content, inside cell 2 (240 to 360).
    EXPECT_EQ(list->offsetShowingEnd(), Vec2(-160, 0));
    list->setOffset(list->offsetShowingEnd());
    EXPECT_TRUE(list->cellAtIndex(2));
    EXPECT_EQ(list->indexAt({190, 40}), 2);

    // A list shorter than its view shows its start at both ends.
    source.count = 1;
    list->reload();
    EXPECT_EQ(list->offsetShowingEnd(), list->offsetShowingStart());
    EXPECT_EQ(list->liveCellCount(), 1u);
}

TEST_F(UiScroll, AFlingCarriesOnAndStopsInside)
{
    Ref<ScrollView> view = ScrollView::create({100, 200});
    view->setBounceable(false);
    view->setContentSize({100, 2000});
    scene_->addChild(view);
    view->scrollToTop();
    Finger f(*view);
    f.down({50, 20});
    // Four moves of 40, one frame each, give the release its speed.
    for (int y = 60; y <= 180; y += 40)
        f.move({50, static_cast<float>(y)});
    float released = view->offset().y;
    f.up();
    Director::get().advance(5);
    EXPECT_GT(view->offset().y, released + 20); // carried on after the finger left
    EXPECT_TRUE(view->isMoving());
    Director::get().advance(600);
    EXPECT_FALSE(view->isMoving());
    EXPECT_LE(view->offset().y, 0);
    EXPECT_GE(view->offset().y, -1800);

    // A touch stops a fling where it is.
    view->scrollToTop();
    f.down({50, 20});
    for (int y = 60; y <= 180; y += 40)
        f.move({50, static_cast<float>(y)});
    f.up();
    Director::get().advance(3);
    // Pressed three frames into the fling; the offset read next must survive 30 more frames
    // unchanged.
    f.down({50, 100});
    float held = view->offset().y;
    Director::get().advance(30);
    EXPECT_EQ(view->offset().y, held);
    f.up();
}
