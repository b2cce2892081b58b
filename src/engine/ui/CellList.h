#pragma once

#include "engine/ui/ScrollView.h"

#include <cstddef>
#include <deque>
#include <map>
#include <vector>

namespace engine {

class CellList;

// What a cell list shows. The list asks for cells only for the indices that come into view; a
// source may hand back a cell taken from dequeueCell() or a new node. The list places each cell
// by its own anchor inside a slot of cellSize(index).
class CellListSource {
public:
    virtual ~CellListSource() = default;
    virtual size_t cellCount(CellList& list) = 0;
    virtual Size cellSize(CellList& list, size_t index) = 0;
    virtual Ref<Node> cellAt(CellList& list, size_t index) = 0;
};

// What a cell list reports. Both have empty defaults.
class CellListDelegate {
public:
    virtual ~CellListDelegate() = default;
    // A touch that began and ended on the same cell without dragging.
    virtual void cellTapped(CellList& list, size_t index, Node* cell) {}
    virtual void listScrolled(CellList& list) {}
};

// A scrolling list of cells, vertical (index 0 at the top) or horizontal (index 0 at the left).
// The source and delegate are not owned: they are the view that owns the list. Touches come from
// the owner, as for ScrollView.
class CellList : public ScrollView {
public:
    static Ref<CellList> create(Size viewSize, Direction direction = Direction::Vertical);

    void setSource(CellListSource* source) { source_ = source; }
    void setDelegate(CellListDelegate* delegate) { delegate_ = delegate; }
    CellListSource* source() const { return source_; }

    // Asks the source again for the count and sizes, drops every cell and makes the visible ones.
    void reload();
    // The live cell of that index, or null when it is not in view.
    Node* cellAtIndex(size_t index) const;
    // A cell that left the view, ready to be filled again; null when there is none.
    Ref<Node> dequeueCell();
    size_t liveCellCount() const { return live_.size(); }
    // The index of the cell under a window point, or -1.
    long indexAt(Vec2 worldPoint) const;

    // Offsets that show the first cells and the last cells.
    Vec2 offsetShowingStart() const;
    Vec2 offsetShowingEnd() const;

    bool touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    // Ends the list's handling of the current touch at once (a drag that left the list): no
    // tap, no fling.
    void endTouchNow();

    const char* typeName() const override { return "CellList"; }

    bool init(Size viewSize, Direction direction);

protected:
    void offsetChanged() override;

private:
    Rect slot(size_t index) const; // in container space
    void layoutVisible();
    void retire(size_t index);

    CellListSource* source_ = nullptr;
    CellListDelegate* delegate_ = nullptr;
    std::vector<float> starts_; // distance of each slot from the list's start edge
    std::vector<Size> sizes_;
    float total_ = 0;
    std::map<size_t, Ref<Node>> live_;
    std::deque<Ref<Node>> spare_;
    bool laying_ = false;
    bool loaded_ = false;
    long touchedIndex_ = -1;
    bool touchLive_ = false;
};

} // namespace engine
