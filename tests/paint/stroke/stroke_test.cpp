/*
 * Drives the paint manager with touch points and engine frames, and checks which rectangles are
 * queued, when they reach the canvas and when a stroke ends. Touch calls fill pendingRects; the
 * 0.05 s tick later paints them into the canvas image and gives the sprite a fresh texture, so
 * tests queue points, call tick() and then read pixels. A stroke must be opened with open() before
 * points count, and it closes on the first tick that finds the queue empty after onDrawEnd. The
 * canvas image stays cached from stroke to stroke, while the source image is dropped at each
 * close.
 */
#include "paint/TeskDrawManager.h"
#include "support/RenderFixture.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::Color4;
using engine::Image;
using engine::Ref;
using engine::Vec2;

constexpr Color4 kBare{250, 240, 230, 255};
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};

// The canvas, source and sprite are all 200 x 200, so one canvas pixel is one pixel of the sprite
// and coordinates need no scaling.
class StrokeEngine : public gptest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // An instance left over from an earlier test would bring its cached images and refresh
        // count along, and the tests compare exact counts.
        TeskDrawManager::destroyInstance();
        scene = engine::Scene::create();
        engine::Director::get().runScene(scene);
        // Must follow runScene: getInstance() hangs the manager into the running scene, and
        // without a parent it gets no ticks.
        manager = TeskDrawManager::getInstance();
        canvasFile = writePicture("canvas.png", *solidImage(200, 200, kBare));
        sourceFile = writePicture("source.png", *solidImage(200, 200, kRed));
        // The sprite starts with a texture of its own in the bare colour. Only a refresh by the
        // manager makes it show the canvas image.
        sprite = engine::Sprite::create(engine::Texture::create(solidImage(200, 200, kBare).get()));
        // With the anchor in the corner and the sprite at the origin, a touch point equals the
        // canvas coordinate; PointsAreTakenInTheSpriteSpace moves the sprite to tell the two
        // apart.
        sprite->setAnchorPoint({0, 0});
        scene->addChild(sprite.get());
    }

    void TearDown() override
    {
        TeskDrawManager::destroyInstance();
        sprite = nullptr;
        scene = nullptr;
        RenderFixture::TearDown();
    }

    void open(DRAWTYPE type = DRAW_COPY, bool isAuto = true, int radius = 50)
    {
        manager->onAddDrawImage(sprite.get(), canvasFile, sourceFile, type, radius, isAuto);
    }

    // One tick of the engine is 0.05 s: three frames.
    static void tick() { engine::Director::get().advance(3); }

    // Borrowed from the manager's cache and looked up anew on each call, so it follows the cache
    // entry for canvasFile.
    Image* canvas() { return manager->getInitImageIcon(canvasFile); }

    // Canvas pixel (x, y) in the paint addressing (row y = H is the top stored row).
    Color4 canvasAt(int x, int y)
    {
        Image* c = canvas();
        // Valid for y from 1 to H. With H = 200, y = 200 is stored row 0 and y = 1 is row 199,
        // while y = 0 would lie one row past the buffer. Pixel (60, 60) is at byte (140 * 200 +
        // 60) * 4 = 112240.
        const uint8_t* p = c->data() + (static_cast<size_t>(c->height() - y) * c->width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // What the sprite shows at canvas pixel (x, y).
    Color4 shownAt(int x, int y)
    {
        Ref<Image> shot = renderToImage(sprite.get(), 200, 200);
        // Paint row y covers the band from y - 1 to y above the bottom edge, hence y - 1. If the
        // render gives no image, a default colour comes back and the comparison fails instead of
        // crashing.
        return shot ? pixelAt(*shot, x, y - 1) : Color4{};
    }

    Ref<engine::Scene> scene;
    TeskDrawManager* manager = nullptr;
    Ref<engine::Sprite> sprite;
    std::string canvasFile, sourceFile;
};

// The half width of 50 matches the default radius of open(); a test using another radius needs
// other boxes. Fields run minX, maxX, minY, maxY, then the centre.
DrawRect disc(int cx, int cy) { return {cx - 50, cx + 50, cy - 50, cy + 50, cx, cy, true}; }

TEST_F(StrokeEngine, TouchPointsQueueTheseRectangles)
{
    // One row gives a whole gesture and the full queue it must leave, in order: the disc at the
    // start, then for each move the disc at its end followed by the slabs that fill the gap
    // between the two.
    struct Case {
        const char* what;
        DRAWTYPE type;
        bool isAuto;
        Vec2 began;
        std::vector<Vec2> moves;
        std::vector<DrawRect> expected;
    };
    // The move is 10 across and 3 up, so there is one upright slab per x step, both ends included:
    // 11 slabs. The centre height is 100 + 0.3 * k cut to a whole number, so k = 3 gives 100.9 and
    // stays at 100, while k = 4 gives 101.2 and becomes 101. Each slab reaches 5 pixels to either
    // side.
    std::vector<DrawRect> rightward = {disc(100, 100), disc(110, 103)};
    const int minY[] = {50, 50, 50, 50, 51, 51, 51, 52, 52, 52, 53};
    const int centreY[] = {100, 100, 100, 100, 101, 101, 101, 102, 102, 102, 103};
    for (int k = 0; k <= 10; ++k)
        rightward.push_back({100 + k - 5, 100 + k + 5, minY[k], minY[k] + 100, 100 + k, centreY[k], false});

    // When the move is mainly vertical the slabs lie flat: the full brush width of 100, and 5
    // pixels above and below each step.
    std::vector<DrawRect> downward = {disc(100, 100), disc(100, 90)};
    for (int y = 100; y >= 90; --y)
        downward.push_back({50, 150, y - 5, y + 5, 100, y, false});

    // Five across and five up is a tie, which goes to the flat slabs; the centre still moves in
    // both directions at each step.
    std::vector<DrawRect> tie = {disc(100, 100), disc(105, 105)};
    for (int k = 0; k <= 5; ++k)
        tie.push_back({50 + k, 150 + k, 95 + k, 105 + k, 100 + k, 100 + k, false});

    // The same heights as in the rightward move, in reverse order: the height is worked out for
    // each x and then cut, so k = 1 (x = 109) gives 102.7 and becomes 102.
    std::vector<DrawRect> leftward = {disc(110, 103), disc(100, 100)};
    const int leftCentreY[] = {103, 102, 102, 102, 101, 101, 101, 100, 100, 100, 100};
    const int leftMinY[] = {53, 52, 52, 52, 51, 51, 51, 50, 50, 50, 50};
    for (int k = 0; k <= 10; ++k)
        leftward.push_back(
            {110 - k - 5, 110 - k + 5, leftMinY[k], leftMinY[k] + 100, 110 - k, leftCentreY[k], false});

    // Cover and clear mix the source into what the canvas already holds, so overlapping slabs
    // would mix the same pixel several times. Their slabs have minX equal to maxX, or minY equal
    // to maxY.
    std::vector<DrawRect> thin = {disc(100, 100), disc(103, 100)};
    for (int k = 0; k <= 3; ++k)
        thin.push_back({100 + k, 100 + k, 50, 150, 100 + k, 100, false});

    // Fractions are cut off before anything is compared. The start at (120.7, 80.2) becomes centre
    // (120, 80), and the half-pixel move becomes a move of 0 by 0, a tie that yields one flat slab
    // rather than an upright one.
    const Case cases[] = {
        {"touch began", DRAW_COPY, true, {120.7f, 80.2f}, {}, {{70, 170, 30, 130, 120, 80, true}}},
        {"mostly horizontal move", DRAW_COPY, true, {100, 100}, {{110, 103}}, rightward},
        {"vertical move", DRAW_COPY, true, {100, 100}, {{100, 90}}, downward},
        {"zero-length move",
         DRAW_COPY,
         true,
         {100, 100},
         {{100, 100}},
         {disc(100, 100), disc(100, 100), {50, 150, 95, 105, 100, 100, false}}},
        {"gap filling off", DRAW_COPY, false, {100, 100}, {{110, 103}}, {disc(100, 100), disc(110, 103)}},
        {"equal distances fill with horizontal slabs", DRAW_COPY, true, {100, 100}, {{105, 105}}, tie},
        {"leftward move", DRAW_COPY, true, {110, 103}, {{100, 100}}, leftward},
        {"cover slabs are one pixel thick", DRAW_COVER, true, {100, 100}, {{103, 100}}, thin},
        {"sub-pixel sideways move",
         DRAW_CLEAR,
         true,
         {100, 100},
         {{100.5f, 100}},
         {disc(100, 100), disc(100, 100), {50, 150, 100, 100, 100, 100, false}}},
    };
    for (const Case& c : cases) {
        // No tick runs in this loop, so nothing else empties the queue, and the rectangles of the
        // previous case would be counted again.
        manager->pendingRects.clear();
        open(c.type, c.isAuto);
        manager->onDrawBegan(c.began);
        for (Vec2 m : c.moves)
            manager->onDrawMoved(m);
        // Stops the test on a wrong count, because the loop below indexes the queue by the
        // expected size.
        ASSERT_EQ(manager->pendingRects.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const DrawRect& got = manager->pendingRects[i];
            const DrawRect& want = c.expected[i];
            EXPECT_EQ(got, want) << c.what << ", rectangle " << i << ": got {" << got.minX << ", " << got.maxX
                                 << ", " << got.minY << ", " << got.maxY << ", " << got.centerX << ", "
                                 << got.centerY << ", " << got.isCircle << "}";
        }
    }
}

TEST_F(StrokeEngine, PointsAreTakenInTheSpriteSpace)
{
    // The offset is taken away from each touch: (150.7, 120.2) becomes (120.7, 80.2). The
    // rectangle uses whole numbers, while lastPoint keeps the fraction.
    sprite->setPosition(30, 40);
    open();
    manager->onDrawBegan({150.7f, 120.2f});
    ASSERT_EQ(manager->pendingRects.size(), 1u);
    EXPECT_EQ(manager->pendingRects[0], DrawRect({70, 170, 30, 130, 120, 80, true}));
    EXPECT_FLOAT_EQ(manager->lastPoint.x, 120.7f);
    // Taking 40 from 120.2 in single precision leaves a small rounding error, so an exact
    // comparison would be too strict.
    EXPECT_NEAR(manager->lastPoint.y, 80.2f, 1e-4f);
}

TEST_F(StrokeEngine, PointsWithoutAnOpenStrokeAreDropped)
{
    manager->onDrawMoved({100, 100});
    manager->onDrawBegan({100, 100});
    EXPECT_TRUE(manager->pendingRects.empty());
    EXPECT_FALSE(manager->isDrawEnd);
}

TEST_F(StrokeEngine, TickPaintsEveryFiftiethOfASecondAndRefreshesOnce)
{
    open();
    manager->onDrawBegan({60, 60});
    manager->onDrawMoved({70, 65});
    manager->onDrawMoved({80, 70});
    // Two frames are about 0.033 s, short of the 0.05 s tick, so the points must still be waiting
    // and the canvas untouched.
    engine::Director::get().advance(2);
    EXPECT_FALSE(manager->pendingRects.empty()) << "painted before 0.05 s";
    EXPECT_EQ(canvasAt(60, 60), kBare);
    engine::Director::get().advance(1);
    EXPECT_TRUE(manager->pendingRects.empty());
    EXPECT_TRUE(manager->drawingRects.empty());
    EXPECT_EQ(canvasAt(60, 60), kRed);
    EXPECT_EQ(canvasAt(80, 70), kRed);
    // Three discs and their slabs were painted, yet the texture was refreshed once: the refresh
    // belongs to the tick, not to the rectangle.
    EXPECT_EQ(manager->textureRefreshCount(), 1u);
    // The new texture refers to the cached canvas image itself, not to a copy.
    EXPECT_EQ(sprite->texture()->image(), canvas());
    EXPECT_TRUE(near(shownAt(60, 60), kRed));
    EXPECT_TRUE(near(shownAt(190, 190), kBare));

    // Nothing queued: no pass, no refresh.
    tick();
    tick();
    EXPECT_EQ(manager->textureRefreshCount(), 1u);

    // A stroke entirely off the canvas runs the pass but changes nothing: no refresh.
    manager->onDrawBegan({-200, -200});
    tick();
    // isChanged tells whether the last pass wrote a pixel. The disc spans -250 to -150 on both
    // axes, so none was written and the upload is saved.
    EXPECT_FALSE(manager->isChanged);
    EXPECT_EQ(manager->textureRefreshCount(), 1u);
}

TEST_F(StrokeEngine, StrokeClosesOnTheFirstIdleTickAfterTheEnd)
{
    open();
    manager->onDrawBegan({60, 60});
    manager->onDrawEnd();
    EXPECT_TRUE(manager->isDrawEnd);
    // The end mark alone does not close the stroke: a tick with queued rectangles paints first, so
    // the last points are never lost.
    tick(); // paints what was queued
    EXPECT_TRUE(manager->drawSprite);
    EXPECT_TRUE(manager->isDrawEnd);
    tick(); // finds nothing left: closes
    EXPECT_FALSE(manager->isDrawEnd);
    EXPECT_FALSE(manager->drawSprite);
    EXPECT_EQ(manager->getDrawImage(), nullptr);
    EXPECT_TRUE(manager->drawImageIcons.empty());
    // The close drops the source image and the sprite but keeps the canvas, which the next stroke
    // goes on painting.
    ASSERT_EQ(manager->initImageIcons.size(), 1u);
    EXPECT_EQ(canvasAt(60, 60), kRed);

    manager->onDrawBegan({150, 150});
    EXPECT_TRUE(manager->pendingRects.empty()) << "a closed stroke takes no points";
}

TEST_F(StrokeEngine, BeganAfterTheEndReopensTheStroke)
{
    open();
    manager->onDrawBegan({60, 60});
    tick();
    manager->onDrawEnd();
    // A new touch before the closing tick clears the end mark, so this point joins the same
    // stroke.
    manager->onDrawBegan({140, 140});
    EXPECT_FALSE(manager->isDrawEnd);
    tick();
    // This tick is idle. Had the end mark survived, it would have closed the stroke here.
    tick();
    EXPECT_TRUE(manager->drawSprite) << "the stroke was reopened";
    EXPECT_EQ(canvasAt(140, 140), kRed);
}

TEST_F(StrokeEngine, NextStrokeReadsTheSourceAgainWhileTheCanvasKeepsItsPaint)
{
    open();
    Image* firstSource = manager->getDrawImage();
    manager->onDrawBegan({50, 50});
    manager->onDrawEnd();
    tick();
    tick();

    // Changes the file only after the close. The closed stroke released its cached source, so the
    // next open() has to read the file again and gets blue.
    writePicture("source.png", *solidImage(200, 200, kBlue));
    open();
    EXPECT_EQ(manager->drawImageIcons.size(), 1u);
    (void)firstSource; // released with its cache entry at the close
    manager->onDrawBegan({150, 150});
    manager->onDrawEnd();
    tick();
    tick();
    EXPECT_EQ(canvasAt(150, 150), kBlue);
    EXPECT_EQ(canvasAt(50, 50), kRed);
    // Offsets of 50 and 40 from either centre give a distance of about 64, outside both discs of
    // radius 50, so this pixel must keep the canvas colour.
    EXPECT_EQ(canvasAt(100, 190), kBare);
}

TEST_F(StrokeEngine, ClearingReloadsTheCanvasInPlace)
{
    open();
    Image* held = canvas();
    manager->onDrawBegan({50, 50});
    tick();
    ASSERT_EQ(canvasAt(50, 50), kRed);

    // A name that is not in the cache is ignored, and the paint on the cached canvas stays.
    manager->onClearDrawImage("not/cached.png");
    EXPECT_EQ(canvasAt(50, 50), kRed);

    manager->onClearDrawImage(canvasFile);
    // The pixels are reloaded into the same Image object. Textures and callers that hold this
    // pointer stay valid, which a replaced object would break.
    EXPECT_EQ(canvas(), held);
    EXPECT_EQ(canvasAt(50, 50), kBare);
    EXPECT_EQ(manager->initImageIcons.size(), 1u);

    // The next refresh shows the reset canvas with the new paint only.
    manager->onDrawBegan({150, 150});
    tick();
    EXPECT_TRUE(near(shownAt(150, 150), kRed));
    EXPECT_TRUE(near(shownAt(50, 50), kBare));
}

TEST_F(StrokeEngine, AnotherDrawTypeRunsNoPass)
{
    // 7 is none of the draw types. The tick still empties the queue, so points do not pile up, but
    // it writes nothing and refreshes nothing.
    open(static_cast<DRAWTYPE>(7));
    manager->onDrawBegan({50, 50});
    tick();
    EXPECT_TRUE(manager->pendingRects.empty());
    EXPECT_EQ(canvasAt(50, 50), kBare);
    EXPECT_EQ(manager->textureRefreshCount(), 0u);
}

TEST_F(StrokeEngine, CoverAndClearStrokesPaintThroughTheTick)
{
    open(DRAW_COVER);
    manager->onDrawBegan({100, 100});
    tick();
    EXPECT_EQ(canvasAt(100, 100), kRed);
    // Distance 25 of radius 50 gives weight 0.5: 250 and 255 mix to 252.5, cut to 252.
    EXPECT_EQ(canvasAt(100, 125).r, static_cast<uint8_t>(250 * 0.5f + 255 * 0.5f));
    // Distance 49 gives weight 0.02, so green is 240 * 0.98 = 235.2, cut to 235, and blue is
    // 225.4, cut to 225.
    EXPECT_EQ(canvasAt(100, 149), Color4({250, 235, 225, 255}));

    // Clear mixes with the present canvas, so the red left by the cover stroke has to go first for
    // the expected values to hold.
    manager->onClearDrawImage(canvasFile);
    open(DRAW_CLEAR);
    manager->onDrawBegan({100, 100});
    tick();
    // 0.6 of the canvas plus 0.4 of the source: red 150 + 102 = 252, green 144 + 0, blue 138 + 0.
    EXPECT_EQ(canvasAt(100, 100), Color4({252, 144, 138, 255}));
}

TEST_F(StrokeEngine, TicksStopWhenTheManagerLeavesAndResumeInANewScene)
{
    open();
    manager->onDrawBegan({50, 50});
    manager->removeFromParent();
    tick();
    // Without a parent the manager gets no tick, but the queue is kept and painted once it is back
    // in a scene.
    EXPECT_FALSE(manager->pendingRects.empty());

    Ref<engine::Scene> next = engine::Scene::create();
    engine::Director::get().runScene(next);
    // Asking for the instance moves the same manager into the scene now running, with its stroke
    // and caches intact.
    EXPECT_EQ(TeskDrawManager::getInstance(), manager);
    EXPECT_EQ(manager->parent(), next.get());
    tick();
    EXPECT_TRUE(manager->pendingRects.empty());
    EXPECT_EQ(canvasAt(50, 50), kRed);
}

TEST_F(StrokeEngine, SpriteDroppedMidStrokeStaysValidUntilTheClose)
{
    open();
    manager->onDrawBegan({50, 50});
    engine::Sprite* raw = sprite.get();
    const int32_t before = raw->refCount();
    sprite->removeFromParent();
    sprite = nullptr; // the view is gone; the stroke still holds its sprite
    // The scene's reference and the fixture's are gone. The one held by the stroke keeps raw
    // usable until the close.
    EXPECT_EQ(raw->refCount(), before - 2);
    tick();
    EXPECT_EQ(manager->textureRefreshCount(), 1u);
    EXPECT_EQ(raw->texture()->image(), canvas());
    const int64_t alive = engine::Object::liveCount();
    manager->onDrawEnd();
    // The queue was emptied by the earlier tick, so this one is idle and closes the stroke at
    // once.
    tick();
    EXPECT_FALSE(manager->drawSprite);
    EXPECT_LT(engine::Object::liveCount(), alive) << "the sprite is freed at the close";
}

} // namespace

namespace {

TEST_F(StrokeEngine, JumpsFromACollapsedTransformAreNotFilled)
{
    open();
    manager->onDrawBegan({100, 100});
    // The distance is about three billion pixels. Filling it at one slab per pixel would exhaust
    // memory, so such a gap gets only its end discs and a log line.
    manager->onDrawMoved({-3e9f, 100});
    ASSERT_EQ(manager->pendingRects.size(), 2u) << "the two discs, no slabs";
    EXPECT_EQ(manager->pendingRects[1].centerX, INT32_MIN) << "held at the end of the 32-bit range";
    EXPECT_TRUE(logged("TeskDraw: gap of"));
    tick();
    EXPECT_EQ(canvasAt(100, 100), kRed);
    // 100 pixels from the first centre, so only gap filling could have painted it.
    EXPECT_EQ(canvasAt(0, 100), kBare);
}

} // namespace

namespace {

TEST_F(StrokeEngine, SourceOfAnotherSizeIsReportedAndPaintsOnlyInside)
{
    // 200 x 100: its buffer covers the top half of the canvas (rows 101..200).
    sourceFile = writePicture("small.png", *solidImage(200, 100, kRed));
    open();
    EXPECT_TRUE(logged("TeskDraw: source"));
    manager->onDrawBegan({100, 100});
    tick();
    EXPECT_EQ(canvasAt(100, 120), kRed);
    // Row 101 is stored row 99, the last one the small source has. Row 100 starts at byte 100 *
    // 200 * 4 = 80000, exactly the size of the source buffer, so it is skipped although it crosses
    // the centre of the disc.
    EXPECT_EQ(canvasAt(100, 101), kRed);
    EXPECT_EQ(canvasAt(100, 100), kBare);
    EXPECT_EQ(canvasAt(100, 60), kBare);
}

} // namespace
