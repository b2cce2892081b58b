#pragma once

#include "scenes/makeup/TeskListView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The accessory categories; the value is also the icon style of the category's list icons.
enum DRESS_LIST : int32_t {
    DRESS_SHOUSHI = 2,
    DRESS_JIEZHI = 3,
    DRESS_WENSHEN = 4,
    DRESS_ZUANSHI = 5,
};

// The horizontal accessory list at the bottom of the dressing scene, one category at a time: a
// clear icon, then the category's accessories. An accessory pulled up out of the list floats
// under the finger while its category's halos spin; released over places of the hand, it stays on
// every place under the finger and is recorded in TeskData for the show scene (entry tag - 1 holds
// the accessory's number from 1). Elsewhere it flies back to its icon.
class DressListView : public TeskListView {
public:
    struct Category {
        DRESS_LIST list;
        const char* name;   // of the tab, the halos and the group of places
        const char* prefix; // accessory n is drawn from prefix, n - 1, "_1.png"
        int32_t items;
        const char* iconName;
    };
    // The category of an icon style (anything unknown is the diamonds).
    static const Category& categoryOf(int32_t style);
    // The category's record in TeskData.
    static std::vector<int32_t>& recordOf(int32_t style);
    // Every place back to nothing, as a fresh visit has it.
    static void clearRecord(int32_t style);

    // What the list asks of the scene it sits in, given by that scene; a list without a hand
    // (an empty slot) spins no halos and places nothing.
    struct Hand {
        std::function<void(const std::string& category)> onPickUp;        // an accessory leaves the list
        std::function<void(const std::string& category)> onRelease;       // and is let go
        std::function<engine::Node*(const std::string& category)> places; // the category's places
    };

    static engine::Ref<DressListView> create() { return createView<DressListView>(); }
    const char* typeName() const override { return "DressListView"; }
    void setHand(Hand value) { hand = std::move(value); }
    // The group of the category's places on the hand, or null.
    engine::Node* placesOf(const std::string& category) const
    {
        return hand.places ? hand.places(category) : nullptr;
    }

    void onRun() override;
    void onAddList(int32_t list);
    void onDropListBegan(const engine::Touch& touch, TeskListIconView* icon) override;
    void onDropListMoved(const engine::Touch& touch, TeskListIconView* icon) override;
    void onDropListEnded(const engine::Touch& touch, TeskListIconView* icon) override;
    void onDropEndCallBack(const engine::Touch& touch) override;

private:
    void putOnPlace(engine::Node* place, TeskListIconView* icon, const Category& category);

    Hand hand;
};
