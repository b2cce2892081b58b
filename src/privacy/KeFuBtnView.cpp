/*
 * Places a small customer-service button at the top left and opens a KeFuView in the UI layer when
 * a touch that began on it ends.
 */
#include "privacy/KeFuBtnView.h"

#include "app/TeskReaderManager.h"
#include "app/TeskUiLayer.h"
#include "privacy/KeFuView.h"

using namespace engine;

void KeFuBtnView::onRun()
{
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio680_1024("kefu/kefu_shu_btn.csb", ALIGN_LEFT_TOP, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
    if (Node* button = findUI("kefu")) button->setScale(0.7f);
}

bool KeFuBtnView::onTouchBegan(const Touch& touch)
{
    Node* button = findUI("kefu");
    if (!getIsClickNode(button, touch.location)) return false;
    setClickNode(button);
    return true;
}

void KeFuBtnView::onTouchEnded(const Touch& touch)
{
    // Where the finger lifts is not checked: sliding off the button still opens the page.
    if (!getClickNode()) return;
    if (Ref<KeFuView> page = KeFuView::create()) TeskUiLayer::getInstance()->addChild(page);
}
