/*
 * Takes the application through launch, then pauses and resumes it. Launch secures a window, sets
 * up the frame interval and host callbacks, runs the root builder, and only then picks what to
 * show from the stored consent. Going to the background stops the director's loop, and returning
 * starts it again.
 */
#include "app/AppDelegate.h"

#include "app/ShellPlugins.h"
#include "app/TeskMain.h"
#include "app/TeskMainLayer.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/services/Settings.h"

#include <cstdlib>

using namespace engine;

AppDelegate* AppDelegate::nativeEntry()
{
    AppDelegate* app = Singleton<AppDelegate>::fill(std::make_unique<AppDelegate>());
    log::debug("main", "native entry: application object created");
    return app;
}

AppDelegate* AppDelegate::current() { return Singleton<AppDelegate>::peek(); }

bool AppDelegate::applicationDidFinishLaunching()
{
    // A window that already exists keeps its own size and title; the options below apply only when
    // there is none.
    if (!Window::current()) {
        static Ref<Window> window; // the engine's window view, kept for the run
        Window::Options options;
        options.title = "GlimmerParlour";
        Size size = Director::get().windowSize();
        options.width = static_cast<int>(size.width);
        options.height = static_cast<int>(size.height);
        // With neither display variable set, the window is created headless.
        options.headless = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
        window = Window::create(options);
    }
    // Asking for the current window again covers one made elsewhere and skips the call when there
    // is none.
    if (Window* window = Window::current()) window->setStatsShown(false);
    Director::get().setFrameInterval(1.0f / 60.0f);
    TeskSDKManager::installHostCallbacks();

    static TeskMain* rootBuilder = new TeskMain(); // lives for the run, as the root scene does
    rootBuilder->onRun();

    if (auto& start = ShellPlugins::get().startCatalogueRequests) start();

    // An unset flag reads as false, so consent is asked for until agreement is stored.
    if (Settings::get().getBool("yinsi_agree", false)) {
        TeskSDKManager::showSplash();
        TeskScreenManager::getInstance()->changeScene(SCENE_LOGO);
    } else {
        Ref<Node> consent = ShellPlugins::make(ShellPlugins::get().makeConsent, "the consent dialog");
        if (consent) TeskMainLayer::getInstance()->addUINode(consent.get());
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::get().stopLoop(); }

void AppDelegate::applicationWillEnterForeground() { Director::get().startLoop(); }
