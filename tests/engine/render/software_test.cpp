/*
 * Draws one scene through GL and again through the software renderer, then compares the colours at
 * four points. Which renderer draws depends on the order of calls: the shared window is current
 * first, creating the second window makes its software renderer current, and releasing it brings
 * the shared one back. The scene is built anew for each drawing, so no sprite or target is carried
 * from one renderer to the other.
 */
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "support/RenderFixture.h"

using namespace engine;
using gptest::describe;

namespace {

class RenderSoftwareFallback : public gptest::RenderFixture {
protected:
    Ref<Image> drawScene()
    {
        Ref<Node> root = Node::create();
        Ref<Sprite> paper = Sprite::createFromImage(solidImage(60, 30, {255, 255, 255, 255}));
        paper->setPosition(30, 15);
        root->addChild(paper);
        // The glass is never added to the root; it reaches the picture only through `inner`, which
        // it fills exactly.
        Ref<Sprite> glass = Sprite::createFromImage(solidImage(10, 10, {0, 0, 255, 128}));
        glass->setPosition(5, 5);
        Ref<RenderTarget> inner = RenderTarget::create(10, 10);
        inner->begin();
        inner->draw(glass);
        inner->end();
        inner->setPosition(15, 15);
        root->addChild(inner);
        Ref<Sprite> tinted = Sprite::createFromImage(solidImage(8, 8, {255, 255, 255, 255}));
        tinted->setPosition(45, 15);
        tinted->setScale(2);
        tinted->setRotation(45);
        tinted->setColor({255, 0, 0});
        tinted->setOpacity(128);
        root->addChild(tinted);
        return renderToImage(root, 60, 30);
    }
};

} // namespace

TEST_F(RenderSoftwareFallback, DrawsLikeGl)
{
    // Without this the test could compare the software renderer with itself.
    ASSERT_FALSE(window().renderer().isSoftware());
    Ref<Image> gl = drawScene();

    Window::Options o;
    o.headless = true;
    o.softwareRenderer = true;
    o.width = 64;
    o.height = 64;
    Ref<Window> soft = Window::create(o);
    ASSERT_TRUE(soft);
    ASSERT_TRUE(Renderer::current()->isSoftware());
    Ref<Image> sw = drawScene();
    soft = nullptr; // hands drawing back to the shared window
    EXPECT_FALSE(Renderer::current()->isSoftware());
    EXPECT_EQ(Window::current(), &window());

    // In order: the glass shown through the target, the tinted square, and twice bare paper. The
    // turned square reaches about 11 pixels from (45, 15), so (55, 25) lies outside it.
    for (auto [x, y] : {std::pair{15, 15}, {45, 15}, {55, 25}, {2, 2}}) {
        Color4 a = pixelAt(*gl, x, y), b = pixelAt(*sw, x, y);
        // Opaque results: the software renderer may leave alpha at 253-254.
        EXPECT_TRUE(near({a.r, a.g, a.b, 0}, {b.r, b.g, b.b, 0}, 4))
            << x << "," << y << " gl " << describe(a) << " software " << describe(b);
    }
    // Blue at 128/255 over white leaves 255 - 128 = 127 in red and green.
    EXPECT_TRUE(near(pixelAt(*sw, 15, 15), {127, 127, 255, 255}, 4)) << describe(pixelAt(*sw, 15, 15));
    // Textures made on the software renderer are uploaded again for GL.
    EXPECT_TRUE(near(pixelAt(*drawScene(), 45, 15), pixelAt(*gl, 45, 15), 1));
}
