/*
 * Shows a long list with nodes only for the slots in view. reload() asks the source for all sizes
 * and turns them into running start positions; layoutVisible() then compares each slot with the
 * visible stretch, retires cells that left it and asks for those that entered. Retired cells wait
 * in a spare queue until the source takes them through dequeueCell(). Scrolling reaches the same
 * layout through offsetChanged(), and the laying_ flag keeps changes made during a layout from
 * starting another.
 */
#include "engine/ui/CellList.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {
constexpr size_t kMaxSpareCells = 32;
}

Ref<CellList> CellList::create(Size viewSize, Direction direction)
{
    return make<CellList>(viewSize, direction);
}

bool CellList::init(Size viewSize, Direction direction)
{
    if (!ScrollView::init(viewSize)) return false;
    setDirection(direction);
    return true;
}

// Starts are measured from the top in a vertical list while y grows upwards, so they are flipped.
// With heights 40 and 60 the total is 100: slot 0 spans y 60 to 100 and slot 1 spans 0 to 60.
Rect CellList::slot(size_t i) const
{
    Size s = sizes_[i];
    if (direction() == Direction::Vertical) {
        float contentHeight = std::max(total_, 0.0f);
        return {0, contentHeight - starts_[i] - s.height, s.width, s.height};
    }
    return {starts_[i], 0, s.width, s.height};
}

void CellList::reload()
{
    // Live cells are recycled before the source is asked anything, so it can refill them. Beyond
    // the cap the list just lets go of them.
    for (auto& [index, cell] : live_) {
        cell->removeFromParent();
        if (spare_.size() < kMaxSpareCells) spare_.push_back(cell);
    }
    live_.clear();
    starts_.clear();
    sizes_.clear();
    total_ = 0;
    size_t n = source_ ? source_->cellCount(*this) : 0;
    float across = 0;
    for (size_t i = 0; i < n; ++i) {
        Size s = source_->cellSize(*this, i);
        starts_.push_back(total_);
        sizes_.push_back(s);
        total_ += direction() == Direction::Vertical ? s.height : s.width;
        across = std::max(across, direction() == Direction::Vertical ? s.width : s.height);
    }
    Size view = viewSize();
    // Across the axis the content is at least as large as the view, even when all cells are
    // narrower.
    Size content = direction() == Direction::Vertical ? Size{std::max(across, view.width), total_}
                                                      : Size{total_, std::max(across, view.height)};
    // An offset change caused by the new content size must not lay out cells yet; layoutVisible()
    // runs once the offset is settled.
    laying_ = true;
    setContentSize(content);
    laying_ = false;
    // The first load shows the first cells; later loads keep the place the player scrolled to.
    if (!loaded_) setOffset(offsetShowingStart());
    loaded_ = true;
    layoutVisible();
}

Vec2 CellList::offsetShowingStart() const
{
    // The first cell lies at the top of the container, its highest y. With content 300 high in a
    // view of 100, showing y 200 to 300 takes an offset of -200, the lowest one.
    if (direction() == Direction::Vertical) return {0, minOffset().y};
    return {0, 0};
}

Vec2 CellList::offsetShowingEnd() const
{
    if (direction() == Direction::Vertical) return {0, maxOffset().y};
    return {minOffset().x, 0};
}

void CellList::offsetChanged()
{
    // Cells are brought up to date before the delegate hears of the scroll, so it finds the new
    // ones through cellAtIndex().
    if (!laying_) layoutVisible();
    ScrollView::offsetChanged();
    if (delegate_) delegate_->listScrolled(*this);
}

void CellList::retire(size_t index)
{
    auto it = live_.find(index);
    if (it == live_.end()) return;
    Ref<Node> cell = it->second;
    live_.erase(it);
    // A cell that has since been given another parent is left there.
    if (cell->parent() == container()) cell->removeFromParent();
    if (spare_.size() < kMaxSpareCells) spare_.push_back(cell);
}

void CellList::layoutVisible()
{
    if (!source_ || sizes_.empty()) return;
    laying_ = true;
    Vec2 o = offset();
    Size view = viewSize();
    // The visible stretch of the container, along the axis.
    float lo, hi;
    if (direction() == Direction::Vertical) {
        // The container moves by the offset, so the visible part starts at its negative: offset
        // -50 with a view of 100 shows 50 to 150.
        lo = -o.y;
        hi = -o.y + view.height;
    } else {
        lo = -o.x;
        hi = -o.x + view.width;
    }
    auto visible = [&](size_t i) {
        Rect r = slot(i);
        float a = direction() == Direction::Vertical ? r.minY() : r.minX();
        float b = direction() == Direction::Vertical ? r.maxY() : r.maxX();
        // Strict comparisons leave out a slot that merely touches the edge.
        return b > lo && a < hi;
    };
    // Indices are gathered first because retire() erases from live_, which would break the loop
    // over it. Retiring before the loop that asks for cells lets one scroll step reuse what it
    // just freed.
    std::vector<size_t> gone;
    for (auto& [index, cell] : live_) {
        if (index >= sizes_.size() || !visible(index)) gone.push_back(index);
    }
    for (size_t index : gone)
        retire(index);
    for (size_t i = 0; i < sizes_.size(); ++i) {
        if (!visible(i) || live_.count(i)) continue;
        Ref<Node> cell = source_->cellAt(*this, i);
        if (!cell) {
            log::warn("CellList", "the source gave no cell for index %zu", i);
            // The index stays out of live_, so the source is asked again at the next layout.
            continue;
        }
        Rect r = slot(i);
        Vec2 a = cell->anchorPoint();
        if (cell->parent() != container()) {
            cell->removeFromParent();
            container()->addChild(cell);
        }
        // Puts the cell's anchor at the same fraction of the slot: a centred anchor in a 200 by 40
        // slot at y 60 gives (100, 80).
        cell->setPosition(r.minX() + a.x * r.size.width, r.minY() + a.y * r.size.height);
        // A cell handed out again must not stay in the spare queue.
        spare_.erase(std::remove(spare_.begin(), spare_.end(), cell), spare_.end());
        live_[i] = cell;
    }
    laying_ = false;
}

Node* CellList::cellAtIndex(size_t index) const
{
    auto it = live_.find(index);
    return it == live_.end() ? nullptr : it->second.get();
}

Ref<Node> CellList::dequeueCell()
{
    if (spare_.empty()) return nullptr;
    Ref<Node> cell = spare_.front();
    spare_.pop_front();
    return cell;
}

long CellList::indexAt(Vec2 worldPoint) const
{
    if (!acceptsTouch(worldPoint)) return -1;
    Vec2 p = container()->toLocal(worldPoint);
    // Searches the slots, not the live cells, so an index may come back for which cellAtIndex() is
    // null.
    for (size_t i = 0; i < sizes_.size(); ++i) {
        if (slot(i).contains(p)) return static_cast<long>(i);
    }
    return -1;
}

bool CellList::touchBegan(const Touch& touch)
{
    if (!ScrollView::touchBegan(touch)) return false;
    // This is -1 for a touch beside the cells, which can still scroll but never taps.
    touchedIndex_ = indexAt(touch.location);
    touchLive_ = true;
    return true;
}

void CellList::touchEnded(const Touch& touch)
{
    if (!touchLive_) return;
    touchLive_ = false;
    // Asked before the base class ends the touch, while the answer still belongs to it.
    bool tap = !touchHasMoved();
    ScrollView::touchEnded(touch);
    if (!tap || touchedIndex_ < 0 || indexAt(touch.location) != touchedIndex_) return;
    size_t index = static_cast<size_t>(touchedIndex_);
    if (delegate_) delegate_->cellTapped(*this, index, cellAtIndex(index));
}

void CellList::touchCancelled(const Touch& touch)
{
    touchLive_ = false;
    ScrollView::touchCancelled(touch);
}

void CellList::endTouchNow()
{
    if (!touchLive_) return;
    // With the flag down, a later touchEnded() for this touch returns at once and reports no tap.
    touchLive_ = false;
    finishDrag(false);
}

} // namespace engine
