#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Math.h"

#include <cstdint>

namespace engine {

// An action that lasts a fixed time and sets its target from the fraction t in [0, 1] done.
class Tween : public Action {
public:
    float advance(float dt) override;
    float duration() const override { return duration_; }
    // Sets the target for the fraction t; easing wrappers call it with a reshaped t.
    virtual void update(float t) {}

protected:
    explicit Tween(float duration) : duration_(duration > 0 ? duration : 0) {}
    void onStart() override { elapsed_ = 0; }

private:
    float duration_;
    double elapsed_ = 0;
};

class Delay : public Tween {
public:
    static Ref<Delay> create(float seconds);

private:
    using Tween::Tween;
};

class MoveTo : public Tween {
public:
    static Ref<MoveTo> create(float seconds, Vec2 to);
    void update(float t) override;

protected:
    void onStart() override;

private:
    MoveTo(float d, Vec2 to) : Tween(d), to_(to) {}
    Vec2 from_, to_;
};

// Relative moves add up: whatever else moves the node meanwhile (another move, a jump, a drag)
// is kept, not overwritten, so running two of them together moves by the sum.
class MoveBy : public Tween {
public:
    static Ref<MoveBy> create(float seconds, Vec2 delta);
    void update(float t) override;

protected:
    void onStart() override;

private:
    MoveBy(float d, Vec2 delta) : Tween(d), delta_(delta) {}
    Vec2 from_, delta_, last_;
};

// A hop along a parabola: `jumps` arcs of `height` pixels while travelling by the delta.
// Adds up with other moves of the node like MoveBy.
class JumpBy : public Tween {
public:
    static Ref<JumpBy> create(float seconds, Vec2 delta, float height, int jumps);
    void update(float t) override;

protected:
    JumpBy(float d, Vec2 delta, float height, int jumps)
        : Tween(d), delta_(delta), height_(height), jumps_(jumps > 0 ? jumps : 1)
    {
    }
    void onStart() override;
    Vec2 from_, delta_, last_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static Ref<JumpTo> create(float seconds, Vec2 to, float height, int jumps);

protected:
    void onStart() override;

private:
    JumpTo(float d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
    Vec2 to_;
};

class ScaleTo : public Tween {
public:
    static Ref<ScaleTo> create(float seconds, float scale);
    static Ref<ScaleTo> create(float seconds, float scaleX, float scaleY);
    void update(float t) override;

protected:
    void onStart() override;

private:
    ScaleTo(float d, float sx, float sy) : Tween(d), toX_(sx), toY_(sy) {}
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Plain interpolation from the current angle: 0 -> 180 then 180 -> 360 is one full clockwise turn.
class RotateTo : public Tween {
public:
    static Ref<RotateTo> create(float seconds, float degrees);
    void update(float t) override;

protected:
    void onStart() override;

private:
    RotateTo(float d, float to) : Tween(d), to_(to) {}
    float from_ = 0, to_;
};

class RotateBy : public Tween {
public:
    static Ref<RotateBy> create(float seconds, float degrees);
    void update(float t) override;

protected:
    void onStart() override;

private:
    RotateBy(float d, float by) : Tween(d), by_(by) {}
    float from_ = 0, by_;
};

class FadeTo : public Tween {
public:
    static Ref<FadeTo> create(float seconds, uint8_t opacity);
    void update(float t) override;
    uint8_t toOpacity() const { return to_; }

protected:
    FadeTo(float d, uint8_t to) : Tween(d), to_(to) {}
    void onStart() override;

private:
    uint8_t from_ = 255, to_;
};

class FadeIn : public FadeTo {
public:
    static Ref<FadeIn> create(float seconds);

private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
public:
    static Ref<FadeOut> create(float seconds);

private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public Tween {
public:
    static Ref<TintTo> create(float seconds, Color3 to);
    void update(float t) override;

protected:
    void onStart() override;

private:
    TintTo(float d, Color3 to) : Tween(d), to_(to) {}
    Color3 from_, to_;
};

} // namespace engine
