/*
 * Fills the scene manager's table with one view factory per scene value, so registering costs no
 * view: a view is built when its factory is called.
 */
#include "app/SceneTable.h"

#include "app/TeskScreenManager.h"
#include "scenes/flow/ComicView.h"
#include "scenes/flow/HomeView.h"
#include "scenes/flow/LogoView.h"
#include "scenes/flow/MapView.h"

using namespace engine;

namespace {
template <class View> TeskScreenManager::ViewFactory factory()
{
    // The conversion to Ref<Node> gives the factories one return type, whichever view class they
    // create.
    return [] { return Ref<Node>(View::create()); };
}
} // namespace

void registerSceneViews()
{
    TeskScreenManager::setViewFactory(SCENE_LOGO, factory<LogoView>());
    TeskScreenManager::setViewFactory(SCENE_HOME, factory<HomeView>());
    TeskScreenManager::setViewFactory(SCENE_COMIC, factory<ComicView>());
    TeskScreenManager::setViewFactory(SCENE_MAP, factory<MapView>());
}
