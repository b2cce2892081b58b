// The browser program: the desktop program's run on the page's canvas, with the browser host.
// The page (web/index.html) downloads the asset pack, mounts the saved settings, and calls main with
// the arguments its address asked for; the run loop then follows the browser's animation frames.
#include "desktop/DesktopApp.h"
#include "app/TeskScreenManager.h"
#include "desktop/NodePath.h"
#include "desktop/SceneDump.h"
#include "engine/input/Listener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "web/WebHost.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {
// The page keeps calling into the run after main has returned to the browser.
DesktopApp* app = nullptr;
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
    app = new DesktopApp();
    DesktopEmbedding embedding;
    embedding.makeDesktopHost = [] { return std::make_unique<WebHost>(); };
    embedding.catchSignals = false;
    app->setEmbedding(std::move(embedding));
    return app->run(argc, argv);
}
