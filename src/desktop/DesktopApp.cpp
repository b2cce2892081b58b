#include "desktop/DesktopApp.h"

#include "app/AppDelegate.h"
#include "app/ServerAddress.h"
#include "app/ShellReset.h"
#include "app/TeskScreenManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Listener.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/Files.h"
#include "engine/services/HttpClient.h"
#include "engine/services/MixerAudio.h"
#include "engine/services/Settings.h"
#include "engine/services/WholeFile.h"
#include "game/GameAssembly.h"
#include "host/DesktopHost.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace engine;

namespace {

constexpr const char* kTag = "Desktop";
// A longer real-time gap (a debugger stop, a dragged window) is stepped as this much, so timed
// sequences do not jump ahead.
constexpr float kLongestStep = 0.1f;
// The longest a headless frame waits for an answer on its way (a stalled server costs this much
// real time in each of a request's first frames, no more).
constexpr std::chrono::milliseconds kHeadlessAnswerWait{20};

std::atomic<bool> quitRequested{false};

bool hasDisplay()
{
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Scripts are a few kilobytes; a longer "script" is a mistake (or /dev/zero).
constexpr size_t kMaxScriptBytes = 16u << 20;

// The script's text; false with `why` for a folder, an unreadable file or one over the limit.
// Pipes and other special files are read too (a script may come from a shell's <(...)).
bool readScript(const std::string& path, std::string& out, std::string& why)
{
    WholeFile file = readWholeFile(path, kMaxScriptBytes, WholeFile::Kind::Any);
    switch (file.outcome) {
    case WholeFile::Outcome::Ok:
        out = std::move(file.bytes);
        return true;
    case WholeFile::Outcome::Missing:
    case WholeFile::Outcome::Failed:
        why = std::strerror(file.error);
        return false;
    case WholeFile::Outcome::NotPlain:
        why = "it is a folder";
        return false;
    case WholeFile::Outcome::TooLarge:
        why = "it is larger than 16 MB";
        return false;
    }
    return false;
}

// How long the frame loop has to end after a stop signal before the process ends without it.
// Settings are written atomically, so cutting a write short loses nothing that was saved.
constexpr unsigned kQuitGraceSeconds = 3;

// The first request to stop asks the frame loop, which cannot answer while a frame never ends:
// it also arms the watchdog below. A second request ends the process at once.
void onSignal(int signal)
{
    if (quitRequested.exchange(true)) _exit(128 + signal);
    alarm(kQuitGraceSeconds);
}

// The frame loop did not end in time after a stop signal; end as if the signal had ended it.
void onQuitOverdue(int) { _exit(128 + SIGTERM); }

int currentSceneValue() { return TeskScreenManager::getInstance()->getCurrentScene(); }

} // namespace

void DesktopApp::requestQuit() { quitRequested = true; }

int DesktopApp::run(int argc, char** argv)
{
    // An embedding process may run the game more than once: each run starts as a new process would.
    quitRequested = false;
    resetShell();
#ifdef __GLIBC__
    // Pictures, captures and frames are megabytes each. Past a fixed size each gets a mapping of
    // its own, given back to the system when freed; by default the threshold rises past the first
    // large block freed, and later ones stay in the heap for good once freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    program_ = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "glimmerparlour";
    CommandLineResult parsed =
        CommandLine::parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n(see %s --help)\n", program_.c_str(), parsed.error.c_str(),
                     program_.c_str());
        return kUsage;
    }
    options_ = parsed.options;
    if (options_.help) {
        std::fputs(CommandLine::usage(program_).c_str(), stdout);
        return kOk;
    }
    if (options_.logLevel) log::setLevel(*options_.logLevel);
    if (!loadScript()) return kUsage;

    if (embedding_.catchSignals) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGALRM, onQuitOverdue);
        // A log pipe closed by its reader (`... 2>&1 | head -1`) fails the write, which is dropped,
        // instead of ending the game.
        std::signal(SIGPIPE, SIG_IGN);
    }

    configureServices();
    if (!openWindow()) {
        shutDown();
        return noWindow_ ? kNoWindow : kFailure;
    }
    bootGame();
    if (options_.monkey > 0) startMonkey();
    if (headless_) {
        runHeadless();
    } else {
        runWindowed();
    }
    reportRedrawCheck();
    int status = exitStatus();
    shutDown();
    if (embedding_.catchSignals) alarm(0); // the run ended: nothing left for the watchdog
    return status;
}

bool DesktopApp::loadScript()
{
    if (options_.script.empty()) return true;
    std::string text, why;
    if (!readScript(options_.script, text, why)) {
        std::fprintf(stderr, "%s: cannot read the script %s: %s\n", program_.c_str(),
                     ScriptParser::shown(options_.script).c_str(), why.c_str());
        return false;
    }
    ParsedScript parsed = ScriptParser::parse(text);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s:%d: %s\n", ScriptParser::shown(options_.script).c_str(), parsed.error->line,
                     parsed.error->message.c_str());
        return false;
    }
    ScriptRunner::Hooks hooks;
    hooks.screenshot = [this](const std::string& path) { return window_ && window_->screenshot(path); };
    hooks.currentScene = currentSceneValue;
    script_ = std::make_unique<ScriptRunner>(options_.script, std::move(parsed.commands), std::move(hooks));
    return true;
}

void DesktopApp::configureServices()
{
    if (!options_.dataDir.empty()) Settings::get().setDataDir(options_.dataDir);

    Files& files = Files::get();
    if (!options_.assets.empty()) {
        files.setAssetRoot(options_.assets);
    } else {
        files.useDefaultAssetRoot(Files::executableDir() + "/assets");
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(files.assetRoot(), ec))
        log::warn(kTag, "asset folder %s does not exist; pictures and layouts will be missing",
                  files.assetRoot().c_str());

    if (!options_.promoUrl.empty()) ServerAddress::setPromoBase(options_.promoUrl);

    if (embedding_.makeHost) {
        HostBridge::set(embedding_.makeHost(options_));
        return;
    }
    std::unique_ptr<DesktopHost> host =
        embedding_.makeDesktopHost ? embedding_.makeDesktopHost() : std::make_unique<DesktopHost>();
    host_ = host.get();
    if (!options_.picturesDir.empty()) host_->setPicturesDir(options_.picturesDir);
    host_->setInstalledPackages(options_.installed);
    host_->setExitHandler([] { quitRequested = true; });
    HostBridge::set(std::move(host));
}

bool DesktopApp::openWindow()
{
    headless_ = options_.headless;
    // A script or a monkey ends the run by itself, so either may play headless when no window opens.
    const bool playsItself = script_ || options_.monkey > 0;
    if (!headless_ && !hasDisplay()) {
        log::info(kTag, "no display (DISPLAY and WAYLAND_DISPLAY are unset)%s",
                  playsItself ? ": running headless" : "");
        headless_ = true;
    }
    Window::Options w;
    w.title = "GlimmerParlour";
    w.width = options_.width;
    w.height = options_.height;
    w.headless = headless_;
    w.redrawChanges = !options_.fullRedraw;
    w.checkRedrawEvery = static_cast<int>(options_.checkRedraw);
    if (!headless_) {
        window_ = Window::create(w);
        // SDL falls back to its invisible drivers when the display cannot be reached.
        const char* driver = SDL_GetCurrentVideoDriver();
        bool invisible =
            driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        if (window_ && invisible) window_ = nullptr;
        if (!window_) {
            log::info(kTag, "no window could be opened on the display%s",
                      playsItself ? ": running headless" : "");
            headless_ = true;
            w.headless = true;
            // The failed attempt initialised video for the real display; start again off-screen.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    if (headless_ && !options_.headless && !playsItself) {
        // Without a script or a monkey a headless run would spin for ever with nothing to show.
        std::fprintf(stderr,
                     "%s: no window can be opened here; play a script headless instead "
                     "(--headless --script FILE, or ./run.sh for the whole game)\n",
                     program_.c_str());
        noWindow_ = true;
        return false;
    }
    if (headless_) {
        // Headless runs race ahead of real time, so their sound would be noise: play it nowhere.
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
        window_ = Window::create(w);
    }
    if (!window_) {
        log::error(kTag, "cannot open a window or an off-screen renderer");
        return false;
    }

    Director& director = Director::get();
    Size size = director.windowSize();
    if (options_.safeTop > 0) director.setSafeArea({0, 0, size.width, size.height - options_.safeTop});
    if (headless_ && options_.checkRedraw == 0) {
        director.setDrawEveryFrame(false);
        Texture::setUploadOnFirstDraw(true);
    }

    if (options_.mute) {
        // A muted run touches no audio device at all: no device errors, no device held.
        Audio::set(std::make_unique<MixerAudio>(false));
        Audio::get().setMuted(true);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    log::info(kTag, "%s %dx%d (video driver %s)", headless_ ? "headless" : "window",
              static_cast<int>(size.width), static_cast<int>(size.height), driver ? driver : "none");
    return true;
}

void DesktopApp::bootGame()
{
    // Headless runs repeat exactly by default; a window plays differently each time.
    uint32_t seed = random::kDefaultSeed;
    if (options_.seed) {
        seed = *options_.seed;
    } else if (!headless_) {
        seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    random::seed(seed);
    log::info(kTag, "seed %u", seed);
    assembleGame();
    // Queued now, the list reaches the game in its first frame, before any catalogue answer.
    if (host_) host_->reportInstalledPackages();
    AppDelegate* app = AppDelegate::nativeEntry();
    app->applicationDidFinishLaunching();
}

void DesktopApp::startMonkey()
{
    Monkey::Hooks hooks;
    hooks.currentScene = currentSceneValue;
    hooks.restart = [](int scene) { TeskScreenManager::getInstance()->changeScene(scene); };
    monkey_ = std::make_unique<Monkey>(options_.monkey, options_.seed.value_or(1), std::move(hooks));
    // Another host (the JVM library's) launches and exits as it sees fit.
    if (!host_) return;
    // On the desktop, random taps find every link and the exit: nothing is launched, and leaving
    // starts again.
    host_->setLauncher([](const std::vector<std::string>& argv, std::string&) {
        log::info(kTag, "monkey: not launching %s", argv.empty() ? "" : argv[0].c_str());
        return true;
    });
    host_->setExitHandler([] {
        log::info(kTag, "monkey: the game asked to end; back to the map");
        TeskScreenManager::getInstance()->changeScene(SCENE_MAP);
    });
}

bool DesktopApp::playerDone()
{
    if (monkey_) {
        monkey_->beforeStep();
        if (monkey_->isFinished()) {
            log::info(kTag, "monkey: %ld events played, %ld restarts", monkey_->played(),
                      monkey_->restarts());
            return true;
        }
    }
    if (script_) {
        script_->beforeStep();
        return script_->isFinished();
    }
    return false;
}

void DesktopApp::runWindowed()
{
    lastFrame_ = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    // The browser calls each frame from its animation frame, paced by the display.
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* app = static_cast<DesktopApp*>(arg);
            if (!app->windowedFrame()) {
                emscripten_cancel_main_loop();
                app->finishInBrowser();
            }
        },
        this, 0, 1);
#else
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (windowedFrame()) {
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastFrame_) / freq;
        double wait = Director::get().frameInterval() - spent;
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
#endif
}

bool DesktopApp::windowedFrame()
{
    if (quitRequested) return false;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 frameStart = SDL_GetPerformanceCounter();
    if (!pumpEvents()) return false;
    if (embedding_.beforeFrame) embedding_.beforeFrame();
    float dt = static_cast<float>(static_cast<double>(frameStart - lastFrame_) / freq);
    lastFrame_ = frameStart;
    if (playerDone()) return false;
    Director::get().step(std::min(dt, kLongestStep));
    return true;
}

void DesktopApp::runHeadless()
{
#ifdef __EMSCRIPTEN__
    // A page must hand control back to the browser between its animation frames: each one plays
    // as many virtual frames as fit in most of a display frame.
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* app = static_cast<DesktopApp*>(arg);
            const double until = emscripten_get_now() + 12.0;
            while (emscripten_get_now() < until) {
                if (!app->headlessFrame()) {
                    emscripten_cancel_main_loop();
                    app->finishInBrowser();
                    return;
                }
                // An answer on its way arrives only while the browser has control.
                if (app->waitedForAnswer_) return;
            }
        },
        this, 0, 1);
#else
    while (headlessFrame()) {
    }
#endif
}

bool DesktopApp::headlessFrame()
{
    Director& director = Director::get();
    if (quitRequested) return false;
    if (embedding_.beforeFrame) embedding_.beforeFrame();
    if (!director.isLoopRunning() && embedding_.waitWhileStopped) {
        SDL_Delay(10);
        return true;
    }
    if (playerDone()) return false;
    if (!director.isLoopRunning()) {
        log::error(kTag, "the frame loop was stopped and nothing can restart it headless; ending");
        stalled_ = true;
        return false;
    }
    // Headless time runs far ahead of the network: a frame waits a moment for an answer on
    // its way, so what a script sees does not depend on how busy the machine is.
    waitedForAnswer_ = HttpClient::get().waitForAnswer(kHeadlessAnswerWait);
    director.step(director.frameInterval());
    return true;
}

bool DesktopApp::pumpEvents()
{
    InputDispatcher& input = Director::get().input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                Vec2 at = window_->toGame(e.button.x, e.button.y);
                log::debug(kTag, "mouse down at %.0f %.0f", at.x, at.y);
                input.touchDown(0, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) input.touchMove(0, window_->toGame(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                Vec2 at = window_->toGame(e.button.x, e.button.y);
                log::debug(kTag, "mouse up at %.0f %.0f", at.x, at.y);
                input.touchUp(0, at);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            onKey(e.key);
            break;
        case SDL_WINDOWEVENT:
            window_->invalidate(); // exposed, resized, restored: show the frame again
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !inBackground_) {
                inBackground_ = true;
                if (AppDelegate* app = AppDelegate::current()) app->applicationDidEnterBackground();
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && inBackground_) {
                inBackground_ = false;
                if (AppDelegate* app = AppDelegate::current()) app->applicationWillEnterForeground();
            }
            break;
        default:
            break;
        }
    }
    return true;
}

void DesktopApp::onKey(const SDL_KeyboardEvent& key)
{
    if (key.repeat) return;
    SDL_Keycode sym = key.keysym.sym;
    bool released = key.type == SDL_KEYUP;
    if (sym == SDLK_ESCAPE || sym == SDLK_BACKSPACE || sym == SDLK_AC_BACK) {
        if (released) Director::get().input().keyUp(keys::kBack);
    } else if (sym == SDLK_b && !released) {
        if (host_) {
            host_->closeBanner();
        } else if (embedding_.closeBanner) {
            embedding_.closeBanner();
        }
    }
}

#ifdef __EMSCRIPTEN__
// The page learns how the run ended (a test reads it); the page itself stays.
EM_JS(void, gp_run_finished, (int status), {
    if (Module.gpFinished) Module.gpFinished(status);
});

void DesktopApp::finishInBrowser()
{
    int status = exitStatus();
    log::info(kTag, "run finished with status %d", status);
    gp_run_finished(status);
}
#endif

int DesktopApp::exitStatus() const
{
    if (stalled_) return kFailure;
    if (redrawDiffered_) return kFailure;
    // A window closed by the player or a game that asked to end is a clean exit, script or not.
    if (!script_ || !script_->isFinished()) return kOk;
    switch (script_->status()) {
    case ScriptRunner::ScriptFault:
        return kUsage;
    case ScriptRunner::Failed:
        return kFailure;
    default:
        return kOk;
    }
}

void DesktopApp::reportRedrawCheck()
{
    const RedrawCheck* check = window_ ? window_->redrawCheck() : nullptr;
    if (!check) return;
    // One line the scripts and tests read whatever the log level.
    const KeptFrame* kept = window_->keptFrame();
    const double share = kept && kept->pixelsInAll() > 0
                             ? 100.0 * static_cast<double>(kept->pixelsRedrawnInAll()) /
                                   static_cast<double>(kept->pixelsInAll())
                             : 0.0;
    std::fprintf(
        stderr,
        "redraw check: %lld of %lld frames compared differ from a full redraw (%.1f %% of the pixels "
        "redrawn)\n",
        static_cast<long long>(check->framesDiffering()), static_cast<long long>(check->framesCompared()),
        share);
    if (check->framesDiffering() > 0) {
        std::fprintf(stderr, "redraw check: the first: %s\n", check->firstDifference().c_str());
        redrawDiffered_ = true;
    }
}

void DesktopApp::shutDown()
{
    // Scene first: its textures belong to the window's renderer.
    Director::get().reset();
    Audio::set(nullptr);
    window_ = nullptr;
    SDL_Quit();
}
