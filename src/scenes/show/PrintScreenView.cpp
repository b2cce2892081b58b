/*
 * Shows a captured picture of the screen in a frame and lets the player save it, mail it or close
 * it. onRun builds the view back to front: backdrop, layout, then the picture, which
 * TeskPrintScreenManager draws and keeps while this view borrows it as a child. A button is chosen
 * when the finger lands and acts when it lifts. Failures come back from the manager through a
 * listener held from onEnter to onExit, and appear as a short message over the photo.
 */
#include "scenes/show/PrintScreenView.h"

#include "app/TeskData.h"
#include "app/TeskReaderManager.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "scenes/show/TeskPrintScreenManager.h"

using namespace engine;

void PrintScreenView::onRun()
{
    Ref<Node> ui = TeskReaderManager::getNodeFromStudio("printscreen/printscreen.csb", ALIGN_CENTER,
                                                        SCALE_FULL, 768, 1024);
    // Without its layout the view is discarded: leave the banner and the sound as they are.
    if (!layoutsReadSoFar()) return;
    // Read before hideBanner, so that closing restores the state found on opening.
    bannerWasVisible = TeskData::getInstance()->getBannerVisible();
    TeskSDKManager::hideBanner();
    TeskSoundManager::getInstance()->onPlayEffect("xiangji.mp3");
    addBackground();
    setUINode(ui.get());
    addChild(ui);
    addCapture();
    // Needs setUINode to have run: it works from the layout's own scale and does nothing without a
    // layout.
    keepButtonsUndistorted();
}

void PrintScreenView::addBackground()
{
    Ref<Sprite> bg = Sprite::create("printscreen/printscreen_alpha_bg.png");
    if (!bg) return;
    addChild(bg);
    bg->setScale(TeskScreenManager::getScreenBigScale(768, 1024));
    Size win = Director::get().windowSize();
    bg->setPosition(win.width * 0.5f, win.height * 0.5f);
}

// The view is not in the scene yet, so it is not in its own picture.
void PrintScreenView::addCapture()
{
    // Taken before the frame is checked, so the manager has a fresh capture to save even when the
    // layout lacks "png".
    RenderTarget* picture = TeskPrintScreenManager::getInstance()->printScreen();
    Node* holder = findUI("png");
    Node* core = findUI("core");
    if (!picture || !holder) return;
    // The picture outlives every view that shows it: take it from the last one first.
    picture->removeFromParent();
    holder->addChild(picture);
    if (!core) return;
    Size win = Director::get().windowSize();
    // Fits the window-sized picture to the on-screen size of "core", each axis on its own: a core
    // 384 wide at scale 1 in a 768 wide window gives 0.5. Without "core" the picture keeps the
    // scale it had.
    picture->setScale(core->contentSize().width * core->scaleX() / win.width,
                      core->contentSize().height * core->scaleY() / win.height);
}

// Cancels the uneven stretch of a full-window layout by shrinking each button on the more
// stretched axis. With sx 1.5 and sy 1.0 the button gets scaleX 0.667, and 1.5 * 0.667 brings it
// back to 1.0 on both axes. Equal scales give 1.
void PrintScreenView::keepButtonsUndistorted()
{
    Node* ui = getUINode();
    if (!ui) return;
    const float sx = ui->scaleX(), sy = ui->scaleY();
    for (const char* name : {"close", "email", "photo"}) {
        Node* button = findUI(name);
        if (!button) continue;
        if (sx > sy) {
            button->setScaleX(sy / sx);
        } else {
            button->setScaleY(sx / sy);
        }
    }
}

void PrintScreenView::onEnter()
{
    TeskBaseView::onEnter();
    // The listener holds a bare `this`, and the manager can outlive the view, so onExit must clear
    // it.
    TeskPrintScreenManager::getInstance()->setFailureListener(
        [this](const std::string& message) { onShowMessage(message); });
}

void PrintScreenView::onExit()
{
    TeskPrintScreenManager* manager = TeskPrintScreenManager::getInstance();
    manager->setFailureListener(nullptr);
    // A picture a later view took over is that view's to let go.
    RenderTarget* picture = manager->getScreenTexture();
    if (picture && picture->parent() && picture->parent() == findUI("png")) manager->releaseScreenTexture();
    TeskBaseView::onExit();
}

// The line sits on a dark strip across the window, so it reads over any picture.
void PrintScreenView::onShowMessage(const std::string& text)
{
    // A new message replaces the one still showing, so repeated failures do not pile up.
    removeChildByName(kMessageName);
    Ref<Label> label = Label::create(text, 34, 0);
    if (!label) return;
    Size win = Director::get().windowSize();
    const float scale = TeskScreenManager::getScreenSmallScale(768, 1024);
    Ref<Node> message = Node::create();
    message->setName(kMessageName);
    message->setPosition(win.width * 0.5f, win.height * 0.5f);
    if (Ref<Sprite> strip = Sprite::create("hei.png")) {
        Size pic = strip->contentSize();
        // As wide as the window and 24 units taller than the text before scaling: a text 40 high
        // at scale 0.5 needs a strip (40 + 24) * 0.5 = 32 high. The check avoids dividing by an
        // empty picture's size.
        if (pic.width > 0 && pic.height > 0)
            strip->setScale(win.width / pic.width, (label->renderedHeight() + 24) * scale / pic.height);
        strip->setOpacity(kMessageStripOpacity);
        message->addChild(strip);
        strip->runAction(Sequence::create({Delay::create(kMessageSeconds), FadeOut::create(0.3f)}));
    }
    label->setColor({255, 255, 255});
    label->setScale(scale);
    message->addChild(label);
    label->runAction(Sequence::create({Delay::create(kMessageSeconds), FadeOut::create(0.3f)}));
    addChild(message);
    // Strip and label fade by themselves from 3.0 s to 3.3 s; their parent goes when both have
    // finished.
    message->runAction(Sequence::create({Delay::create(kMessageSeconds + 0.3f), RemoveSelf::create()}));
}

bool PrintScreenView::onTouchBegan(const Touch& touch)
{
    setClickNode(nullptr);
    for (const char* name : {"close", "email", "photo"}) {
        Node* button = findUI(name);
        if (getIsClickNode(button, touch.location)) {
            setClickNode(button);
            break;
        }
    }
    // Taken even when no button was hit, because the view is modal; the click node is then null
    // and onTouchEnded does nothing.
    return true;
}

void PrintScreenView::onTouchEnded(const Touch& touch)
{
    Node* clicked = getClickNode();
    if (!clicked) return;
    setClickNode(nullptr);
    const std::string& name = clicked->name();
    if (name == "email") {
        TeskPrintScreenManager::getInstance()->sendEmailPrintScreen();
    } else if (name == "photo") {
        TeskPrintScreenManager::getInstance()->savePrintScreen();
    } else if (name == "close") {
        if (bannerWasVisible) TeskSDKManager::showBanner();
        // Comes last: leaving the parent may free this view, so no member may be used after it.
        removeFromParent();
    }
}
