#pragma once

#include "desktop/CommandLine.h"
#include "desktop/Monkey.h"
#include "desktop/ScriptRunner.h"

#include "engine/render/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DesktopHost;
class HostBridge;

// What a program that embeds the game (the JVM library) changes about a desktop run. Empty members
// keep the desktop behaviour.
struct DesktopEmbedding {
    // Makes the host instead of the desktop host.
    std::function<std::unique_ptr<HostBridge>(const DesktopOptions&)> makeHost;
    // Makes a desktop host of another kind (the browser's), set up like the desktop's own.
    std::function<std::unique_ptr<DesktopHost>()> makeDesktopHost;
    // The banner close key ('b') when the host is not the desktop host.
    std::function<void()> closeBanner;
    // Runs on the game's thread before every turn of the loop, also while the frame loop is stopped.
    std::function<void()> beforeFrame;
    // False leaves SIGINT and SIGTERM to the embedding process.
    bool catchSignals = true;
    // A headless run whose frame loop was stopped waits for beforeFrame to start it again (the
    // embedding host sends the game to the background and back) instead of ending.
    bool waitWhileStopped = false;
};

// The desktop program: a portrait window with the mouse as the finger, or a headless run on the
// virtual clock; either can play an automation script.
class DesktopApp {
public:
    // Exit statuses.
    static constexpr int kOk = 0;
    static constexpr int kFailure = 1;
    static constexpr int kUsage = 2;
    // No window could be opened and no script was given: there is nothing to show or to play.
    static constexpr int kNoWindow = 3;

    int run(int argc, char** argv);
    void setEmbedding(DesktopEmbedding embedding) { embedding_ = std::move(embedding); }
    // Ends the running loop after its current frame. Any thread.
    static void requestQuit();

private:
    bool loadScript();
    void configureServices();
    bool openWindow();
    void bootGame();
    void startMonkey();
    // The monkey's or the script's turn before a frame; true when the run is over.
    bool playerDone();
    void runWindowed();
    void runHeadless();
    // One frame of each kind of run: events in, one step, drawing; false when the run is over.
    bool windowedFrame();
    bool headlessFrame();
#ifdef __EMSCRIPTEN__
    void finishInBrowser();
#endif
    // Feeds SDL's events to the game; false when the window was closed.
    bool pumpEvents();
    void onKey(const SDL_KeyboardEvent& key);
    void shutDown();
    // Prints what --check-redraw found; a difference makes the run a failure.
    void reportRedrawCheck();
    int exitStatus() const;

    std::string program_;
    DesktopOptions options_;
    DesktopEmbedding embedding_;
    bool headless_ = false;
    engine::Ref<engine::Window> window_;
    DesktopHost* host_ = nullptr; // owned by the host bridge
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Monkey> monkey_;
    uint64_t lastFrame_ = 0; // the performance counter at the last windowed frame
    bool waitedForAnswer_ = false; // the last headless frame had an answer to wait for
    bool mouseDown_ = false;
    bool inBackground_ = false;
    bool stalled_ = false;  // a headless run whose frame loop stopped for good
    bool noWindow_ = false; // a windowed run that found no display and has no script to play
    bool redrawDiffered_ = false;
};
