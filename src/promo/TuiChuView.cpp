/*
 * Runs the exit dialog: it builds the layout with hidden slots and loading marks, waits for the
 * exit list if it isn't ready, then fills the slots one after another. Each slot draws an index
 * from freeIndexes, and showIcon retries until that record's picture is there before it starts the
 * next slot. currentIndex therefore belongs to the one slot being filled. Touches are matched to a
 * slot or button on press and acted on at release.
 */
#include "promo/TuiChuView.h"

#include "app/TeskReaderManager.h"
#include "app/TeskSDKManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "promo/AppManager.h"
#include "promo/AppView.h"
#include "promo/PromoViewParts.h"

using namespace engine;

void TuiChuView::onRun()
{
    onAddGrayLayer();
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio680_1024("apps/tuichu_shu.csb", ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
    Node* slots = findUI("gengduo");
    Ref<Node> marks = Node::create();
    ui->addChild(marks, 0, "loading_node");
    if (slots) {
        marks->setPosition(slots->position());
        // The marks' node copies the position and scale of the slots' node, so a mark has the same
        // scale as the slots around it.
        marks->setScale(slots->scaleX());
        for (const Ref<Node>& slot : slots->children()) {
            slot->setVisible(false);
            Ref<Sprite> mark = promo::makeLoadingMark();
            if (!mark) continue;
            // The mark carries its slot's tag, by which showIcon finds and removes it once the
            // picture is shown.
            marks->addChild(mark, 0, slot->tag());
            mark->setName("app_loading");
            promo::placeOver(mark.get(), slot.get());
        }
    }
    if (AppManager::getInstance()->isTuiChu) {
        log::debug("AppList", "http tuichu_app name : !!!TeskData::getInstance()->getISAPPQUEST");
        startFilling();
    } else {
        log::debug("AppList", "http tuichu_app name : TeskData::getInstance()->getISAPPQUEST");
        // The list isn't ready yet, so getHttp checks the flag every 0.1 s.
        promo::pollEveryTenth(this, kWaitActionTag, [this] { getHttp(); });
    }
    promo::slideInFromLeft(this);
}

void TuiChuView::startFilling()
{
    freeIndexes = promo::allIndexes(AppManager::getInstance()->tuiChuList.size());
    addIcon();
}

void TuiChuView::getHttp()
{
    if (!AppManager::getInstance()->isTuiChu) return;
    log::debug("AppList", "http tuichu_app name AppManager::getInstance()->getIsTuiChu()");
    // The wait has to end before filling starts; otherwise each later tick would rebuild the pool
    // and begin another slot.
    stopActionByTag(kWaitActionTag);
    startFilling();
}

int TuiChuView::getSuiJiShu() { return promo::drawIndex(freeIndexes); }

void TuiChuView::addIcon()
{
    Node* slots = findUI("gengduo");
    const std::vector<APP_TYPE>& list = AppManager::getInstance()->tuiChuList;
    int k = filledCount;
    // filledCount is also the index of the next slot, so filling stops when either the slots or
    // the records run out.
    if (!slots || k >= static_cast<int>(slots->children().size()) || static_cast<int>(list.size()) <= k)
        return;
    ++filledCount;
    Node* slot = slots->children()[static_cast<size_t>(k)].get();
    currentIndex = getSuiJiShu();
    if (currentIndex == -1) return;
    addIcon(slot, list[static_cast<size_t>(currentIndex)]);
}

void TuiChuView::addIcon(Node* slot, const APP_TYPE&) { showIcon(slot); }

void TuiChuView::showIcon(Node* slot)
{
    // The record is looked up again each time: the list keeps the picture when it arrives.
    const APP_TYPE& current = AppManager::getInstance()->tuiChuList[static_cast<size_t>(currentIndex)];
    if (current.icon) {
        slot->setVisible(true);
        slot->setColor({255, 255, 255});
        promo::setLabelText(slot->childByName("name"), current.app_name);
        // The slot takes the game's name because onTouchEnded looks the record up by the name of
        // the clicked node.
        slot->setName(current.app_name);
        promo::addIconSprite(slot, current.icon.get());
        if (Node* marks = getUINode()->childByName("loading_node")) marks->removeChildByTag(slot->tag());
        // The count is already raised for this slot: after the first and second it is 1 and 2 and
        // another slot follows, after the third it is 3 and filling ends.
        if (filledCount <= 2) addIcon();
        return;
    }
    AppManager::getInstance()->addPngHttp2(currentIndex);
    // Until the picture arrives, each try requests it again and comes back 0.1 s later with the
    // same slot and currentIndex.
    runAction(Sequence::create({Delay::create(0.1f), Call::create([this, slot] { showIcon(slot); })}));
}

bool TuiChuView::onTouchBegan(const Touch& touch)
{
    // canTouch goes false when the close slide starts, so the leaving dialog claims no further
    // touches.
    if (!canTouch) return false;
    setClickNode(nullptr);
    if (Node* slots = findUI("gengduo")) {
        for (const Ref<Node>& slot : slots->children()) {
            if (getIsClickNode(slot.get(), touch.location) ||
                getIsClickNode(slot->childByName("wan"), touch.location)) {
                setClickNode(slot.get());
                return true;
            }
        }
    }
    for (const char* name : {"close", "tuichu", "more_apps"}) {
        Node* button = findUI(name);
        if (getIsClickNode(button, touch.location)) {
            setClickNode(button);
            break;
        }
    }
    // A touch that hits nothing is claimed too, with no click node, so its release does nothing.
    return true;
}

void TuiChuView::onTouchEnded(const Touch& touch)
{
    Node* click = getClickNode();
    if (!click) return;
    // A slot is recognised by its parent's name, since its own name has become the game's. If no
    // record matches, the name is still compared with the buttons below.
    if (click->parent() && click->parent()->name() == "gengduo" &&
        promo::openGameNamed(AppManager::getInstance()->tuiChuList, click->name()))
        return;
    const std::string& name = click->name();
    if (name == "close") {
        canTouch = false;
        float w = Director::get().windowSize().width;
        // The view removes itself only after the slide out to the right has finished.
        runAction(Sequence::create({easeBackIn(MoveTo::create(0.5f, {w, 0})), RemoveSelf::create()}));
    } else if (name == "tuichu") {
        TeskSDKManager::onExit();
    } else if (name == "more_apps") {
        if (Scene* scene = Director::get().runningScene()) scene->addChild(AppView::create());
    }
}

void TuiChuView::onEnter()
{
    SUIView::onEnter();
    setName("tuichu_view");
    TeskSDKManager::hideBanner();
}

void TuiChuView::onExit()
{
    // The rename comes before the banner check, which looks for "tuichu_view" among the parent's
    // children and would otherwise find this very view.
    setName("removed_tuichu_view");
    promo::showBannerUnlessCovered(parent(), true);
    SUIView::onExit();
}
