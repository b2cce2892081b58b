/*
 * Builds the show scene from a layout and the recorded choices, then keeps it moving with
 * repeating actions. The layout must be loaded first, since the later steps look up their nodes in
 * it by name. Each accessory category goes through one shared routine that matches numbered places
 * in the layout to entries in a record. The current scene id decides the layout and the accessory
 * scale, and a tap on "show" asks the screen manager for the other scene.
 */
#include "scenes/show/ShowView.h"

#include "app/ShellPlugins.h"
#include "app/TeskBgLayer.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskReaderManager.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr const char* kTag = "ShowView";

} // namespace

void ShowView::onRun()
{
    loadLayouts();
    runSparkles();
    onEye();
    onAddZhiJia();
    onAddWenShen();
    onAddShouShi();
    onAddJieZhi();
    onAddZuanShi();
    runShowPulse();
    addYouMayLike();
}

// Every scene other than SCENE_SHOW2 counts as backdrop 1.
bool ShowView::isBackdrop2() const
{
    return TeskScreenManager::getInstance()->getCurrentScene() == SCENE_SHOW2;
}

void ShowView::loadLayouts()
{
    Ref<Node> ui = TeskReaderManager::getNodeFromStudio(isBackdrop2() ? "show_2.csb" : "show_1.csb",
                                                        ALIGN_BOTTOM_CENTER, SCALE_WIDTH, 768, 1024);
    setUINode(ui.get());
    addChild(ui);
    Ref<Node> bg = TeskReaderManager::getNodeFromStudio("show_bg.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
    setUIBgNode(bg.get());
    // The backdrop hangs in the background layer, not under this view, so it is drawn with that
    // layer, also when the photo is taken.
    TeskBgLayer::getInstance()->addChild(bg);
}

// The first sparkle comes as soon as the action starts and the next ones after each delay, since
// the call stands before the delay in the sequence.
void ShowView::runSparkles()
{
    runAction(RepeatForever::create(Sequence::create({
        Call::create([] {
            Size win = Director::get().windowSize();
            const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
            const int rx = random::next(), ry = random::next();
            // The remainder keeps the point inside the window: a random 1000 in a 768 wide window
            // gives x = 232. A window without size gives 0, as a remainder by zero is undefined.
            Vec2 point{static_cast<float>(w > 0 ? rx % w : 0), static_cast<float>(h > 0 ? ry % h : 0)};
            TeskEffectLayer::getInstance()->addParticle("daxing.plist", point, false);
        }),
        Delay::create(kSparkleSeconds),
    })));
}

void ShowView::onEye()
{
    blink("yanpi1", "", 2.0f);
    blink("yanpi2", "", 1.5f);
}

// The four categories differ in their layout group, their record and their picture prefix; the
// rest is in addAccessories.
void ShowView::onAddWenShen() { addAccessories("wenshen", TeskData::getInstance()->tattoos(), "5/WS_000"); }
void ShowView::onAddShouShi() { addAccessories("shoushi", TeskData::getInstance()->bracelets(), "5/SH_000"); }
void ShowView::onAddJieZhi() { addAccessories("jiezhi", TeskData::getInstance()->rings(), "5/JZ_000"); }
void ShowView::onAddZuanShi() { addAccessories("zuanshi", TeskData::getInstance()->gems(), "5/ZS_000"); }

// Records count from 1 and picture files from 0: prefix "5/WS_000" with number 3 gives
// "5/WS_0002_1.png". The number is appended without padding, so 11 gives "5/WS_00010_1.png".
std::string ShowView::accessoryFile(const std::string& prefix, int32_t number)
{
    return prefix + std::to_string(number - 1) + "_1.png";
}

// The tag of a place is its position in the record, counted from 1: the place with tag 2 shows the
// picture numbered record[1]. A group missing from the layout is skipped, and a picture that
// cannot be made leaves just its own place empty.
void ShowView::addAccessories(const char* groupName, const std::vector<int32_t>& record, const char* prefix)
{
    Node* group = findUI(groupName);
    if (!group) return;
    for (const Ref<Node>& place : group->children()) {
        // Kept signed so that the test below can reject zero and negative tags before the cast to
        // size_t, which would turn -1 into a huge index.
        const int32_t tag = place->tag();
        // A place numbered outside its record has nothing recorded to show.
        if (tag < 1 || static_cast<size_t>(tag) > record.size()) {
            log::warn(kTag, "\"%s\" place with tag %d skipped: the record has places 1 to %zu", groupName,
                      tag, record.size());
            continue;
        }
        const int32_t number = record[static_cast<size_t>(tag - 1)];
        // Numbers below 1 name no picture, so the place stays empty.
        if (number < 1) continue;
        Ref<Sprite> accessory = Sprite::create(accessoryFile(prefix, number));
        if (!accessory) continue;
        if (isBackdrop2()) accessory->setScale(kBackdrop2Scale);
        Size s = place->contentSize();
        // The accessory is a child of its place, so half the place's size is the centre in that
        // space.
        accessory->setPosition(s.width * 0.5f, s.height * 0.5f);
        place->addChild(accessory);
    }
}

// One beat lasts a second. ScaleTo sets absolute scales, so the button settles at 1.0 whatever
// scale the layout gave it.
void ShowView::runShowPulse()
{
    Node* show = findUI("show");
    if (!show) return;
    show->runAction(RepeatForever::create(Sequence::create({
        ScaleTo::create(0.5f, 1.1f),
        ScaleTo::create(0.5f, 1.0f),
    })));
}

// Above every layer, as a child of the running scene. The popup takes the main layer's current
// view to pause it, so it is made once this view is that view: with the first step of the view's
// actions after it entered the scene, not during its set-up, while the layer still names the view
// of the scene before, which the scene change has already freed.
void ShowView::addYouMayLike()
{
    // The action runs on this view, which is therefore alive when the captured `this` is used.
    runAction(Call::create([this] { onAddYouMayLike(); }));
}

void ShowView::onAddYouMayLike()
{
    Ref<Node> popup = ShellPlugins::make(ShellPlugins::get().makeYouMayLike, "the you-may-like popup");
    Scene* scene = Director::get().runningScene();
    // Without a popup or a running scene nothing is added, and the show scene works on without it.
    if (popup && scene) scene->addChild(popup);
}

bool ShowView::onTouchBegan(const Touch& touch)
{
    Node* show = findUI("show");
    // A touch outside the button is refused, which leaves it to other listeners.
    if (!getIsClickNode(show, touch.location)) return false;
    setClickNode(show);
    return true;
}

void ShowView::onTouchEnded(const Touch& touch)
{
    Node* clicked = getClickNode();
    if (!clicked || clicked->name() != "show") return;
    // Cleared before the scene change, which may free this view and the button with it.
    setClickNode(nullptr);
    TeskScreenManager* screens = TeskScreenManager::getInstance();
    if (screens->getCurrentScene() == SCENE_SHOW1) {
        screens->changeScene(SCENE_SHOW2);
    } else if (screens->getCurrentScene() == SCENE_SHOW2) {
        screens->changeScene(SCENE_SHOW1);
    }
}
