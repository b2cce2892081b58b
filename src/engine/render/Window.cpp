#include "engine/render/Window.h"

#include "engine/render/GlContext.h"

#include "engine/base/Log.h"
#include "engine/input/Listener.h"
#include "engine/render/Image.h"
#include "engine/render/PngRowWriter.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {
Window* currentWindow = nullptr;
std::vector<Window*> liveWindows; // oldest first

} // namespace

Ref<Window> Window::create(const Options& options) { return make<Window>(options); }

Window* Window::current() { return currentWindow; }

bool Window::init(const Options& options)
{
    headless_ = options.headless;
#ifndef __EMSCRIPTEN__ // a page has only its canvas; headless there means the virtual clock
    if (headless_ && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // With an X display and no Wayland one, SDL would try Wayland after a failed X connection, and
    // the Wayland library prints a line of its own about XDG_RUNTIME_DIR.
    if (!headless_ && !std::getenv("SDL_VIDEODRIVER") && std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("Window", "no video: %s", SDL_GetError());
        return false;
    }
    askForGlContext();
#ifdef __EMSCRIPTEN__
    // The page sizes and letterboxes the canvas itself; a resizable one would be stretched to the page.
    Uint32 shown = SDL_WINDOW_SHOWN;
#else
    Uint32 shown = headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
#endif
    bool gl = !options.softwareRenderer;
    if (gl) {
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, shown | SDL_WINDOW_OPENGL);
        if (window_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!sdlRenderer_) {
            log::warn("Window", "no GL renderer (%s); falling back to software", SDL_GetError());
            if (window_) SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    if (!sdlRenderer_) {
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, shown);
        if (!window_) {
            log::error("Window", "cannot open a %dx%d window: %s", options.width, options.height,
                       SDL_GetError());
            return false;
        }
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!sdlRenderer_) {
            log::error("Window", "no renderer at all: %s", SDL_GetError());
            return false;
        }
    }
    gameSize_ = outputSize();
    // SDL keeps the game's coordinates whatever the window becomes: it scales and centres the
    // picture (letterbox) and maps the mouse events' points back through the same transform
    // before they reach us (toGame).
    SDL_RenderSetLogicalSize(sdlRenderer_, static_cast<int>(gameSize_.width),
                             static_cast<int>(gameSize_.height));
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    drawEveryFrame_ = !headless_ || options.drawEveryFrame || options.checkRedrawEvery > 0;
    skipStill_ = !headless_;
    // The software renderer has its own blending quirks: it draws whole frames, as it always did.
    const bool keep = (!headless_ && options.redrawChanges) || options.checkRedrawEvery > 0;
    if (keep && !renderer_->isSoftware()) {
        kept_ = std::make_unique<KeptFrame>(*renderer_);
        presenter_ = std::make_unique<FramePresenter>(*renderer_);
    }
    if (kept_ && options.checkRedrawEvery > 0)
        check_ = std::make_unique<RedrawCheck>(*renderer_, options.checkRedrawEvery);
    liveWindows.push_back(this);
    install();
    return true;
}

// The drawer holds a bare pointer to this window, so the destructor must remove it from the
// director. Also called again on an older window when the current one closes.
void Window::install()
{
    currentWindow = this;
    Director& director = Director::get();
    director.setWindowSize(size());
    director.setDrawer([this](Scene& scene) { drawFrame(scene); });
    director.setDrawEveryFrame(drawEveryFrame_);
}

Window::~Window()
{
    liveWindows.erase(std::remove(liveWindows.begin(), liveWindows.end(), this), liveWindows.end());
    bool wasCurrent = currentWindow == this;
    if (wasCurrent) {
        currentWindow = nullptr;
        Director::get().setDrawer(nullptr);
        RenderTarget::failPendingSaves();
    }
    check_.reset();
    presenter_.reset();
    kept_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (wasCurrent && !liveWindows.empty()) liveWindows.back()->install();
}

Size Window::outputSize() const
{
    int w = 0, h = 0;
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::toGame(int x, int y) const
{
    return {static_cast<float>(x), gameSize_.height - static_cast<float>(y)};
}

void Window::resize(int width, int height)
{
    SDL_SetWindowSize(window_, width, height);
    // Gathers the system's events now; they stay queued until pumpEvents() handles them.
    SDL_PumpEvents();
}

void Window::drawFrame(Scene& scene)
{
    if (kept_) {
        drawChanges(scene);
        return;
    }
    if (skipStill_) {
        renderer_->beginSignature();
        scene.visit(*renderer_, Affine::identity());
        const uint64_t signature = renderer_->endSignature();
        if (signature == lastSignature_ && !mustPresent_) {
            RenderTarget::writePendingSaves(*renderer_); // they read their own targets, not the frame
            return;
        }
        lastSignature_ = signature;
        mustPresent_ = false;
    }
    ++presented_;
    renderer_->beginFrame(clear_);
    scene.visit(*renderer_, Affine::identity());
    renderer_->flush();
    RenderTarget::writePendingSaves(*renderer_);
    SDL_RenderPresent(sdlRenderer_);
}

void Window::drawChanges(Scene& scene)
{
    const bool changed = kept_->update(scene, clear_);
    if (!kept_->texture()) {
        // No picture to keep the frame in (logged): draw whole frames as before.
        check_.reset();
        presenter_.reset();
        kept_.reset();
        mustPresent_ = true;
        drawFrame(scene);
        return;
    }
    if (check_) check_->compare(scene, *kept_, clear_, Director::get().frame());
    if (!changed && !mustPresent_) {
        RenderTarget::writePendingSaves(*renderer_); // they read their own targets, not the frame
        return;
    }
    presenter_->copy(*kept_, clear_, mustPresent_, gameSize_, outputSize());
    mustPresent_ = false;
    ++presented_;
    RenderTarget::writePendingSaves(*renderer_);
    SDL_RenderPresent(sdlRenderer_);
    presenter_->presented(*kept_);
}

bool Window::screenshot(const std::string& path)
{
    Scene* scene = Director::get().runningScene();
    Size s = size();
    const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    renderer_->beginFrame(clear_);
    // A resized window shows the game scaled: draw the capture at the game's own size instead.
    SDL_Texture* frame = nullptr;
    if (outputSize().width != s.width || outputSize().height != s.height) {
        frame = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (frame) {
            renderer_->pushTarget(frame, w, h);
            SDL_SetRenderDrawColor(sdlRenderer_, clear_.r, clear_.g, clear_.b, clear_.a);
            SDL_RenderClear(sdlRenderer_);
        }
    }
    if (scene) scene->visit(*renderer_, Affine::identity());
    const bool written = PngRowWriter::isPngPath(path) ? writeFramePng(path, w, h) : writeFrame(path, w, h);
    if (frame) {
        renderer_->popTarget();
        SDL_DestroyTexture(frame);
    }
    RenderTarget::writePendingSaves(*renderer_);
    SDL_RenderPresent(sdlRenderer_);
    mustPresent_ = true; // the back buffer no longer holds the kept frame
    return written;
}

// The window is opaque; some backends leave odd alpha values in the back buffer.
void Window::makeOpaque(uint8_t* rgba, size_t bytes)
{
    for (size_t i = 3; i < bytes; i += 4)
        rgba[i] = 255;
}

// Band by band from the GPU to the file: the frame is never whole in memory.
bool Window::writeFramePng(const std::string& path, int width, int height)
{
    return PngRowWriter::write(path, width, height, [&](int y, int rows, uint8_t* rgba) {
        if (!renderer_->readPixels(SDL_Rect{0, y, width, rows}, rgba)) {
            log::error("Window", "cannot read the frame for %s: %s", path.c_str(), SDL_GetError());
            return false;
        }
        makeOpaque(rgba, static_cast<size_t>(width) * 4 * rows);
        return true;
    });
}

bool Window::writeFrame(const std::string& path, int width, int height)
{
    Ref<Image> image = Image::create(width, height);
    if (!image) return false;
    if (!renderer_->readPixels(SDL_Rect{0, 0, width, height}, image->data())) {
        log::error("Window", "cannot read the frame for %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    makeOpaque(image->data(), image->byteLength());
    return image->save(path);
}

namespace {
bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }
} // namespace

bool Window::pumpEvents(const EventHooks& hooks)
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
                Vec2 at = toGame(e.button.x, e.button.y);
                log::debug("Window", "mouse down at %.0f %.0f", at.x, at.y);
                input.touchDown(0, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) input.touchMove(0, toGame(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                Vec2 at = toGame(e.button.x, e.button.y);
                log::debug("Window", "mouse up at %.0f %.0f", at.x, at.y);
                input.touchUp(0, at);
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (isBackKey(e.key.keysym.sym)) {
                input.keyDown(keys::kBack);
            } else if (hooks.onKeyPressed) {
                hooks.onKeyPressed(e.key.keysym.sym);
            }
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) input.keyUp(keys::kBack);
            break;
        case SDL_WINDOWEVENT:
            invalidate(); // exposed, resized, restored: show the frame again
            if (!hooks.onMinimized) break;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) hooks.onMinimized(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) hooks.onMinimized(false);
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace engine
