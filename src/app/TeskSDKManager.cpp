/*
 * Sends requests to the host by method name and keeps the screen in step with the banner flags in
 * TeskData. showBanner marks the banner as wanted and onBannerSuccess marks it as loaded; once
 * both hold, changeBanner shows the placeholders and lifts the main layer by the banner's height.
 * hideBanner and onBannerClose undo both, and a close also blocks showBanner until a screen change
 * that follows the end of its timer. The host's callbacks reach this code through the handlers set
 * by installHostCallbacks.
 */
#include "app/TeskSDKManager.h"

#include "app/ShellPlugins.h"
#include "app/TeskButtonLayer.h"
#include "app/TeskData.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/HostBridge.h"
#include "host/HostCallbacks.h"

#include <cctype>
#include <climits>
#include <cstdint>

using namespace engine;

namespace {

constexpr int kBannerPad = 15;
// The one timer that lets a closed banner back: a later close restarts it instead of adding one.
constexpr int32_t kBannerTimerTag = 0x7B4E;
constexpr float kBannerAwaySeconds = 60.0f;

void callHost(const char* method) { HostBridge::get().callVoid(method, HostBridge::kVoid); }

void setPlaceholdersVisible(Scene* scene, bool visible)
{
    for (const char* name : {"banner_bg", "__ads"}) {
        if (Node* n = scene->childByName(name)) n->setVisible(visible);
    }
}

// Sets the height rather than adding to it, so repeated calls do not pile up and 0 puts the layer
// back.
void setScreenLift(float y)
{
    TeskMainLayer* main = TeskMainLayer::getInstance();
    main->setPosition(main->position().x, y);
}

} // namespace

int TeskSDKManager::parseBannerHeight(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX so that "-2147483648" still reaches INT_MIN after the sign
        // is applied. Capping at each digit also keeps the next multiplication far inside 64 bits,
        // however long the text is.
        if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1; // saturate
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    // "50" gives 65 and "-20" gives -5. Only the upper end needs a clamp here, since adding 15
    // cannot go below INT_MIN.
    int64_t sum = value + kBannerPad;
    return static_cast<int>(sum > INT_MAX ? INT_MAX : sum);
}

int TeskSDKManager::getBannerHeight()
{
    std::optional<std::string> text =
        HostBridge::get().callString("getBannerHeight", HostBridge::kStringResult);
    if (!text) return kBannerPad;
    return parseBannerHeight(*text);
}

void TeskSDKManager::showBanner()
{
    TeskData* data = TeskData::getInstance();
    // SCENE_MAP is 4, so banners start at SCENE_MASK (5); the calls made for the home and map
    // screens end here.
    if (TeskScreenManager::getInstance()->getCurrentScene() <= SCENE_MAP || data->getBannerClose()) return;
    data->setBannerVisible(true);
    // A banner that loaded earlier is laid out at once; otherwise onBannerSuccess does it when the
    // load finishes.
    if (data->getBannerSuccess()) changeBanner();
    callHost("showBanner");
}

void TeskSDKManager::hideBanner()
{
    Scene* scene = Director::get().runningScene();
    if (!scene) return;
    setPlaceholdersVisible(scene, false);
    TeskData::getInstance()->setBannerVisible(false);
    setScreenLift(0);
    callHost("hideBanner");
}

void TeskSDKManager::changeBanner()
{
    Scene* scene = Director::get().runningScene();
    if (!scene) return;
    setPlaceholdersVisible(scene, true);
    setScreenLift(static_cast<float>(getBannerHeight()));
}

void TeskSDKManager::onBannerSuccess()
{
    TeskData::getInstance()->setBannerSuccess(true);
    // A load that finishes while the banner is hidden only leaves its flag, which the next
    // showBanner picks up.
    if (TeskData::getInstance()->getBannerVisible()) changeBanner();
}

void TeskSDKManager::onBannerClose()
{
    Scene* scene = Director::get().runningScene();
    if (!scene) return;
    setPlaceholdersVisible(scene, false);
    TeskData* data = TeskData::getInstance();
    data->setBannerVisible(false);
    data->setBannerSuccess(false);
    data->setBannerClose(true);
    data->setBannerCloseTime(false);
    setScreenLift(0);
    // A close at 0 s and another at 40 s set the flag once, at 100 s. The timer does not bring the
    // banner back by itself: loadingCallBack reads the flag at a screen change and clears the
    // close mark.
    scene->stopActionByTag(kBannerTimerTag);
    Ref<Action> timer =
        Sequence::create({Delay::create(kBannerAwaySeconds),
                          Call::create([] { TeskData::getInstance()->setBannerCloseTime(true); })});
    timer->setTag(kBannerTimerTag);
    scene->runAction(timer);
}

void TeskSDKManager::showInterstitial()
{
    if (TeskButtonLayer::getInstance()->getCanBeShowFull()) callHost("showInterstitial");
}

void TeskSDKManager::showSplash() { callHost("showSplash"); }
void TeskSDKManager::onAllInit() { callHost("onAllInit"); }
void TeskSDKManager::onCommon() { callHost("onCommon"); }
void TeskSDKManager::onExit() { callHost("onExit"); }

void TeskSDKManager::onApp(const std::string& link, bool recommend)
{
    auto& plugins = ShellPlugins::get();
    bool selfType = plugins.appSelfType ? plugins.appSelfType() : false;
    log::debug("SDK", "onApp recommend %d self_type %d", recommend ? 1 : 0, selfType ? 1 : 0);
    // "onDownApp" needs both the recommendation and the shell's self type; without an appSelfType
    // plugin it is "onApp".
    HostBridge::get().callVoid(recommend && selfType ? "onDownApp" : "onApp", HostBridge::kStringArgument,
                               link);
}

void TeskSDKManager::onYinSiZhengCe()
{
    Scene* scene = Director::get().runningScene();
    if (!scene) return;
    Ref<Node> viewer = ShellPlugins::make(ShellPlugins::get().makePolicyViewer, "the privacy-policy viewer");
    if (viewer) scene->addChild(viewer);
}

void TeskSDKManager::installHostCallbacks()
{
    HostCallbackHandlers& handlers = hostCallbackHandlers();
    handlers.onBannerSuccess = [] { onBannerSuccess(); };
    handlers.onBannerClose = [] { onBannerClose(); };
    handlers.setAppList = [](const std::string& text) {
        TeskData::getInstance()->setAppList(TeskData::getStringVector(text, ","));
    };
}
