// The browser program: a run of the game on the page's canvas, with the browser host. The page
// (web/index.html) downloads the asset pack, mounts the saved settings, and calls main with the
// arguments its address asked for; the browser's animation frames then drive the run loop.
#include "app/TeskScreenManager.h"
#include "desktop/GameSession.h"
#include "desktop/NodePath.h"
#include "desktop/SceneDump.h"
#include "engine/base/Log.h"
#include "engine/input/Listener.h"
#include "engine/run/RunLoop.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "web/WebHost.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The page keeps calling into the run after main has returned to the browser.
GameSession* session = nullptr;

// How much of a display frame a headless run spends on virtual frames before it hands control
// back to the browser.
constexpr double kHeadlessSliceMs = 12.0;

// The page learns how the run ended (a test reads it); the page itself stays.
EM_JS(void, gp_run_finished, (int status), {
    if (Module.gpFinished) Module.gpFinished(status);
});

void finish()
{
    emscripten_cancel_main_loop();
    int status = session->exitStatus();
    engine::log::info("Desktop", "run finished with status %d", status);
    gp_run_finished(status);
}

// One animation frame of the browser: one frame of a windowed run, paced by the display, or as
// many virtual frames of a headless run as fit in most of a display frame.
void onAnimationFrame(void*)
{
    engine::RunLoop& loop = session->loop();
    if (!session->isHeadless()) {
        if (!loop.step()) finish();
        return;
    }
    const double until = emscripten_get_now() + kHeadlessSliceMs;
    while (emscripten_get_now() < until) {
        if (!loop.step()) {
            finish();
            return;
        }
        // An answer on its way arrives only while the browser has control.
        if (loop.waitedForAnswer()) return;
    }
}

} // namespace

// The browser's Back button (the page turns it into this call).
extern "C" EMSCRIPTEN_KEEPALIVE void gp_back_key()
{
    engine::Director::get().input().keyUp(engine::keys::kBack);
}

// Where a node is on the game's surface, for the page's tests: "x y width height" of its box in
// window pixels (origin bottom-left, y up), or "" when no node matches the path ("di/agree").
extern "C" EMSCRIPTEN_KEEPALIVE const char* gp_node_box(const char* path)
{
    static std::string answer;
    answer.clear();
    engine::Scene* scene = engine::Director::get().runningScene();
    engine::Node* node = scene && path ? NodePath::find(scene, path) : nullptr;
    if (node) {
        engine::Rect r = NodePath::worldBox(*node);
        char text[96];
        std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", r.origin.x, r.origin.y, r.size.width,
                      r.size.height);
        answer = text;
    }
    return answer.c_str();
}

// The running scene as the desktop program's dumps write it, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gp_scene_json()
{
    static std::string answer;
    answer = SceneDump::toJson(0.0, TeskScreenManager::getInstance()->getCurrentScene(),
                               engine::Director::get().runningScene());
    return answer.c_str();
}

int main(int argc, char** argv)
{
    GameSession::Embedding embedding;
    embedding.makeDesktopHost = [] { return std::make_unique<WebHost>(); };
    session = new GameSession(std::move(embedding));
    int status = GameSession::kOk;
    if (!session->start(argc, argv, status)) return status;
    // Never returns: the browser calls each frame from its animation frame.
    emscripten_set_main_loop_arg(onAnimationFrame, nullptr, 0, 1);
    return GameSession::kOk;
}
