/*
 * Builds the accessory icons of one category and carries a dragged accessory from the list to the
 * hand. The icon's style selects a row of kCategories, which supplies the file names, the name
 * used for halos and places, and the record in TeskData. A drag starts the halos through the hand
 * callbacks; its release stops them, puts the accessory on the places hit and writes its number to
 * the record. The places and halos belong to the scene and are reached only through those
 * callbacks.
 */
#include "scenes/dress/DressListView.h"

#include "app/TeskData.h"
#include "app/TeskReaderManager.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "scenes/dress/DressListIconView.h"

using namespace engine;

namespace {

constexpr const char* kTag = "DressList";

// File numbers start at 0 and icon numbers at 1: ring number 3 is drawn from "5/JZ_000", "2" and
// "_1.png", which is 5/JZ_0002_1.png. The single digit completes a four-digit number, so a row
// fits at most ten items.
constexpr DressListView::Category kCategories[] = {
    {DRESS_SHOUSHI, "shoushi", "5/SH_000", 8, "list_dress_shoushi"},
    {DRESS_JIEZHI, "jiezhi", "5/JZ_000", 8, "list_dress_jiezhi"},
    {DRESS_WENSHEN, "wenshen", "5/WS_000", 8, "list_dress_wenshen"},
    {DRESS_ZUANSHI, "zuanshi", "5/ZS_000", 6, "list_dress_zuanshi"},
};

} // namespace

const DressListView::Category& DressListView::categoryOf(int32_t style)
{
    for (const Category& c : kCategories) {
        if (c.list == style) return c;
    }
    // The fallback is picked by position, so the diamonds must stay the fourth row.
    return kCategories[3];
}

std::vector<int32_t>& DressListView::recordOf(int32_t style)
{
    TeskData* data = TeskData::getInstance();
    // Switching on the matched row instead of the raw style sends an unknown style to the gems, in
    // line with categoryOf.
    switch (categoryOf(style).list) {
    case DRESS_SHOUSHI:
        return data->bracelets();
    case DRESS_JIEZHI:
        return data->rings();
    case DRESS_WENSHEN:
        return data->tattoos();
    default:
        return data->gems();
    }
}

void DressListView::clearRecord(int32_t style)
{
    TeskData* data = TeskData::getInstance();
    switch (categoryOf(style).list) {
    case DRESS_SHOUSHI:
        // Zero stands for an empty place, as accessory numbers start at 1.
        data->ShouShiList.assign(TeskData::kShouShiCount, 0);
        break;
    case DRESS_JIEZHI:
        data->onClearJieZhi();
        break;
    case DRESS_WENSHEN:
        data->WenShenList.assign(TeskData::kWenShenCount, 0);
        break;
    default:
        data->onClearZuanShi();
        break;
    }
}

void DressListView::onRun()
{
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio("dressup_list.csb", ALIGN_BOTTOM_CENTER, SCALE_WIDTH, 768, 1024);
    setUINode(ui.get());
    addChild(ui);
}

void DressListView::onAddList(int32_t list)
{
    const Category& category = categoryOf(list);
    std::vector<Ref<TeskListIconView>> icons;
    Ref<DressListIconView> clear = DressListIconView::create();
    // The number -1 marks the clear icon; DressListIconView::onClick acts only on negative
    // numbers.
    clear->setIconNum(-1);
    clear->setIconStyle(list);
    clear->setListView(this);
    clear->addFile("common/clear.png");
    icons.push_back(clear);
    for (int32_t k = 0; k < category.items; ++k) {
        Ref<DressListIconView> icon = DressListIconView::create();
        icon->setIconNum(k + 1);
        icon->setIconStyle(list);
        icon->setListView(this);
        icon->setIconName(category.iconName);
        icon->addFile(category.prefix + std::to_string(k) + "_1.png");
        icons.push_back(icon);
    }
    setIsDroped(true);
    addIconView(icons, LIST_HORIZONTAL);
    onListVisible(true);
    onRunEndSlideStart();
}

void DressListView::onDropListBegan(const Touch& touch, TeskListIconView* icon)
{
    if (!icon) return;
    setDropNode(icon);
    onDropBegin(touch, icon->getFileName(), false);
    // The icon's style, not the list, tells which halos to spin.
    if (hand.onPickUp) hand.onPickUp(categoryOf(icon->getIconStyle()).name);
}

void DressListView::onDropListMoved(const Touch& touch, TeskListIconView* icon)
{
    if (getDropNode()) onDropMove(touch);
}

void DressListView::onDropListEnded(const Touch& touch, TeskListIconView* icon)
{
    if (!getDropNode() || !icon) return;
    const Category& category = categoryOf(icon->getIconStyle());
    // The halos stop on every release of a dragged accessory, whether or not it lands on a place.
    if (hand.onRelease) hand.onRelease(category.name);
    if (Node* group = placesOf(category.name)) {
        // Every place under the finger takes the accessory, overlapping ones too.
        std::vector<Ref<Node>> places = group->children();
        for (const Ref<Node>& place : places) {
            if (getIsClickNode(place.get(), touch.location)) putOnPlace(place.get(), icon, category);
        }
    }
    onDropEnd(touch);
}

void DressListView::putOnPlace(Node* place, TeskListIconView* icon, const Category& category)
{
    // A place holds one accessory at a time, so the earlier one goes first.
    place->removeAllChildren();
    // The floating copy is hidden because the accessory is now shown on the place itself.
    if (Sprite* floating = getDropingView()) floating->setVisible(false);
    if (Ref<Sprite> accessory = Sprite::create(icon->getFileName())) {
        Size s = place->contentSize();
        accessory->setPosition(s.width * 0.5f, s.height * 0.5f);
        const float sx = place->scaleX(), sy = place->scaleY();
        // The inverse scale cancels the place's own: on a place scaled to 0.5 the accessory gets 2
        // and keeps its natural size. A zero scale can't be inverted, so 1 is used.
        accessory->setScale(sx != 0 ? 1 / sx : 1, sy != 0 ? 1 / sy : 1);
        place->addChild(accessory);
    }
    std::vector<int32_t>& record = recordOf(icon->getIconStyle());
    const int32_t tag = place->tag();
    // A place numbered outside its record shows the accessory but has no entry to keep it in.
    if (tag < 1 || static_cast<size_t>(tag) > record.size()) {
        log::warn(kTag, "\"%s\" place with tag %d not recorded: the record has places 1 to %zu",
                  category.name, tag, record.size());
        return;
    }
    // Tags count from 1 and entries from 0: accessory 3 on the place tagged 2 sets record[1] to 3.
    record[static_cast<size_t>(tag - 1)] = icon->getIconNum();
}

void DressListView::onDropEndCallBack(const Touch& touch) { onRemoveDropView(DROP_NODE_SHOW, true); }
