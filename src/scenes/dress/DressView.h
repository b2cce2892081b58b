#pragma once

#include "scenes/makeup/AddNailsView.h"

#include <cstdint>
#include <string>

class DressListView;

// The dressing scene: the client's hand with its painted nails, the tool bar of the four
// accessory categories, and the accessory list the tabs open. While an accessory is carried, the
// halos of its category spin on the hand's places. Every visit starts with a bare hand: the
// accessory records are reset at set-up.
class DressView : public AddNailsView {
public:
    static constexpr float kHaloHalfTurnSeconds = 2.0f;

    static engine::Ref<DressView> create() { return createView<DressView>(); }
    const char* typeName() const override { return "DressView"; }

    void onRun() override;
    void onEye();
    // Shows and spins every halo of the category, fully opaque, at every pick-up.
    void onAddQuan(const std::string& name);
    // Stops, hides and clears every halo of the category.
    void onRemoveQuan(const std::string& name);

    // The tool bar's way to the list: fill it with a category and show it, or hide it.
    void onOpenList(int32_t list);
    void onCloseList();
    DressListView* getListView() const { return listView; }

private:
    void loadLayouts();
    void addToolBar();
    void addList();
    void resetRecords();
    void hideHalos();

    DressListView* listView = nullptr; // a child of the view
};
