/*
 * Drives an image button inside a menu by feeding touches to the director's input and advancing
 * the director. The fixture builds a running scene with one button whose callback counts clicks.
 * The tests then follow touches from press to release, checking the count, the picture shown and
 * whether a listener underneath got the touch.
 */
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "support/RenderFixture.h"

using namespace engine;

namespace {

class UiButtons : public gptest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        scene_ = Scene::create();
        Director::get().runScene(scene_);
        normal_ = Texture::create(solidImage(40, 20, {255, 0, 0, 255}));
        pressed_ = Texture::create(solidImage(40, 20, {0, 255, 0, 255}));
        disabled_ = Texture::create(solidImage(40, 20, {9, 9, 9, 255}));
        button_ = ImageButton::create(normal_, pressed_, disabled_, [this](ImageButton*) { ++clicks_; });
        // The position is the centre of the 40 by 20 picture, hence 20 to each side and 10 up and
        // down.
        button_->setPosition(100, 100); // covers 80..120 x 90..110
        menu_ = Menu::create({button_});
        scene_->addChild(menu_);
    }
    // Plays one whole touch with id 0, advancing after each event so that down, move and up are
    // handled in separate steps. The move is sent even when both points are equal.
    void tap(Vec2 down, Vec2 up)
    {
        auto& input = Director::get().input();
        input.touchDown(0, down);
        Director::get().advance(1);
        input.touchMove(0, up);
        Director::get().advance(1);
        input.touchUp(0, up);
        Director::get().advance(1);
    }
    Ref<Scene> scene_;
    Ref<Texture> normal_, pressed_, disabled_;
    Ref<ImageButton> button_;
    Ref<Menu> menu_;
    int clicks_ = 0;
};

} // namespace

TEST_F(UiButtons, FireOnReleaseOverTheButton)
{
    struct Row {
        const char* name;
        Vec2 down, up;
        int clicks;
    };
    // The corner (120, 110) counts as inside. In "missed" the touch starts outside, so ending on
    // the button does not click.
    for (Row r : {Row{"tap", {100, 100}, {101, 101}, 1}, Row{"slide off", {100, 100}, {200, 100}, 0},
                  Row{"edge", {120, 110}, {120, 110}, 1}, Row{"missed", {130, 100}, {100, 100}, 0}}) {
        clicks_ = 0;
        tap(r.down, r.up);
        EXPECT_EQ(clicks_, r.clicks) << r.name;
    }
}

TEST_F(UiButtons, ShowThePressedPictureWhileHeld)
{
    EXPECT_EQ(button_->currentTexture(), normal_.get());
    Director::get().input().touchDown(0, {100, 100});
    Director::get().advance(1);
    EXPECT_EQ(button_->currentTexture(), pressed_.get());
    Director::get().input().touchMove(0, {300, 300});
    Director::get().advance(1);
    EXPECT_EQ(button_->currentTexture(), normal_.get());
    Director::get().input().touchUp(0, {300, 300});
    Director::get().advance(1);
    button_->setEnabled(false);
    EXPECT_EQ(button_->currentTexture(), disabled_.get());
}

TEST_F(UiButtons, DisabledHiddenOrRemovedButtonsTakeNoTouch)
{
    bool below = false;
    Ref<TouchListener> other = TouchListener::create();
    // The assignment both records the touch and returns true to claim it.
    other->onBegan = [&](const Touch&) { return below = true; };
    Ref<Node> under = Node::create();
    scene_->addChild(under, -1);
    Director::get().input().addTouchListener(other, under.get());

    tap({100, 100}, {100, 100});
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(below) << "the menu must swallow the touch it claims";

    button_->setEnabled(false);
    tap({100, 100}, {100, 100});
    EXPECT_EQ(clicks_, 1);
    EXPECT_TRUE(below);

    button_->setEnabled(true);
    menu_->setVisible(false);
    tap({100, 100}, {100, 100});
    EXPECT_EQ(clicks_, 1);

    menu_->setVisible(true);
    // The fixture's Ref keeps the menu alive while it has no parent.
    menu_->removeFromParent();
    tap({100, 100}, {100, 100});
    EXPECT_EQ(clicks_, 1);
    scene_->addChild(menu_); // back in the scene, it listens again
    tap({100, 100}, {100, 100});
    EXPECT_EQ(clicks_, 2);
}

TEST_F(UiButtons, CallbackMayRemoveTheMenu)
{
    // The menu leaves the scene from inside its own touch handling; the fixture's Refs keep menu
    // and button alive meanwhile.
    button_->setCallback([this](ImageButton*) {
        ++clicks_;
        menu_->removeFromParent();
    });
    tap({100, 100}, {100, 100});
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(menu_->parent(), nullptr);
    EXPECT_FALSE(ImageButton::create(tempDir() + "/none.png"));
}
