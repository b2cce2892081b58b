/*
 * Builds the button bar once and animates it between a folded and an unfolded state. onRun()
 * creates the buttons, places them and folds the bar; from then on onSetOn() and onSetOff() send
 * the buttons to slots measured from the gear, and changeScene() picks what the current scene
 * shows and folds again. The home, next, save, common and map handlers fold the bar, play the
 * click and hand the request to another part of the shell. Each fold or unfold first stops the
 * actions still running on the buttons it moves.
 */
#include "app/TeskButtonLayer.h"

#include "app/ShellPlugins.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Singleton.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {

constexpr float kMoveTime = 0.3f;

float barScale() { return TeskScreenManager::getScreenSmallScale(768, 1024); }

void click() { TeskSoundManager::getInstance()->onPlayEffect("click_btn.mp3"); }

} // namespace

TeskButtonLayer* TeskButtonLayer::getInstance()
{
    if (TeskButtonLayer* bar = Singleton<TeskButtonLayer>::peek()) return bar;
    // In the slot before its set-up, which asks for the bar again.
    TeskButtonLayer* bar = Singleton<TeskButtonLayer>::fill(make<TeskButtonLayer>());
    if (!bar) return nullptr;
    bar->margin_ = 10.0f;
    bar->canShowFull_ = true;
    bar->onRun();
    return bar;
}

void TeskButtonLayer::destroyInstance() { Singleton<TeskButtonLayer>::drop(); }

void TeskButtonLayer::onRun()
{
    const float s = barScale();
    auto button = [s, this](const char* picture, void (TeskButtonLayer::*action)(), const char* name) {
        ImageButton::Callback pressed = [this, action](ImageButton*) { (this->*action)(); };
        Ref<ImageButton> b = ImageButton::create(picture, picture, picture, pressed);
        if (!b) {
            // A missing picture keeps the bar's structure with an invisible button.
            Ref<Texture> blank = Texture::create(Image::create(1, 1).get());
            b = ImageButton::create(blank, blank, blank, pressed);
        }
        b->setScale(s);
        b->setName(name);
        return b;
    };
    Ref<ImageButton> setOn = button("mainbtn_set_on.png", &TeskButtonLayer::onSetOn, "set_on");
    Ref<ImageButton> setOff = button("mainbtn_set_off.png", &TeskButtonLayer::onSetOff, "set_off");
    Ref<ImageButton> home = button("mainbtn_home.png", &TeskButtonLayer::onHome, "home");
    // A sound button shows the present state and its tap asks for the opposite, so "music_on"
    // calls onMusicOff and "music_off" calls onMusicOn.
    Ref<ImageButton> musicOn = button("mainbtn_music_on.png", &TeskButtonLayer::onMusicOff, "music_on");
    Ref<ImageButton> musicOff = button("mainbtn_music_off.png", &TeskButtonLayer::onMusicOn, "music_off");
    Ref<ImageButton> save = button("mainbtn_save.png", &TeskButtonLayer::onSave, "save");
    Ref<ImageButton> common = button("mainbtn_common.png", &TeskButtonLayer::onCommon, "common");
    Ref<ImageButton> map = button("mainbtn_map.png", &TeskButtonLayer::onMap, "map");
    Ref<ImageButton> next = button("mainbtn_next.png", &TeskButtonLayer::onNext, "next");
    // These members are bare pointers: the menus added below own the buttons, so the pointers hold
    // only while the buttons stay in those menus.
    setOn_ = setOn.get(), setOff_ = setOff.get(), home_ = home.get(), musicOn_ = musicOn.get();
    musicOff_ = musicOff.get(), save_ = save.get(), common_ = common.get(), map_ = map.get(),
    next_ = next.get();

    Ref<Menu> mainMenu = Menu::create({home, musicOn, musicOff, save, common, map, setOn, setOff});
    mainMenu->setName("main_menu");
    addChild(mainMenu);
    mainMenu->setPosition(0, 0);
    Ref<Menu> nextMenu = Menu::create({next});
    nextMenu->setName("next_menu");
    addChild(nextMenu);
    nextMenu->setPosition(0, 0);
    mainMenu_ = mainMenu.get();
    nextMenu_ = nextMenu.get();

    placeButtons();
    // Both scales are read once, after button() has set them, and the targets are absolute, so the
    // pulse does not drift: at scale 0.5 it runs between 0.45 and 0.5, one round in 3 s.
    next_->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(1.5f, next_->scaleX() * 0.9f), ScaleTo::create(1.5f, next_->scaleY())})));

    Ref<Node> moreGames = ShellPlugins::make(ShellPlugins::get().makeBarMoreGames, "the more-games button");
    if (moreGames) {
        addChild(moreGames);
        moreGames_ = moreGames.get();
    }
    onSetOff();
    Ref<Node> token = Node::create();
    token->setName("cc_node");
    addChild(token);
    tokenNode_ = token.get();
    onSetOff();
}

// Needs the gear, the next button and the main menu to exist, and must run before the first fold,
// which uses the slot height computed here.
void TeskButtonLayer::placeButtons()
{
    const float s = barScale();
    Size win = Director::get().windowSize();
    const float T = static_cast<float>(TeskScreenManager::getScreenTopInset());
    Size gear = setOn_->contentSize();
    slotHeight_ = (gear.height + 10) * s;
    homeOffset_ = (gear.width + 10) * s;
    // Half the gear's width plus 10, scaled: a gear 80 wide at scale 0.5 gives (40 + 10) * 0.5 =
    // 25, used both from the left edge and down from the top inset.
    float inset = (gear.width * 0.5f + 10) * s;
    mainMenu_->setPosition(inset, (win.height - T) - inset);
    float nw = next_->contentSize().width;
    float nextInset = (nw * 0.5f + 10) * s;
    next_->setPosition(win.width - nextInset, (win.height - T) - nextInset);
}

// Slots count downwards from the gear at slot 0, in the main menu's coordinates: with a slot
// height of 45, slot(2) is (0, -90).
Vec2 TeskButtonLayer::slot(int k) const { return {0, -static_cast<float>(k) * slotHeight_}; }

bool TeskButtonLayer::mapShown() const { return map_ && map_->isVisible(); }

// Leaves visibility alone, so the buttons moved with it (map and more games) stay on screen while
// the bar is folded, if they were shown.
void TeskButtonLayer::moveButton(Node* button, Vec2 to, bool folding)
{
    if (!button) return;
    button->stopAllActions();
    Ref<Tween> move = MoveTo::create(kMoveTime, to);
    button->runAction(folding ? Ref<Action>(easeBackIn(move)) : Ref<Action>(easeBackOut(move)));
}

void TeskButtonLayer::onSetOff()
{
    const float s = barScale();
    auto foldAway = [this](Node* b) {
        if (!b) return;
        b->stopAllActions();
        // Hide comes after the move, so a button vanishes only once it has reached the gear's
        // place at the menu's origin.
        b->runAction(Sequence::create({easeBackIn(MoveTo::create(kMoveTime, {0, 0})), Hide::create()}));
    };
    setOn_->stopAllActions();
    // The gear pictures change over when the buttons arrive: this one appears after kMoveTime, 0.3
    // s, and the other hides after its two scalings of 0.15 s each.
    setOn_->runAction(Sequence::create({Delay::create(kMoveTime), Show::create()}));
    setOff_->stopAllActions();
    setOff_->runAction(
        Sequence::create({ScaleTo::create(0.15f, s * 1.1f), ScaleTo::create(0.15f, s), Hide::create()}));
    foldAway(home_);
    foldAway(musicOn_);
    foldAway(musicOff_);
    foldAway(save_);
    foldAway(common_);
    moveButton(map_, slot(1), true);
    if (moreGames_) {
        // The more-games button is a child of the bar, not of the main menu, so the menu's
        // position is added to the slot. It moves up to slot 1 when the map button is hidden.
        Vec2 at = mainMenu_->position() + slot(mapShown() ? 2 : 1);
        moveButton(moreGames_, at, true);
    }
}

void TeskButtonLayer::onSetOn()
{
    const float s = barScale();
    const bool soundOn = TeskSoundManager::getInstance()->SoundOn;
    auto unfold = [this](Node* b, bool show, Vec2 to) {
        if (!b) return;
        // Cancels an unfinished fold, whose Hide would otherwise remove the button that is being
        // unfolded.
        b->stopAllActions();
        // A false `show` does not hide the button; it keeps whatever visibility it has. The map
        // button relies on this to stay hidden in the map scene.
        if (show) b->setVisible(true);
        b->runAction(easeBackOut(MoveTo::create(kMoveTime, to)));
    };
    setOn_->stopAllActions();
    setOn_->runAction(
        Sequence::create({ScaleTo::create(0.15f, s * 1.1f), ScaleTo::create(0.15f, s), Hide::create()}));
    setOff_->stopAllActions();
    setOff_->runAction(Sequence::create({Delay::create(kMoveTime), Show::create()}));
    unfold(home_, true, {homeOffset_, 0});
    // Both sound buttons go to slot 1 but only the one matching SoundOn is made visible, so a
    // later tap can swap them in place.
    unfold(musicOn_, soundOn, slot(1));
    unfold(musicOff_, !soundOn, slot(1));
    unfold(save_, true, slot(2));
    unfold(common_, true, slot(3));
    unfold(map_, false, slot(4));
    if (moreGames_) unfold(moreGames_, false, mainMenu_->position() + slot(mapShown() ? 5 : 4));
}

void TeskButtonLayer::changeScene()
{
    CURRENTSCENE scene = TeskScreenManager::getInstance()->getCurrentScene();
    setVisible(!(scene == SCENE_LOGO || scene == SCENE_HOME || scene == SCENE_COMIC));
    next_->setVisible(!(scene == SCENE_MAP || scene == SCENE_SHOW1 || scene == SCENE_SHOW2));
    map_->setVisible(scene != SCENE_MAP);
    // Folds last, because the fold reads the map button's new visibility to choose the slot for
    // the more-games button.
    onSetOff();
}

void TeskButtonLayer::onHome()
{
    onSetOff();
    TeskScreenManager::getInstance()->changeScene(SCENE_HOME);
    click();
}

void TeskButtonLayer::onMusicOff()
{
    click();
    TeskSoundManager::getInstance()->onStopSound();
    // Reads the flag back after the call instead of assuming its value; the second button gets the
    // inverse, so exactly one of the two is visible.
    musicOn_->setVisible(TeskSoundManager::getInstance()->SoundOn);
    musicOff_->setVisible(!musicOn_->isVisible());
}

void TeskButtonLayer::onMusicOn()
{
    click();
    TeskSoundManager::getInstance()->onPlaySound();
    musicOn_->setVisible(TeskSoundManager::getInstance()->SoundOn);
    musicOff_->setVisible(!musicOn_->isVisible());
}

void TeskButtonLayer::onNext()
{
    click();
    onSetOff();
    TeskScreenManager::getInstance()->changeScene(SCENE_MAP);
}

void TeskButtonLayer::onSave()
{
    onSetOff();
    click();
    TeskEffectLayer::getInstance()->addPrintScreen();
}

void TeskButtonLayer::onCommon()
{
    onSetOff();
    click();
    TeskSDKManager::onCommon();
}

void TeskButtonLayer::onMap()
{
    onSetOff();
    click();
    TeskScreenManager::getInstance()->changeScene(SCENE_MAP);
}

// Asking also spends the token, so call it only when the advert is about to be shown. A call at 0
// s gets true, one at 12 s gets false, and a call after the 30 s delay has run gets true again.
bool TeskButtonLayer::getCanBeShowFull()
{
    if (!canShowFull_) return false;
    canShowFull_ = false;
    if (tokenNode_) {
        // The refill is an action on a node of its own, which the stopAllActions() calls on the
        // buttons do not reach.
        tokenNode_->runAction(
            Sequence::create({Delay::create(30.0f), Call::create([this] { canShowFull_ = true; })}));
    }
    return true;
}

// Finds a button by the name onRun() gave it, visible or not; an unknown name gives null.
ImageButton* TeskButtonLayer::button(const std::string& name) const
{
    for (ImageButton* b : {setOn_, setOff_, home_, musicOn_, musicOff_, save_, common_, map_, next_}) {
        if (b && b->name() == name) return b;
    }
    return nullptr;
}
