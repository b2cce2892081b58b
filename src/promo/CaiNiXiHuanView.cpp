/*
 * Freezes the current screen, then fills the popup's slots with hot-list games drawn by index.
 * Filling is a chain: addIcon draws an index for the next slot, and showIcon calls addIcon again
 * once that slot's picture is set. If the hot list is not in yet, getHttp is polled until it is.
 * The close button slides the popup out and wakes the screen, while the more button puts an
 * AppView into the running scene and leaves the popup open.
 */
#include "promo/CaiNiXiHuanView.h"

#include "app/TeskMainLayer.h"
#include "app/TeskReaderManager.h"
#include "app/TeskSDKManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Utf8Text.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "promo/AppManager.h"
#include "promo/AppView.h"
#include "promo/PromoViewParts.h"

using namespace engine;

// Pauses the node and its whole subtree, parent first. Null is accepted because currentScreen
// returns it when the main layer does not hold its view.
void CaiNiXiHuanView::game_pause(Node* node)
{
    if (!node) return;
    node->pause();
    for (const Ref<Node>& c : node->children())
        game_pause(c.get());
}

void CaiNiXiHuanView::game_resume(Node* node)
{
    if (!node) return;
    node->resume();
    for (const Ref<Node>& c : node->children())
        game_resume(c.get());
}

// The current screen's view, if the main layer still holds it. During a scene change the layer
// keeps a pointer to the old view after emptying itself, until the new view is in; the pointer is
// only compared here, never followed, unless the layer still holds it.
Node* CaiNiXiHuanView::currentScreen()
{
    TeskMainLayer* layer = TeskMainLayer::getInstance();
    Node* ui = layer->getUINode();
    for (const Ref<Node>& c : layer->children())
        if (c.get() == ui) return ui;
    return nullptr;
}

Node* CaiNiXiHuanView::slots() const
{
    Node* bg = findUI("bg");
    return bg ? findIn(bg, "kuang_root") : nullptr;
}

void CaiNiXiHuanView::onRun()
{
    // The show scene makes the popup while it builds itself, before it is the main layer's view:
    // the screen is paused once it is in place, at the first action step.
    runAction(Call::create([] { game_pause(currentScreen()); }));
    onAddGrayLayer();
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio680_1024("apps/app_zhanshi_shu.csb", ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
    Node* root = slots();
    if (Ref<Sprite> mark = promo::makeLoadingMark()) {
        ui->addChild(mark, 10);
        loading_ = mark.get();
        if (root && !root->children().empty())
            promo::placeOver(mark.get(), root->children()[0]->childByName("kuang"));
        mark->setVisible(true);
        mark->setOpacity(155);
    }
    // Slots that get no game, as when the list is shorter than the layout, stay hidden.
    if (root)
        for (const Ref<Node>& slot : root->children())
            slot->setVisible(false);
    if (AppManager::getInstance()->isHuoBao)
        startFilling();
    else
        promo::pollEveryTenth(this, kWaitActionTag, [this] { getHttp(); });
    promo::slideInFromLeft(this);
}

void CaiNiXiHuanView::startFilling()
{
    // Has to come before addIcon, which draws from freeIndexes.
    freeIndexes = promo::allIndexes(AppManager::getInstance()->huoBaoList.size());
    addIcon();
}

void CaiNiXiHuanView::getHttp()
{
    if (!AppManager::getInstance()->isHuoBao) return;
    // Stops the poll first, so that filling is started once and not again a tenth of a second
    // later.
    stopActionByTag(kWaitActionTag);
    startFilling();
}

int CaiNiXiHuanView::getSuiJiShu() { return promo::drawIndex(freeIndexes); }

void CaiNiXiHuanView::addIcon()
{
    Node* root = slots();
    int k = filledCount;
    const std::vector<APP_TYPE>& list = AppManager::getInstance()->huoBaoList;
    // Ends the chain when the slots or the games run out: 3 games in a layout of 6 slots fill 3.
    if (!root || k >= static_cast<int>(root->children().size()) || static_cast<int>(list.size()) <= k) return;
    // Counted before showIcon, which calls addIcon again before returning when the picture is
    // already there.
    ++filledCount;
    currentIndex = getSuiJiShu();
    if (currentIndex == -1) return;
    showIcon(root->children()[static_cast<size_t>(k)].get(), currentIndex);
}

void CaiNiXiHuanView::addIcon(Node* slot, const APP_TYPE& record)
{
    int i = promo::indexOfLink(AppManager::getInstance()->huoBaoList, record.app_link);
    if (i >= 0) showIcon(slot, i);
}

// Unlike the wall's slots, this one appears at once with its name, and the picture follows when it
// arrives. Until then the method calls itself again every 0.01 s and reads the record afresh each
// time. The index must lie within huoBaoList, as it is not checked here.
void CaiNiXiHuanView::showIcon(Node* slot, int index)
{
    AppManager* apps = AppManager::getInstance();
    const APP_TYPE& record = apps->huoBaoList[static_cast<size_t>(index)];
    slot->setVisible(true);
    slot->setColor({255, 255, 255});
    promo::setLabelText(slot->childByName("name"), engine::cutUtf8(record.app_name, promo::kShownNameBytes));
    // The label shows a shortened name, but the slot keeps the full one, because onTouchEnded
    // looks the game up by it.
    slot->setName(record.app_name);
    Node* kuang = slot->childByName("kuang");
    if (record.icon) {
        if (loading_) loading_->setVisible(false);
        promo::addIconSprite(kuang, record.icon.get());
        addIcon();
        return;
    }
    if (loading_) {
        loading_->setVisible(true);
        promo::placeOver(loading_, kuang);
    }
    apps->addPngHttp3(index);
    runAction(Sequence::create(
        {Delay::create(0.01f), Call::create([this, slot, index] { showIcon(slot, index); })}));
}

bool CaiNiXiHuanView::onTouchBegan(const Touch& touch)
{
    if (!canTouch) return false;
    // Forgets the last touch's target, so a touch that hits nothing does nothing when it ends.
    setClickNode(nullptr);
    if (Node* root = slots()) {
        for (const Ref<Node>& slot : root->children()) {
            if (getIsClickNode(slot.get(), touch.location)) {
                setClickNode(slot.get());
                return true;
            }
        }
    }
    Node* bg = findUI("bg");
    for (const char* name : {"btn_more", "btn_close"}) {
        Node* button = bg ? findIn(bg, name) : nullptr;
        if (getIsClickNode(button, touch.location)) {
            setClickNode(button);
            break;
        }
    }
    // Touches that miss the slots and buttons are claimed as well, in keeping with isModal.
    return true;
}

void CaiNiXiHuanView::onTouchEnded(const Touch& touch)
{
    Node* click = getClickNode();
    if (!click) return;
    // The parent's name tells a game slot from the two buttons. The target was fixed when the
    // touch began; where the finger lifts does not matter.
    if (click->parent() && click->parent()->name() == "kuang_root" &&
        promo::openGameNamed(AppManager::getInstance()->huoBaoList, click->name()))
        return;
    if (click->name() == "btn_close") {
        canTouch = false;
        float w = Director::get().windowSize().width;
        // Order matters: the screen stays frozen while the popup slides out to the right, and is
        // resumed just before the popup removes itself.
        runAction(
            Sequence::create({easeBackIn(MoveTo::create(0.5f, {w, 0})),
                              Call::create([] { game_resume(currentScreen()); }), RemoveSelf::create()}));
    } else if (click->name() == "btn_more") {
        // The popup stays in place beneath the wall and the screen below remains paused, since
        // game_resume is called only on closing.
        if (Scene* scene = Director::get().runningScene()) scene->addChild(AppView::create());
    }
}

void CaiNiXiHuanView::onEnter()
{
    TeskBaseView::onEnter();
    setName("cai_view");
    TeskSDKManager::hideBanner();
}

void CaiNiXiHuanView::onExit()
{
    // Done before the base's onExit, while the popup still has the parent that is handed over
    // here.
    promo::showBannerUnlessCovered(parent(), false);
    TeskBaseView::onExit();
}
