/*
 * Tests of the paint chain's copy, cover and clear passes, and of the row kernels in
 * paint/PixelRows.h. The fixture hands the chain a canvas and a source, queues rectangles, runs
 * one pass and then looks at the canvas bytes and at isChanged. Small scenes check hand-worked
 * pixel values, edges, caching and texture refresh. The larger ones give the same rectangles and
 * bytes to paintref::pass, which updates a plain byte vector, and demand equal bytes. The kernels
 * are checked separately against the per-byte float formulas, over each pairing of a canvas byte
 * with a source byte. Random inputs come from fixed seeds, and most failure messages print the
 * seed or the input.
 */
#include "paint/PixelRows.h"
#include "paint/TeskDrawCopyManager.h"
#include "paint/TeskDrawManager.h"
#include "paint/chain/reference.h"
#include "support/RenderFixture.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Color4;
using engine::Image;
using engine::Ref;

// Holds one chain and the two pictures it works on. The chain is given raw pointers, so the Refs
// in the fixture are what keeps the pictures alive from the test's side. A test that replaces
// canvas or source has to install the new one with setInitImage or setDrawImage before the next
// pass.
class PaintChain : public gptest::RenderFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the override, so the base set-up has to be called from here. A new
        // chain for each test keeps cached pictures, the radius and isChanged from leaking between
        // tests.
        RenderFixture::SetUp();
        chain = engine::make<TeskDrawCopyManager>();
    }

    // A canvas and a source of one colour each, installed as the chain's pictures.
    void usePictures(int w, int h, Color4 canvasColor, Color4 sourceColor)
    {
        canvas = solidImage(w, h, canvasColor);
        source = solidImage(w, h, sourceColor);
        chain->setInitImage(canvas.get());
        chain->setDrawImage(source.get());
    }

    // Queues the rectangles, runs the one pass that matches the type and empties the queue, so two
    // calls never share rectangles. isChanged is left as the pass set it, for the test to read
    // afterwards. The radius is not touched here and must be set before a cover pass.
    void run(DRAWTYPE type, std::vector<DrawRect> rects)
    {
        chain->drawingRects = std::move(rects);
        if (type == DRAW_COPY) chain->drawCopyData();
        if (type == DRAW_COVER) chain->drawCoverData();
        if (type == DRAW_CLEAR) chain->drawClearData();
        chain->drawingRects.clear();
    }

    // Canvas pixel (x, y) in the chain's own addressing: row y = H is the top stored row.
    Color4 at(int x, int y) const
    {
        // Rows count upwards from 1 while the buffer is stored top row first, so y is subtracted
        // from the height. On a 16 x 8 canvas, (0, 8) is byte 0 and (15, 1) is pixel 7 * 16 + 15 =
        // 127, byte 508. With y = 0 the offset would fall one row past the end, so callers keep y
        // in 1..H and x in 0..W-1.
        const uint8_t* p =
            canvas->data() + (static_cast<size_t>(canvas->height() - y) * canvas->width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Paints `rects` with each pass onto random pictures of w x h and compares every byte, and
    // isChanged, with the reference walk.
    void expectEachPassMatchesTheReference(int w, int h, int radius, const std::vector<DrawRect>& rects,
                                           std::mt19937& rng);

    static DrawRect disc(int cx, int cy, int r) { return {cx - r, cx + r, cy - r, cy + r, cx, cy, true}; }
    // The centre is put at (minX, minY), not in the middle. That makes no difference to a plain
    // copy or clear, but the cover pass weighs by the centre field, so a test that cares about the
    // falloff builds its DrawRect by hand.
    static DrawRect box(int minX, int maxX, int minY, int maxY)
    {
        return {minX, maxX, minY, maxY, minX, minY, false};
    }

    Ref<TeskDrawCopyManager> chain;
    Ref<Image> canvas, source;
};

constexpr Color4 kClear{0, 0, 0, 0};
constexpr Color4 kRed{255, 0, 0, 255};

// The starting radius of 0 is a value the cover pass refuses to paint with, so setRadius has to
// come before DRAW_COVER. Copy is the type a new chain starts with.
TEST_F(PaintChain, FieldsStartEmpty)
{
    EXPECT_TRUE(chain->pendingRects.empty());
    EXPECT_TRUE(chain->drawingRects.empty());
    EXPECT_TRUE(chain->initImageIcons.empty());
    EXPECT_TRUE(chain->drawImageIcons.empty());
    EXPECT_FALSE(chain->isChanged);
    EXPECT_FALSE(chain->drawSprite);
    EXPECT_EQ(chain->getInitImage(), nullptr);
    EXPECT_EQ(chain->getDrawImage(), nullptr);
    EXPECT_EQ(chain->getRangeImage(), nullptr);
    EXPECT_FALSE(chain->getIsAuto());
    EXPECT_EQ(chain->getRadius(), 0);
    EXPECT_EQ(chain->getDrawType(), DRAW_COPY);
}

TEST_F(PaintChain, DiscOfRadius50PaintsStrictlyInside)
{
    usePictures(200, 200, kClear, kRed);
    chain->setRadius(50);
    run(DRAW_COPY, {disc(100, 100, 50)});
    EXPECT_TRUE(chain->isChanged);
    // Rows run from 1 to H and columns from 0 to W - 1, the range at() accepts.
    for (int y = 1; y <= 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            // The comparison is strict, so a pixel exactly 50 away stays clear. At (51, 100) the
            // squared distance is 49 * 49 = 2401, below 2500, and the pixel is painted; at (50,
            // 100) it is 2500 and it is not. The rectangle spans 50..150, so its outermost columns
            // and rows hold no painted pixel.
            const bool inside = (x - 100) * (x - 100) + (y - 100) * (y - 100) < 2500;
            ASSERT_EQ(at(x, y) == kRed, inside) << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(at(50, 100), kClear);
    EXPECT_EQ(at(150, 100), kClear);
    EXPECT_EQ(at(51, 100), kRed);
    EXPECT_EQ(at(149, 100), kRed);
    EXPECT_EQ(at(100, 50), kClear);
    EXPECT_EQ(at(100, 51), kRed);
}

TEST_F(PaintChain, RangeEdges)
{
    struct Case {
        const char* what;
        DrawRect rect;
        bool changed;
    };
    // The canvas is 16 wide and 8 high, so the valid columns are 0..15 and the valid rows 1..8. A
    // rectangle wholly outside that, or with min above max on either axis, must paint nothing and
    // leave isChanged false. The last two cases touch the first stored row and the last stored
    // pixel.
    const Case cases[] = {
        {"x = W, one past the last column", box(16, 16, 1, 8), false},
        {"x = -1", box(-1, -1, 1, 8), false},
        {"y = 0, one row below the buffer", box(0, 15, 0, 0), false},
        {"y = H + 1", box(0, 15, 9, 9), false},
        {"min above max in x", box(5, 4, 1, 8), false},
        {"min above max in y", box(0, 15, 6, 5), false},
        {"y = H is the top stored row", box(0, 15, 8, 8), true},
        {"x = W - 1, y = 1: last byte of the buffer", box(15, 15, 1, 1), true},
    };
    for (const Case& c : cases) {
        usePictures(16, 8, kClear, kRed);
        run(DRAW_COPY, {c.rect});
        EXPECT_EQ(chain->isChanged, c.changed) << c.what;
    }

    // A rectangle far wider than the canvas is clipped to columns 0..15. The first stored row is
    // read straight from the buffer instead of through at(), so the check does not depend on that
    // helper's row flip.
    usePictures(16, 8, kClear, kRed);
    run(DRAW_COPY, {box(-100, 100, 8, 8)});
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(Color4({canvas->data()[x * 4], 0, 0, canvas->data()[x * 4 + 3]}), kRed);
    run(DRAW_COPY, {box(15, 15, 1, 1)});
    const uint8_t* last = canvas->data() + canvas->byteLength() - 4;
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[3], 255);
}

TEST_F(PaintChain, CopyTakesTheSourceAlpha)
{
    // Copy replaces the pixel without blending: a source with alpha 0 still overwrites an opaque
    // canvas pixel, colour and alpha alike. The neighbour at (3, 3) shows that a one-pixel box
    // stays one pixel wide.
    usePictures(8, 8, {10, 20, 30, 255}, {90, 80, 70, 0});
    run(DRAW_COPY, {box(2, 2, 3, 3)});
    EXPECT_EQ(at(2, 3), Color4({90, 80, 70, 0}));
    EXPECT_EQ(at(3, 3), Color4({10, 20, 30, 255}));
}

TEST_F(PaintChain, ClearConvergesOnTheSource)
{
    usePictures(4, 4, {200, 200, 200, 200}, {0, 0, 0, 0});
    // Each visit keeps 0.6 of the canvas and adds 0.4 of the source, in all four channels. With
    // source 0 that gives 200 * 0.6 = 120, 120 * 0.6 = 72 and 72 * 0.6 = 43.2, stored as 43. The
    // result goes back to a byte after each pass, so the next one starts from the stored value.
    const uint8_t expected[] = {120, 72, 43};
    for (uint8_t value : expected) {
        run(DRAW_CLEAR, {box(1, 1, 2, 2)});
        EXPECT_EQ(at(1, 2), Color4({value, value, value, value}));
    }
    // Overlaps compound within one pass: three rectangles over the same pixel.
    usePictures(4, 4, {200, 200, 200, 200}, {0, 0, 0, 0});
    // Pixel (1, 2) lies in all three boxes and ends at 43, (2, 3) lies in the first and the third
    // and ends at 72, and (0, 1) lies only in the first and ends at 120. Merging overlapping
    // rectangles into one visit would break these values.
    run(DRAW_CLEAR, {box(0, 3, 1, 4), box(1, 1, 2, 2), box(1, 2, 2, 3)});
    EXPECT_EQ(at(1, 2), Color4({43, 43, 43, 43}));
    EXPECT_EQ(at(2, 3), Color4({72, 72, 72, 72}));
    EXPECT_EQ(at(0, 1), Color4({120, 120, 120, 120}));
}

TEST_F(PaintChain, CoverFallsOffFromTheCentre)
{
    // These compare floats exactly. One fiftieth rounded to float equals 0.02f, whereas 1 - 0.98f
    // does not, so the weight must not be rewritten in that form.
    EXPECT_EQ(paint::coverWeight(50, 49), 0.02f);
    EXPECT_EQ(paint::coverWeight(50, 0), 1.0f);
    EXPECT_EQ(paint::coverWeight(50, 50), 0.0f);

    struct Case {
        int x, y;
        uint8_t expected;
    };
    // Canvas 200, source 0, centre (60, 60), radius 50.
    const Case cases[] = {
        {60, 60, 0},     // the centre takes the source
        {60, 11, 196},   // d = 49 on the centre's column: w = 0.02
        {109, 60, 196},  // d = 49 on the centre's row
        {60, 10, 200},   // d = 50: kept
        {90, 100, 200},  // d = 50 exactly off the axes (30, 40): kept
        {119, 120, 200}, // beyond the radius: kept
        {63, 64, 20},    // d = 5: w = 0.9
        {95, 95, 196},   // d = trunc(49.497) = 49
    };
    // One rectangle over the whole canvas, its centre field at (60, 60): the rule weighs by it.
    chain->setRadius(50);
    usePictures(120, 120, {200, 200, 200, 200}, {0, 0, 0, 0});
    // With source 0 the result is (1 - w) * 200: w = 0.02 leaves 196 and w = 0.9 leaves 20. The
    // distance is cut to a whole number before weighing, so (95, 95), 35 off on both axes, counts
    // as 49. The disc flag is false, so the pixels beyond the radius are kept by the weight and
    // not by a disc test.
    run(DRAW_COVER, {DrawRect{0, 119, 1, 120, 60, 60, false}});
    for (const Case& c : cases) {
        EXPECT_EQ(at(c.x, c.y).r, c.expected) << "(" << c.x << ", " << c.y << ")";
    }
}

// A radius of 0 gives no falloff to compute, so the pass is skipped with a log line even though
// the box covers the whole canvas. The canvas and isChanged stay as they were in a chain that has
// painted nothing.
TEST_F(PaintChain, CoverWithoutAUsableRadiusPaintsNothing)
{
    usePictures(8, 8, {200, 200, 200, 200}, {0, 0, 0, 0});
    chain->setRadius(0);
    run(DRAW_COVER, {box(0, 7, 1, 8)});
    EXPECT_FALSE(chain->isChanged);
    EXPECT_EQ(at(3, 3).r, 200);
    EXPECT_TRUE(logged("TeskDraw: cover pass skipped"));
}

TEST_F(PaintChain, EmptyPassLeavesNothingChangedAndRefreshesNothing)
{
    usePictures(8, 8, kClear, kRed);
    Ref<engine::Texture> first = engine::Texture::create(canvas.get());
    chain->drawSprite = engine::Sprite::create(first);
    run(DRAW_COPY, {box(0, 7, 1, 8)});
    EXPECT_TRUE(chain->isChanged);
    // A pass with no rectangles resets the isChanged left by the pass before it. addSpriteTexture
    // then has nothing to refresh, so the refresh for a change has to be asked for before another
    // pass runs.
    run(DRAW_COPY, {});
    EXPECT_FALSE(chain->isChanged);
    chain->addSpriteTexture();
    EXPECT_EQ(chain->drawSprite->texture(), first.get());
    EXPECT_EQ(chain->textureRefreshCount(), 0u);

    run(DRAW_COPY, {box(0, 0, 1, 1)});
    chain->addSpriteTexture();
    EXPECT_EQ(chain->drawSprite->texture(), first.get()) << "the canvas's texture is refreshed in place";
    EXPECT_EQ(chain->textureRefreshCount(), 1u);
}

// Every stroke tick shows the canvas's new pixels through one texture: the first refresh replaces
// a picture that is not the canvas's, later ones update that texture where it is.
TEST_F(PaintChain, StrokeTicksUpdateOneTextureOfTheCanvas)
{
    usePictures(8, 8, kClear, kRed);
    Ref<engine::Image> shownFirst = solidImage(8, 8, {0, 0, 255, 255});
    chain->drawSprite = engine::Sprite::create(engine::Texture::create(shownFirst.get()));
    engine::Texture* before = chain->drawSprite->texture();
    // Places the 8 x 8 picture so that it fills the 8 x 8 image rendered below, where its corners
    // are looked up by pixel.
    chain->drawSprite->setPosition(4, 4);

    // Row 8 is the top stored row and row 1, painted in the second tick, the bottom one. The two
    // boxes therefore mark opposite ends of column 0, and the rendered image must show both.
    run(DRAW_COPY, {box(0, 0, 8, 8)});
    chain->addSpriteTexture();
    engine::Texture* canvasTexture = chain->drawSprite->texture();
    EXPECT_NE(canvasTexture, before);
    EXPECT_EQ(canvasTexture->image(), canvas.get());
    EXPECT_EQ(shownFirst->revision(), 0u) << "the picture shown first is left as it was";

    run(DRAW_COPY, {box(0, 0, 1, 1)});
    chain->addSpriteTexture();
    EXPECT_EQ(chain->drawSprite->texture(), canvasTexture);
    // The first refresh, which swapped the texture, is counted along with the one done in place.
    EXPECT_EQ(chain->textureRefreshCount(), 2u);
    // What the sprite shows is the canvas as it is now: both painted corners, nothing else.
    Ref<engine::Image> shown = renderToImage(chain->drawSprite.get(), 8, 8);
    EXPECT_TRUE(near(pixelAt(*shown, 0, 0), kRed)) << gptest::describe(pixelAt(*shown, 0, 0));
    EXPECT_TRUE(near(pixelAt(*shown, 0, 7), kRed)) << gptest::describe(pixelAt(*shown, 0, 7));
    EXPECT_TRUE(near(pixelAt(*shown, 5, 4), kClear)) << gptest::describe(pixelAt(*shown, 5, 4));
}

TEST_F(PaintChain, SinglePixelOperationsFollowTheRules)
{
    usePictures(8, 8, {200, 200, 200, 200}, {0, 0, 0, 0});
    chain->setRadius(50);
    chain->onDrawClearImage(1, 1);
    EXPECT_EQ(at(1, 1).r, 120);
    chain->onDrawCopyImage(2, 2);
    EXPECT_EQ(at(2, 2), kClear);
    // The rectangle's bounds do not contain (3, 3), yet the pixel is painted: this call uses the
    // centre field and the pixel it is given. The centre (3, 52) is 49 rows away, so w = 0.02 and
    // 200 becomes 196. The centre may lie outside the canvas.
    chain->onDrawCoverImage(DrawRect{0, 0, 0, 0, 3, 52, false}, 3, 3);
    EXPECT_EQ(at(3, 3).r, 196);
    EXPECT_TRUE(chain->isChanged);

    // Out of range: nothing is touched, nothing counts as changed.
    chain->isChanged = false;
    const std::vector<uint8_t> before(canvas->data(), canvas->data() + canvas->byteLength());
    // The four calls step off a different edge each: x = W, y = 0, x = -1 and y = H + 1.
    chain->onDrawCopyImage(8, 4);
    chain->onDrawClearImage(0, 0);
    chain->onDrawCoverImage(DrawRect{}, -1, 4);
    chain->onDrawCopyImage(0, 9);
    EXPECT_FALSE(chain->isChanged);
    EXPECT_EQ(std::vector<uint8_t>(canvas->data(), canvas->data() + canvas->byteLength()), before);
}

TEST_F(PaintChain, SourceOfAnotherSizeIsNeverReadOutside)
{
    struct Case {
        const char* what;
        int sw, sh;
    };
    // The source is addressed by the canvas pixel's offset in the buffer, not by its coordinates.
    // A 4 x 4 source has 16 pixels and so feeds the first two stored rows of the 8 x 8 canvas, and
    // the 2 x 16 one feeds 32 pixels. The 32 x 2 source has 64, as many as the canvas, and covers
    // it whole despite its shape. A source that failed to load feeds none.
    const Case cases[] = {{"smaller", 4, 4}, {"narrower", 2, 16}, {"wider", 32, 2}, {"failed to load", 0, 0}};
    for (const Case& c : cases) {
        canvas = solidImage(8, 8, kClear);
        source = c.sw > 0 ? solidImage(c.sw, c.sh, kRed) : Ref<Image>(new Image());
        chain->setInitImage(canvas.get());
        chain->setDrawImage(source.get());
        // The three passes run one after another on the same canvas, so the expected bytes are
        // taken afresh from it before each. Whatever the copy pass painted is the starting picture
        // of the other two.
        for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
            chain->setRadius(50);
            std::vector<uint8_t> expected(canvas->data(), canvas->data() + canvas->byteLength());
            const std::vector<uint8_t> src(source->data(), source->data() + source->byteLength());
            // The first two rectangles cover the whole canvas. The others are mostly one column
            // wide and run past the top and bottom, with columns 2, 3 and 4 queued as neighbours
            // and columns 1 and 6 apart from them.
            const std::vector<DrawRect> rects = {box(-3, 10, -3, 10), disc(4, 4, 50),    box(1, 1, -3, 10),
                                                 box(6, 6, 0, 9),     box(2, 2, -3, 10), box(3, 3, 0, 9),
                                                 box(4, 4, 2, 5)};
            const bool changed = paintref::pass(type, expected, src, 8, 8, rects, 50);
            run(type, rects);
            EXPECT_EQ(std::vector<uint8_t>(canvas->data(), canvas->data() + canvas->byteLength()), expected)
                << c.what << ", pass " << type;
            EXPECT_EQ(chain->isChanged, changed) << c.what;
        }
        // Only pixels whose offset lies inside the source were painted.
        const size_t inside = source->byteLength() / 4;
        // The canvas starts with alpha 0 and the source has alpha 255, so a nonzero alpha marks a
        // pixel that was painted.
        for (size_t i = 0; i < canvas->byteLength() / 4; ++i)
            ASSERT_EQ(canvas->data()[i * 4 + 3] != 0, i < inside) << c.what << " pixel " << i;
    }
    // A canvas that failed to load paints nothing either.
    Ref<Image> empty(new Image());
    chain->setInitImage(empty.get());
    source = solidImage(8, 8, kRed);
    chain->setDrawImage(source.get());
    run(DRAW_COPY, {box(-3, 10, -3, 10)});
    EXPECT_FALSE(chain->isChanged);
}

TEST_F(PaintChain, CanvasCacheKeepsPaintAndIdentity)
{
    const std::string file = writePicture("canvas.png", *solidImage(8, 8, kClear));
    Image* first = chain->getInitImageIcon(file);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->width(), 8);
    chain->setInitImage(first);
    source = solidImage(8, 8, kRed);
    chain->setDrawImage(source.get());
    run(DRAW_COPY, {box(0, 7, 1, 8)});
    // Asking again for the same name returns the same picture with its paint still on it; it is
    // not read again from disk. The red byte 255 proves it, because the file holds a clear
    // picture.
    Image* again = chain->getInitImageIcon(file);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->data()[0], 255);
    EXPECT_EQ(chain->initImageIcons.size(), 1u);

    // The key is the name exactly as asked: another spelling of the same file is another entry.
    Image* other = chain->getInitImageIcon(tempDir() + "/./canvas.png");
    EXPECT_NE(other, first);
    // The second entry is loaded from the file and is still clear, so painting the first one wrote
    // nothing back to disk. New entries go behind the old ones, which keep their place.
    EXPECT_EQ(other->data()[0], 0);
    EXPECT_EQ(chain->initImageIcons.size(), 2u);
    EXPECT_EQ(chain->initImageIcons[0].fileName, file);

    // Source and canvas caches are separate.
    EXPECT_NE(chain->getDrawImageIcon(file), first);
    EXPECT_EQ(chain->drawImageIcons.size(), 1u);
}

TEST_F(PaintChain, MissingPictureIsEmptyAndLogged)
{
    // The caller gets a valid picture of size 0 instead of null, and it can be installed like any
    // other because the passes paint nothing with it. The failure is cached as well: the second
    // request returns the same pointer.
    Image* missing = chain->getInitImageIcon(tempDir() + "/nothing.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->width(), 0);
    EXPECT_EQ(missing->height(), 0);
    EXPECT_EQ(missing->byteLength(), 0u);
    EXPECT_TRUE(logged("TeskDraw: cannot read picture"));
    EXPECT_EQ(chain->getInitImageIcon(tempDir() + "/nothing.png"), missing);
}

// ---- the fast rows against the per-byte rules, for every pair of bytes ----

struct AllPairs {
    std::vector<uint8_t> canvas, source;
    AllPairs() : canvas(65536 + 12), source(65536 + 12)
    {
        // The high byte of the index goes to the canvas and the low byte to the source, so the
        // first 65536 positions hold each pair once: index 4660 gives canvas 18 and source 52. The
        // 12 extra bytes wrap round to canvas 0. They bring the row to 16387 pixels, which is not
        // a multiple of 8, so a run in one go also ends in a tail.
        for (size_t i = 0; i < canvas.size(); ++i) {
            canvas[i] = static_cast<uint8_t>(i >> 8);
            source[i] = static_cast<uint8_t>(i);
        }
    }
};

using ClearKernel = void (*)(uint8_t*, const uint8_t*, size_t);
using CoverKernel = void (*)(uint8_t*, const uint8_t*, const float*, size_t);

// Runs a kernel over the whole row in pieces of `piece` pixels (0: in one go), so the short inline
// forms, the vector loops and their tails all meet every pair of bytes.
template <class Call> void inPieces(size_t n, size_t piece, Call&& call)
{
    // Without this a piece of 0 would never advance the loop below.
    if (piece == 0) piece = n;
    for (size_t at = 0; at < n; at += piece)
        call(at, std::min(piece, n - at));
}

TEST(PaintRows, ClearRowsEqualTheFloatRuleForEveryPair)
{
    AllPairs pairs;
    const size_t n = pairs.canvas.size() / 4;
    const std::pair<const char*, ClearKernel> kernels[] = {{"clearRow", paint::clearRow},
                                                           {"clearRowWide", paint::clearRowWide},
                                                           {"clearRowPortable", paint::clearRowPortable}};
    for (const auto& [name, kernel] : kernels) {
        for (size_t piece : {0, 1, 3, 7, 8, 13}) {
            // The kernels write in place, so each run starts from a fresh copy and pairs.canvas
            // stays intact as the input of the expected value.
            std::vector<uint8_t> out = pairs.canvas;
            inPieces(n, piece, [&](size_t at, size_t count) {
                kernel(out.data() + at * 4, pairs.source.data() + at * 4, count);
            });
            for (size_t i = 0; i < out.size(); ++i) {
                ASSERT_EQ(out[i], paintref::toByte(0.6f * pairs.canvas[i] + 0.4f * pairs.source[i]))
                    << name << " in pieces of " << piece << ": canvas " << int(pairs.canvas[i]) << " source "
                    << int(pairs.source[i]);
            }
        }
    }
}

// A pixel visited n times by the clear pass: the float rule applied n times, for every pair of
// bytes and visit counts that differ pixel by pixel (0 to 12, and 255), including the counts from
// kClearSettled up that the vector form replaces by the fixed point.
TEST(PaintRows, RepeatedClearEqualsTheRuleAppliedOncePerVisit)
{
    AllPairs pairs;
    // The kernel takes whole groups of 8 pixels, kClearGroups of them per call, and has no tail
    // form. The three extra pixels of AllPairs are therefore left out, and n has to stay a
    // multiple of 8 * kClearGroups or the last call would run past the counts.
    const size_t n = 65536 / 4; // every pair once, in whole groups
    const std::pair<const char*, decltype(&paint::clearRepeat)> kernels[] = {
        {"clearRepeat", paint::clearRepeat}, {"clearRepeatPortable", paint::clearRepeatPortable}};
    for (unsigned shift : {0u, 5u, 11u}) {
        std::vector<uint8_t> counts(n);
        for (size_t i = 0; i < n; ++i) {
            // Since 7 and 15 share no factor, 15 neighbouring pixels meet 15 different remainders;
            // 14 is turned into 255 and the rest are used as they are. With shift 0, pixels 0 to 3
            // get 0, 7, 255 and 6 visits. The three shifts give a pixel three different counts, so
            // the counts vary inside a group as well as between runs.
            const unsigned c = (static_cast<unsigned>(i) * 7 + shift) % 15;
            counts[i] = static_cast<uint8_t>(c == 14 ? 255 : c);
        }
        for (const auto& [name, kernel] : kernels) {
            std::vector<uint8_t> out = pairs.canvas;
            for (size_t at = 0; at < n; at += 8 * paint::kClearGroups)
                kernel(out.data() + at * 4, pairs.source.data() + at * 4, counts.data() + at,
                       paint::kClearGroups);
            for (size_t i = 0; i < n * 4; ++i) {
                uint8_t expected = pairs.canvas[i];
                // The value returns to a byte after each visit, so the result cannot be computed
                // in one step from a power of 0.6; the rounding of each visit carries into the
                // next.
                for (int k = 0; k < counts[i / 4]; ++k)
                    expected = paintref::toByte(0.6f * expected + 0.4f * pairs.source[i]);
                ASSERT_EQ(out[i], expected) << name << ": " << int(counts[i / 4]) << " visits, canvas "
                                            << int(pairs.canvas[i]) << " source " << int(pairs.source[i]);
            }
        }
    }
}

TEST(PaintRows, CoverRowsEqualTheFloatRuleForEveryPairAndWeight)
{
    AllPairs pairs;
    const size_t n = pairs.canvas.size() / 4;
    const std::pair<const char*, CoverKernel> kernels[] = {{"coverRow", paint::coverRow},
                                                           {"coverRowWide", paint::coverRowWide},
                                                           {"coverRowPortable", paint::coverRowPortable}};
    std::vector<float> weights(n);
    for (int radius : {1, 2, 3, 7, 50, 51, 100, 256}) {
        // The distances run from the centre, where the weight is 1 and the source is taken, to the
        // radius, where it is 0 and the canvas byte must survive exactly.
        for (int d = 0; d <= radius; ++d) {
            const float w = paintref::coverWeight(radius, d);
            weights.assign(n, w);
            for (const auto& [name, kernel] : kernels) {
                // Cycles through whole rows (0) and pieces of 1 to 10 pixels as the distance
                // grows, which avoids running each weight with each piece size.
                const size_t piece = static_cast<size_t>(d % 11);
                std::vector<uint8_t> out = pairs.canvas;
                inPieces(n, piece, [&](size_t at, size_t count) {
                    // Pictures advance by 4 bytes per pixel and weights by one float per pixel,
                    // hence the different offsets.
                    kernel(out.data() + at * 4, pairs.source.data() + at * 4, weights.data() + at, count);
                });
                for (size_t i = 0; i < out.size(); ++i) {
                    const uint8_t expected =
                        paintref::toByte((1.0f - w) * pairs.canvas[i] + w * pairs.source[i]);
                    ASSERT_EQ(out[i], expected) << name << " radius " << radius << " d " << d << " canvas "
                                                << int(pairs.canvas[i]) << " source " << int(pairs.source[i]);
                }
            }
        }
    }
    // Weights that differ pixel by pixel land on the right pixels.
    std::vector<float> mixed(n);
    // The weights repeat every 51 pixels. That number shares no factor with a power of two, so a
    // given weight keeps falling on different places within a vector, and a weight applied to a
    // neighbour would show.
    for (size_t i = 0; i < n; ++i)
        mixed[i] = paintref::coverWeight(50, static_cast<int>(i % 51));
    for (const auto& [name, kernel] : kernels) {
        std::vector<uint8_t> out = pairs.canvas;
        kernel(out.data(), pairs.source.data(), mixed.data(), n);
        for (size_t i = 0; i < out.size(); ++i) {
            const float w = mixed[i / 4];
            ASSERT_EQ(out[i], paintref::toByte((1.0f - w) * pairs.canvas[i] + w * pairs.source[i]))
                << name << " byte " << i;
        }
    }
}

TEST(PaintRows, CopyRowsCopyExactlyTheRun)
{
    std::vector<uint8_t> source(400), canvas(400);
    // The largest run covers bytes 8 to 167, whose source values are 9 to 168. None of them is 0,
    // so a byte that was not copied cannot be mistaken for one that was.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i + 1);
    for (size_t n = 0; n <= 40; ++n) {
        std::fill(canvas.begin(), canvas.end(), 0);
        // The run starts two pixels into both buffers, so a write before its start would be seen
        // as well as one past its end. A run of 0 pixels must write nothing.
        paint::copyRow(canvas.data() + 8, source.data() + 8, n);
        for (size_t i = 0; i < canvas.size(); ++i) {
            const bool inside = i >= 8 && i < 8 + n * 4;
            ASSERT_EQ(canvas[i], inside ? source[i] : 0) << n << " pixels, byte " << i;
        }
    }
}

// ---- the passes against the reference walk, over random strokes ----

struct Scene {
    int w, h, radius;
    unsigned seed;
};

std::vector<DrawRect> randomRects(std::mt19937& rng, int w, int h, int radius)
{
    // Centres may lie up to radius + 8 outside the canvas, so some rectangles miss it entirely and
    // others are cut by an edge. The standard leaves the algorithm of these distributions open, so
    // a seed reproduces the same scene only with the same standard library.
    std::uniform_int_distribution<int> cx(-radius - 8, w + radius + 8), cy(-radius - 8, h + radius + 8);
    std::uniform_int_distribution<int> kind(0, 6), small(0, 12);
    std::vector<DrawRect> rects;
    for (int i = 0; i < 40; ++i) {
        const int x = cx(rng), y = cy(rng);
        // Two kinds in seven are discs; the others are a strip 11 columns wide, a single row, a
        // small box with its centre up to 6 columns off, a single column, and a reversed box.
        // Braced lists are evaluated left to right, so the draws inside them come in a fixed
        // order.
        switch (kind(rng)) {
        case 0:
        case 1:
            rects.push_back({x - radius, x + radius, y - radius, y + radius, x, y, true});
            break;
        case 2:
            rects.push_back({x - 5, x + 5, y - radius, y + radius, x, y, false});
            break;
        case 3:
            rects.push_back({x - radius, x + radius, y, y, x, y, false});
            break;
        case 4:
            rects.push_back(
                {x, x + small(rng), y - small(rng), y + small(rng), x + small(rng) - 6, y, false});
            break;
        case 5:
            rects.push_back({x, x, y - radius, y + radius, x, y, false});
            break;
        default:
            // Here min is at or above max on both axes, so the rectangle is empty unless both
            // draws are 0, which leaves a single pixel.
            rects.push_back({x + small(rng), x, y, y - small(rng), x, y, small(rng) % 2 == 0});
            break;
        }
    }
    // Always one rectangle wider than the canvas, clipped at every edge.
    rects.push_back({-3, w + 3, -3, h + 3, w / 2, h / 2, rng() % 2 == 0});
    return rects;
}

std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

// Returns void because GoogleTest's ASSERT macros need it; a failed one leaves this helper, and
// the calling test then continues after the call. Each pass gets new random pictures, so a
// difference in one pass does not carry into the next.
void PaintChain::expectEachPassMatchesTheReference(int w, int h, int radius,
                                                   const std::vector<DrawRect>& rects, std::mt19937& rng)
{
    canvas = Image::create(w, h);
    source = Image::create(w, h);
    chain->setInitImage(canvas.get());
    chain->setDrawImage(source.get());
    chain->setRadius(radius);
    for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
        std::vector<uint8_t> expected = randomBytes(rng, canvas->byteLength());
        const std::vector<uint8_t> src = randomBytes(rng, source->byteLength());
        std::memcpy(canvas->data(), expected.data(), expected.size());
        std::memcpy(source->data(), src.data(), src.size());
        // The reference works on its own copies and overwrites expected with the result, so it
        // neither sees nor disturbs the chain's pictures.
        const bool changed = paintref::pass(type, expected, src, w, h, rects, radius);
        run(type, rects);
        ASSERT_EQ(chain->isChanged, changed) << "pass " << type;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(canvas->data()[i], expected[i]) << "pass " << type << " byte " << i;
    }
}

TEST_F(PaintChain, PassesMatchTheReferenceWalkByteForByte)
{
    // The sizes include a canvas exactly 64 columns wide, widths that are not a multiple of 8, and
    // radii larger than the canvas, such as 300 on 61 x 17, where a single disc can cover it all.
    const Scene scenes[] = {
        {37, 23, 1, 1u},   {37, 23, 2, 2u},   {64, 48, 7, 3u}, {256, 384, 50, 4u},
        {120, 90, 50, 5u}, {61, 17, 300, 6u}, {5, 3, 3, 7u},   {200, 150, 256, 8u},
    };
    for (const Scene& sc : scenes) {
        std::mt19937 rng(sc.seed);
        canvas = Image::create(sc.w, sc.h);
        source = Image::create(sc.w, sc.h);
        chain->setInitImage(canvas.get());
        chain->setDrawImage(source.get());
        chain->setRadius(sc.radius);
        for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
            for (int round = 0; round < 3; ++round) {
                std::vector<uint8_t> start = randomBytes(rng, canvas->byteLength());
                const std::vector<uint8_t> src = randomBytes(rng, source->byteLength());
                std::memcpy(canvas->data(), start.data(), start.size());
                std::memcpy(source->data(), src.data(), src.size());
                const std::vector<DrawRect> rects = randomRects(rng, sc.w, sc.h, sc.radius);
                // From here on start holds the expected result and no longer the starting picture.
                const bool changed = paintref::pass(type, start, src, sc.w, sc.h, rects, sc.radius);
                run(type, rects);
                ASSERT_EQ(chain->isChanged, changed) << "seed " << sc.seed << " pass " << type;
                for (size_t i = 0; i < start.size(); ++i) {
                    ASSERT_EQ(canvas->data()[i], start[i])
                        << "seed " << sc.seed << " pass " << type << " round " << round << " byte " << i;
                }
            }
        }
    }
}

// Finger strokes as the stroke engine queues them: random drags with gap filling, starting and
// wandering off every edge of the canvas.
TEST_F(PaintChain, RandomStrokesMatchTheReferenceWalkByteForByte)
{
    struct Case {
        int w, h, radius;
        unsigned seed;
    };
    const Case cases[] = {{256, 384, 50, 11u}, {256, 384, 50, 12u}, {90, 140, 20, 13u},
                          {64, 64, 3, 14u},    {128, 96, 1, 15u},   {200, 120, 300, 16u}};
    for (const Case& c : cases) {
        std::mt19937 rng(c.seed);
        canvas = Image::create(c.w, c.h);
        source = Image::create(c.w, c.h);
        Ref<engine::Sprite> sprite = engine::Sprite::create(engine::Texture::create(canvas.get()));
        sprite->setAnchorPoint({0, 0});
        std::uniform_real_distribution<float> startX(-20.0f, c.w + 20.0f), startY(-20.0f, c.h + 20.0f);
        std::uniform_real_distribution<float> step(-14.0f, 14.0f);
        for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
            // This manager only supplies the rectangles; the chain of the fixture paints them. A
            // new one for each pass starts with an empty queue, so pendingRects holds just this
            // stroke.
            Ref<TeskDrawManager> stroke = engine::make<TeskDrawManager>();
            stroke->drawSprite = sprite;
            stroke->setRadius(c.radius);
            stroke->setDrawType(type);
            stroke->setIsAuto(true);
            engine::Vec2 p{startX(rng), startY(rng)};
            stroke->onDrawBegan(p);
            for (int i = 0; i < 40; ++i) {
                p = p + engine::Vec2{step(rng), step(rng)};
                stroke->onDrawMoved(p);
            }
            const std::vector<DrawRect> rects = stroke->pendingRects;

            // The random bytes go in after the stroke has been queued, so the canvas and the
            // reference start equal whatever happened to the picture before.
            std::vector<uint8_t> expected = randomBytes(rng, canvas->byteLength());
            const std::vector<uint8_t> src = randomBytes(rng, source->byteLength());
            std::memcpy(canvas->data(), expected.data(), expected.size());
            std::memcpy(source->data(), src.data(), src.size());
            chain->setInitImage(canvas.get());
            chain->setDrawImage(source.get());
            chain->setRadius(c.radius);
            const bool changed = paintref::pass(type, expected, src, c.w, c.h, rects, c.radius);
            run(type, rects);
            ASSERT_EQ(chain->isChanged, changed) << "seed " << c.seed << " pass " << type;
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(canvas->data()[i], expected[i])
                    << "seed " << c.seed << " pass " << type << " byte " << i;
        }
    }
}

// Discs that just fit on the canvas and inside their rectangles, and ones that miss by a pixel on
// each side; rectangles that cut the disc by one column or row; spans that cross the 64-column
// words of the copy pass's marks. Several overlap, so visits compound.
TEST_F(PaintChain, DiscsAtTheEdgesOfTheCanvasMatchTheReferenceWalk)
{
    // 130 columns make two full words of 64 and a third holding only two columns, so the marks of
    // the last word are partly beyond the canvas.
    const int w = 130, h = 70, r = 7;
    std::mt19937 rng(31u);
    std::vector<DrawRect> rects;
    // Moves single sides of the rectangle inwards while the centre and the disc flag stay, so the
    // disc is cut instead of shrunk.
    const auto disc = [&](int cx, int cy, int cutLeft = 0, int cutRight = 0, int cutBottom = 0,
                          int cutTop = 0) {
        rects.push_back(
            {cx - r + cutLeft, cx + r - cutRight, cy - r + cutBottom, cy + r - cutTop, cx, cy, true});
    };
    // A disc of radius 7 is painted strictly inside and reaches 6 pixels from its centre. A centre
    // at column 6 paints 0..12 and just fits, while 5 would reach column -1; on the right 123 ends
    // at column 129 and 124 goes one past it. Centres 63 to 65 straddle the first word boundary.
    for (int cx : {r - 2, r - 1, 63, 64, 65, 127 - r, w - r, w - r + 1}) {
        // Rows start at 1, so the fitting centres are 7 (rows 1..13) and 64 (rows 58..70); 6 and
        // 65 miss by one row.
        for (int cy : {r - 1, r, 35, h - r + 1, h - r + 2})
            disc(cx, cy);
    }
    // A cut of 1 would remove only column 33, which holds no disc pixel. A cut of 2 starts the
    // rectangle at column 35 and takes away column 34, the leftmost one of the disc.
    disc(40, 30, 2); // the rectangle ends one column inside the disc's left edge
    disc(40, 30, 0, 2);
    disc(40, 30, 0, 0, 2);
    disc(40, 30, 0, 0, 0, 2);
    disc(40, 30, 2, 2, 2, 2);
    expectEachPassMatchesTheReference(w, h, r, rects, rng);
}

// Runs of one-pixel-wide rectangles on neighbouring columns are painted together row by row, each
// pixel weighed by its own rectangle's centre. The centres here sit off their columns (inside and
// beyond the radius), at different heights, and the runs go left and right, overlapping each other.
TEST_F(PaintChain, ThinColumnRunsWithOffCentresMatchTheReferenceWalk)
{
    const int w = 64, h = 48, radius = 7;
    std::mt19937 rng(21u);
    std::vector<DrawRect> rects;
    // The offset moves the centre sideways from its column. From 7 on, in either direction, no
    // pixel of the column is nearer than the radius, so the cover weight is 0 throughout, while
    // copy and clear still paint because the disc flag is false.
    for (int offset : {-radius - 1, -radius, -3, 0, 2, radius, radius + 2}) {
        for (int k = 0; k < 9; ++k) {
            // Negative offsets walk left from column 20 to 12, the others right to 28, so runs of
            // the same direction revisit the same columns.
            const int x = 20 + (offset < 0 ? -k : k);
            const int cy = 20 + k * 2 + offset;
            // Each column reaches 9 rows above and below its centre, two more than the radius, so
            // its ends get no cover weight. Centres climb two rows per column, and the highest
            // runs pass row 48 and are clipped at the top.
            rects.push_back({x, x, cy - radius - 2, cy + radius + 2, x + offset, cy, false});
        }
    }
    expectEachPassMatchesTheReference(w, h, radius, rects, rng);
}
} // namespace
