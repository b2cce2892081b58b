#pragma once

#include "scenes/makeup/TeskListIconView.h"
#include "scenes/mask/TeskDropView.h"

#include "engine/ui/CellList.h"

#include <cstdint>
#include <vector>

enum LIST_DIRECTION : int32_t {
    LIST_VERTICAL = 1,   // first icon at the top; pulled out sideways
    LIST_HORIZONTAL = 2, // first icon at the left; pulled out upward
};

// The scrolling list of item icons beside the hand. It shows its icons one per cell of a cell
// list made inside the layout's "quyu", tints the tapped icon grey, slides in and out, and, when
// IsDroped is set, lets the player pull an icon out sideways (vertical list) or upward
// (horizontal list): the pull-out hooks are where a subclass runs the drag of its base.
//
// The list listens to touches itself, with the fixed priority -1, so it is asked before the views
// that listen in drawing order (the drawing view under it takes every touch).
class TeskListView : public TeskDropView, public engine::CellListSource, public engine::CellListDelegate {
public:
    static constexpr int32_t kTouchPriority = -1;
    static constexpr float kPullOutDistance = 60;
    static constexpr float kCellMinimum = 100;

    const char* typeName() const override { return "TeskListView"; }

    virtual void onDropListBegan(const engine::Touch& touch, TeskListIconView* icon) {}
    virtual void onDropListMoved(const engine::Touch& touch, TeskListIconView* icon) {}
    virtual void onDropListEnded(const engine::Touch& touch, TeskListIconView* icon) {}
    void listScrolled(engine::CellList& list) override {}
    virtual void listZoomed(engine::CellList& list) {}
    engine::Size cellSize(engine::CellList& list, size_t index) override;
    engine::Ref<engine::Node> cellAt(engine::CellList& list, size_t index) override;
    size_t cellCount(engine::CellList& list) override;
    void cellTapped(engine::CellList& list, size_t index, engine::Node* cell) override;
    virtual bool getIsDroped() const { return IsDroped; }
    virtual void setIsDroped(bool value) { IsDroped = value; }

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onEnter() override;
    void onExit() override;

    void addIconView(const std::vector<engine::Ref<TeskListIconView>>& icons, LIST_DIRECTION direction);
    engine::Size getIconSize(long index);
    void onListVisible(bool visible);
    void onRunEndSlideStart();

    engine::CellList* getScrollList() const { return scrollList.get(); }
    const std::vector<engine::Ref<TeskListIconView>>& getIconViews() const { return iconViews; }
    LIST_DIRECTION getListDirection() const { return listDirection; }
    engine::Vec2 getListPosition() const { return listPosition; }
    bool getIsIconDroping() const { return isIconDroping; }
    TeskListIconView* getTouchedIcon() const { return touchedIcon; }

protected:
    std::optional<int32_t> fixedTouchPriority() const override { return kTouchPriority; }

private:
    TeskListIconView* iconAt(long index) const;
    bool pullOutStarts(const engine::Touch& touch) const;
    // The scroll of onRunEndSlideStart is still under way.
    bool openingScrollRunning();
    void rememberListPosition();

    engine::Ref<engine::CellList> scrollList;
    std::vector<engine::Ref<TeskListIconView>> iconViews;
    engine::Vec2 listPosition;
    engine::Vec2 touchBeganPoint;
    bool isIconDroping = false;
    LIST_DIRECTION listDirection = LIST_VERTICAL;
    TeskListIconView* touchedIcon = nullptr;
    bool IsDroped = false;
    bool listPositionKnown = false;
    bool openingScroll = false;
    bool touchIgnored = false; // the current touch began during the opening scroll
};
