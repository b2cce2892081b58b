/*
 * Shows a rating prompt in the middle of the window. A touch's start picks one of three buttons;
 * its end removes the prompt, and for "queren" it first calls the host and stores the acceptance
 * that PingFenManager reads.
 */
#include "privacy/PingFenView.h"

#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Director.h"
#include "engine/services/Settings.h"
#include "privacy/PingFenManager.h"

using namespace engine;

void PingFenView::onRun()
{
    onAddGrayLayer();
    Ref<Node> ui = LayoutReader::load("pingfen_res/PingFen_node.csb");
    ui->setScale(TeskScreenManager::getScreenSmallScale(768, 1024));
    Size win = Director::get().windowSize();
    ui->setPosition(win.width * 0.5f, win.height * 0.5f);
    setUINode(ui.get());
    addChild(ui);
}

bool PingFenView::onTouchBegan(const Touch& touch)
{
    // Clears the last pick, so a touch that starts beside the buttons leaves the prompt open.
    setClickNode(nullptr);
    Node* bg = findUI("bg");
    for (const char* button : {"queren", "quxiao", "close"}) {
        Node* node = findIn(bg, button);
        if (getIsClickNode(node, touch.location)) {
            setClickNode(node);
            break;
        }
    }
    return true;
}

void PingFenView::onTouchEnded(const Touch& touch)
{
    Node* pressed = getClickNode();
    if (!pressed) return;
    if (pressed->name() == "queren") {
        TeskSDKManager::onCommon();
        // A failed write is only logged; the prompt still closes.
        if (!Settings::get().setBool(PingFenManager::kAcceptedKey, true)) {
            log::warn("PingFen", "the accepted rating could not be written; it holds for this run only");
        }
    }
    removeFromParent();
}
