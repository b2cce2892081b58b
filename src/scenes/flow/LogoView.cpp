/*
 * Shows a centred logo picture and moves on to the home scene by a timer, with no touch involved.
 */
#include "scenes/flow/LogoView.h"

#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

using namespace engine;

void LogoView::onRun()
{
    if (Ref<Sprite> logo = Sprite::create("logo.png")) {
        addChild(logo);
        logo->setScale(TeskScreenManager::getScreenBigScale(768, 1024));
        Size win = Director::get().windowSize();
        logo->setPosition(win.width * 0.5f, win.height * 0.5f);
    }
    // The timer does not depend on the sprite, so a logo that fails to load still leads to the
    // home scene.
    runAction(Sequence::create({Delay::create(0.5f), Call::create([] {
                                    TeskScreenManager::getInstance()->changeScene(SCENE_HOME);
                                })}));
}
