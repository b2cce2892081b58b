// The kept frame redraws only what changed, and what it shows equals a full redraw byte for byte
// (RedrawCheck compares every frame here).
#include "engine/render/KeptFrame.h"
#include "engine/render/RedrawCheck.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "support/RenderFixture.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace engine;

namespace {

constexpr Color4 kBackdrop{20, 30, 40, 255};

// The scene every case starts from: an opaque backdrop, a red square with a half-transparent
// green square over it inside a group, and an off-screen picture shown as a node.
struct Parts {
    Ref<Scene> scene;
    Ref<Sprite> backdrop, red, green;
    Ref<Node> group;
    Ref<RenderTarget> target;
};

struct Change {
    const char* name;
    std::function<void(Parts&)> apply;
    bool redrawsAll = false; // the change covers the window (the backdrop changed)
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class KeptFrameTest : public gptest::RenderFixture, public ::testing::WithParamInterface<Change> {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        Renderer& renderer = window().renderer();
        kept = std::make_unique<KeptFrame>(renderer);
        check = std::make_unique<RedrawCheck>(renderer, 1);
        parts.scene = Scene::create();
        parts.backdrop = Sprite::createFromImage(solidImage(768, 1024, {90, 90, 120, 255}).get());
        parts.backdrop->setPosition(384, 512);
        parts.scene->addChild(parts.backdrop);
        parts.red = Sprite::createFromImage(solidImage(100, 100, {255, 0, 0, 255}).get());
        parts.red->setName("red");
        parts.red->setPosition(200, 200);
        parts.scene->addChild(parts.red);
        parts.group = Node::create();
        parts.group->setName("group");
        parts.scene->addChild(parts.group);
        parts.green = Sprite::createFromImage(solidImage(80, 80, {0, 255, 0, 128}).get());
        parts.green->setName("green");
        parts.green->setPosition(240, 240);
        parts.group->addChild(parts.green);
        parts.target = RenderTarget::create(64, 64);
        parts.target->setName("target");
        parts.target->beginWithClear({0, 0, 255, 200});
        parts.target->end();
        parts.target->setPosition(600, 800);
        parts.scene->addChild(parts.target);
    }
    void TearDown() override
    {
        check.reset();
        kept.reset();
        parts = Parts{};
        RenderFixture::TearDown();
    }

    // One frame through the kept frame, compared with a full redraw; true when it drew.
    bool frame()
    {
        const bool drew = kept->update(*parts.scene, kBackdrop);
        check->compare(*parts.scene, *kept, kBackdrop, ++frames);
        return drew;
    }

    Parts parts;
    std::unique_ptr<KeptFrame> kept;
    std::unique_ptr<RedrawCheck> check;
    uint64_t frames = 0;
};

TEST_P(KeptFrameTest, RedrawsOnlyTheChangeAndMatchesAFullRedraw)
{
    const Change& change = GetParam();
    ASSERT_TRUE(frame()) << "the first frame is drawn whole";
    EXPECT_EQ(kept->redrawnPixels(), 768 * 1024);
    EXPECT_FALSE(frame()) << "nothing changed, nothing drawn";

    change.apply(parts);
    EXPECT_TRUE(frame());
    if (change.redrawsAll) {
        EXPECT_EQ(kept->redrawnPixels(), 768 * 1024);
    } else {
        EXPECT_GT(kept->redrawnPixels(), 0);
        EXPECT_LT(kept->redrawnPixels(), 768 * 1024 / 4) << "only around the change";
    }
    EXPECT_FALSE(frame()) << "still again";
    EXPECT_EQ(check->framesCompared(), 4);
    EXPECT_EQ(check->framesDiffering(), 0) << check->firstDifference();
}

Ref<Image> picture(int w, int h, Color4 c)
{
    Ref<Image> image = Image::create(w, h);
    for (size_t i = 0; i < image->byteLength(); i += 4) {
        image->data()[i] = c.r, image->data()[i + 1] = c.g, image->data()[i + 2] = c.b,
        image->data()[i + 3] = c.a;
    }
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptFrameTest,
    ::testing::Values(
        Change{"moved", [](Parts& p) { p.red->setPosition(500, 600); }},
        Change{"turned", [](Parts& p) { p.red->setRotation(33); }},
        Change{"scaled", [](Parts& p) { p.green->setScale(1.7f, 0.6f); }},
        Change{"faded", [](Parts& p) { p.green->setOpacity(60); }},
        Change{"tinted",
               [](Parts& p) {
                   p.red->setColor({0, 128, 255});
               }},
        Change{"hidden", [](Parts& p) { p.red->setVisible(false); }},
        Change{"removed", [](Parts& p) { p.green->removeFromParent(); }},
        Change{"added",
               [](Parts& p) {
                   Ref<Sprite> s = Sprite::createFromImage(picture(30, 30, {255, 255, 0, 255}).get());
                   s->setPosition(100, 900);
                   p.scene->addChild(s);
               }},
        Change{"drawn in another order", [](Parts& p) { p.red->setLocalZOrder(5); }},
        Change{"its parent moved", [](Parts& p) { p.group->setPosition(-30, 50); }},
        Change{"its picture updated in place",
               [](Parts& p) {
                   p.red->texture()->update(picture(100, 100, {255, 0, 255, 255}).get());
               }},
        Change{"its picture swapped",
               [](Parts& p) {
                   p.red->setTexture(Texture::create(picture(100, 100, {9, 9, 9, 255}).get()));
               }},
        Change{"a target drawn into again",
               [](Parts& p) {
                   p.target->beginWithClear({255, 255, 255, 100});
                   p.target->end();
               }},
        Change{"sent far outside the window", [](Parts& p) { p.red->setPosition(3e9f, -3e9f); }},
        Change{"the backdrop faded", [](Parts& p) { p.backdrop->setOpacity(200); }, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// A picture decoded with wide transparent margins: only the pixels over its visible part are
// damaged and filled, and what shows is still byte-equal to a full redraw, which draws the whole
// quad. The visible block sits off-centre, so a trimmed area turned or mirrored would cut it.
class TrimmedPictureTest : public KeptFrameTest {
protected:
    Ref<Sprite> decodedSparkle()
    {
        Ref<Image> image = Image::create(200, 160);
        for (int y = 20; y < 44; ++y) {
            for (int x = 130; x < 150; ++x) {
                uint8_t* p = image->data() + (static_cast<size_t>(y) * 200 + x) * 4;
                p[0] = 255, p[1] = static_cast<uint8_t>(x), p[2] = static_cast<uint8_t>(y * 4), p[3] = 190;
            }
        }
        const std::string file = tempDir() + "/sparkle.png";
        EXPECT_TRUE(image->save(file));
        Ref<Image> decoded = Image::load(file);
        EXPECT_TRUE(decoded);
        Image::Box box = decoded->visibleBox();
        EXPECT_EQ(box.x, 130);
        EXPECT_EQ(box.y, 20);
        EXPECT_EQ(box.w, 20);
        EXPECT_EQ(box.h, 24);
        Ref<Sprite> sparkle = Sprite::createFromImage(decoded.get());
        sparkle->setName("sparkle");
        sparkle->setPosition(400, 500);
        parts.scene->addChild(sparkle);
        return sparkle;
    }
};

TEST_F(TrimmedPictureTest, RedrawsOnlyAroundTheVisiblePartAndMatchesAFullRedraw)
{
    Ref<Sprite> sparkle = decodedSparkle();
    ASSERT_TRUE(frame());
    const std::function<void()> changes[] = {
        [&] { sparkle->setPosition(430, 470); },     [&] { sparkle->setRotation(30); },
        [&] { sparkle->setScale(1.6f, -0.7f); },     [&] { sparkle->setOpacity(120); },
        [&] { sparkle->setBlend(Blend::Additive); }, [&] { sparkle->setRotation(200); },
    };
    // The whole quad, old and new places, would be about 2 x 200 x 160 pixels.
    constexpr int64_t kAroundTheBlock = 2 * 64 * 64;
    for (const auto& change : changes) {
        change();
        EXPECT_TRUE(frame());
        EXPECT_GT(kept->redrawnPixels(), 0);
        EXPECT_LT(kept->redrawnPixels(), kAroundTheBlock);
    }
    EXPECT_EQ(check->framesDiffering(), 0) << check->firstDifference();
}

TEST_F(TrimmedPictureTest, APictureWhosePixelsChangeIsDrawnWhole)
{
    Ref<Sprite> sparkle = decodedSparkle();
    ASSERT_TRUE(frame());
    // Paint outside the block the picture was decoded with: the texture must not keep the old box.
    Ref<Image> repainted = Image::load(tempDir() + "/sparkle.png");
    ASSERT_TRUE(repainted);
    for (size_t i = 0; i < 200 * 4 * 10; i += 4)
        repainted->data()[i] = 40, repainted->data()[i + 3] = 255;
    repainted->touch();
    EXPECT_EQ(repainted->visibleBox().w, 200);
    sparkle->texture()->update(repainted.get());
    EXPECT_TRUE(frame());
    sparkle->setPosition(420, 520);
    EXPECT_TRUE(frame());
    EXPECT_GT(kept->redrawnPixels(), 200 * 160) << "the whole quad, old and new places";
    EXPECT_EQ(check->framesDiffering(), 0) << check->firstDifference();
}

// The check itself: pixels changed behind the renderer's back (no revision noted) cannot be
// seen by the kept frame, and the comparison names the frame and the node drawn there.
using RedrawCheckTest = KeptFrameTest;

TEST_F(RedrawCheckTest, NamesTheFrameAndTheNodeOfAPixelThatDiffers)
{
    ASSERT_TRUE(frame());
    Ref<Image> blue = picture(100, 100, {0, 0, 255, 255});
    SDL_UpdateTexture(parts.red->texture()->handle(window().renderer()), nullptr, blue->data(), 400);
    EXPECT_FALSE(frame());
    EXPECT_EQ(check->framesDiffering(), 1);
    const std::string& what = check->firstDifference();
    EXPECT_NE(what.find("frame 2 differs"), std::string::npos) << what;
    EXPECT_NE(what.find("red (Sprite)"), std::string::npos) << what;
    EXPECT_NE(what.find("outside the redrawn area"), std::string::npos) << what;
}

} // namespace
