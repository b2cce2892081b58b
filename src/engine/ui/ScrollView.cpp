#include "engine/ui/ScrollView.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Ends the clip that ScrollView::draw starts; it is the view's last child, drawn after the content.
class ClipEnd : public Node {
public:
    void draw(Renderer& renderer, const Affine&) override { renderer.popClip(); }
    const char* typeName() const override { return "ScrollViewClipEnd"; }
};

constexpr float kFlingDecayPerFrame = 0.92f; // velocity kept per 1/60 s
constexpr float kStopSpeed = 20;             // pixels per second
constexpr float kSpringBack = 0.2f;          // seconds

bool allAncestorsVisible(const Node* n)
{
    for (; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

} // namespace

Ref<ScrollView> ScrollView::create(Size viewSize) { return make<ScrollView>(viewSize); }

bool ScrollView::init(Size viewSize)
{
    viewSize_ = viewSize;
    container_ = Node::create();
    addChild(container_, 0);
    clipEnd_ = make<ClipEnd>();
    // The highest child order keeps the clip's end behind any content added later, so that content
    // is still drawn inside the clip.
    addChild(clipEnd_, INT32_MAX);
    // The base version is called because this class's override would also clamp and could report
    // an offset during setup.
    Node::setContentSize(viewSize);
    container_->setContentSize(viewSize);
    return true;
}

void ScrollView::setContentSize(Size size)
{
    Node::setContentSize(size);
    // The size may be set before init has made the container; there is nothing to move then.
    if (!container_) return;
    container_->setContentSize(size);
    // The content's bottom edge is the fixed one. With a view 300 high and an offset of -200,
    // growing the content from 500 to 800 keeps -200, although the top is now at -500.
    moveContainer(clamp(offset()));
}

void ScrollView::setDirection(Direction d)
{
    direction_ = d;
    moveContainer(clamp(offset()));
}

Vec2 ScrollView::offset() const { return container_ ? container_->position() : Vec2{}; }

// For a vertical view 300 high, content of 500 gives the range -200 to 0. Content of 200 gives 100
// for both ends, which pins it to the top.
Vec2 ScrollView::maxOffset() const
{
    Size c = container_->contentSize();
    if (direction_ == Direction::Vertical)
        return {0, c.height < viewSize_.height ? viewSize_.height - c.height : 0};
    return {0, 0};
}

Vec2 ScrollView::minOffset() const
{
    Size c = container_->contentSize();
    if (direction_ == Direction::Vertical) return {0, viewSize_.height - c.height};
    return {std::min(0.0f, viewSize_.width - c.width), 0};
}

// std::clamp needs lo <= hi on both axes. The two limits guarantee it: the cross axis is 0 to 0,
// and short vertical content makes them equal.
Vec2 ScrollView::clamp(Vec2 o) const
{
    Vec2 lo = minOffset(), hi = maxOffset();
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

// Does not clamp, because a bouncing drag has to go past the ends; callers clamp first where they
// need it. An unchanged position reports nothing.
void ScrollView::moveContainer(Vec2 o)
{
    if (!container_) return;
    // The cross axis never scrolls.
    if (direction_ == Direction::Vertical)
        o.x = 0;
    else
        o.y = 0;
    if (o == container_->position()) return;
    container_->setPosition(o);
    offsetChanged();
}

void ScrollView::offsetChanged()
{
    if (onScrolled) onScrolled(*this);
}

void ScrollView::setOffset(Vec2 o)
{
    gliding_ = flinging_ = false;
    moveContainer(clamp(o));
}

void ScrollView::scrollTo(Vec2 o, float duration)
{
    flinging_ = false;
    // Jumping here also keeps a zero duration out of the division in stepMotion.
    if (duration <= 0) return setOffset(o);
    startGlide(clamp(o), duration);
}

void ScrollView::scrollToTop(float duration)
{
    Vec2 top = direction_ == Direction::Vertical ? Vec2{0, minOffset().y} : Vec2{0, 0};
    scrollTo(top, duration);
}

void ScrollView::onEnter()
{
    Node::onEnter();
    // Leaving the tree dropped the timer; a glide that was under way carries on.
    if ((gliding_ || flinging_) && !isScheduled("scroll"))
        schedule("scroll", [this](float dt) { stepMotion(dt); });
}

bool ScrollView::isMoving() const { return gliding_ || flinging_; }

void ScrollView::startGlide(Vec2 to, float duration)
{
    gliding_ = true;
    glideFrom_ = offset();
    glideTo_ = to;
    glideTime_ = 0;
    glideDuration_ = duration;
    if (!isScheduled("scroll")) schedule("scroll", [this](float dt) { stepMotion(dt); });
}

void ScrollView::stepMotion(float dt)
{
    if (gliding_) {
        glideTime_ += dt;
        float t = std::min(1.0f, glideTime_ / glideDuration_);
        // Cubic ease-out: halfway through the time, 1 - 0.5^3 = 0.875 of the distance is covered.
        float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        moveContainer(glideFrom_ + (glideTo_ - glideFrom_) * eased);
        if (t >= 1) gliding_ = false;
    } else if (flinging_) {
        Vec2 next = offset() + axis(velocity_ * dt);
        // The exponent makes the decay depend on time and not on frame count: 600 px/s becomes 552
        // after 1/60 s, and about 508 after 1/30 s in one step or two.
        velocity_ *= std::pow(kFlingDecayPerFrame, dt * 60);
        Vec2 held = clamp(next);
        bool pastEnd = !(held == next);
        moveContainer(bounceable_ ? next : held);
        if (std::fabs(velocity_) < kStopSpeed || pastEnd) {
            flinging_ = false;
            // A bouncing fling overshoots by its last step and then turns into a glide. startGlide
            // sets gliding_, so the check below keeps the timer.
            if (bounceable_ && !(clamp(offset()) == offset())) startGlide(clamp(offset()), kSpringBack);
        }
    }
    if (!gliding_ && !flinging_) unschedule("scroll");
}

bool ScrollView::acceptsTouch(Vec2 worldPoint) const
{
    if (!allAncestorsVisible(this)) return false;
    Vec2 p = toLocal(worldPoint);
    return Rect(0, 0, viewSize_.width, viewSize_.height).contains(p);
}

bool ScrollView::touchBegan(const Touch& touch)
{
    if (!acceptsTouch(touch.location)) return false;
    tracking_ = true;
    dragging_ = moved_ = false;
    touchStart_ = touch.location;
    velocity_ = 0;
    lastMoveTime_ = Director::get().time();
    // Content caught past an end stays there under the finger; finishDrag springs it back, even
    // after a plain tap.
    gliding_ = flinging_ = false; // a finger on the list stops it
    return true;
}

void ScrollView::touchMoved(const Touch& touch)
{
    if (!tracking_) return;
    Vec2 now = toLocal(touch.location), before = toLocal(touch.previousLocation);
    if (!moved_) {
        // Below the threshold in any direction the touch is still a tap; scrolling then starts
        // from the threshold so the content does not jump.
        if (touch.location.distance(touchStart_) < kDragThreshold) return;
        moved_ = dragging_ = true;
        before = toLocal(touchStart_);
        float d = along(now - before);
        // A first move of 12 along the axis counts only 4, since 8 went into the threshold. If the
        // finger moved mostly sideways and only 3 along the axis, nothing scrolls yet.
        before = before + axis(std::clamp(d, -kDragThreshold, kDragThreshold));
    }
    float delta = along(now - before);
    Vec2 next = offset() + axis(delta);
    if (bounceable_) {
        // Past the ends the content follows the finger at half the pace.
        Vec2 held = clamp(next);
        if (!(held == next)) next = offset() + axis(delta * 0.5f);
    } else {
        next = clamp(next);
    }
    moveContainer(next);
    double t = Director::get().time();
    // Several moves can arrive at the same game time; the floor avoids dividing by zero.
    double dt = std::max(1.0 / 120.0, t - lastMoveTime_);
    velocity_ = static_cast<float>(delta / dt);
    lastMoveTime_ = t;
}

void ScrollView::finishDrag(bool allowFling)
{
    // moved_ stays set until the next touch begins, so touchHasMoved still tells a drag from a tap
    // after the finger is lifted.
    tracking_ = dragging_ = false;
    // A finger that rested before lifting does not throw the content.
    if (Director::get().time() - lastMoveTime_ > 0.1) velocity_ = 0;
    if (allowFling && std::fabs(velocity_) >= kStopSpeed) {
        flinging_ = true;
        if (!isScheduled("scroll")) schedule("scroll", [this](float dt) { stepMotion(dt); });
    } else if (!(clamp(offset()) == offset())) {
        startGlide(clamp(offset()), kSpringBack);
    }
}

void ScrollView::touchEnded(const Touch&)
{
    if (tracking_) finishDrag(moved_);
}

void ScrollView::touchCancelled(const Touch&)
{
    if (tracking_) finishDrag(false);
}

void ScrollView::draw(Renderer& renderer, const Affine& world)
{
    // Without its closing child (someone emptied the view) a clip would never be popped.
    if (clipEnd_->parent() != this) return;
    renderer.pushClip(world.applyToRect({0, 0, viewSize_.width, viewSize_.height}));
}

} // namespace engine
