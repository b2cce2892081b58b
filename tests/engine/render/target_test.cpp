#include "engine/render/Label.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/RenderFixture.h"

#include <filesystem>
#include <initializer_list>
#include <optional>

using namespace engine;
using gptest::describe;

namespace {
constexpr Color4 kGreen{0, 255, 0, 255}, kClear{0, 0, 0, 0}, kWhite{255, 255, 255, 255};

// Steps frames until the save has reported, at most a few.
std::optional<bool> stepUntilSaved(std::optional<bool>& result)
{
    for (int i = 0; i < 3 && !result; ++i)
        Director::get().advance(1);
    return result;
}

// A 200 x 100 capture of `pictures` as the nail drawing view makes it: the anchor on the nail's
// centre (150, 60), the nail's size (20 x 30) as the content size.
Ref<RenderTarget> nailCapture(std::initializer_list<Node*> pictures)
{
    const int W = 200, H = 100;
    Ref<RenderTarget> capture = RenderTarget::create(W, H);
    capture->begin();
    for (Node* picture : pictures)
        capture->draw(picture);
    capture->end();
    capture->setAnchorPoint({150.0f / W, 60.0f / H});
    capture->setContentSize({20, 30});
    return capture;
}

// A 40 x 60 nail place centred on (50, 50) with `capture` stretched onto it.
Ref<Node> placeHolding(RenderTarget* capture)
{
    Ref<Node> place = Node::create();
    place->setContentSize({40, 60});
    place->setAnchorPoint({0.5f, 0.5f});
    place->setPosition(50, 50);
    place->addChild(capture);
    capture->setPosition(20, 30);
    capture->setScale(40.0f / 20, 60.0f / 30);
    return place;
}
} // namespace

using RenderTargets = gptest::RenderFixture;

// The nail drawing view captures the whole window, puts the picture's anchor on the nail's centre,
// sets the content size to the nail's size, and a later scene stretches that onto a nail place.
TEST_F(RenderTargets, CaptureAnchoredOnANailLandsOnItsPlace)
{
    Ref<Sprite> nail = Sprite::createFromImage(solidImage(20, 30, kGreen));
    nail->setPosition(150, 60);
    Ref<RenderTarget> capture = nailCapture({nail.get()});
    Ref<Node> place = placeHolding(capture.get());

    Ref<Image> out = renderToImage(place, 100, 100);
    for (auto [x, y] : {std::pair{32, 22}, {68, 78}, {50, 50}, {31, 50}})
        EXPECT_TRUE(near(pixelAt(*out, x, y), kGreen))
            << x << "," << y << " " << describe(pixelAt(*out, x, y));
    for (auto [x, y] : {std::pair{28, 50}, {50, 82}, {72, 50}, {50, 18}})
        EXPECT_TRUE(near(pixelAt(*out, x, y), kClear))
            << x << "," << y << " " << describe(pixelAt(*out, x, y));
    EXPECT_EQ(capture->boundingBox().size, Size(40, 60));
}

// Shown anchor-box-only, a window-sized capture draws (and fills) just the content-sized box
// round its anchor: what lies beside the nail in the picture stays out, the nail lands as before.
TEST_F(RenderTargets, AnchorBoxOnlyShowsJustTheNailOfACapture)
{
    Ref<Sprite> nail = Sprite::createFromImage(solidImage(20, 30, kGreen));
    nail->setPosition(150, 60);
    Ref<Sprite> beside = Sprite::createFromImage(solidImage(10, 10, kWhite));
    beside->setPosition(150, 82); // just above the nail's box
    Ref<RenderTarget> capture = nailCapture({nail.get(), beside.get()});
    Ref<Node> place = placeHolding(capture.get());

    for (bool boxOnly : {false, true}) {
        SCOPED_TRACE(boxOnly);
        capture->setDrawsAnchorBoxOnly(boxOnly);
        Ref<Image> out = renderToImage(place, 100, 100);
        for (auto [x, y] : {std::pair{32, 22}, {68, 78}, {50, 50}})
            EXPECT_TRUE(near(pixelAt(*out, x, y), kGreen))
                << x << "," << y << " " << describe(pixelAt(*out, x, y));
        EXPECT_TRUE(near(pixelAt(*out, 50, 94), boxOnly ? kClear : kWhite))
            << describe(pixelAt(*out, 50, 94));
    }
    // A box reaching past the picture's edge is cut to the picture: the nail still shows whole.
    capture->setContentSize({200, 30});
    capture->setScale(1);
    Ref<Image> out = renderToImage(place, 100, 100);
    ASSERT_TRUE(out);
    for (int x : {42, 50, 58})
        EXPECT_TRUE(near(pixelAt(*out, x, 50), kGreen)) << x << " " << describe(pixelAt(*out, x, 50));
}

TEST_F(RenderTargets, HalfTransparentPicturesKeepTheirColourWhenShown)
{
    Ref<Sprite> glass = Sprite::createFromImage(solidImage(10, 10, {0, 0, 255, 128}));
    glass->setPosition(5, 5);
    Ref<RenderTarget> inner = RenderTarget::create(10, 10);
    inner->begin();
    inner->draw(glass);
    inner->end();
    Ref<Image> straight = inner->readPixels();
    EXPECT_TRUE(near(pixelAt(*straight, 5, 5), {0, 0, 255, 128}, 2)) << describe(pixelAt(*straight, 5, 5));

    // Shown over white it must look like the sprite drawn straight over white, not darker.
    Ref<Node> root = Node::create();
    Ref<Sprite> paper = Sprite::createFromImage(solidImage(20, 10, kWhite));
    paper->setPosition(10, 5);
    root->addChild(paper);
    inner->setPosition(5, 5);
    root->addChild(inner);
    Ref<Sprite> direct = Sprite::createFromImage(solidImage(10, 10, {0, 0, 255, 128}));
    direct->setPosition(15, 5);
    root->addChild(direct);
    Ref<Image> out = renderToImage(root, 20, 10);
    Color4 viaTarget = pixelAt(*out, 5, 5), viaSprite = pixelAt(*out, 15, 5);
    EXPECT_TRUE(near(viaTarget, viaSprite, 2)) << describe(viaTarget) << " vs " << describe(viaSprite);
    EXPECT_TRUE(near(viaTarget, {127, 127, 255, 255}, 3)) << describe(viaTarget);

    // Half opacity on the target halves its contribution, again without darkening.
    inner->setOpacity(128);
    direct->setOpacity(128);
    out = renderToImage(root, 20, 10);
    EXPECT_TRUE(near(pixelAt(*out, 5, 5), pixelAt(*out, 15, 5), 3))
        << describe(pixelAt(*out, 5, 5)) << " vs " << describe(pixelAt(*out, 15, 5));
}

TEST_F(RenderTargets, SavedPngReadsBackEqualWithAlpha)
{
    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);
    Ref<RenderTarget> target = RenderTarget::create(16, 8);
    Ref<Sprite> a = Sprite::createFromImage(solidImage(8, 8, {200, 100, 50, 128}));
    a->setPosition(4, 4);
    Ref<Sprite> b = Sprite::createFromImage(solidImage(8, 8, {10, 20, 30, 255}));
    b->setPosition(12, 4);
    target->begin();
    target->draw(a);
    target->draw(b);
    target->end();

    std::optional<bool> result;
    std::string written;
    std::string path = tempDir() + "/shot.png";
    uint64_t drawnBefore = Director::get().framesDrawn();
    target->saveToFile(path, [&](bool ok, std::string p) { result = ok, written = p; });
    EXPECT_FALSE(result) << "written at once instead of with the next frame";
    ASSERT_TRUE(stepUntilSaved(result));
    EXPECT_TRUE(*result);
    EXPECT_EQ(written, path);
    EXPECT_GT(Director::get().framesDrawn(), drawnBefore); // the save asked for a frame although headless

    Ref<Image> back = Image::load(path);
    Ref<Image> pixels = target->readPixels();
    ASSERT_TRUE(back && pixels);
    ASSERT_EQ(back->byteLength(), pixels->byteLength());
    EXPECT_EQ(0, memcmp(back->data(), pixels->data(), back->byteLength()));
    EXPECT_TRUE(near(pixelAt(*back, 4, 4), {200, 100, 50, 128}, 2)) << describe(pixelAt(*back, 4, 4));
    EXPECT_TRUE(near(pixelAt(*back, 12, 4), {10, 20, 30, 255}, 1));
}

TEST_F(RenderTargets, ATallPictureWrittenInBandsEqualsItsPixelsRead)
{
    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);
    const int w = 300, h = 700; // bands of 163 rows, the last one short
    Ref<Image> rows = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = rows->data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<uint8_t>(y), p[1] = static_cast<uint8_t>(y >> 8), p[2] = 40, p[3] = 255;
        }
    Ref<RenderTarget> target = RenderTarget::create(w, h);
    Ref<Sprite> picture = Sprite::createFromImage(rows);
    picture->setPosition(w / 2.0f, h / 2.0f);
    target->beginWithClear(kClear);
    target->draw(picture);
    target->end();

    std::optional<bool> result;
    const std::string path = tempDir() + "/tall.png";
    target->saveToFile(path, [&](bool ok, std::string) { result = ok; });
    ASSERT_TRUE(stepUntilSaved(result));
    ASSERT_TRUE(*result);
    Ref<Image> back = Image::load(path);
    Ref<Image> pixels = target->readPixels();
    ASSERT_TRUE(back && pixels);
    ASSERT_EQ(back->byteLength(), pixels->byteLength());
    EXPECT_EQ(0, memcmp(back->data(), pixels->data(), back->byteLength()));
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = pixels->data() + static_cast<size_t>(y) * w * 4;
        ASSERT_EQ(p[0] | p[1] << 8, y);
    }
}

TEST_F(RenderTargets, SaveFailuresAreReported)
{
    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);
    Ref<RenderTarget> target = RenderTarget::create(4, 4);
    for (std::string path : {tempDir() + "/no/such/dir/x.png", tempDir() + "/x.bmpx"}) {
        std::optional<bool> result;
        target->saveToFile(path, [&](bool ok, std::string) { result = ok; });
        ASSERT_TRUE(stepUntilSaved(result)) << path;
        EXPECT_FALSE(*result) << path;
    }
    std::optional<bool> jpeg;
    target->saveToFile(tempDir() + "/x.jpg", [&](bool ok, std::string) { jpeg = ok; });
    ASSERT_TRUE(stepUntilSaved(jpeg));
    EXPECT_TRUE(*jpeg);
}

TEST_F(RenderTargets, BadSizesAreRefusedAndBeginKeepsContent)
{
    EXPECT_FALSE(RenderTarget::create(0, 10));
    EXPECT_FALSE(RenderTarget::create(10, Image::kMaxSide + 1));
    window().renderer().limitTextureSize(32);
    EXPECT_FALSE(RenderTarget::create(33, 8));
    window().renderer().limitTextureSize(0);

    Ref<RenderTarget> t = RenderTarget::create(8, 8);
    EXPECT_TRUE(near(pixelAt(*t->readPixels(), 3, 3), kClear)); // starts transparent
    t->beginWithClear({255, 0, 0, 255});
    t->end();
    Ref<Sprite> dot = Sprite::createFromImage(solidImage(2, 2, kGreen));
    dot->setPosition(1, 1);
    t->begin();
    t->draw(dot);
    t->end();
    Ref<Image> out = t->readPixels();
    EXPECT_TRUE(near(pixelAt(*out, 0, 0), kGreen));
    EXPECT_TRUE(near(pixelAt(*out, 5, 5), {255, 0, 0, 255}));
    t->draw(dot); // outside begin/end: ignored with a log line
    EXPECT_TRUE(logged("outside begin"));
}

TEST_F(RenderTargets, ATargetMadeWhereAFreedOneOfItsSizeWasStartsBlankAndDraws)
{
    // Targets of one size share the driver's framebuffer: a freed one is taken off it, and the
    // next one drawn into must get it back.
    Ref<Sprite> red = Sprite::createFromImage(solidImage(8, 8, {255, 0, 0, 255}));
    red->setPosition(4, 4);
    Ref<Sprite> blue = Sprite::createFromImage(solidImage(8, 8, {0, 0, 255, 255}));
    blue->setPosition(20, 20);
    for (int round = 0; round < 3; ++round) {
        Ref<RenderTarget> t = RenderTarget::create(32, 32);
        Ref<Image> blank = t->readPixels();
        ASSERT_TRUE(blank);
        EXPECT_EQ(pixelAt(*blank, 4, 4).a, 0) << "round " << round;
        t->begin();
        t->draw(round % 2 ? blue.get() : red.get());
        t->end();
        Ref<Image> out = t->readPixels();
        ASSERT_TRUE(out);
        EXPECT_TRUE(near(pixelAt(*out, round % 2 ? 20 : 4, round % 2 ? 20 : 4),
                         round % 2 ? Color4{0, 0, 255, 255} : Color4{255, 0, 0, 255}))
            << "round " << round;
    }
}

TEST_F(RenderTargets, WrappedLabelGrowsDownAndCjkRenders)
{
    Ref<Label> line = Label::create("one two three four five six seven eight", 24);
    ASSERT_TRUE(line);
    float oneLine = line->renderedHeight();
    EXPECT_GT(oneLine, 20);
    Ref<Label> wrapped = Label::create("one two three four five six seven eight", 24, 120);
    EXPECT_GT(wrapped->renderedHeight(), oneLine * 2.5f);
    EXPECT_EQ(wrapped->contentSize().width, 120);
    EXPECT_EQ(wrapped->contentSize().height, wrapped->renderedHeight());
    wrapped->setWidth(0);
    EXPECT_EQ(wrapped->renderedHeight(), oneLine);

    // CJK without spaces wraps too, and mixed with Latin it draws real glyphs.
    Ref<Label> cjk = Label::create("隐私政策 Privacy 隐私政策隐私政策隐私政策隐私政策", 24, 150);
    EXPECT_GT(cjk->renderedHeight(), oneLine * 1.5f);
    cjk->setAnchorPoint({0, 0});
    cjk->setColor({255, 0, 0});
    Ref<Image> out = renderToImage(cjk, 150, static_cast<int>(cjk->renderedHeight()));
    int red = 0;
    for (size_t i = 0; i < out->byteLength(); i += 4)
        red += out->data()[i + 3] > 128 && out->data()[i] > 200;
    EXPECT_GT(red, 200);
    EXPECT_STREQ(cjk->typeName(), "Label");
    EXPECT_EQ(Label::create("", 20)->renderedHeight(), 0);
}

TEST_F(RenderTargets, EverySizeOfTextComesFromTheFontFileOpenedOnce)
{
    // A copy of the font that goes away after the first label: any size asked for later must come
    // from the font already open, not from opening the file again.
    const std::string copy = tempDir() + "/font.ttc";
    std::filesystem::copy_file(Label::fontFile(), copy);
    Label::setFontFile(copy);
    Ref<Label> small = Label::create("Privacy 隐私", 20);
    ASSERT_TRUE(small);
    std::filesystem::remove(copy);
    Ref<Label> large = Label::create("Privacy 隐私", 40);
    Ref<Label> again = Label::create("Privacy 隐私", 20);
    Label::setFontFile("");
    ASSERT_TRUE(large && again) << "the font file was opened again";
    EXPECT_NEAR(large->renderedHeight(), small->renderedHeight() * 2, small->renderedHeight() * 0.25f);
    EXPECT_EQ(again->renderedHeight(), small->renderedHeight());
    EXPECT_EQ(again->renderedWidth(), small->renderedWidth());
}

TEST_F(RenderTargets, LabelTallerThanTheLargestTextureIsSplit)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + "\n";
    window().renderer().limitTextureSize(256);
    Ref<Label> tall = Label::create(text, 20, 200);
    window().renderer().limitTextureSize(0);
    ASSERT_TRUE(tall);
    EXPECT_GT(tall->renderedHeight(), 256 * 3);
    EXPECT_GE(tall->stripCount(), 4u);
    tall->setAnchorPoint({0, 0});
    int h = static_cast<int>(tall->renderedHeight());
    Ref<Image> out = renderToImage(tall, 200, h);
    // Ink near the bottom (the last strip) and near the top (the first).
    auto inkInRows = [&](int y0, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 200; ++x)
                ink += pixelAt(*out, x, y).a > 100;
        return ink;
    };
    EXPECT_GT(inkInRows(0, 40), 20);
    EXPECT_GT(inkInRows(h - 40, h), 20);
}

TEST_F(RenderTargets, BlankLinesAreOnlySpaceAndABlockKeepsOnlyItsInkedColumns)
{
    float line = Label::create("行", 20, 640)->renderedHeight();
    // A page of line breaks: 2,000 rows of nothing used to be one full-width picture 48,000 rows tall.
    Ref<Label> breaks = Label::create(std::string(2000, '\n') + "end", 20, 640);
    EXPECT_NEAR(breaks->renderedHeight(), 2001 * line, 2001 * line * 0.01f);
    EXPECT_EQ(breaks->stripCount(), 1u);
    EXPECT_LT(breaks->pixelCount(), 640u * 2 * static_cast<size_t>(line));
    // Short lines in many-line blocks: each block is cut to the columns its letters reach.
    std::string shortLines;
    for (int i = 0; i < 2000; ++i)
        shortLines += "a\n";
    Ref<Label> narrow = Label::create(shortLines, 20, 640);
    EXPECT_NEAR(narrow->renderedHeight(), 2000 * line, 2000 * line * 0.01f);
    EXPECT_LT(narrow->pixelCount(), 2000u * 40 * static_cast<size_t>(line));

    // The cut keeps every letter where the alignment put it.
    for (Label::Align align : {Label::Align::Left, Label::Align::Center, Label::Align::Right}) {
        SCOPED_TRACE(static_cast<int>(align));
        Ref<Label> two = Label::create("i\nii", 20, 200);
        two->setAlignment(align);
        two->setAnchorPoint({0, 0});
        Ref<Image> out = renderToImage(two, 200, static_cast<int>(two->renderedHeight()));
        int first = 200, last = -1;
        for (int y = 0; y < out->height(); ++y)
            for (int x = 0; x < 200; ++x)
                if (pixelAt(*out, x, y).a > 100) first = std::min(first, x), last = std::max(last, x);
        ASSERT_GE(last, first);
        float middle = (first + last) * 0.5f;
        float expected = align == Label::Align::Left ? 10 : align == Label::Align::Center ? 100 : 190;
        EXPECT_NEAR(middle, expected, 12) << first << ".." << last;
    }
}

TEST_F(RenderTargets, LongTextIsRenderedInBlocksAndCutAtSixtyFourKilobytes)
{
    // Thousands of lines are rendered block by block: every line keeps its place below the last.
    Ref<Label> two = Label::create("行\n行", 20, 300);
    float oneLine = Label::create("行", 20, 300)->renderedHeight();
    float step = two->renderedHeight() - oneLine;
    ASSERT_GT(step, 0);
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += "行 " + std::to_string(i) + "\n";
    ASSERT_GT(lines.size(), 16000u);
    Ref<Label> tall = Label::create(lines, 20, 300);
    EXPECT_NEAR(tall->renderedHeight(), oneLine + 2999 * step, 3000 * step * 0.01f);
    EXPECT_GT(tall->stripCount(), 1u);
    EXPECT_FALSE(logged("cut to"));

    // Past 64 KiB the text is cut at a whole character (a three-byte one straddles the limit here),
    // with one line, and shows exactly what its first 64 KiB show.
    std::string huge;
    while (huge.size() < 200000)
        huge += "隐私政策 Privacy policy 隐私政策。";
    Ref<Label> cut = Label::create(huge, 20, 300);
    EXPECT_TRUE(logged("cut to its first"));
    size_t keep = 65536;
    while ((static_cast<unsigned char>(huge[keep]) & 0xC0) == 0x80)
        --keep;
    EXPECT_LT(keep, 65536u);
    Ref<Label> first = Label::create(huge.substr(0, keep), 20, 300);
    EXPECT_EQ(cut->text(), huge);
    EXPECT_EQ(cut->renderedHeight(), first->renderedHeight());
    EXPECT_GT(cut->renderedHeight(), 1000);
}

TEST_F(RenderTargets, FixtureCapturesTheRunningScene)
{
    EXPECT_FALSE(captureScreen());
    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);
    Ref<Sprite> dot = Sprite::createFromImage(solidImage(10, 10, kGreen));
    dot->setPosition(700, 1000);
    scene->addChild(dot);
    Ref<Image> screen = captureScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->width(), 768);
    EXPECT_EQ(screen->height(), 1024);
    EXPECT_TRUE(near(pixelAt(*screen, 700, 1000), kGreen));
    EXPECT_TRUE(near(pixelAt(*screen, 100, 100), kClear));
}
