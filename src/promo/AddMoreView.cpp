/*
 * Fills three icon slots one after another, starts them swinging, and opens the game whose slot is
 * touched. Once AppManager holds both the new and the hot list, startFilling begins a chain:
 * addIcon picks a record, showIcon waits for its picture and then calls addIcon for the next slot.
 * filledCount is the chain's position and must only move forward. Touches meet the chain through
 * the slot's name: showIcon stores the game's name there and onTouchEnded looks it up.
 */
#include "promo/AddMoreView.h"

#include "app/TeskReaderManager.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Random.h"
#include "engine/base/Utf8Text.h"
#include "promo/AppManager.h"
#include "promo/PromoViewParts.h"

using namespace engine;

void AddMoreView::onRun()
{
    // Kept in a member because play_anim plays this same layout later.
    layout_ = LayoutReader::read("apps/add_more_anim_node.csb");
    Node* ui = layout_.root.get();
    setUINode(ui);
    addChild(ui);
    setVisible(false);
    Node* names = findUI("name_root");
    if (Node* root = slots()) {
        for (const Ref<Node>& slot : root->children()) {
            if (names) promo::setLabelText(names->childByTag(slot->tag()), "");
            if (Ref<Sprite> mark = promo::makeLoadingMark()) {
                slot->addChild(mark);
                Size s = slot->contentSize();
                mark->setPosition(s.width * 0.5f, s.height * 0.5f);
            }
            slot->setVisible(false);
        }
    }
    AppManager* apps = AppManager::getInstance();
    if (apps->isXin && apps->isHuoBao)
        startFilling();
    else
        promo::pollEveryTenth(this, kWaitActionTag, [this] { getHttp(); });
}

void AddMoreView::startFilling()
{
    freeIndexes = promo::allIndexes(AppManager::getInstance()->huoBaoList.size());
    addIcon();
}

void AddMoreView::getHttp()
{
    AppManager* apps = AppManager::getInstance();
    if (!(apps->isXin && apps->isHuoBao)) return;
    // Stopping the poll first makes the filling start once; another tick would refill freeIndexes
    // and push the chain on a slot too early.
    stopActionByTag(kWaitActionTag);
    startFilling();
}

int AddMoreView::getSuiJiShu() { return promo::drawIndex(freeIndexes); }

void AddMoreView::addIcon()
{
    Node* root = slots();
    int k = filledCount;
    // With fewer than three children under the root, the chain ends here without a wiggle.
    if (!root || k >= 3 || k >= static_cast<int>(root->children().size())) {
        if (root && k >= 3) startWiggle();
        return;
    }
    AppManager* apps = AppManager::getInstance();
    Node* slot = root->children()[static_cast<size_t>(k)].get();
    // Counted before anything is shown, so the next call takes the following slot. With an empty
    // new list, the count goes from 0 to 1 and the nested call fills slot 1 from the hot list.
    ++filledCount;
    if (k == 0) {
        // With every new game installed the new list is in but empty: slot 0 stays hidden.
        if (apps->xinList.empty()) return addIcon();
        currentIndex = engine::random::next() % static_cast<int>(apps->xinList.size());
        showIcon(slot, {false, currentIndex});
        return;
    }
    currentIndex = getSuiJiShu();
    // With no hot record to show, the chain stops and this slot stays hidden.
    if (currentIndex == -1) return;
    showIcon(slot, {true, currentIndex});
}

// The hot list is searched first, so a game in both lists is shown by its hot index; a link found
// in neither changes nothing.
void AddMoreView::addIcon(Node* slot, const APP_TYPE& record)
{
    AppManager* apps = AppManager::getInstance();
    for (bool hot : {true, false}) {
        int i = promo::indexOfLink(hot ? apps->huoBaoList : apps->xinList, record.app_link);
        if (i >= 0) return showIcon(slot, {hot, i});
    }
}

void AddMoreView::showIcon(Node* slot, Pick pick)
{
    AppManager* apps = AppManager::getInstance();
    const std::vector<APP_TYPE>& list = pick.hot ? apps->huoBaoList : apps->xinList;
    const APP_TYPE& record = list[static_cast<size_t>(pick.index)];
    slot->setVisible(true);
    slot->setColor({255, 255, 255});
    if (Node* names = findUI("name_root"))
        promo::setLabelText(names->childByTag(slot->tag()),
                            engine::cutUtf8(record.app_name, promo::kShownNameBytes));
    slot->setName(record.app_name);
    // Retried every 0.1 s until the record has a picture. Repeated requests cost little, since
    // AppManager sends nothing while one is on its way or backing off, and after its last failed
    // try it sets a placeholder, which ends the wait. The index stays valid meanwhile, as a list
    // is no longer added to once its flag is set.
    if (!record.icon) {
        if (pick.hot)
            apps->addPngHttp3(pick.index);
        else
            apps->addPngHttp(pick.index);
        runAction(Sequence::create(
            {Delay::create(0.1f), Call::create([this, slot, pick] { showIcon(slot, pick); })}));
        return;
    }
    promo::addIconSprite(slot, record.icon.get(), 1);
    slot->removeChildByName("app_loading");
    addIcon();
}

// Slot i starts after i seconds, then repeats a 0.5 s swing and a pause of n seconds. With three
// slots the swings start at 0, 1 and 2 s, and slot 0 swings again at 3.5 s, so no two overlap.
void AddMoreView::startWiggle()
{
    Node* root = slots();
    if (!root) return;
    float n = static_cast<float>(root->children().size());
    float i = 0;
    for (const Ref<Node>& slot : root->children()) {
        Node* s = slot.get();
        s->runAction(Sequence::create({Delay::create(i), Call::create([s, n] {
                                           s->runAction(RepeatForever::create(Sequence::create(
                                               {RotateTo::create(0.15f, 10), RotateTo::create(0.2f, -10),
                                                RotateTo::create(0.15f, 0), Delay::create(n)})));
                                       })}));
        i += 1;
    }
}

void AddMoreView::play_anim()
{
    setVisible(true);
    LayoutReader::play(layout_, false);
}

bool AddMoreView::getIsClickNodeCircle(Node* node, Vec2 point, float diameter) const
{
    if (!node || !node->isVisible() || node->opacity() == 0 || !TeskScreenManager::getScreenNodeVisible(node))
        return false;
    // A node's position is in its parent's space, so the point is converted there before
    // measuring.
    Vec2 local = node->parent() ? node->parent()->toLocal(point) : point;
    float dx = local.x - node->position().x, dy = local.y - node->position().y;
    float r = diameter * 0.5f;
    // Squared distances avoid a root, and the rim itself is a miss: with diameter 150, an offset
    // of (45, 60) gives 5625, which is not below 75 squared.
    return dx * dx + dy * dy < r * r;
}

bool AddMoreView::onTouchBegan(const Touch& touch)
{
    if (!canTouch) return false;
    setClickNode(nullptr);
    Node* root = slots();
    if (!root) return false;
    for (const Ref<Node>& slot : root->children()) {
        if (getIsClickNodeCircle(slot.get(), touch.location, kHitDiameter)) {
            setClickNode(slot.get());
            return true;
        }
    }
    if (Node* buttons = findUI("anzhuang_root")) {
        for (const Ref<Node>& button : buttons->children()) {
            if (!getIsClickNode(button.get(), touch.location)) continue;
            // A button stands for the slot with the same tag; the slot is remembered because it
            // carries the game's name.
            if (Node* slot = root->childByTag(button->tag())) {
                setClickNode(slot);
                return true;
            }
        }
    }
    return false;
}

void AddMoreView::onTouchEnded(const Touch& touch)
{
    Node* click = getClickNode();
    if (!click || !click->parent() || click->parent()->name() != "root") return;
    AppManager* apps = AppManager::getInstance();
    if (!promo::openGameNamed(apps->huoBaoList, click->name()))
        promo::openGameNamed(apps->xinList, click->name());
}
