/*
 * Turns elapsed time into property changes on a node. Tween::advance adds dt, derives the fraction
 * t and passes it to the subclass's update. The onStart overrides first reset the clock through
 * Tween::onStart, then read the node's current value, so a restart begins from wherever the node
 * is by then. MoveBy and JumpBy also remember the position they last wrote, which lets them detect
 * movement from elsewhere.
 */
#include "engine/actions/Interval.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Values of t outside [0, 1] extrapolate, which is how an overshooting curve passes the end: 0 to
// 100 at t = 1.088 gives 108.8.
float lerp(float a, float b, float t) { return a + (b - a) * t; }
} // namespace

float Tween::advance(float dt)
{
    if (isDone() || isStopped()) return 0;
    elapsed_ += dt;
    const bool finished = elapsed_ + kTimeEpsilon >= duration_;
    // A finished step uses exactly 1 even when the elapsed time is short by the epsilon, so the
    // last update is made for the end. The zero test keeps the division away from a zero duration.
    float t = finished || duration_ <= 0 ? 1.0f : static_cast<float>(elapsed_ / duration_);
    update(t);
    if (!finished) return 0;
    finish();
    // A 0.25 s tween at 0.24 s given dt = 0.03 returns about 0.02. The clamp stops an early finish
    // within the epsilon from returning negative time.
    return static_cast<float>(std::max(0.0, elapsed_ - duration_));
}

Ref<Delay> Delay::create(float seconds) { return Ref<Delay>(new Delay(seconds)); }

Ref<MoveTo> MoveTo::create(float seconds, Vec2 to) { return Ref<MoveTo>(new MoveTo(seconds, to)); }
void MoveTo::onStart()
{
    Tween::onStart();
    from_ = target()->position();
}
void MoveTo::update(float t) { target()->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)); }

Ref<MoveBy> MoveBy::create(float seconds, Vec2 delta) { return Ref<MoveBy>(new MoveBy(seconds, delta)); }
void MoveBy::onStart()
{
    Tween::onStart();
    // Both start equal, so the first update counts only movement made after the start.
    from_ = last_ = target()->position();
}
void MoveBy::update(float t)
{
    // Shifts the origin by whatever others moved the node since the last write. With delta 100
    // from 0, t = 0.2 writes 20; if a drag then puts the node at 25, the origin becomes 5 and t =
    // 0.3 writes 35.
    from_ += target()->position() - last_;
    last_ = from_ + delta_ * t;
    target()->setPosition(last_);
}

Ref<JumpBy> JumpBy::create(float seconds, Vec2 delta, float height, int jumps)
{
    return Ref<JumpBy>(new JumpBy(seconds, delta, height, jumps));
}
void JumpBy::onStart()
{
    Tween::onStart();
    from_ = last_ = target()->position();
}
void JumpBy::update(float t)
{
    // Each arc is a parabola over its share of the time, peaking at `height` halfway.
    float arc = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // A curve may pass t above 1; the lift stays 0 there instead of beginning another hop.
    if (t >= 1.0f) arc = 0;
    // The product arc * (1 - arc) peaks at 0.25, hence the 4. With 2 jumps, t = 0.25 gives arc 0.5
    // and the full height.
    float lift = height_ * 4.0f * arc * (1.0f - arc);
    from_ += target()->position() - last_;
    last_ = {from_.x + delta_.x * t, from_.y + delta_.y * t + lift};
    target()->setPosition(last_);
}

Ref<JumpTo> JumpTo::create(float seconds, Vec2 to, float height, int jumps)
{
    return Ref<JumpTo>(new JumpTo(seconds, to, height, jumps));
}
void JumpTo::onStart()
{
    JumpBy::onStart();
    // Needs the from_ that JumpBy::onStart has just stored; the constructor passes an empty delta
    // because the distance is known only at the start.
    delta_ = to_ - from_;
}

Ref<ScaleTo> ScaleTo::create(float seconds, float scale)
{
    return Ref<ScaleTo>(new ScaleTo(seconds, scale, scale));
}
Ref<ScaleTo> ScaleTo::create(float seconds, float sx, float sy)
{
    return Ref<ScaleTo>(new ScaleTo(seconds, sx, sy));
}
void ScaleTo::onStart()
{
    Tween::onStart();
    fromX_ = target()->scaleX();
    fromY_ = target()->scaleY();
}
void ScaleTo::update(float t) { target()->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t)); }

Ref<RotateTo> RotateTo::create(float seconds, float degrees)
{
    return Ref<RotateTo>(new RotateTo(seconds, degrees));
}
void RotateTo::onStart()
{
    Tween::onStart();
    from_ = target()->rotation();
}
void RotateTo::update(float t) { target()->setRotation(lerp(from_, to_, t)); }

Ref<RotateBy> RotateBy::create(float seconds, float degrees)
{
    return Ref<RotateBy>(new RotateBy(seconds, degrees));
}
void RotateBy::onStart()
{
    Tween::onStart();
    from_ = target()->rotation();
}
// Computed from the start angle, so unlike MoveBy it overwrites rotation made by others meanwhile.
void RotateBy::update(float t) { target()->setRotation(from_ + by_ * t); }

Ref<FadeTo> FadeTo::create(float seconds, uint8_t opacity)
{
    return Ref<FadeTo>(new FadeTo(seconds, opacity));
}
void FadeTo::onStart()
{
    Tween::onStart();
    from_ = target()->opacity();
}
void FadeTo::update(float t)
{
    float v = lerp(static_cast<float>(from_), static_cast<float>(to_), t);
    // An overshooting curve can leave the byte range: 0 to 255 at t = 1.088 gives 277, which would
    // wrap without the clamp.
    target()->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

Ref<FadeIn> FadeIn::create(float seconds) { return Ref<FadeIn>(new FadeIn(seconds)); }
Ref<FadeOut> FadeOut::create(float seconds) { return Ref<FadeOut>(new FadeOut(seconds)); }

Ref<TintTo> TintTo::create(float seconds, Color3 to) { return Ref<TintTo>(new TintTo(seconds, to)); }
void TintTo::onStart()
{
    Tween::onStart();
    from_ = target()->color();
}
void TintTo::update(float t)
{
    auto mix = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(lerp(static_cast<float>(a), static_cast<float>(b), t)));
    };
    target()->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

} // namespace engine
