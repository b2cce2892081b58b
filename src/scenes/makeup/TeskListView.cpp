/*
 * Shows icons in a scrolling row or column and sorts touches into scrolling, taps and pulling an
 * icon out. The view is both source and delegate of its CellList: the list asks it for the count,
 * sizes and cells, which wrap the icons in iconViews, and reports taps back to it. A touch that
 * lands during the opening scroll is swallowed until it ends; any other drives the scroll list
 * until an icon is pulled out, and from then on goes to the onDropList handlers. The whole panel
 * slides in and out relative to a position remembered once.
 */
#include "scenes/makeup/TeskListView.h"

#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlideOutDelay = 0.1f;
} // namespace

TeskListIconView* TeskListView::iconAt(long index) const
{
    // The sign is checked before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= iconViews.size()) return nullptr;
    return iconViews[static_cast<size_t>(index)].get();
}

void TeskListView::addIconView(const std::vector<Ref<TeskListIconView>>& icons, LIST_DIRECTION direction)
{
    // A second call replaces the list, so the old one leaves the layout first.
    if (scrollList) {
        scrollList->removeFromParent();
        scrollList = nullptr;
    }
    iconViews = icons;
    listDirection = direction;
    Node* area = findUI("quyu");
    if (!area) return;
    Ref<CellList> list =
        CellList::create(area->contentSize(), direction == LIST_VERTICAL ? ScrollView::Direction::Vertical
                                                                         : ScrollView::Direction::Horizontal);
    list->setSource(this);
    list->setPosition(0, 0);
    list->setDelegate(this);
    // Has to be set before reload: getIconSize reads the view size from it and would otherwise
    // return the icon's bare size.
    scrollList = list;
    area->addChild(list.get());
    // The cells are drawn at the layout's scale, while "quyu" itself keeps the window's.
    Node* ui = getUINode();
    const float sx = ui->scaleX(), sy = ui->scaleY();
    // At a layout scale of 0.5 the area gets 2, which cancels out to 1, and the list inside it
    // gets 0.5. A zero scale has no inverse and is left alone.
    if (sx != 0 && sy != 0) area->setScale(1 / sx, 1 / sy);
    list->setScale(sx, sy);
    list->reload();
}

Size TeskListView::getIconSize(long index)
{
    TeskListIconView* icon = iconAt(index);
    if (!icon) return {};
    Size own = icon->contentSize();
    if (!scrollList) return own;
    Size view = scrollList->viewSize();
    // A cell fills the list's width and is as high as its icon, but at least kCellMinimum; a
    // horizontal list swaps the two axes.
    if (listDirection == LIST_VERTICAL) return {view.width, std::max(own.height, kCellMinimum)};
    return {std::max(own.width, kCellMinimum), view.height};
}

size_t TeskListView::cellCount(CellList&) { return iconViews.size(); }

Size TeskListView::cellSize(CellList&, size_t index) { return getIconSize(static_cast<long>(index)); }

Ref<Node> TeskListView::cellAt(CellList& list, size_t index)
{
    // An icon has one parent at a time, so building a second cell for the same index would empty
    // the one on show.
    if (Node* live = list.cellAtIndex(index)) return Ref<Node>(live);
    Ref<Node> cell = Node::create();
    Size size = getIconSize(static_cast<long>(index));
    cell->setContentSize(size);
    if (TeskListIconView* icon = iconAt(static_cast<long>(index))) {
        Ref<Node> keep(icon); // moved between cells, never copied
        icon->removeFromParent();
        icon->setPosition(size.width * 0.5f, size.height * 0.5f);
        cell->addChild(icon);
    }
    return cell;
}

void TeskListView::cellTapped(CellList&, size_t index, Node*)
{
    TeskListIconView* tapped = iconAt(static_cast<long>(index));
    if (!tapped) return;
    Ref<Node> keep(this); // onClick may close the view that holds the list
    tapped->onClick();
    // Runs after onClick: if that took the list out of the scene, onExit has emptied iconViews and
    // the loop has nothing to touch.
    for (const Ref<TeskListIconView>& icon : iconViews)
        icon->onClickEffect(icon.get() == tapped);
}

bool TeskListView::onTouchBegan(const Touch& touch)
{
    if (!scrollList) return false;
    // A finger would stop the opening scroll at the end of the list, where the player never meant
    // to be, and tap whatever lies there: the list takes the touch and lets the scroll finish.
    if (openingScrollRunning()) {
        touchIgnored = scrollList->acceptsTouch(touch.location);
        return touchIgnored;
    }
    if (!scrollList->touchBegan(touch)) return false;
    touchBeganPoint = touch.location;
    // Null when no icon lies under the finger; pullOutStarts then refuses and the touch can only
    // scroll.
    touchedIcon = iconAt(scrollList->indexAt(touch.location));
    return true;
}

bool TeskListView::pullOutStarts(const Touch& touch) const
{
    if (!IsDroped || !touchedIcon || touchedIcon->getIconNum() < 0) return false;
    // Pulling out goes across the scroll direction: either way sideways from a vertical list, but
    // only upwards from a horizontal one. Clear entries, numbered below zero, stay put.
    if (listDirection == LIST_VERTICAL)
        return std::fabs(touch.location.x - touchBeganPoint.x) > kPullOutDistance;
    return touch.location.y - touchBeganPoint.y > kPullOutDistance;
}

bool TeskListView::openingScrollRunning()
{
    if (openingScroll && scrollList && scrollList->isMoving()) return true;
    // Cleared as soon as the scroll is found at rest, so a later scroll by the player does not
    // make the list ignore touches.
    openingScroll = false;
    return false;
}

void TeskListView::onTouchMoved(const Touch& touch)
{
    if (touchIgnored) return;
    if (isIconDroping) {
        onDropListMoved(touch, touchedIcon);
        return;
    }
    if (pullOutStarts(touch)) {
        // The scroll list gets no more events of this touch, so its part is ended here, before the
        // icon follows the finger.
        if (scrollList) scrollList->endTouchNow();
        isIconDroping = true;
        onDropListBegan(touch, touchedIcon);
        return;
    }
    if (scrollList) scrollList->touchMoved(touch);
}

void TeskListView::onTouchEnded(const Touch& touch)
{
    if (touchIgnored) {
        touchIgnored = false;
        return;
    }
    if (isIconDroping) {
        isIconDroping = false;
        onDropListEnded(touch, touchedIcon);
        return;
    }
    if (scrollList) scrollList->touchEnded(touch);
}

void TeskListView::onTouchCancelled(const Touch& touch)
{
    if (touchIgnored) {
        touchIgnored = false;
        return;
    }
    // A cancelled pull ends like a released one, so each onDropListBegan is matched by an
    // onDropListEnded.
    if (isIconDroping) {
        isIconDroping = false;
        onDropListEnded(touch, touchedIcon);
        return;
    }
    if (scrollList) scrollList->touchCancelled(touch);
}

void TeskListView::rememberListPosition()
{
    // Only the first reading counts; a later one could catch the panel slid out and take that for
    // its home.
    if (listPositionKnown) return;
    if (Node* ui = getUINode()) listPosition = ui->position();
    listPositionKnown = true;
}

void TeskListView::onEnter()
{
    TeskDropView::onEnter();
    rememberListPosition();
}

void TeskListView::onExit()
{
    // The icons are let go here, so the list needs addIconView again before it can show anything
    // after a new entry.
    iconViews.clear();
    touchedIcon = nullptr;
    TeskDropView::onExit();
}

void TeskListView::onListVisible(bool visible)
{
    Node* ui = getUINode();
    if (!ui) return;
    // Asked before the list entered the scene (its set-up slides it in): where the layout put
    // it is where it shows.
    rememberListPosition();
    // A slide-out still running would otherwise hide the list at its end, even after it was asked
    // to show again.
    ui->stopAllActions();
    if (visible) {
        setVisible(true);
        ui->runAction(MoveTo::create(kSlideSeconds, listPosition));
        return;
    }
    // With "bg" 200 wide at scale 0.5 and a home x of 700, a vertical list slides to 800. Without
    // "bg" it stays in place and just turns invisible after 0.6 s.
    Vec2 hidden = listPosition;
    if (Node* bg = findUI("bg")) {
        if (listDirection == LIST_VERTICAL)
            hidden.x += bg->contentSize().width * ui->scaleX();
        else
            hidden.y -= bg->contentSize().height * ui->scaleY();
    }
    ui->runAction(Sequence::create({
        Delay::create(kSlideOutDelay),
        MoveTo::create(kSlideSeconds, hidden),
        Call::create([this] { setVisible(false); }),
    }));
}

void TeskListView::onRunEndSlideStart()
{
    if (!scrollList) return;
    scrollList->reload();
    // Jumps to the end, then glides back to the start, so the player sees the icons pass by. The
    // reload comes first because both offsets depend on the cells.
    scrollList->setOffset(scrollList->offsetShowingEnd());
    scrollList->scrollTo(scrollList->offsetShowingStart(), kSlideSeconds);
    openingScroll = true;
}
