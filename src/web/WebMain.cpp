// The browser program: the desktop program's run on the page's canvas, with the browser host.
// The page (web/index.html) downloads the asset pack, mounts the saved settings, and calls main with
// the arguments its address asked for; the run loop then follows the browser's animation frames.
#include "desktop/DesktopApp.h"
#include "engine/input/Listener.h"
#include "engine/scene/Director.h"
#include "web/WebHost.h"

#include <emscripten.h>

#include <memory>

namespace {
// The page keeps calling into the run after main has returned to the browser.
DesktopApp* app = nullptr;
} // namespace

// The browser's Back button (the page turns it into this call).
extern "C" EMSCRIPTEN_KEEPALIVE void gp_back_key()
{
    engine::Director::get().input().keyUp(engine::keys::kBack);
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
