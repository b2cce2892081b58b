/*
 * Checks the effect layer, the main layer, the button bar and the banner strip inside a whole game
 * root. A test builds the root, drives the layer singletons or the host callbacks directly, moves
 * time on with step (seconds) or frames, and then reads node positions, visibility and the logs of
 * the recording host and audio. Time passes only through those calls, so the waits of 30 and 60
 * seconds are exact sums of steps. Whatever the root reads from the host while it is built has to
 * be set before buildRoot.
 */
#include "app/TeskBaseView.h"
#include "app/TeskButtonLayer.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/RecordingAudio.h"
#include "engine/ui/ImageButton.h"
#include "host/HostCallbacks.h"
#include "host/RecordingHost.h"
#include "support/ShellFixture.h"

#include <algorithm>

using namespace engine;

namespace {

class EffectLayerTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        buildRoot();
    }
    size_t stars() const
    {
        // Only direct children are counted; a child that is not a Sprite fails the cast and is
        // skipped.
        auto& kids = TeskEffectLayer::getInstance()->children();
        return static_cast<size_t>(std::count_if(kids.begin(), kids.end(), [](auto& c) {
            auto* s = dynamic_cast<Sprite*>(c.get());
            return s && s->file() == "xingxing.png";
        }));
    }
};

TEST_F(EffectLayerTest, FiftyStarsASecondEachLivingOnePointOneSeconds)
{
    TeskEffectLayer::getInstance()->setIsScreenStar(true);
    frames(6); // the first batch at 0.1 s
    EXPECT_EQ(stars(), 5u);
    step(0.9f); // 1.0 s: ten batches made, none gone yet
    EXPECT_EQ(stars(), 50u);
    // A batch of 5 comes every 0.1 s and lives 1.1 s, so eleven overlap: 11 x 5 = 55.
    step(2.0f);
    EXPECT_EQ(stars(), 55u) << "steady state: eleven batches alive";
    TeskEffectLayer::getInstance()->setIsScreenStar(false);
    // Longer than one star's 1.1 s life, so even the batch made just before the switch has gone.
    step(1.2f);
    EXPECT_EQ(stars(), 0u);
}

// A plain view that claims every touch.
class Catcher : public TeskBaseView {
public:
    int began = 0;
    // Counts the call and claims the touch in one expression, since the raised count is above
    // zero.
    bool onTouchBegan(const Touch&) override { return ++began > 0; }
};

TEST_F(EffectLayerTest, SwallowsTouchesWhileSomethingIsDragged)
{
    Ref<Catcher> view = TeskBaseView::createView<Catcher>();
    TeskMainLayer::getInstance()->addUINode(view);
    Ref<Node> dragged = Node::create();
    // The tag is what marks the node as being dragged. While a child carries it the layer keeps
    // touches from the view below; taking the node out lets the same tap through.
    TeskEffectLayer::getInstance()->addChild(dragged, 0, TeskEffectLayer::kDraggedTag);
    tap({540, 960}); // clear of the bar's buttons, which fold in from the corner
    EXPECT_EQ(view->began, 0);
    dragged->removeFromParent();
    tap({540, 960}); // clear of the bar's buttons, which fold in from the corner
    EXPECT_EQ(view->began, 1);
}

TEST_F(EffectLayerTest, InstructHandPointsFromTheCornerAndSprings)
{
    Ref<Node> target = Node::create();
    target->setContentSize({100, 100});
    target->setAnchorPoint({0.5f, 0.5f});
    target->setPosition(300, 400);
    TeskMainLayer::getInstance()->addChild(target);
    auto* effects = TeskEffectLayer::getInstance();
    // The target is 100 x 100 and centred on (300, 400), so its right top corner is (300 + 50, 400
    // + 50) = (350, 450), where the hand starts. One frame later it has sprung 30 out on both
    // axes, to (380, 480).
    effects->addInstructHead(target, HEAD_RIGHT_TOP, MOVE_RIGHT_UP, false);
    Ref<Node> hand = effects->getInstructHead();
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->position(), Vec2(350, 450));
    EXPECT_FLOAT_EQ(hand->rotation(), 40);
    frames(1);
    EXPECT_NEAR(hand->position().x, 380, 0.6);
    EXPECT_NEAR(hand->position().y, 480, 0.6);
    frames(60);
    EXPECT_NEAR(hand->position().x, 380, 0.6) << "back home and sprung out again after a second";
    // The Ref held above keeps the old hand alive after the layer drops it, so its parent can
    // still be read.
    effects->addInstructHead(target, HEAD_CENTER, MOVE_UP, false);
    EXPECT_EQ(hand->parent(), nullptr) << "the new hand replaces the old";
}

TEST_F(EffectLayerTest, ClickHandTwiceLeavesOne)
{
    Ref<Node> target = Node::create();
    TeskMainLayer::getInstance()->addChild(target);
    auto* effects = TeskEffectLayer::getInstance();
    effects->addClickHead(target, HEAD_LEFT);
    effects->addClickHead(target, HEAD_CENTER);
    EXPECT_EQ(effects->children().size(), 1u);
    effects->removeClickHead();
    // The second removal finds no hand and has to pass without effect.
    effects->removeClickHead();
    EXPECT_TRUE(effects->children().empty());
}

class ButtonLayerTest : public ShellFixture {
protected:
    TeskButtonLayer* bar() { return TeskButtonLayer::getInstance(); }
    // Reads the button's own flag, not the bar's: on the logo scene "next" counts as shown
    // although the whole bar is hidden.
    bool shown(const char* name) { return bar()->button(name)->isVisible(); }
};

TEST_F(ButtonLayerTest, WhatShowsInEachScene)
{
    buildRoot();
    struct Row {
        CURRENTSCENE scene;
        bool layer, next, map;
    };
    const Row rows[] = {{SCENE_LOGO, false, true, true},  {SCENE_HOME, false, true, true},
                        {SCENE_COMIC, false, true, true}, {SCENE_MAP, true, false, false},
                        {SCENE_MASK, true, true, true},   {SCENE_SHOW1, true, false, true}};
    for (auto& r : rows) {
        TeskScreenManager::getInstance()->changeScene(r.scene);
        step(1.5f);
        EXPECT_EQ(bar()->isVisible(), r.layer) << r.scene;
        EXPECT_EQ(shown("next"), r.next) << r.scene;
        EXPECT_EQ(shown("map"), r.map) << r.scene;
        EXPECT_TRUE(shown("set_on")) << "folded: the gear shows";
        EXPECT_FALSE(shown("home"));
    }
}

TEST_F(ButtonLayerTest, GearSitsBelowTheNotch)
{
    for (float notch : {0.0f, 88.0f}) {
        // Each notch gets a freshly built bar. The TearDown first balances the SetUp that has
        // already run, and the last round is left for the framework to tear down.
        ShellFixture::TearDown();
        ShellFixture::SetUp();
        setWindow(1080, 1920, notch);
        buildRoot();
        const float s = TeskScreenManager::getScreenSmallScale(768, 1024);
        ImageButton* gear = bar()->button("set_on");
        float gw = gear->contentSize().width;
        Vec2 centre = gear->parent()->toWorld(gear->position());
        EXPECT_NEAR(centre.x, (gw * 0.5f + 10) * s, 0.01);
        // The margin of 10 and half the gear's width are scaled, but the notch is taken off in
        // plain window pixels: 88 lowers the gear by exactly 88 and leaves x alone.
        EXPECT_NEAR(centre.y, 1920 - notch - (gw * 0.5f + 10) * s, 0.01) << "notch " << notch;
    }
}

TEST_F(ButtonLayerTest, UnfoldAndFoldMoveTheButtons)
{
    buildRoot();
    TeskScreenManager::getInstance()->changeScene(SCENE_MASK);
    step(1.5f);
    const float s = TeskScreenManager::getScreenSmallScale(768, 1024);
    ImageButton* gear = bar()->button("set_on");
    // One slot is the gear's height plus a gap of 10, scaled; y is negative because the column
    // runs downwards. Unfolding moves the map from slot 1 to slot 4, with save in slot 2, and
    // folding brings it back.
    float d = (gear->contentSize().height + 10) * s;
    EXPECT_NEAR(bar()->button("map")->position().y, -d, 0.01) << "folded: map in slot 1";
    bar()->onSetOn();
    step(0.5f);
    EXPECT_TRUE(shown("home"));
    EXPECT_NEAR(bar()->button("home")->position().x, (gear->contentSize().width + 10) * s, 0.01);
    EXPECT_NEAR(bar()->button("save")->position().y, -2 * d, 0.01);
    EXPECT_NEAR(bar()->button("map")->position().y, -4 * d, 0.01);
    EXPECT_TRUE(shown("set_off"));
    EXPECT_FALSE(shown("set_on"));
    bar()->onSetOff();
    step(0.5f);
    EXPECT_FALSE(shown("home"));
    EXPECT_NEAR(bar()->button("map")->position().y, -d, 0.01);
}

TEST_F(ButtonLayerTest, MusicSwitchClicksOnlyWhenTurningOff)
{
    buildRoot();
    // Drops what building the root logged, so the click count starts at zero.
    audio->clear();
    bar()->onMusicOff();
    EXPECT_FALSE(TeskSoundManager::getInstance()->SoundOn);
    EXPECT_TRUE(shown("music_off"));
    EXPECT_FALSE(shown("music_on"));
    // Recounts the whole log at each call, so the second check of 1 means that switching on added
    // no click.
    auto clicks = [&] {
        return std::count_if(audio->entries().begin(), audio->entries().end(),
                             [](auto& e) { return e.find("click_btn.mp3") != std::string::npos; });
    };
    EXPECT_EQ(clicks(), 1);
    // The click just started must survive the switch: only loops and music stop.
    for (const std::string& e : audio->entries())
        EXPECT_TRUE(e.rfind("stopAllEffects", 0) != 0 && e.rfind("stopEffect", 0) != 0) << e;
    bar()->onMusicOn();
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(shown("music_on"));
}

TEST_F(ButtonLayerTest, MusicSwitchedOnAfterHomeWasEnteredSilentPlaysTheHomeTrack)
{
    buildRoot();
    bar()->onMusicOff();
    TeskScreenManager::getInstance()->changeScene(SCENE_HOME);
    step(1.2f);
    EXPECT_FALSE(audio->isMusicPlaying());
    // Home was entered with the sound off, so no track is waiting to resume: switching on has to
    // start the current scene's own music.
    bar()->onMusicOn();
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->entries().back(), "playMusic sound/bg.mp3 loop");
}

TEST_F(ButtonLayerTest, OneFullScreenAdvertPerThirtySeconds)
{
    buildRoot();
    // The test shows no advert itself: the true answer is what the wait is measured from. At 10 s
    // the answer is no, at 10 + 20 = 30 s it is yes again.
    EXPECT_TRUE(bar()->getCanBeShowFull());
    step(10);
    EXPECT_FALSE(bar()->getCanBeShowFull());
    step(20);
    EXPECT_TRUE(bar()->getCanBeShowFull());
}

class BannerTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Set before the root is built, because the strip takes its height then: 50 + 15 = 65.
        host->setAnswer("getBannerHeight", "50");
        buildRoot();
    }
    Node* strip() { return Director::get().runningScene()->childByName("banner_bg"); }
    void go(CURRENTSCENE scene)
    {
        TeskScreenManager::getInstance()->changeScene(scene);
        step(1.2f);
    }
};

TEST_F(BannerTest, HeightTextIsReadSafely)
{
    struct Row {
        const char* text;
        int height;
    };
    // The leading number is read, text without one counts as 0, and 15 is added: "  42px" gives 42
    // + 15 = 57 and "-5" gives 10. Numbers too large for 32 bits stop at the limits, and adding 15
    // at the upper limit must not wrap round to a negative height.
    const Row rows[] = {{"50", 65},
                        {"  42px", 57},
                        {"-5", 10},
                        {"abc", 15},
                        {"", 15},
                        {"+7", 22},
                        {"99999999999", 2147483647},
                        {"-99999999999", -2147483648 + 15}};
    for (auto& r : rows)
        EXPECT_EQ(TeskSDKManager::parseBannerHeight(r.text), r.height) << r.text;
    host->setMissing("getBannerHeight");
    EXPECT_EQ(TeskSDKManager::getBannerHeight(), 15);
}

TEST_F(BannerTest, PlaceholdersLiftTheScreenOnlyInStations)
{
    // The strip is stretched by its scale, so its height on screen is the product of the two.
    EXPECT_NEAR(strip()->scaleY() * strip()->contentSize().height, 65, 0.01);
    EXPECT_FALSE(strip()->isVisible());
    // The advert placeholder covers exactly the strip: the window's width, B high, on the bottom.
    Node* ads = Director::get().runningScene()->childByName("__ads");
    ASSERT_NE(ads, nullptr);
    Rect box = ads->boundingBox();
    EXPECT_NEAR(box.minX(), 0, 0.01);
    EXPECT_NEAR(box.maxX(), Director::get().windowSize().width, 0.01);
    EXPECT_NEAR(box.minY(), 0, 0.01);
    EXPECT_NEAR(box.maxY(), 65, 0.01);
    go(SCENE_MAP);
    // The load is reported while the map is up, where the strip stays hidden. The next change, to
    // a station, uses the recorded load: it shows the strip and lifts the main layer by the
    // strip's 65.
    TeskSDKManager::onBannerSuccess();
    EXPECT_FALSE(strip()->isVisible()) << "a load on the map only records it";
    go(SCENE_MASK);
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_FLOAT_EQ(TeskMainLayer::getInstance()->position().y, 65);
}

TEST_F(BannerTest, ClosedBannerStaysAwaySixtySecondsAndUntilTheNextChange)
{
    go(SCENE_MASK);
    TeskSDKManager::onBannerSuccess();
    TeskSDKManager::onBannerClose();
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_FLOAT_EQ(TeskMainLayer::getInstance()->position().y, 0);
    step(10);
    // Forgets the requests made so far, so the counts below cover only the changes after the
    // close.
    host->clear();
    go(SCENE_DRESS);
    EXPECT_EQ(host->count("showBanner"), 0u);
    // The change before came about 10 s after the close, inside the 60 s, and asked for nothing.
    // Now about 71 s have passed, but it still takes the next scene change to ask for a banner.
    step(60);
    go(SCENE_MAKEUP);
    EXPECT_EQ(host->count("showBanner"), 1u);
}

TEST_F(BannerTest, EveryCloseFromTheHostRestartsTheOneBannerTimer)
{
    go(SCENE_MASK);
    Scene* root = Director::get().runningScene();
    // The root runs actions of its own, so the timer is measured as the difference from this
    // count.
    const size_t actionsBefore = root->runningActionCount();
    // A host that reports the close over and over, frame after frame.
    for (int frame = 0; frame < 120; ++frame) {
        // Two closes a frame for 120 frames make 240 in two seconds. Each has to replace the
        // running timer; if they piled up, the count would grow and the oldest would end the wait
        // too early.
        ADBannerManager::onBannerClose();
        ADBannerManager::onBannerClose();
        step(1 / 60.0f);
    }
    EXPECT_EQ(root->runningActionCount(), actionsBefore + 1) << "one banner timer, however many closes";
    // The closed banner stays away 60 s from the latest close.
    step(30);
    ADBannerManager::onBannerClose();
    // By now 30 + 59 = 89 s have passed since the burst, so a timer left over from it would
    // already have fired. The flag turns true only at 60.1 s after the latest close, and the
    // finished timer leaves the root's actions.
    step(59);
    EXPECT_FALSE(TeskData::getInstance()->getBannerCloseTime());
    step(1.1f);
    EXPECT_TRUE(TeskData::getInstance()->getBannerCloseTime());
    EXPECT_EQ(root->runningActionCount(), actionsBefore);
}

TEST_F(BannerTest, HandCareAsksForAFullScreenAdvertOncePerThirtySeconds)
{
    go(SCENE_MASK);
    go(SCENE_MAP);
    // This second entry comes about 2.4 s after the first, so it adds no request. After 30 more
    // seconds another change to the same scene asks again.
    go(SCENE_MASK);
    EXPECT_EQ(host->count("showInterstitial"), 1u);
    step(30);
    go(SCENE_MASK);
    EXPECT_EQ(host->count("showInterstitial"), 2u);
}

} // namespace

TEST_F(EffectLayerTest, TheMainLayerForgetsItsViewOnceALayerChangeHasRemovedIt)
{
    TeskMainLayer* main = TeskMainLayer::getInstance();
    // The test's own Ref keeps the node alive, so the null below comes from the layer forgetting
    // its view, not from the node being destroyed. removeAllChildren takes the view out without
    // going through a call made for views.
    Ref<Node> view = Node::create();
    main->addUINode(view.get());
    EXPECT_EQ(main->getUINode(), view.get());
    main->removeAllChildren();
    EXPECT_EQ(main->getUINode(), nullptr) << "a removed view is never handed out";
}
