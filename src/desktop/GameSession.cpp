#include "desktop/GameSession.h"

#include "app/AppDelegate.h"
#include "app/ServerAddress.h"
#include "app/TeskScreenManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/services/Audio.h"
#include "engine/services/Files.h"
#include "engine/services/MixerAudio.h"
#include "engine/services/Settings.h"
#include "engine/services/WholeFile.h"
#include "game/GameAssembly.h"
#include "host/DesktopHost.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace engine;

namespace {

constexpr const char* kTag = "Desktop";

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

int currentSceneValue() { return TeskScreenManager::getInstance()->getCurrentScene(); }

} // namespace

GameSession::GameSession(Embedding embedding) : embedding_(std::move(embedding)) {}

GameSession::~GameSession() = default;

int GameSession::run(int argc, char** argv)
{
    int status = kOk;
    if (!start(argc, argv, status)) return status;
    if (headless_) {
        loop_->runHeadless();
    } else {
        loop_->runPaced();
    }
    reportRedrawCheck();
    status = exitStatus();
    shutDown();
    return status;
}

bool GameSession::start(int argc, char** argv, int& status)
{
    // An embedding process may run the game more than once: this run starts afresh.
    RunLoop::clearQuitRequest();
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
        status = kUsage;
        return false;
    }
    options_ = parsed.options;
    if (options_.help) {
        std::fputs(CommandLine::usage(program_).c_str(), stdout);
        status = kOk;
        return false;
    }
    if (options_.logLevel) log::setLevel(*options_.logLevel);
    if (!loadScript()) {
        status = kUsage;
        return false;
    }
    if (embedding_.beforeServices) embedding_.beforeServices();

    configureServices();
    if (!openWindow()) {
        shutDown();
        status = noWindow_ ? kNoWindow : kFailure;
        return false;
    }
    bootGame();
    if (options_.monkey > 0) startMonkey();
    makeLoop();
    return true;
}

bool GameSession::loadScript()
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

void GameSession::configureServices()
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
    host_->setExitHandler([] { RunLoop::requestQuit(); });
    HostBridge::set(std::move(host));
}

bool GameSession::openWindow()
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

void GameSession::bootGame()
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

void GameSession::startMonkey()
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

void GameSession::makeLoop()
{
    RunLoop::Hooks hooks;
    hooks.beforeFrame = embedding_.beforeFrame;
    hooks.playerDone = [this] { return playerDone(); };
    hooks.enteredBackground = [] {
        if (AppDelegate* app = AppDelegate::current()) app->applicationDidEnterBackground();
    };
    hooks.willEnterForeground = [] {
        if (AppDelegate* app = AppDelegate::current()) app->applicationWillEnterForeground();
    };
    hooks.onKeyPressed = [this](SDL_Keycode key) { onKeyPressed(key); };
    loop_ = std::make_unique<RunLoop>(window_, headless_ ? RunLoop::Clock::Virtual : RunLoop::Clock::Real,
                                      std::move(hooks));
    if (embedding_.waitWhileStopped) loop_->setWhenStopped(RunLoop::WhenStopped::Wait);
}

bool GameSession::playerDone()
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

void GameSession::onKeyPressed(SDL_Keycode key)
{
    if (key != SDLK_b) return;
    if (host_) {
        host_->closeBanner();
    } else if (embedding_.closeBanner) {
        embedding_.closeBanner();
    }
}

int GameSession::exitStatus() const
{
    if (loop_ && loop_->stalled()) return kFailure;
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

void GameSession::reportRedrawCheck()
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

void GameSession::shutDown()
{
    // Scene first: its textures belong to the window's renderer.
    Director::get().reset();
    Audio::set(nullptr);
    loop_ = nullptr; // it shares the window
    window_ = nullptr;
    SDL_Quit();
}
