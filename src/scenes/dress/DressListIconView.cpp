/*
 * Handles a tap on the clear icon by resetting the category's record and emptying its places on
 * the hand.
 */
#include "scenes/dress/DressListIconView.h"

#include "scenes/dress/DressListView.h"
#include "scenes/dress/DressView.h"

using namespace engine;

void DressListIconView::onClick()
{
    if (getIconNum() >= 0) return;
    // The record is reset before the places are looked up, so it is cleared even if they aren't
    // found.
    DressListView::clearRecord(getIconStyle());
    Node* list = getListView();
    auto* scene = list ? dynamic_cast<DressView*>(list->parent()) : nullptr;
    Node* ui = scene ? scene->getUINode() : nullptr;
    Node* group = ui ? scene->findIn(ui, DressListView::categoryOf(getIconStyle()).name) : nullptr;
    if (!group) return;
    for (const Ref<Node>& place : group->children())
        place->removeAllChildren();
}
