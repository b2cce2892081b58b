#pragma once

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

#include <functional>

namespace engine {

// A window onto a larger content that the finger drags. The content lives in container(); the
// offset is the container's position inside the view (0 when the content's bottom-left corner
// is at the view's bottom-left corner). For a vertical view "the top" is the offset that shows
// the content's top edge: view height - content height. Content smaller than the view sits at
// the top (vertical) or the left (horizontal) and does not move.
//
// The node's content size is the scrolled content's size (as for the container), so keep the
// view's anchor at (0, 0), the default: a view is placed by its bottom-left corner.
//
// The view does not listen to touches itself: its owner passes them in (touchBegan ... and
// acceptsTouch to decide whether to claim one). Drawing is clipped to the view's rectangle
// (its bounding box on screen when rotated).
class ScrollView : public Node {
public:
    enum class Direction { Vertical, Horizontal };

    static Ref<ScrollView> create(Size viewSize);

    Node* container() const { return container_.get(); }
    Size viewSize() const { return viewSize_; }
    // The size of the scrolled content (the container's size as well).
    void setContentSize(Size size) override;
    void setDirection(Direction d);
    Direction direction() const { return direction_; }
    // Bouncing lets a drag pull past the ends and springs back; off, the offset stays clamped.
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }

    Vec2 offset() const;
    // Jumps there (clamped), stopping any running scroll.
    void setOffset(Vec2 offset);
    // Glides there (clamped) over the duration with an ease-out; 0 jumps.
    void scrollTo(Vec2 offset, float duration);
    void scrollToTop(float duration = 0);
    Vec2 minOffset() const;
    Vec2 maxOffset() const;
    bool isDragging() const { return dragging_; }
    // A glide, a fling or a spring-back is under way.
    bool isMoving() const;

    // Inside the visible rectangle, and the view and all its ancestors are visible.
    bool acceptsTouch(Vec2 worldPoint) const;
    // Began answers acceptsTouch; the others act only on a touch that began here.
    virtual bool touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);
    // The touch has moved far enough to count as a drag rather than a tap.
    bool touchHasMoved() const { return moved_; }

    // Called after every change of the offset.
    std::function<void(ScrollView&)> onScrolled;

    void onEnter() override;
    void draw(Renderer& renderer, const Affine& world) override;
    const char* typeName() const override { return "ScrollView"; }

    bool init(Size viewSize);

    // Distance a finger travels before a touch stops being a tap and starts scrolling.
    static constexpr float kDragThreshold = 8;

protected:
    // Subclasses lay out what the new offset shows.
    virtual void offsetChanged();
    void moveContainer(Vec2 offset);
    Vec2 clamp(Vec2 offset) const;
    void finishDrag(bool allowFling);

private:
    void startGlide(Vec2 to, float duration);
    void stepMotion(float dt);
    float along(Vec2 v) const { return direction_ == Direction::Vertical ? v.y : v.x; }
    Vec2 axis(float d) const { return direction_ == Direction::Vertical ? Vec2{0, d} : Vec2{d, 0}; }

    Ref<Node> container_;
    Ref<Node> clipEnd_;
    Size viewSize_;
    Direction direction_ = Direction::Vertical;
    bool bounceable_ = true;
    bool tracking_ = false, dragging_ = false, moved_ = false;
    Vec2 touchStart_;
    float velocity_ = 0; // pixels per second along the axis
    double lastMoveTime_ = 0;
    // Glide (scrollTo and spring-back) state.
    bool gliding_ = false;
    Vec2 glideFrom_, glideTo_;
    float glideTime_ = 0, glideDuration_ = 0;
    bool flinging_ = false;
};

} // namespace engine
