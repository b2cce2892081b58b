/*
 * Sets up a rate-us button at the bottom right and calls the host when a touch that began on it
 * ends.
 */
#include "privacy/RateUsView.h"

#include "app/TeskReaderManager.h"
#include "app/TeskSDKManager.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

using namespace engine;

void RateUsView::onRun()
{
    Ref<Node> ui = TeskReaderManager::getNodeFromStudio("rateus/rateus_shu.csb", ALIGN_RIGHT_BOTTOM,
                                                        SCALE_WIDTH, 680, 1024);
    setUINode(ui.get());
    addChild(ui);
    Node* button = findUI("common");
    // Without the button the layout still shows, but there is no picture to change.
    if (!button) return;
    // Only a Sprite can show another frame, so the node's real type is checked first.
    if (auto* sprite = dynamic_cast<Sprite*>(button)) {
        sprite->showFrame("rateus/pingjia_zhongwen.png");
    } else {
        log::warn("RateUs", "\"common\" is no sprite; its picture stays as laid out");
    }
}

bool RateUsView::onTouchBegan(const Touch& touch)
{
    Node* button = findUI("common");
    // An unclaimed touch leaves the click node as it was.
    if (!getIsClickNode(button, touch.location)) return false;
    setClickNode(button);
    return true;
}

void RateUsView::onTouchEnded(const Touch& touch)
{
    Node* pressed = getClickNode();
    if (pressed && pressed->name() == "common") TeskSDKManager::onCommon();
}
