/*
 * Switches screens on a timed sequence that runs on the loading cover, and works out the scales
 * that fit designs to the window. changeScene records the scene, clears the effect layer and
 * starts the sequence, which empties the old screen, purges caches and then calls loadingCallBack.
 * That runs the scene's extra steps and adds the view built by its registered factory to the main
 * layer. Factories therefore have to be registered before their scene is entered.
 */
#include "app/TeskScreenManager.h"

#include "app/ShellPlugins.h"
#include "app/TeskBgLayer.h"
#include "app/TeskButtonLayer.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskSDKManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace engine;

namespace {

// A function-local static is built on first use, so a factory can be registered even during static
// initialization.
std::map<int32_t, TeskScreenManager::ViewFactory>& factories()
{
    static std::map<int32_t, TeskScreenManager::ViewFactory> table;
    return table;
}

Size window() { return Director::get().windowSize(); }

void purgeOldScreen()
{
    Director::get().purgeCachedData();
#ifdef __GLIBC__
    // glibc may keep freed memory in its heap; this hands it back to the system, so it comes after
    // the purge.
    malloc_trim(0);
#endif
}

} // namespace

TeskScreenManager* TeskScreenManager::getInstance()
{
    // Never deleted, so the pointer captured by the delayed calls in changeScene stays valid.
    static TeskScreenManager* manager = new TeskScreenManager();
    return manager;
}

void TeskScreenManager::setViewFactory(CURRENTSCENE scene, ViewFactory factory)
{
    factories()[scene] = std::move(factory);
}

void TeskScreenManager::changeScene(CURRENTSCENE scene)
{
    current_ = scene;
    TeskSDKManager::hideBanner();
    TeskEffectLayer* effects = TeskEffectLayer::getInstance();
    effects->setIsScreenStar(false);
    effects->removeClickHead();
    effects->removeInstructHead();
    // A cover left from a switch still under way is a child of this layer too, so it goes with the
    // rest.
    effects->removeAllChildren();
    if (scene == SCENE_LOGO) {
        loadingCallBack();
        return;
    }
    // Without a cover view the switch keeps its timing on a bare node.
    Ref<Node> loading = ShellPlugins::make(ShellPlugins::get().makeLoadingCover, "the loading cover");
    if (!loading) loading = Node::create();
    if (!loading) return;
    effects->addChild(loading);
    Node* cover = loading.get();
    // Counted from the start: the old screen is emptied at 0.2 s, caches are purged at 0.5 s, the
    // new view is built at 1.0 s and the cover goes at 1.1 s. Purging comes after the emptying so
    // that resources the old views were using can be let go. The last call holds a plain pointer,
    // because a Ref inside the node's own action would make the node keep itself alive.
    loading->runAction(Sequence::create({
        Delay::create(0.2f),
        Call::create([] {
            TeskMainLayer::getInstance()->removeAllChildren();
            TeskBgLayer::getInstance()->removeAllChildren();
        }),
        Delay::create(0.3f),
        Call::create([] { purgeOldScreen(); }),
        Delay::create(0.5f),
        Call::create([this] { loadingCallBack(); }),
        Delay::create(0.1f),
        Call::create([cover] { cover->removeFromParent(); }),
    }));
}

void TeskScreenManager::loadingCallBack()
{
    TeskButtonLayer::getInstance()->changeScene();
    // Has to come before runExtraSteps, whose showBanner call returns early while the close mark
    // is set.
    if (TeskData::getInstance()->getBannerCloseTime()) TeskData::getInstance()->setBannerClose(false);
    // changeScene also takes a plain integer, so values outside the enum can arrive; they and
    // SCENE_NONE build nothing.
    if (current_ < SCENE_LOGO || current_ > SCENE_SHOW2) return;
    // Runs before the factory lookup, so a scene without a view still gets its banner, sound and
    // host calls.
    runExtraSteps();
    auto it = factories().find(current_);
    if (it == factories().end() || !it->second) {
        log::info("Screen", "scene %d has no view yet", static_cast<int>(current_));
        return;
    }
    Ref<Node> view = it->second();
    TeskMainLayer::getInstance()->addUINode(view.get());
}

void TeskScreenManager::runExtraSteps()
{
    switch (current_) {
    case SCENE_LOGO:
        TeskSDKManager::onAllInit();
        break;
    case SCENE_HOME:
        TeskSDKManager::showBanner();
        if (!TeskData::getInstance()->getFirstHome()) {
            if (auto& request = ShellPlugins::get().requestPolicy) request();
            // Set even when no policy plugin is there, so the request is not tried again while the
            // flag holds.
            TeskData::getInstance()->setFirstHome(true);
        }
        TeskEffectLayer::getInstance()->setIsScreenStar(true);
        TeskSoundManager::getInstance()->onPlayBgSound("sound/bg.mp3");
        break;
    case SCENE_COMIC:
        break;
    case SCENE_MAP:
        TeskSDKManager::showBanner();
        TeskEffectLayer::getInstance()->setIsScreenStar(true);
        break;
    case SCENE_MASK:
        TeskSDKManager::showBanner();
        TeskSDKManager::showInterstitial();
        break;
    default:
        TeskSDKManager::showBanner();
        break;
    }
}

// ---- scale rules ----

float TeskScreenManager::getScreenBigScale(float w, float h)
{
    // The larger ratio covers the window and the smaller one fits inside it: a 680x1024 design in
    // a 1080x1920 window has ratios 1.588 and 1.875, so big gives 1.875 and small 1.588. Neither
    // side may be zero.
    float sx = window().width / w, sy = window().height / h;
    return sx > sy ? sx : sy;
}

int TeskScreenManager::getScreenTopInset()
{
    Size win = Director::get().windowSize();
    Rect safe = Director::get().safeArea();
    // The safe area's origin is its bottom edge: a height of 1920 with a safe area 1760 high
    // starting at 60 leaves 100 at the top.
    return static_cast<int>(win.height - safe.size.height - safe.origin.y);
}

float TeskScreenManager::getScreenSmallScale(float w, float h)
{
    float sx = window().width / w, sy = window().height / h;
    return sx < sy ? sx : sy;
}

float TeskScreenManager::getScreenBigScale680_1024()
{
    float sx = window().width / 680.0f, sy = window().height * 0.0009765625f;
    return sx > sy ? sx : sy;
}

float TeskScreenManager::getScreenSmallScale680_1024()
{
    float sx = window().width / 680.0f, sy = window().height * 0.0009765625f;
    return sx < sy ? sx : sy;
}

float TeskScreenManager::getScreenFullScaleX(float w) { return window().width / w; }
float TeskScreenManager::getScreenFullScaleY(float h) { return window().height / h; }
float TeskScreenManager::getScreenFullScaleX680_1024() { return window().width / 680.0f; }
float TeskScreenManager::getScreenFullScaleY680_1024() { return window().height * 0.0009765625f; }

// Multiplies the node's own scale by that of each ancestor; a null node gives 1.
float TeskScreenManager::getScreenNodeScaleX(const Node* node)
{
    float s = 1;
    for (const Node* n = node; n; n = n->parent())
        s *= n->scaleX();
    return s;
}

float TeskScreenManager::getScreenNodeScaleY(const Node* node)
{
    float s = 1;
    for (const Node* n = node; n; n = n->parent())
        s *= n->scaleY();
    return s;
}

bool TeskScreenManager::getScreenNodeVisible(const Node* node)
{
    // Only the ancestors are checked, so a node hidden by its own flag still gives true when its
    // parents are visible.
    if (!node) return true;
    for (const Node* p = node->parent(); p; p = p->parent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}
