/*
 * Runs a consent dialog whose panel grows into view and takes taps only once it has finished
 * growing. The buttons act when a touch begins, not when it ends. Agreeing stores the consent,
 * then hides the panel, shows the splash and changes to the logo scene in a timed sequence.
 */
#include "privacy/YinSiView.h"

#include "app/TeskButtonLayer.h"
#include "app/TeskReaderManager.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/Settings.h"

using namespace engine;

void YinSiView::onRun()
{
    TeskSoundManager::getInstance()->onPlayEffect("yinsizhengce_res/tanchukuang.mp3");
    Ref<Node> ui = TeskReaderManager::getNodeFromStudio680_1024("yinsizhengce_res/yinsi_view_shu.csb",
                                                                ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
    if (Node* panel = findUI("di")) {
        Size win = Director::get().windowSize();
        Vec2 centre{win.width * 0.5f, win.height * 0.5f};
        // The position is relative to the panel's parent, which the layout has aligned and scaled,
        // so the window's centre is converted first.
        panel->setPosition(panel->parent()->toLocal(centre));
        panel->setScale(0);
        panel->runAction(Sequence::create({
            easeBackOut(ScaleTo::create(0.5f, 1)),
            Call::create([this] { canTouch = true; }),
        }));
    }
    TeskButtonLayer::getInstance()->setVisible(false);
}

bool YinSiView::onTouchBegan(const Touch& touch)
{
    if (!canTouch) return true;
    // The three buttons are looked up inside the panel, and the first one hit wins.
    Node* panel = findUI("di");
    if (getIsClickNode(findIn(panel, "agree"), touch.location)) {
        onAgree(panel);
    } else if (getIsClickNode(findIn(panel, "disagree"), touch.location)) {
        TeskSDKManager::onExit();
    } else if (getIsClickNode(findIn(panel, "yinsi_lianjie"), touch.location)) {
        TeskSDKManager::onYinSiZhengCe();
    }
    return true;
}

void YinSiView::onAgree(Node* panel)
{
    // The panel is hidden only when its action first runs; a second tap delivered in the same
    // frame must not agree (and start the logo) twice.
    canTouch = false;
    // A failed write does not hold the player back: the sequence below runs either way.
    if (!Settings::get().setBool(kAgreeKey, true)) {
        log::warn("YinSi", "the consent could not be written; it holds for this run only");
    }
    TeskSoundManager::getInstance()->onPlayEffect("yinsizhengce_res/tanjinkuang.mp3");
    // The order matters: the panel goes and the splash is requested first, and the scene changes
    // 0.2 s later.
    panel->runAction(Sequence::create({
        Call::create([panel] {
            panel->setVisible(false);
            TeskSDKManager::showSplash();
        }),
        Delay::create(0.2f),
        Call::create([] {
            TeskButtonLayer::getInstance()->setVisible(false);
            TeskScreenManager::getInstance()->changeScene(SCENE_LOGO);
        }),
    }));
}
