#pragma once

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/render/FramePresenter.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/RedrawCheck.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Scene;

// The SDL window and its renderer. Making one installs the director's drawer and sets the
// director's window size. Headless windows are hidden (the offscreen video driver unless the
// environment names another) and draw only the frames something asks for.
class Window : public Object {
public:
    struct Options {
        std::string title = "GlimmerParlour";
        int width = 768;
        int height = 1024;
        bool headless = false;
        bool softwareRenderer = false; // skip GL (the fallback when GL cannot be had)
        bool drawEveryFrame = false;   // headless only: draw every step instead of on request
        // Windows keep their last frame and redraw only what changed (KeptFrame); off, every
        // frame that changed is drawn whole.
        bool redrawChanges = true;
        // Above 0: every frame goes through the kept frame (headless too) and every n-th frame is
        // compared with a full redraw (RedrawCheck).
        int checkRedrawEvery = 0;
    };

    // Null, with a log line, when SDL cannot give a window or a renderer.
    static Ref<Window> create(const Options& options);
    // The window made last and still alive. Closing it hands the director back to the one before.
    static Window* current();

    Renderer& renderer() { return *renderer_; }
    // The game's size in pixels: the window's drawable size when it was opened. It stays so when a
    // window manager resizes the window; the picture is then scaled to fit, keeping its aspect,
    // with bars on the two longer sides (letterboxed).
    Size size() const { return gameSize_; }
    // The drawable size of the window now, in pixels.
    Size outputSize() const;
    // The point of one of this window's mouse events in the game's coordinates (pixels, origin
    // bottom-left). SDL has already taken the event's point through the picture's scale and bars
    // (the renderer's logical size) into the game's pixels, origin top-left: only y turns up.
    Vec2 toGame(int x, int y) const;
    // Asks for a new window size, as a window manager would (tests use it headless).
    void resize(int width, int height);
    bool isHeadless() const { return headless_; }
    void setClearColor(Color4 c) { clear_ = c, mustPresent_ = true; }
    // On-screen statistics; they draw nothing yet, the game only switches them off.
    void setStatsShown(bool shown) { statsShown_ = shown; }
    bool statsShown() const { return statsShown_; }

    // Draws one frame of the running scene now (also writes queued target saves) and presents it.
    // A window redraws only what changed into its kept frame and presents that; it presents
    // nothing when no pixel changed: a still screen costs a walk. Without a kept frame (the
    // software renderer) it walks the scene for its signature (Renderer::beginSignature) and
    // draws it whole when the signature changed.
    void drawFrame(Scene& scene);
    // Still frames are skipped in windows (headless windows draw only on request anyway).
    void setSkipStillFrames(bool on) { skipStill_ = on; }
    // The next frame is presented even if nothing changed (the window was exposed or resized).
    void invalidate() { mustPresent_ = true; }
    uint64_t framesPresented() const { return presented_; }
    // The kept frame, when this window redraws only what changed; null otherwise.
    const KeptFrame* keptFrame() const { return kept_.get(); }
    // The comparison with full redraws, when asked for; null otherwise.
    const RedrawCheck* redrawCheck() const { return check_.get(); }
    // Draws the running scene and writes it as a PNG; false with a log line on failure.
    bool screenshot(const std::string& path);

    // What a window's events ask of the program beyond the game's input.
    struct EventHooks {
        // The window was minimised (true) or restored (false).
        std::function<void(bool minimized)> onMinimized;
        // A key the game does not take was pressed.
        std::function<void(SDL_Keycode key)> onKeyPressed;
    };
    // Feeds SDL's events to the director: the left button as touch 0 (y up); Escape, Backspace
    // and the phone's back button as the back key. False once the window is asked to close.
    bool pumpEvents(const EventHooks& hooks = {});

    bool init(const Options& options);
    ~Window() override;

private:
    void install();
    void drawChanges(Scene& scene);
    static void makeOpaque(uint8_t* rgba, size_t bytes);
    bool writeFramePng(const std::string& path, int width, int height);
    bool writeFrame(const std::string& path, int width, int height);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<KeptFrame> kept_;
    std::unique_ptr<FramePresenter> presenter_;
    std::unique_ptr<RedrawCheck> check_;
    bool headless_ = false;
    bool statsShown_ = false;
    bool mouseDown_ = false;
    bool drawEveryFrame_ = false;
    Size gameSize_;
    bool skipStill_ = false;
    bool mustPresent_ = true;
    uint64_t lastSignature_ = 0;
    uint64_t presented_ = 0;
    Color4 clear_{0, 0, 0, 255};
};

} // namespace engine
