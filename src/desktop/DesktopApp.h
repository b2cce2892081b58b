#pragma once

#include "desktop/CommandLine.h"
#include "desktop/ScriptRunner.h"

#include "engine/render/Window.h"

#include <memory>
#include <string>

class DesktopHost;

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

private:
    bool loadScript();
    void configureServices();
    bool openWindow();
    void bootGame();
    void runWindowed();
    void runHeadless();
    // Feeds SDL's events to the game; false when the window was closed.
    bool pumpEvents();
    void onKey(const SDL_KeyboardEvent& key);
    engine::Vec2 toGame(Uint32 windowId, int x, int y) const;
    void shutDown();
    int exitStatus() const;

    std::string program_;
    DesktopOptions options_;
    bool headless_ = false;
    engine::Ref<engine::Window> window_;
    DesktopHost* host_ = nullptr; // owned by the host bridge
    std::unique_ptr<ScriptRunner> script_;
    bool mouseDown_ = false;
    bool inBackground_ = false;
    bool stalled_ = false;  // a headless run whose frame loop stopped for good
    bool noWindow_ = false; // a windowed run that found no display and has no script to play
};
