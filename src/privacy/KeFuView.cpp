/*
 * Shows a centred page over a grey layer and removes it once a touch that began on its close
 * button ends.
 */
#include "privacy/KeFuView.h"

#include "app/TeskReaderManager.h"

using namespace engine;

void KeFuView::onRun()
{
    onAddGrayLayer();
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio680_1024("kefu/kefu_shu.csb", ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
}

bool KeFuView::onTouchBegan(const Touch& touch)
{
    // Forgets the previous touch's button.
    setClickNode(nullptr);
    Node* close = findUI("close");
    if (getIsClickNode(close, touch.location)) setClickNode(close);
    return true;
}

void KeFuView::onTouchEnded(const Touch& touch)
{
    if (getClickNode()) removeFromParent();
}
