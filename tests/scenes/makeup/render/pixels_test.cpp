// In its own program: it opens a GL window, which the sanitizer build runs without the leak check.
#include "scenes/makeup/PolishScene.h"

#include "support/RenderFixture.h"

#include "app/TeskReaderManager.h"
#include "app/TeskScreenManager.h"

#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/services/Files.h"

using namespace engine;

namespace {

constexpr Color4 kPolish{0, 160, 255, 255};

// The next scene's hand, standing in for the dressing scene: the same hand layout at another
// scale and place, with the painted nails put on it as it is built.
class NextHand : public AddNailsView {
public:
    static Ref<NextHand> create() { return createView<NextHand>(); }
    const char* typeName() const override { return "NextHand"; }
    void onRun() override
    {
        Ref<Node> ui = TeskReaderManager::getNodeFromStudio("makeup.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
        setUINode(ui.get());
        addChild(ui.get());
        onAddZhiJia();
    }
};

// The polish scene drawn for real: a known colour painted on nail 3, confirmed, and read back
// from the window at the nail's place on the hand.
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
    static Color4 at(const Image& image, Vec2 p)
    {
        const int x = static_cast<int>(p.x), row = image.height() - 1 - static_cast<int>(p.y);
        const uint8_t* px =
            image.data() +
            (static_cast<size_t>(row) * static_cast<size_t>(image.width()) + static_cast<size_t>(x)) * 4;
        return {px[0], px[1], px[2], px[3]};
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
    Ref<Image> after = screen();
    EXPECT_TRUE(near(at(*after, centre), kPolish, 4)) << describe(at(*after, centre));
    EXPECT_TRUE(near(at(*after, corner), skin, 4))
        << "outside the nail the hand shows: " << describe(at(*after, corner)) << " vs " << describe(skin);
    // Around the place nothing changed: the picture is no bigger than the nail.
    for (Vec2 d : {Vec2{0, size.height}, Vec2{0, -size.height}, Vec2{size.width, 0}, Vec2{-size.width, 0}}) {
        const Vec2 p = centre + d;
        EXPECT_TRUE(near(at(*after, p), at(*before, p), 4)) << p.x << "," << p.y;
    }

    // A scene change: the polish scene goes, the picture stays in the store and shows on the next
    // hand at that hand's size.
    const float firstScale = TeskScreenManager::getScreenNodeScaleX(nail);
    TeskMainLayer::getInstance()->removeAllChildren();
    ASSERT_EQ(nails()[2]->parent(), nullptr);
    Ref<NextHand> next = NextHand::create();
    TeskMainLayer::getInstance()->addUINode(next.get());
    frames(1);
    Node* nextPlace = next->getUINode()->childByName("zhijia")->childByName("zhijia3");
    ASSERT_EQ(nextPlace->children().size(), 1u);
    ASSERT_NE(TeskScreenManager::getScreenNodeScaleX(nextPlace), firstScale);
    Ref<Image> later = screen();
    EXPECT_TRUE(near(at(*later, centreOf(nextPlace)), kPolish, 4))
        << describe(at(*later, centreOf(nextPlace)));
    const Size nextSize = nextPlace->contentSize();
    const Vec2 nextCorner = nextPlace->toWorld({nextSize.width * 0.06f, nextSize.height * 0.04f});
    EXPECT_FALSE(near(at(*later, nextCorner), kPolish, 40)) << "no paint outside the nail";
}

} // namespace
