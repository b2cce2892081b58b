#pragma once

#include "desktop/CommandLine.h"
#include "desktop/Monkey.h"
#include "desktop/ScriptRunner.h"

#include "engine/render/Window.h"
#include "engine/run/RunLoop.h"

#include <functional>
#include <memory>
#include <string>

class DesktopHost;
class HostBridge;

// One run of the game from its command line, for every program that plays it (the desktop
// program, the JVM library, the browser): the services, a portrait window with the mouse as the
// finger or a headless run on the virtual clock, the game's launch, an automation script or a
// monkey as the player, the run loop, and the exit status.
class GameSession {
public:
    // Exit statuses.
    static constexpr int kOk = 0;
    static constexpr int kFailure = 1;
    static constexpr int kUsage = 2;
    // No window could be opened and no script was given: there is nothing to show or to play.
    static constexpr int kNoWindow = 3;

    // What a program that embeds the game changes about a run. Empty members keep the desktop
    // program's behaviour.
    struct Embedding {
        // Makes the host instead of the desktop host.
        std::function<std::unique_ptr<HostBridge>(const DesktopOptions&)> makeHost;
        // Makes a desktop host of another kind (the browser's), set up like the desktop's own.
        std::function<std::unique_ptr<DesktopHost>()> makeDesktopHost;
        // The banner close key ('b') when the host is not the desktop host.
        std::function<void()> closeBanner;
        // Runs on the game's thread before every frame, also while the frame loop is stopped.
        std::function<void(engine::RunLoop&)> beforeFrame;
        // Once the command line is read and the script loaded, before anything starts (the
        // desktop program takes its stop signals here).
        std::function<void()> beforeServices;
        // A headless run whose frame loop was stopped waits for beforeFrame to start it again (the
        // embedding host sends the game to the background and back) instead of ending.
        bool waitWhileStopped = false;
    };

    explicit GameSession(Embedding embedding);
    ~GameSession();

    // The whole run on the calling thread: start, the loop as a desktop drives it, finish.
    int run(int argc, char** argv);

    // Reads the command line, starts the services, opens the window and launches the game. False
    // when the run is over already (help, a usage error, no window), with its exit status in
    // `status`; the services are then shut down.
    bool start(int argc, char** argv, int& status);
    // The loop of a started run.
    engine::RunLoop& loop() { return *loop_; }
    bool isHeadless() const { return headless_; }
    // How the run ended.
    int exitStatus() const;
    // Drops the scene, the audio, the window and SDL.
    void shutDown();

private:
    bool loadScript();
    void configureServices();
    bool openWindow();
    void bootGame();
    void startMonkey();
    void makeLoop();
    // The monkey's or the script's turn before a frame; true when the run is over.
    bool playerDone();
    // Prints what --check-redraw found; a difference makes the run a failure.
    void reportRedrawCheck();
    void onKeyPressed(SDL_Keycode key);

    std::string program_;
    DesktopOptions options_;
    Embedding embedding_;
    bool headless_ = false;
    engine::Ref<engine::Window> window_;
    DesktopHost* host_ = nullptr; // owned by the host bridge
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Monkey> monkey_;
    std::unique_ptr<engine::RunLoop> loop_;
    bool noWindow_ = false; // a windowed run that found no display and has no script to play
    bool redrawDiffered_ = false;
};
