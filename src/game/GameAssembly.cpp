#include "game/GameAssembly.h"

#include "app/ShellPlugins.h"
#include "app/TeskBaseView.h"
#include "app/TeskScreenManager.h"
#include "privacy/YinSiView.h"
#include "privacy/YinSiZhengCeKuangView.h"
#include "privacy/YinSiZhengCeManager.h"
#include "privacy/YinSiZhengCeShuPingView.h"
#include "promo/AppManager.h"
#include "promo/CaiNiXiHuanView.h"
#include "promo/MoreGamesView.h"
#include "promo/TuiChuView.h"
#include "scenes/dress/DressView.h"
#include "scenes/flow/ComicView.h"
#include "scenes/flow/HomeView.h"
#include "scenes/flow/LoadingView.h"
#include "scenes/flow/LogoView.h"
#include "scenes/flow/MapView.h"
#include "scenes/makeup/MakeUpView.h"
#include "scenes/mask/MaskView.h"
#include "scenes/show/PrintScreenView.h"
#include "scenes/show/ShowView.h"

using namespace engine;

namespace {

// Makes a captureless factory for one view type. The result is converted to Ref<Node>, so the
// scene manager can hold factories for different views under one type.
template <class View> TeskScreenManager::ViewFactory factory()
{
    return [] { return Ref<Node>(View::create()); };
}

void registerSceneViews()
{
    TeskScreenManager::setViewFactory(SCENE_LOGO, factory<LogoView>());
    TeskScreenManager::setViewFactory(SCENE_HOME, factory<HomeView>());
    TeskScreenManager::setViewFactory(SCENE_COMIC, factory<ComicView>());
    TeskScreenManager::setViewFactory(SCENE_MAP, factory<MapView>());
    TeskScreenManager::setViewFactory(SCENE_MASK, factory<MaskView>());
    TeskScreenManager::setViewFactory(SCENE_MAKEUP, factory<MakeUpView>());
    TeskScreenManager::setViewFactory(SCENE_DRESS, factory<DressView>());
    TeskScreenManager::setViewFactory(SCENE_SHOW1, factory<ShowView>());
    // Both show scenes build the same view type. The factory takes no argument, so it cannot tell
    // the view which of the two was asked for.
    TeskScreenManager::setViewFactory(SCENE_SHOW2, factory<ShowView>());
}

void fillPromotionSlots(ShellPlugins& plugins)
{
    plugins.startCatalogueRequests = [] {
        // The manager is looked up when the slot runs, not when it is filled. A pointer kept from
        // assembly would dangle once resetFeatures destroys the instance.
        AppManager* apps = AppManager::getInstance();
        apps->addXinAppHttp();
        apps->addHuoBaoAppHttp();
        apps->addTuiChuAppHttp();
    };
    plugins.appSelfType = [] { return AppManager::getInstance()->self_type; };
    plugins.makeExitDialog = [] { return Ref<Node>(TuiChuView::create()); };
    plugins.makeBarMoreGames = [] { return Ref<Node>(MoreGamesBtnView::create()); };
    plugins.makeHomeMoreGames = [] { return Ref<Node>(MoreGamesView::create()); };
    plugins.makeYouMayLike = [] { return Ref<Node>(CaiNiXiHuanView::create()); };
    plugins.requestPolicy = [] { YinSiZhengCeManager::getInstance()->addYinSiHttp(); };
    plugins.makePolicyViewer = [] { return Ref<Node>(YinSiZhengCeKuangView::create()); };
    plugins.makeHomePolicyEntry = [] { return Ref<Node>(YinSiZhengCeShuPingView::create()); };
}

void fillShellPlugins()
{
    ShellPlugins& plugins = ShellPlugins::get();
    plugins.makeConsent = [] { return Ref<Node>(YinSiView::create()); };
    plugins.makeLoadingCover = [] { return Ref<Node>(TeskBaseView::createView<LoadingView>()); };
    fillPromotionSlots(plugins);
    plugins.makePrintScreen = [] { return Ref<Node>(PrintScreenView::create()); };
}

} // namespace

void assembleGame()
{
    registerSceneViews();
    fillShellPlugins();
}
