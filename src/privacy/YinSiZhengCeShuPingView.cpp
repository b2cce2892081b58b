/*
 * Shows one variant of a button taken from a layout and calls the SDK manager when a touch starts
 * and ends on the same variant. onRun has to set the UI node before addAction and the touch
 * handlers can find the variants by name. The click node links the start of a touch to its end.
 */
#include "privacy/YinSiZhengCeShuPingView.h"

#include "app/TeskReaderManager.h"
#include "app/TeskSDKManager.h"
#include "app/TeskSoundManager.h"

using namespace engine;

void YinSiZhengCeShuPingView::onRun()
{
    Ref<Node> ui = TeskReaderManager::getNodeFromStudio680_1024("yinsizhengce/yinsizhengce_shuping.csb",
                                                                ALIGN_BOTTOM_CENTER, SCALE_WIDTH);
    setUINode(ui.get());
    addChild(ui);
    addAction();
}

void YinSiZhengCeShuPingView::addAction()
{
    Node* variants = findUI("yinsizhengce");
    if (!variants) return;
    // Only variants tagged 1 stay visible, whatever visibility the layout gave them.
    for (const Ref<Node>& v : variants->children()) {
        v->setVisible(false);
        if (v->tag() == 1) v->setVisible(true);
    }
}

bool YinSiZhengCeShuPingView::onTouchBegan(const Touch& touch)
{
    // Forgets the node of the previous touch, so a miss cannot leave an old one behind.
    setClickNode(nullptr);
    Node* variants = findUI("yinsizhengce");
    if (!variants) return false;
    for (const Ref<Node>& v : variants->children()) {
        if (getIsClickNode(v.get(), touch.location)) {
            setClickNode(v.get());
            return true;
        }
    }
    return false;
}

void YinSiZhengCeShuPingView::onTouchEnded(const Touch& touch)
{
    if (!getClickNode() || !getIsClickNode(getClickNode(), touch.location)) return;
    TeskSoundManager::getInstance()->onPlayEffect("doudou.mp3");
    TeskSDKManager::onYinSiZhengCe();
}
