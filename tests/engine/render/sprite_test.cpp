/*
 * Draws sprites offscreen and compares single pixels with colours worked out by hand, and checks
 * how textures are cached, decoded, updated and refused. Most pictures are solid colours built in
 * memory; tests that need a file write one with writePicture first. The table-driven test runs one
 * body over several transforms, tints and opacities. Tests share the Director, the TextureCache
 * and the window's renderer, so some purge the cache or undo a texture limit to keep their counts
 * and sizes independent.
 */
#include "engine/actions/Animate.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/RenderFixture.h"

#include <fstream>

using namespace engine;
using gptest::describe;

namespace {

constexpr Color4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};
constexpr Color4 kClear{0, 0, 0, 0};

// 40 x 20, one colour per quadrant: red top-left, green top-right, blue bottom-left, white bottom-right.
Ref<Image> quadrants()
{
    Ref<Image> image = Image::create(40, 20);
    for (int row = 0; row < 20; ++row) {
        for (int x = 0; x < 40; ++x) {
            // Row 0 is the top of the picture, so rows 0 to 9 are red and green, rows 10 to 19
            // blue and white.
            Color4 c = row < 10 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kWhite);
            // Rows are packed without padding, four bytes a pixel: row 10, x 20 starts at byte
            // (400 + 20) x 4 = 1680, the first white pixel.
            uint8_t* p = image->data() + (row * 40 + x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return image;
}

// A point in the rendered output, where y counts upwards from the bottom, unlike the rows of
// quadrants(): the red top-left corner is expected at y 55, above the centre at 50.
struct Sample {
    int x, y;
    Color4 expected;
};

struct SpriteCase {
    const char* name;
    float rotation, scaleX, scaleY;
    Color3 tint;
    uint8_t opacity;
    std::vector<Sample> samples;
};

// The CTest name carries the printed case: its label, never the bytes of the record.
void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

class RenderSpriteDraw : public gptest::RenderFixture, public ::testing::WithParamInterface<SpriteCase> {};

} // namespace

TEST_P(RenderSpriteDraw, GivesTheExpectedColours)
{
    const SpriteCase& c = GetParam();
    Ref<Sprite> sprite = Sprite::createFromImage(quadrants());
    ASSERT_TRUE(sprite);
    // The sprite is centred here by its default anchor of one half. Unscaled, its 40 x 20 picture
    // covers x 30 to 70 and y 40 to 60, which is why the plain case expects nothing at (50, 65).
    sprite->setPosition(50, 50);
    sprite->setRotation(c.rotation);
    sprite->setScale(c.scaleX, c.scaleY);
    sprite->setColor(c.tint);
    sprite->setOpacity(c.opacity);
    Ref<Image> out = renderToImage(sprite, 100, 100);
    ASSERT_TRUE(out);
    for (const Sample& s : c.samples) {
        Color4 got = pixelAt(*out, s.x, s.y);
        // The tolerance of 4 leaves room for rounding when tint and opacity are multiplied in and
        // alpha is divided out again.
        EXPECT_TRUE(near(got, s.expected, 4)) << c.name << " at (" << s.x << ", " << s.y << "): got "
                                              << describe(got) << ", want " << describe(s.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderSpriteDraw,
    ::testing::Values(
        SpriteCase{"plain",
                   0,
                   1,
                   1,
                   Color3::white(),
                   255,
                   {{35, 55, kRed}, {65, 55, kGreen}, {35, 45, kBlue}, {65, 45, kWhite}, {50, 65, kClear}}},
        // 80 x 40 turned a quarter clockwise: 40 wide, 80 high; the red corner ends top-right.
        SpriteCase{"rotated and scaled",
                   90,
                   2,
                   2,
                   Color3::white(),
                   255,
                   {{60, 70, kRed},
                    {60, 30, kGreen},
                    {40, 70, kBlue},
                    {40, 30, kWhite},
                    {75, 50, kClear},
                    {50, 92, kClear}}},
        SpriteCase{"mirrored",
                   0,
                   -1,
                   1,
                   Color3::white(),
                   255,
                   {{35, 55, kGreen}, {65, 55, kRed}, {35, 45, kWhite}, {65, 45, kBlue}}},
        // Tint multiplies; half opacity leaves the colour and halves alpha once read back straight.
        SpriteCase{"tinted half transparent rotated",
                   90,
                   2,
                   2,
                   Color3{255, 128, 0},
                   128,
                   {{60, 70, {255, 0, 0, 128}},
                    {60, 30, {0, 128, 0, 128}},
                    {40, 70, {0, 0, 0, 128}},
                    {40, 30, {255, 128, 0, 128}}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            // Test names may not hold spaces, so "rotated and scaled" becomes
            // "rotated_and_scaled". Labels must still differ after this, as GoogleTest needs
            // unique names. The cast matters because isalnum is undefined for negative char
            // values.
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

using RenderSprites = gptest::RenderFixture;

TEST_F(RenderSprites, NestedTransformsCompose)
{
    Ref<Node> parent = Node::create();
    parent->setPosition(50, 50);
    parent->setRotation(90);
    parent->setScale(2);
    Ref<Sprite> child = Sprite::createFromImage(solidImage(4, 4, kRed));
    child->setPosition(10, 0); // parent's +x points down after a quarter turn clockwise, scaled by 2
    parent->addChild(child);
    Ref<Image> out = renderToImage(parent, 100, 100);
    // Ten units along the parent's x axis become 20 pixels downwards, putting the child's centre
    // at (50, 30). Its 4 x 4 picture grows to 8 x 8, covering x 46 to 54 and y 26 to 34, so (46,
    // 26) below is its corner pixel.
    EXPECT_TRUE(near(pixelAt(*out, 50, 30), kRed)) << describe(pixelAt(*out, 50, 30));
    EXPECT_TRUE(near(pixelAt(*out, 46, 26), kRed));
    // The child would be here if the parent's rotation were not applied to its position; (50, 40)
    // is where it would be centred if the scale were left out.
    EXPECT_TRUE(near(pixelAt(*out, 70, 50), kClear));
    EXPECT_TRUE(near(pixelAt(*out, 50, 40), kClear));
}

TEST_F(RenderSprites, DrawsByZOrderThenArrival)
{
    Ref<Node> root = Node::create();
    Ref<Sprite> red = Sprite::createFromImage(solidImage(20, 20, kRed));
    Ref<Sprite> blue = Sprite::createFromImage(solidImage(20, 20, kBlue));
    Ref<Sprite> green = Sprite::createFromImage(solidImage(20, 20, kGreen));
    Ref<Sprite> under = Sprite::createFromImage(solidImage(10, 10, kWhite));
    for (auto* s : {red.get(), blue.get(), green.get()})
        s->setPosition(50, 50);
    root->addChild(red, 1);
    root->addChild(blue, 0);
    root->addChild(green, 1); // same z as red, later: on top of it
    Ref<Image> out = renderToImage(root, 100, 100);
    EXPECT_TRUE(near(pixelAt(*out, 50, 50), kGreen)) << describe(pixelAt(*out, 50, 50));

    // A child below zero is drawn before its parent.
    red->addChild(under, -1);
    // Child positions count from the parent's bottom-left corner, so (10, 10) is the middle of the
    // 20 x 20 red sprite and lands on (50, 50). With green hidden, white would show there if the
    // child were drawn after red.
    under->setPosition(10, 10);
    green->setVisible(false);
    out = renderToImage(root, 100, 100);
    EXPECT_TRUE(near(pixelAt(*out, 50, 50), kRed)) << describe(pixelAt(*out, 50, 50));
}

TEST_F(RenderSprites, FilesAreSharedThroughTheCacheAndPurged)
{
    std::string path = writePicture("a.png", *solidImage(8, 8, kBlue));
    Ref<Sprite> a = Sprite::create(path);
    Ref<Sprite> b = Sprite::create(path);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_EQ(a->file(), path);
    EXPECT_EQ(a->contentSize(), Size(8, 8));
    EXPECT_EQ(a->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_STREQ(a->typeName(), "Sprite");

    Director::get().purgeCachedData(); // leftovers of earlier tests
    // Taken after the purge, so the count includes the picture that a and b share but no unused
    // entries that a later purge would also drop.
    size_t before = TextureCache::get().size();
    a = nullptr;
    Director::get().purgeCachedData();
    EXPECT_EQ(TextureCache::get().size(), before); // b still holds it
    b = nullptr;
    Director::get().purgeCachedData();
    EXPECT_EQ(TextureCache::get().size(), before - 1);
}

TEST_F(RenderSprites, AFilePictureIsDecodedWhenFirstDrawnKeepsOnlyItsGpuCopyAndIsReadAgainForAnother)
{
    std::string path = writePicture("once.png", *solidImage(8, 8, kGreen));
    Ref<Sprite> file = Sprite::create(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->contentSize(), Size(8, 8)) << "the size comes from the file's header";
    EXPECT_EQ(file->texture()->image(), nullptr) << "decoded before it is drawn";
    file->setPosition(4, 4);
    EXPECT_TRUE(near(pixelAt(*renderToImage(file, 8, 8), 4, 4), kGreen));
    EXPECT_EQ(file->texture()->image(), nullptr) << "the pixels are held twice, beside the GPU copy";
    // A picture made in code (a canvas that is painted and read) has no file to be read again from.
    Ref<Sprite> made = Sprite::createFromImage(solidImage(8, 8, kRed));
    made->setPosition(4, 4);
    EXPECT_TRUE(near(pixelAt(*renderToImage(made, 8, 8), 4, 4), kRed));
    EXPECT_NE(made->texture()->image(), nullptr);

    Window::Options o;
    o.width = 16, o.height = 16, o.headless = true;
    Ref<Window> other = Window::create(o);
    ASSERT_TRUE(other);
    // No decoded pixels are held at this point, as image() was null above, so a renderer without
    // this texture can only get them from the file. The file must therefore still exist.
    EXPECT_TRUE(near(pixelAt(*renderToImage(file, 8, 8), 4, 4), kGreen)) << "read again from its file";
    EXPECT_TRUE(near(pixelAt(*renderToImage(made, 8, 8), 4, 4), kRed));
    EXPECT_EQ(file->texture()->image(), nullptr);
}

TEST_F(RenderSprites, MissingOrBadFilesGiveNullAndALogLine)
{
    EXPECT_FALSE(Sprite::create(tempDir() + "/none.png"));
    EXPECT_TRUE(logged("Sprite"));
    std::string bad = tempDir() + "/bad.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // sprite is created.
    std::ofstream(bad) << "not a picture";
    EXPECT_FALSE(Sprite::create(bad));
    EXPECT_FALSE(Sprite::create(Ref<Texture>()));
    EXPECT_FALSE(Sprite::createFromImage(nullptr));
}

TEST_F(RenderSprites, AFileWhosePixelsDoNotDecodeDrawsNothingWithOneLogLine)
{
    // A sound header over broken picture data: refused only when the pixels are decoded.
    std::string path = writePicture("broken.png", *solidImage(16, 16, kRed));
    std::string bytes;
    {
        // The inner scope closes the reader before the same path is truncated and rewritten.
        // Binary mode keeps the bytes from being translated on platforms that do so.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // The chunk's data starts 4 bytes after its type name, and the first two bytes there are the
    // zlib header, so offset 6 hits the compressed stream itself. XOR with a nonzero value is
    // certain to change the byte.
    bytes[data + 6] = static_cast<char>(bytes[data + 6] ^ 0x5a);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    Ref<Sprite> s = Sprite::create(path);
    ASSERT_TRUE(s);
    s->setPosition(8, 8);
    EXPECT_EQ(pixelAt(*renderToImage(s, 16, 16), 8, 8).a, 0);
    // A second draw, so that a decode tried and logged again on each draw would raise the count
    // below to 2.
    renderToImage(s, 16, 16);
    size_t lines = 0;
    for (const std::string& line : logLines())
        lines += line.find("cannot be decoded") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

TEST_F(RenderSprites, OversizePicturesAreRefused)
{
    EXPECT_FALSE(Image::create(Image::kMaxSide + 1, 4));
    Renderer& r = window().renderer();
    r.limitTextureSize(64);
    EXPECT_FALSE(Texture::create(solidImage(65, 8, kRed)));
    EXPECT_TRUE(logged("at most 64"));
    // The limit is inclusive: a side of 64 passes where 65 was refused.
    EXPECT_TRUE(Texture::create(solidImage(64, 8, kRed)));
    // Lifts the limit for whatever uses this renderer next. The checks above are EXPECTs, which
    // carry on after a failure, so this line is still reached.
    r.limitTextureSize(0);
}

TEST_F(RenderSprites, TextureUpdateNeedsTheSameSize)
{
    Ref<Texture> t = Texture::create(solidImage(8, 8, kRed));
    Ref<Sprite> s = Sprite::create(t);
    s->setPosition(4, 4);
    EXPECT_TRUE(near(pixelAt(*renderToImage(s, 8, 8), 4, 4), kRed));
    EXPECT_TRUE(t->update(solidImage(8, 8, kBlue)));
    // The same sprite shows the new colour without being given a texture again, so the update
    // changes the texture in place for whoever holds it.
    EXPECT_TRUE(near(pixelAt(*renderToImage(s, 8, 8), 4, 4), kBlue));
    EXPECT_FALSE(t->update(solidImage(9, 8, kGreen)));
    EXPECT_FALSE(t->update(nullptr));
}

TEST_F(RenderSprites, FrameAnimationSwapsPictures)
{
    std::string one = writePicture("f1.png", *solidImage(6, 6, kRed));
    std::string two = writePicture("f2.png", *solidImage(6, 6, kGreen));
    Ref<Scene> scene = Scene::create();
    // The scene has to be running before the steps below, since Director::advance is what moves
    // the sprite's action forward.
    Director::get().runScene(scene);
    Ref<Sprite> s = Sprite::create(one);
    s->setPosition(3, 3);
    scene->addChild(s);
    s->runAction(Animate::create({one, two}, 0.3f));
    Director::get().advance(1);
    EXPECT_EQ(s->file(), one);
    // With the single step above this makes 21 steps of 1/60 s, or 0.35 s, just past the 0.3 s
    // delay.
    Director::get().advance(20); // 0.35 s in
    EXPECT_EQ(s->file(), two);
    EXPECT_TRUE(near(pixelAt(*renderToImage(s, 6, 6), 3, 3), kGreen));
}
