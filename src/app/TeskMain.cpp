/*
 * Sets up the run once: resource folders first, then the root scene with its five layers, then two
 * hidden banner pictures.
 */
#include "app/TeskMain.h"

#include "app/TeskBgLayer.h"
#include "app/TeskButtonLayer.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskSDKManager.h"
#include "app/TeskUiLayer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Files.h"

using namespace engine;

void TeskMain::onRun()
{
    // The folders are registered before any layer or sprite is created here, since those may load
    // files by bare name.
    Files& files = Files::get();
    files.addSearchPath("common");
    files.addSearchPath("sound");
    files.addSearchPath("particle");

    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);

    // The order of these calls sets the stacking among equal z-orders, so the effects go over the
    // screen's view and the buttons.
    scene->addChild(TeskBgLayer::getInstance());
    scene->addChild(TeskMainLayer::getInstance());
    scene->addChild(TeskButtonLayer::getInstance());
    scene->addChild(TeskEffectLayer::getInstance());
    scene->addChild(TeskUiLayer::getInstance());

    const float W = Director::get().windowSize().width;
    const float B = static_cast<float>(TeskSDKManager::getBannerHeight());
    if (Ref<Sprite> strip = Sprite::create("hei.png")) {
        strip->setAnchorPoint({0.5f, 0});
        strip->setPosition(W * 0.5f, 0);
        // TeskSDKManager looks up both pictures by name in the running scene, so these names must
        // match the ones it uses. Both stay hidden until changeBanner shows them.
        strip->setName("banner_bg");
        strip->setScale(W * 0.1f, B * 0.1f);
        scene->addChild(strip);
        strip->setVisible(false);
    }
    if (Ref<Sprite> ads = Sprite::create("ads.png")) {
        // Anchored at its top edge and placed at y = B, the picture hangs down to the window's
        // bottom edge once it is B high.
        ads->setAnchorPoint({0.5f, 1});
        ads->setPosition(W * 0.5f, B);
        // The placeholder is drawn for no particular window: fit it to its strip, W x B, so it
        // neither spills past the sides nor hangs below the window.
        Size pic = ads->contentSize();
        if (pic.width > 0 && pic.height > 0) ads->setScale(W / pic.width, B / pic.height);
        scene->addChild(ads);
        ads->setName("__ads");
        ads->setVisible(false);
    }
}
