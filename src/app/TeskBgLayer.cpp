/*
 * Registers a key listener when the layer enters the scene and answers the back key by adding the
 * exit dialog to the running scene.
 */
#include "app/TeskBgLayer.h"

#include "app/ShellPlugins.h"
#include "engine/base/Singleton.h"
#include "engine/input/Listener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

TeskBgLayer* TeskBgLayer::getInstance() { return Singleton<TeskBgLayer>::get(); }

void TeskBgLayer::destroyInstance() { Singleton<TeskBgLayer>::drop(); }

void TeskBgLayer::onEnter()
{
    Ref<KeyListener> keys = KeyListener::create();
    keys->onReleased = [this](int code) {
        // Keeps the layer alive until the handler returns, even if the handler releases the last
        // other reference.
        Ref<Node> keep(this);
        onKeyReleased(code);
    };
    Director::get().input().addKeyListener(keys, this);
    Layer::onEnter();
}

void TeskBgLayer::onKeyReleased(int keyCode)
{
    if (keyCode != keys::kBack) return;
    Scene* scene = Director::get().runningScene();
    // The name given below doubles as the already-open check, so a second press adds no second
    // dialog.
    if (!scene || scene->childByName("tuichu_view")) return;
    Ref<Node> dialog = ShellPlugins::make(ShellPlugins::get().makeExitDialog, "the exit dialog");
    if (!dialog) return;
    dialog->setName("tuichu_view");
    scene->addChild(dialog);
}
