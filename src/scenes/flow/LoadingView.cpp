/*
 * Covers the window with one picture and hands thirteen sound effects to the sound manager for
 * preloading. The preload runs from a timed action rather than inside onRun, so the cover is
 * already in place when it begins.
 */
#include "scenes/flow/LoadingView.h"

#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

using namespace engine;

void LoadingView::onRun()
{
    if (Ref<Sprite> cover = Sprite::create("loading.png")) {
        addChild(cover);
        Size win = Director::get().windowSize();
        cover->setPosition(win.width * 0.5f, win.height * 0.5f);
        cover->setScale(TeskScreenManager::getScreenBigScale(768, 1024));
    }
    // Scheduled outside the block above, so the effects are preloaded even if the cover picture
    // cannot be created. The 0.1 s wait lets onRun return first.
    runAction(Sequence::create({Delay::create(0.1f), Call::create([this] { onPreloadMusic(); })}));
}

void LoadingView::onPreloadMusic()
{
    static const char* effects[] = {"click_btn.mp3",   "hecai.mp3",   "lingling.mp3", "pentou.mp3",
                                    "shua.mp3",        "tumo.mp3",    "jiandao.mp3",  "xiangji.mp3",
                                    "zhenglianqi.mp3", "dialog1.mp3", "dialog2.mp3",  "dialog3.mp3",
                                    "dialog4.mp3"};
    for (const char* effect : effects)
        TeskSoundManager::getInstance()->onPreloadEffect(effect);
}
