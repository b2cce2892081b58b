/*
 * Puts the dressing scene together and links its parts. The tool bar and the accessory list don't
 * know each other: the bar's callbacks reach the list through this view, and the list's callbacks
 * come back here for halos and places. Both halos and places are found in the main layout by
 * category name, so those names must match the ones in DressListView's table.
 */
#include "scenes/dress/DressView.h"

#include "app/TeskBgLayer.h"
#include "app/TeskData.h"
#include "app/TeskReaderManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "scenes/dress/DressListView.h"
#include "scenes/dress/DressToolView.h"

using namespace engine;

void DressView::onRun()
{
    // The layouts come first because the later steps look their nodes up in them.
    loadLayouts();
    addToolBar();
    addList();
    onEye();
    onAddZhiJia();
    resetRecords();
    hideHalos();
}

void DressView::loadLayouts()
{
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio("dressup.csb", ALIGN_BOTTOM_CENTER, SCALE_WIDTH, 768, 1024);
    setUINode(ui.get());
    addChild(ui);
    Ref<Node> bg = TeskReaderManager::getNodeFromStudio("dressup_bg.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
    setUIBgNode(bg.get());
    // The background is added to the shared background layer, so it isn't a child of this view.
    TeskBgLayer::getInstance()->addChild(bg);
}

void DressView::onEye() { blink("yanpi", "yanjing", 2.0f); }

void DressView::addToolBar()
{
    Ref<DressToolView> bar = DressToolView::create();
    if (!bar) return;
    // The callbacks read listView only when a button is tapped, which is why the bar can be made
    // before the list.
    bar->setList([this](int32_t list) { onOpenList(list); }, [this] { onCloseList(); });
    addChild(bar);
}

void DressView::addList()
{
    Ref<DressListView> list = DressListView::create();
    if (!list) return;
    list->setHand({
        [this](const std::string& category) { onAddQuan(category); },
        [this](const std::string& category) { onRemoveQuan(category); },
        [this](const std::string& category) { return getUINode() ? findIn(getUINode(), category) : nullptr; },
    });
    // listView is a plain pointer for later calls; adding the list as a child is what keeps it
    // alive.
    listView = list.get();
    addChild(list);
    // The list stays hidden until a tab opens it through onAddList.
    list->setVisible(false);
}

void DressView::resetRecords()
{
    // Each visit starts with empty records, matching a hand that has nothing on it yet.
    for (int32_t style : {DRESS_JIEZHI, DRESS_SHOUSHI, DRESS_WENSHEN, DRESS_ZUANSHI})
        DressListView::clearRecord(style);
}

void DressView::hideHalos()
{
    Node* halos = findUI("quan");
    if (!halos) return;
    for (const Ref<Node>& halo : halos->children())
        halo->setVisible(false);
}

void DressView::onAddQuan(const std::string& name)
{
    Node* halos = findUI("quan");
    if (!halos) return;
    for (const Ref<Node>& child : halos->children()) {
        if (child->name() != name) continue;
        Node* halo = child.get();
        // An earlier spin is stopped first, so that two never turn the same halo at once.
        halo->stopAllActions();
        halo->runAction(RepeatForever::create(Sequence::create({
            RotateTo::create(kHaloHalfTurnSeconds, 180),
            RotateTo::create(kHaloHalfTurnSeconds, 360),
            Call::create([halo] { halo->setRotation(0); }),
        })));
        halo->setVisible(true);
        // The release before made it transparent: without this, later pick-ups spin unseen halos.
        halo->setOpacity(255);
    }
}

void DressView::onRemoveQuan(const std::string& name)
{
    Node* halos = findUI("quan");
    if (!halos) return;
    for (const Ref<Node>& halo : halos->children()) {
        // The loop doesn't stop at the first match, so several halos may share a category's name.
        if (halo->name() != name) continue;
        halo->stopAllActions();
        halo->setVisible(false);
        halo->setOpacity(0);
    }
}

void DressView::onOpenList(int32_t list)
{
    if (listView) listView->onAddList(list);
}

void DressView::onCloseList()
{
    // Closing only hides the list; the accessories on the hand and their records stay.
    if (listView) listView->onListVisible(false);
}
