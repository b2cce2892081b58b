// In its own program: it opens a GL window, which the sanitizer build runs without the leak check.
#include "scenes/makeup/PolishScene.h"

#include "support/RenderFixture.h"

#include "app/TeskScreenManager.h"
#include "scenes/dress/DressView.h"

#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/services/Files.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr Color4 kPolish{0, 160, 255, 255};

// The polish scene drawn for real: a known colour painted on nail 3, confirmed, and read back
// from the window at the nail's place on the hand, then on the dressing scene's hand.
class PaintedPixels : public makeuptest::PolishScene {
protected:
    void SetUp() override
    {
        gptest::RenderFixture::window(); // the renderer the capture and the targets draw with
        PolishScene::SetUp();
    }

    static Ref<Image> screen()
    {
        Size s = Director::get().windowSize();
        Ref<RenderTarget> target =
            RenderTarget::create(static_cast<int>(s.width), static_cast<int>(s.height));
        target->beginWithClear({0, 0, 0, 255});
        target->draw(Director::get().runningScene());
        target->end();
        return target->readPixels();
    }
    // A pixel counted from the bottom row, as the window's coordinates are.
    static Color4 texel(const Image& image, int x, int y)
    {
        const uint8_t* px =
            image.data() + (static_cast<size_t>(image.height() - 1 - y) * static_cast<size_t>(image.width()) +
                            static_cast<size_t>(x)) *
                               4;
        return {px[0], px[1], px[2], px[3]};
    }
    static Color4 at(const Image& image, Vec2 p)
    {
        return texel(image, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static bool near(Color4 a, Color4 b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // The source the brush copies, with the real picture's shape (its alpha) in one known colour.
    void seedSource(const std::string& name)
    {
        Ref<Image> real = Image::load(Files::get().assetRoot() + "/" + name);
        ASSERT_TRUE(real && real->width() > 0) << name;
        for (size_t i = 0; i < real->byteLength(); i += 4) {
            real->data()[i] = kPolish.r;
            real->data()[i + 1] = kPolish.g;
            real->data()[i + 2] = kPolish.b;
        }
        paint()->drawImageIcons.push_back({name, real});
    }
    static std::string describe(Color4 c)
    {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
               std::to_string(c.a);
    }

    struct BlendCheck {
        size_t pixels = 0;  // window pixels of the place looked at
        size_t partial = 0; // of them, where the nail picture is partly transparent
        std::vector<std::string> faults;
    };
    // Every window pixel of the place must be the nail picture blended over the hand by the
    // picture's own alpha: what the window shows there lies between the blends of the picture's
    // pixels the sample can reach (one of them for a nearest read, a mix of four for a linear
    // one). A picture whose alpha is lost shows a box, and one blended with its colour multiplied
    // by alpha twice, or not at all, shows a dark or light fringe; both fall outside.
    static BlendCheck checkBlend(Node* place, RenderTarget* nail, const Image& under, const Image& shown)
    {
        BlendCheck check;
        Ref<Image> picture = nail->readPixels();
        if (!picture) {
            check.faults.push_back("no picture");
            return check;
        }
        const float W = static_cast<float>(picture->width()), H = static_cast<float>(picture->height());
        const Vec2 a = nail->anchorPoint();
        const Size s = nail->contentSize();
        // Picture pixels drawn: all of them, or the nail's box around the anchor.
        const float bx0 = nail->drawsAnchorBoxOnly() ? a.x * W - s.width * 0.5f : 0;
        const float bx1 = nail->drawsAnchorBoxOnly() ? a.x * W + s.width * 0.5f : W;
        const float by0 = nail->drawsAnchorBoxOnly() ? a.y * H - s.height * 0.5f : 0;
        const float by1 = nail->drawsAnchorBoxOnly() ? a.y * H + s.height * 0.5f : H;
        const Rect box = place->parent()->worldTransform().applyToRect(place->boundingBox());
        for (int y = static_cast<int>(box.minY()) + 1; y < static_cast<int>(box.maxY()) - 1; ++y) {
            for (int x = static_cast<int>(box.minX()) + 1; x < static_cast<int>(box.maxX()) - 1; ++x) {
                const Vec2 local = nail->toLocal({x + 0.5f, y + 0.5f});
                const float u = local.x - a.x * s.width + a.x * W - 0.5f;
                const float v = local.y - a.y * s.height + a.y * H - 0.5f;
                const Color4 bg = texel(under, x, y), got = texel(shown, x, y);
                int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
                bool isPartial = false;
                auto widen = [&](Color4 c) {
                    const int ch[3] = {c.r, c.g, c.b};
                    for (int i = 0; i < 3; ++i) {
                        lo[i] = std::min(lo[i], ch[i]);
                        hi[i] = std::max(hi[i], ch[i]);
                    }
                };
                for (int ty = static_cast<int>(std::floor(v)) - 1; ty <= static_cast<int>(std::floor(v)) + 2;
                     ++ty) {
                    for (int tx = static_cast<int>(std::floor(u)) - 1;
                         tx <= static_cast<int>(std::floor(u)) + 2; ++tx) {
                        const bool drawn = tx >= 0 && ty >= 0 && tx < picture->width() &&
                                           ty < picture->height() && tx + 1 > bx0 && tx < bx1 &&
                                           ty + 1 > by0 && ty < by1;
                        if (!drawn || tx < bx0 + 1 || tx + 1 > bx1 - 1 || ty < by0 + 1 || ty + 1 > by1 - 1)
                            widen(bg); // outside, or on the rim of, what is drawn
                        if (!drawn) continue;
                        const Color4 p = texel(*picture, tx, ty);
                        const float alpha = static_cast<float>(p.a) / 255.0f;
                        isPartial |= p.a > 20 && p.a < 235;
                        auto mix = [&](uint8_t c, uint8_t b) {
                            return static_cast<uint8_t>(std::lround(c * alpha + b * (1 - alpha)));
                        };
                        widen({mix(p.r, bg.r), mix(p.g, bg.g), mix(p.b, bg.b), 255});
                    }
                }
                ++check.pixels;
                check.partial += isPartial;
                const int g[3] = {got.r, got.g, got.b};
                constexpr int kTolerance = 4;
                for (int i = 0; i < 3; ++i) {
                    if (g[i] >= lo[i] - kTolerance && g[i] <= hi[i] + kTolerance) continue;
                    if (check.faults.size() < 5)
                        check.faults.push_back(std::to_string(x) + "," + std::to_string(y) + ": " +
                                               describe(got) + " outside " + std::to_string(lo[0]) + "-" +
                                               std::to_string(hi[0]) + "/" + std::to_string(lo[1]) + "-" +
                                               std::to_string(hi[1]) + "/" + std::to_string(lo[2]) + "-" +
                                               std::to_string(hi[2]));
                    else
                        check.faults.push_back("");
                    break;
                }
            }
        }
        return check;
    }
    // The window with and without the painted nail, in the same frame.
    static void screensAround(RenderTarget* nail, Ref<Image>& under, Ref<Image>& shown)
    {
        nail->setVisible(false);
        under = screen();
        nail->setVisible(true);
        shown = screen();
    }
    static void expectBlended(const BlendCheck& check)
    {
        EXPECT_GT(check.pixels, 500u);
        EXPECT_GT(check.partial, 20u) << "the nail's soft rim is looked at";
        EXPECT_TRUE(check.faults.empty()) << check.faults.size() << " pixels, first: " << check.faults[0];
    }
};

TEST_F(PaintedPixels, AConfirmedNailShowsItsPolishOnTheHandWithNoBoxAroundIt)
{
    openScene();
    MakeUpDrawView* draw = openNail(3);
    ASSERT_NE(draw, nullptr);
    Node* nail = place(3);
    const Vec2 centre = centreOf(nail);
    const Size size = nail->contentSize();
    // Just inside a corner of the place: outside the nail's rounded shape, so the hand shows.
    const Vec2 corner = nail->toWorld({size.width * 0.06f, size.height * 0.04f});
    step(0.6f);
    draw->setVisible(false);
    Ref<Image> before = screen();
    draw->setVisible(true);
    const Color4 bareCentre = at(*before, centre), skin = at(*before, corner);
    ASSERT_FALSE(near(bareCentre, kPolish, 40)) << describe(bareCentre);

    seedSource("4-1/B3_0016_1.png");
    Node* canvas = inGroup(draw, "zhijia", "zhitou");
    const float s = TeskScreenManager::getScreenSmallScale(768, 1024) * 1.28f;
    const Size brush = ui(draw, "shuazi")->contentSize();
    const Vec2 toFinger{0.5f * brush.width * s, -0.5f * brush.height * s};
    touchDown(centreOf(ui(draw, "shuazi")));
    frames(1);
    for (float y : {90.0f, 150.0f, 210.0f}) {
        for (float x = 20; x <= 200; x += 20) {
            touchMove(canvas->toWorld({x, y}) + toFinger);
            frames(1);
        }
    }
    touchUp(canvas->toWorld({200, 210}) + toFinger);
    step(0.6f);

    // On the drawing screen the nail shows the colour.
    Ref<Image> painting = screen();
    EXPECT_TRUE(near(at(*painting, canvas->toWorld({110, 150})), kPolish, 3))
        << describe(at(*painting, canvas->toWorld({110, 150})));

    tap(centreOf(ui(draw, "sure")));
    step(0.45f);
    ASSERT_EQ(drawView(), nullptr);
    auto* painted = dynamic_cast<RenderTarget*>(nails()[2].get());
    ASSERT_NE(painted, nullptr);
    Ref<Image> under, after;
    screensAround(painted, under, after);
    EXPECT_TRUE(near(at(*after, centre), kPolish, 4)) << describe(at(*after, centre));
    EXPECT_TRUE(near(at(*after, corner), skin, 4))
        << "outside the nail the hand shows: " << describe(at(*after, corner)) << " vs " << describe(skin);
    // Around the place nothing changed: the picture is no bigger than the nail.
    for (Vec2 d : {Vec2{0, size.height}, Vec2{0, -size.height}, Vec2{size.width, 0}, Vec2{-size.width, 0}}) {
        const Vec2 p = centre + d;
        EXPECT_TRUE(near(at(*after, p), at(*before, p), 4)) << p.x << "," << p.y;
    }
    {
        SCOPED_TRACE("polish scene");
        expectBlended(checkBlend(nail, painted, *under, *after));
    }

    // The dressing scene: the polish scene goes, the picture stays in the store and shows on the
    // dressing hand's nail 3, at that place's size.
    TeskScreenManager::getInstance()->changeScene(SCENE_DRESS);
    step(1.5f);
    DressView* dress = nullptr;
    for (const auto& child : TeskMainLayer::getInstance()->children())
        if (auto* d = dynamic_cast<DressView*>(child.get())) dress = d;
    ASSERT_NE(dress, nullptr);
    Node* nextPlace = dress->getUINode()->childByName("zhijia")->childByName("zhijia3");
    ASSERT_EQ(nextPlace->children().size(), 1u);
    ASSERT_EQ(nextPlace->children()[0].get(), painted);
    screensAround(painted, under, after);
    EXPECT_TRUE(near(at(*after, centreOf(nextPlace)), kPolish, 4))
        << describe(at(*after, centreOf(nextPlace)));
    const Size nextSize = nextPlace->contentSize();
    const Vec2 nextCorner = nextPlace->toWorld({nextSize.width * 0.06f, nextSize.height * 0.04f});
    EXPECT_TRUE(near(at(*after, nextCorner), at(*under, nextCorner), 4)) << "no paint outside the nail";
    {
        SCOPED_TRACE("dressing scene");
        expectBlended(checkBlend(nextPlace, painted, *under, *after));
    }
}

} // namespace
