/*
 * Handles a tap on a list icon: a negative number clears the category's record, then empties its
 * places on the hand if the list can supply them.
 */
#include "scenes/dress/DressListIconView.h"

#include "scenes/dress/DressListView.h"

using namespace engine;

void DressListIconView::onClick()
{
    if (getIconNum() >= 0) return;
    DressListView::clearRecord(getIconStyle());
    auto* list = dynamic_cast<DressListView*>(getListView());
    Node* group = list ? list->placesOf(DressListView::categoryOf(getIconStyle()).name) : nullptr;
    if (!group) return;
    for (const Ref<Node>& place : group->children())
        place->removeAllChildren();
}
