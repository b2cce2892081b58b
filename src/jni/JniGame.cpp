#include "jni/JniGame.h"

#include "jni/JniHost.h"

#include "app/AppDelegate.h"
#include "desktop/DesktopApp.h"
#include "engine/base/Log.h"

#include <SDL.h>

#include <dlfcn.h>

#include <atomic>
#include <filesystem>

namespace jnigame {

namespace {

constexpr const char* kTag = "JNI";

enum Lifecycle { kNoChange, kWantBackground, kWantForeground };
// One word for the run and a quit asked of it, so that a quit is never lost between start's
// first step and the game's first frame: from the moment start begins, a quit ends that run.
enum RunState { kIdle, kRunning, kQuitWanted };

std::atomic<int> state{kIdle};
std::atomic<int> wanted{kNoChange};

// On the game's thread, before each frame: DesktopApp forgets a quit asked before its run began.
void applyQuit()
{
    if (state == kQuitWanted) DesktopApp::requestQuit();
}

// On the game's thread, between frames.
void applyLifecycle(bool& inBackground)
{
    int want = wanted.exchange(kNoChange);
    if (want == kNoChange) return;
    bool background = want == kWantBackground;
    if (background == inBackground) return;
    AppDelegate* app = AppDelegate::current();
    if (!app) return;
    inBackground = background;
    engine::log::info(kTag, "%s", background ? "entered the background" : "back in the foreground");
    if (background) {
        app->applicationDidEnterBackground();
    } else {
        app->applicationWillEnterForeground();
    }
}

// The asset pack beside this library: the VM's executable is no guide to where the game lives.
std::string assetsBesideLibrary()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&assetsBesideLibrary), &info) || !info.dli_fname) return {};
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(info.dli_fname).parent_path() / "assets";
    return std::filesystem::is_directory(dir, ec) ? dir.string() : std::string();
}

bool choosesAssets(const std::vector<std::string>& args)
{
    for (const std::string& a : args)
        if (a == "--assets" || a.rfind("--assets=", 0) == 0) return true;
    return false;
}

} // namespace

int start(const std::vector<std::string>& args)
{
    int idle = kIdle;
    if (!state.compare_exchange_strong(idle, kRunning)) {
        engine::log::warn(kTag, "start: the game is already running; ignored");
        return DesktopApp::kUsage;
    }
    engine::log::info(kTag, "starting the game");
    wanted = kNoChange;
    // The VM watches its own signal handlers; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    std::vector<std::string> argv = {"glimmerparlour"};
    std::string assets = choosesAssets(args) ? std::string() : assetsBesideLibrary();
    if (!assets.empty()) argv.push_back("--assets=" + assets);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    bool inBackground = false;
    DesktopEmbedding embedding;
    embedding.makeHost = [](const DesktopOptions&) { return std::make_unique<JniHost>(); };
    embedding.closeBanner = [] {
        if (auto* host = dynamic_cast<JniHost*>(&HostBridge::get())) host->callExtra("closeBanner");
    };
    embedding.beforeFrame = [&inBackground] {
        applyQuit();
        applyLifecycle(inBackground);
    };
    embedding.catchSignals = false;
    embedding.waitWhileStopped = true;

    DesktopApp app;
    app.setEmbedding(std::move(embedding));
    int status = app.run(static_cast<int>(argv.size()), cargv.data());
    // The JNI host would outlive the run; the next start makes a fresh one.
    HostBridge::set(nullptr);
    state = kIdle;
    return status;
}

void pause() { wanted = kWantBackground; }
void resume() { wanted = kWantForeground; }

void quit()
{
    int running = kRunning;
    if (state.compare_exchange_strong(running, kQuitWanted)) {
        // At once for a game in its frame loop; a run still starting up takes it before its first frame.
        DesktopApp::requestQuit();
        return;
    }
    if (running != kQuitWanted) engine::log::info(kTag, "quit: the game is not running");
}

} // namespace jnigame
