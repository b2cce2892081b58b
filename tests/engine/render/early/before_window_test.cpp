// Runs in a program of its own: nothing here may find a window already open.
#include "engine/render/Label.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;

namespace {

Ref<Image> solid(int w, int h, Color4 c)
{
    Ref<Image> image = Image::create(w, h);
    // Four bytes make one pixel, in the order red, green, blue, alpha.
    for (size_t i = 0; i < image->byteLength(); i += 4) {
        image->data()[i] = c.r, image->data()[i + 1] = c.g, image->data()[i + 2] = c.b,
        image->data()[i + 3] = c.a;
    }
    return image;
}

Color4 centre(RenderTarget& t)
{
    Ref<Image> image = t.readPixels();
    if (!image) return {};
    // For a 16 by 16 target this is row 8, column 8: pixel 8 * 16 + 8 = 136, which starts at byte
    // 544.
    const uint8_t* p = image->data() + ((image->height() / 2) * image->width() + image->width() / 2) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Ref<Window> openWindow()
{
    Window::Options o;
    // Without a visible window the test can also run on a machine with no display.
    o.headless = true;
    o.width = 64;
    o.height = 64;
    return Window::create(o);
}

} // namespace

TEST(RenderBeforeTheWindow, PicturesMadeEarlyAreUploadedOnFirstUse)
{
    // Everything up to the first window depends on this; a renderer left by another test would
    // make the early part meaningless.
    ASSERT_EQ(Renderer::current(), nullptr);
    Ref<Sprite> sprite = Sprite::createFromImage(solid(8, 8, {0, 200, 0, 255}));
    ASSERT_TRUE(sprite);
    sprite->setPosition(8, 8);
    Ref<Label> label = Label::create("early", 20);
    ASSERT_TRUE(label);
    EXPECT_GT(label->renderedHeight(), 0);
    Ref<RenderTarget> target = RenderTarget::create(16, 16);
    ASSERT_TRUE(target);

    // Without a renderer a save fails, reported on the next frame, not at once.
    std::optional<bool> saved;
    target->saveToFile("/tmp/never.png", [&](bool ok, std::string) { saved = ok; });
    // The optional is still empty, which shows that the callback has not run inside the call.
    EXPECT_FALSE(saved);
    Director::get().advance(1);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(*saved);
    target->begin(); // logs and does nothing
    target->draw(sprite);
    target->end();
    EXPECT_FALSE(target->readPixels());

    Ref<Window> window = openWindow();
    ASSERT_TRUE(window);
    // The target and sprite are the ones made before any renderer existed, so both must get their
    // graphics resources now.
    target->beginWithClear({0, 0, 0, 0});
    target->draw(sprite);
    target->end();
    EXPECT_EQ(centre(*target), (Color4{0, 200, 0, 255}));

    // A new window (a new renderer) uploads the same pictures again.
    window = nullptr;
    // Dropping the last reference closes the window and takes its renderer along, so nothing
    // uploaded there can serve the next one.
    EXPECT_EQ(Renderer::current(), nullptr);
    window = openWindow();
    ASSERT_TRUE(window);
    target->beginWithClear({0, 0, 0, 0});
    target->draw(sprite);
    target->end();
    EXPECT_EQ(centre(*target), (Color4{0, 200, 0, 255}));
    window = nullptr;
    Director::get().reset();
}
