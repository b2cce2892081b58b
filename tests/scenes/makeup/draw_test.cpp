#include "scenes/makeup/PolishScene.h"

#include "app/TeskScreenManager.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

class DrawView : public makeuptest::PolishScene {
protected:
    void SetUp() override
    {
        PolishScene::SetUp();
        openScene();
    }

    // Where the finger must be for the brush's tip to be at `tip` (the floating brush is centred
    // under the finger and paints with its top-left corner).
    Vec2 fingerFor(MakeUpDrawView* draw, Vec2 tip) const
    {
        Node* brush = ui(draw, "shuazi");
        const float s = TeskScreenManager::getScreenSmallScale(768, 1024) * 1.28f;
        Size b = brush->contentSize();
        return tip + Vec2{0.5f * b.width * s, -0.5f * b.height * s};
    }

    // Picks up the brush and draws its tip from one point of the canvas to another (canvas pixels).
    void paintOn(MakeUpDrawView* draw, Node* canvas, Vec2 from, Vec2 to)
    {
        touchDown(centreOf(ui(draw, "shuazi")));
        frames(1);
        const int steps = 8;
        for (int i = 0; i <= steps; ++i) {
            Vec2 local = from + (to - from) * (static_cast<float>(i) / steps);
            touchMove(fingerFor(draw, canvas->toWorld(local)));
            frames(1);
        }
        touchUp(fingerFor(draw, canvas->toWorld(to)));
        // The ticks paint what was queued and close the stroke; the brush flies back for 0.5 s,
        // while the effect layer takes every new touch.
        step(0.6f);
    }

    static size_t paintedPixels(const Image& image)
    {
        size_t n = 0;
        for (size_t i = 3; i < image.byteLength(); i += 4)
            n += image.data()[i] != 0;
        return n;
    }

    Image* canvasImage(const std::string& file) { return paint()->getInitImageIcon(file); }
};

TEST_F(DrawView, TheFirstStrokeUsesShapeThreeAndPolishSixteen)
{
    struct Case {
        int nail;
        const char* canvasSprite;
        const char* canvasFile;
        const char* source;
    };
    const Case cases[] = {
        {2, "zhitou", "4-1/zhitou.png", "4-1/B3_0016_1.png"},
        {5, "muzhi", "4-1/muzhi.png", "4-1/A_0048_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nail);
        MakeUpDrawView* draw = openNail(c.nail);
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->getZhiJiaType(), 3);
        EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 16);
        const bool thumb = c.nail == 5;
        EXPECT_EQ(ui(draw, "muzhijia")->isVisible(), thumb);
        EXPECT_EQ(ui(draw, "zhijia")->isVisible(), !thumb);
        Node* group = ui(draw, thumb ? "muzhijia" : "zhijia");
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(group->childByName("zhijia" + std::to_string(k))->isVisible(), k == 3) << k;
            EXPECT_EQ(ui(draw, "zhijia" + std::to_string(k))->color(),
                      k == 3 ? (Color3{128, 128, 128}) : Color3::white());
        }
        touchDown(centreOf(ui(draw, "shuazi")));
        frames(1);
        ASSERT_NE(paint()->drawSprite, nullptr);
        EXPECT_EQ(paint()->drawSprite->name(), c.canvasSprite);
        EXPECT_EQ(paint()->getInitImage(), canvasImage(c.canvasFile));
        ASSERT_EQ(paint()->drawImageIcons.size(), 1u);
        EXPECT_EQ(paint()->drawImageIcons[0].fileName, c.source);
        EXPECT_EQ(paint()->getRadius(), 50);
        EXPECT_FALSE(ui(draw, "shuazi")->isVisible()) << "the floating brush replaces it";
        touchUp(centreOf(ui(draw, "shuazi")));
        step(0.6f);
        EXPECT_TRUE(ui(draw, "shuazi")->isVisible()) << "back after its flight";
        draw->removeFromParent();
    }
}

TEST_F(DrawView, PatternsPaintThePatternCanvasOverThePolish)
{
    MakeUpDrawView* draw = openNail(3);
    Node* plain = inGroup(draw, "zhijia", "zhitou");
    Node* pattern = inGroup(draw, "zhijia", "zhitou_huawen");
    paintOn(draw, plain, {40, 150}, {180, 150});
    EXPECT_GT(paintedPixels(*canvasImage("4-1/zhitou.png")), 1000u);
    tap(centreOf(ui(draw, "zhijia1")));
    EXPECT_EQ(draw->getZhiJiaType(), 1);
    EXPECT_EQ(paintedPixels(*canvasImage("4-1/zhitou.png")), 0u) << "another shape starts unpainted";
    paintOn(draw, plain, {40, 150}, {180, 150});
    const size_t polish = paintedPixels(*canvasImage("4-1/zhitou.png"));
    TeskData::getInstance()->setDrawZhiJiaNum(5);
    touchDown(centreOf(ui(draw, "shuazi")));
    frames(1);
    EXPECT_EQ(paint()->drawImageIcons[0].fileName, "4-1/B1_0005_1.png");
    EXPECT_EQ(paint()->drawSprite.get(), pattern);
    touchUp(centreOf(ui(draw, "shuazi")));
    step(0.6f);
    paintOn(draw, pattern, {40, 150}, {180, 150});
    EXPECT_GT(paintedPixels(*canvasImage("4-1/zhitou_huawen.png")), 0u);
    EXPECT_EQ(paintedPixels(*canvasImage("4-1/zhitou.png")), polish) << "the polish stays underneath";

    // The shape already chosen changes nothing; another one wipes both canvases.
    tap(centreOf(ui(draw, "zhijia1")));
    EXPECT_EQ(paintedPixels(*canvasImage("4-1/zhitou.png")), polish);
    tap(centreOf(ui(draw, "zhijia2")));
    EXPECT_EQ(draw->getZhiJiaType(), 2);
    EXPECT_EQ(paintedPixels(*canvasImage("4-1/zhitou.png")), 0u);
    EXPECT_EQ(paintedPixels(*canvasImage("4-1/zhitou_huawen.png")), 0u);
    EXPECT_EQ(dynamic_cast<Sprite*>(plain)->texture(), TextureCache::get().load("4-1/zhitou.png").get());
}

TEST_F(DrawView, TheClearIconsWipeThePolishOrThePatternsOfThumbAndFinger)
{
    MakeUpDrawView* draw = openNail(4);
    paintOn(draw, inGroup(draw, "zhijia", "zhitou"), {40, 150}, {180, 150});
    TeskData::getInstance()->setDrawZhiJiaNum(2);
    paintOn(draw, inGroup(draw, "zhijia", "zhitou_huawen"), {40, 150}, {180, 150});
    ASSERT_GT(paintedPixels(*canvasImage("4-1/zhitou.png")), 0u);
    ASSERT_GT(paintedPixels(*canvasImage("4-1/zhitou_huawen.png")), 0u);
    MakeUpListView* list = listOf(draw);
    list->cellTapped(*list->getScrollList(), 19, nullptr); // clear patterns
    EXPECT_EQ(paintedPixels(*canvasImage("4-1/zhitou_huawen.png")), 0u);
    EXPECT_GT(paintedPixels(*canvasImage("4-1/zhitou.png")), 0u);
    list->cellTapped(*list->getScrollList(), 0, nullptr); // clear polish
    EXPECT_EQ(paintedPixels(*canvasImage("4-1/zhitou.png")), 0u);
    EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 2);
}

TEST_F(DrawView, TheBrushPaintsWithItsTipNotUnderTheFinger)
{
    MakeUpDrawView* draw = openNail(7);
    const Vec2 finger = centreOf(ui(draw, "shuazi"));
    touchDown(finger);
    frames(1);
    Sprite* floating = draw->getDropingView();
    ASSERT_NE(floating, nullptr);
    const Size b = floating->contentSize();
    const Vec2 tip =
        finger + Vec2{-0.5f * b.width * floating->scaleX(), 0.5f * b.height * floating->scaleY()};
    EXPECT_EQ(draw->paintPoint(finger), tip);
    Node* canvas = inGroup(draw, "zhijia", "zhitou");
    const Vec2 expected = canvas->toLocal(tip);
    EXPECT_NEAR(paint()->lastPoint.x, expected.x, 1e-3f);
    EXPECT_NEAR(paint()->lastPoint.y, expected.y, 1e-3f);
    EXPECT_GT(canvas->toLocal(finger).distance(expected), 100);
    touchUp(finger);
    frames(1);
}

TEST_F(DrawView, ConfirmingIgnoresTouchesForFourTenthsThenPutsTheNailOnTheHand)
{
    MakeUpDrawView* draw = openNail(3);
    Ref<MakeUpDrawView> keep(draw);
    tap(centreOf(ui(draw, "sure")));
    EXPECT_TRUE(draw->getIsSaved());
    ASSERT_NE(nails()[2], nullptr);
    auto* target = dynamic_cast<RenderTarget*>(nails()[2].get());
    ASSERT_NE(target, nullptr);
    // The nail's size on screen is the content size; the picture is that box with a rim of a
    // pixel or two for the filter at its edge, not the 1080 x 1920 window (7.9 MiB a nail).
    Node* shape = inGroup(draw, "zhijia", "zhijia3");
    const float s = TeskScreenManager::getScreenNodeScaleX(shape);
    const Size onScreen = target->contentSize();
    EXPECT_NEAR(onScreen.width, shape->contentSize().width * s, 0.01f);
    EXPECT_GE(target->pixelWidth(), onScreen.width);
    EXPECT_LE(target->pixelWidth(), onScreen.width + 6);
    EXPECT_GE(target->pixelHeight(), onScreen.height);
    EXPECT_LE(target->pixelHeight(), onScreen.height + 6);
    // The nail's centre on screen is the anchor: the middle of the box, within the rim's rounding.
    EXPECT_NEAR(target->anchorPoint().x * static_cast<float>(target->pixelWidth()),
                static_cast<float>(target->pixelWidth()) * 0.5f, 1.0f);
    EXPECT_NEAR(target->anchorPoint().y * static_cast<float>(target->pixelHeight()),
                static_cast<float>(target->pixelHeight()) * 0.5f, 1.0f);

    // Every touch is taken and ignored while the view closes.
    touchDown(centreOf(ui(draw, "shuazi")));
    frames(1);
    EXPECT_EQ(draw->getDropNode(), nullptr);
    touchUp(centreOf(ui(draw, "zhijia1")));
    frames(1);
    EXPECT_EQ(draw->getZhiJiaType(), 3);
    step(0.3f);
    EXPECT_EQ(draw->parent(), scene);
    step(0.1f);
    EXPECT_EQ(draw->parent(), nullptr);
    ASSERT_EQ(place(3)->children().size(), 1u);
    EXPECT_EQ(place(3)->children()[0].get(), target);

    // Nails can be chosen again; the guide hand does not come back.
    ASSERT_NE(openNail(8), nullptr);
    EXPECT_EQ(drawView()->getZhiJiaNum(), 8);
    EXPECT_EQ(TeskEffectLayer::getInstance()->getClickHead(), nullptr);
}

TEST_F(DrawView, PaintingANailAgainKeepsOnlyTheSecondPicture)
{
    tap(centreOf(ui(openNail(6), "sure")));
    step(0.5f);
    Ref<Node> first = nails()[5];
    ASSERT_NE(first, nullptr);
    tap(centreOf(ui(openNail(6), "sure")));
    step(0.5f);
    ASSERT_NE(nails()[5], first);
    EXPECT_EQ(first->refCount(), 1) << "only this test still holds the first picture";
    EXPECT_EQ(first->parent(), nullptr);
    ASSERT_EQ(place(6)->children().size(), 1u);
    EXPECT_EQ(place(6)->children()[0], nails()[5]);
}

TEST_F(DrawView, ANailOutsideOneToTenIsRefusedWithOneLogLine)
{
    MakeUpDrawView* draw = openNail(2);
    draw->setZhiJiaNum(0);
    draw->setZhiJiaNum(11);
    EXPECT_EQ(draw->getZhiJiaNum(), 2);
    EXPECT_EQ(logCount("MakeUpDrawView: no nail"), 1u);
}

TEST_F(DrawView, AMissingSmallerOrLargerSourcePaintsNothingOutsideTheCanvas)
{
    MakeUpDrawView* draw = openNail(2);
    Node* plain = inGroup(draw, "zhijia", "zhitou");
    TeskData::getInstance()->setDrawZhiJiaNum(29 + 70); // no such picture
    paintOn(draw, plain, {20, 20}, {200, 280});
    EXPECT_EQ(paintedPixels(*canvasImage("4-1/zhitou.png")), 0u);

    // A 40 x 40 source on the 220 x 300 canvas: it is read at the canvas's own byte offsets, so only
    // the first 1600 pixels of the canvas (its top rows) can take paint, and nothing beyond it.
    TeskData::getInstance()->setDrawZhiJiaNum(16);
    Ref<Image> small = Image::create(40, 40);
    for (size_t i = 0; i < small->byteLength(); ++i)
        small->data()[i] = 255;
    paint()->drawImageIcons.push_back({"4-1/B3_0016_1.png", small});
    paintOn(draw, plain, {20, 200}, {200, 295});
    Image* canvas = canvasImage("4-1/zhitou.png");
    ASSERT_EQ(canvas->width(), 220);
    ASSERT_EQ(canvas->height(), 300);
    size_t inside = 0, outside = 0;
    for (size_t pixel = 0; pixel < canvas->byteLength() / 4; ++pixel) {
        if (canvas->data()[pixel * 4 + 3]) (pixel < 1600 ? inside : outside) += 1;
    }
    EXPECT_GT(inside, 0u);
    EXPECT_EQ(outside, 0u);

    // A 400 x 400 source over the same canvas: the stroke paints the canvas, which keeps its own
    // size, and the nail on screen keeps its size.
    const Size shown = plain->contentSize();
    MakeUpListView* list = listOf(draw);
    list->cellTapped(*list->getScrollList(), 0, nullptr); // clear polish
    ASSERT_EQ(paintedPixels(*canvasImage("4-1/zhitou.png")), 0u);
    TeskData::getInstance()->setDrawZhiJiaNum(17);
    Ref<Image> large = Image::create(400, 400);
    for (size_t i = 0; i < large->byteLength(); ++i)
        large->data()[i] = 255;
    paint()->drawImageIcons.push_back({"4-1/B3_0017_1.png", large});
    paintOn(draw, plain, {20, 20}, {200, 280});
    canvas = canvasImage("4-1/zhitou.png");
    EXPECT_EQ(canvas->width(), 220);
    EXPECT_EQ(canvas->height(), 300);
    EXPECT_GT(paintedPixels(*canvas), 1000u);
    EXPECT_EQ(plain->contentSize(), shown);
    EXPECT_EQ(logCount("only the part inside the source paints"), 2u) << "the small and the large source";
}

} // namespace

namespace {

// The store is a public list of the game data; a list left short (emptied by hand) is refilled
// to its ten entries by the confirm rather than indexed past its end.
TEST_F(DrawView, ConfirmingIntoAnEmptiedStoreRefillsItsTenEntries)
{
    MakeUpDrawView* draw = openNail(4);
    nails().clear();
    tap(centreOf(ui(draw, "sure")));
    step(0.5f);
    ASSERT_EQ(nails().size(), 10u);
    ASSERT_NE(nails()[3], nullptr);
    ASSERT_EQ(place(4)->children().size(), 1u);
    EXPECT_EQ(place(4)->children()[0], nails()[3]);
}

} // namespace

namespace {

// The list opens on its end and scrolls to its first colours in half a second. A finger in that
// half second neither stops it on the patterns nor picks what passes under it.
TEST_F(DrawView, ATapDuringTheListsOpeningScrollIsIgnoredAndTheScrollEndsOnTheFirstColours)
{
    MakeUpDrawView* draw = openNail(4);
    TeskData::getInstance()->setDrawZhiJiaNum(20); // not on the list's start, nor at its end
    MakeUpListView* list = listOf(draw);
    ASSERT_NE(list, nullptr);
    CellList* cells = list->getScrollList();
    const Vec2 middle = centreOf(list->getUINode()->childByName("quyu"));
    step(0.1f);
    ASSERT_TRUE(cells->isMoving());
    tap(middle);
    EXPECT_TRUE(cells->isMoving()) << "the finger did not stop the opening scroll";
    step(0.5f);
    EXPECT_EQ(cells->offset(), cells->offsetShowingStart());
    EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 20) << "nothing was picked";

    tap(middle);
    const int32_t picked = TeskData::getInstance()->getDrawZhiJiaNum();
    EXPECT_GE(picked, 13) << "a colour of the list's start is picked once it is in";
    EXPECT_LE(picked, 30);
    EXPECT_NE(picked, 20);
}

} // namespace
