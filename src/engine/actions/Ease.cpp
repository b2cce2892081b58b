/*
 * Reshapes a tween's progress: the wrapper keeps the time and feeds curved fractions to the inner
 * tween's update, without using the inner advance.
 */
#include "engine/actions/Ease.h"

#include <cmath>

namespace engine {

namespace ease {

float linear(float t) { return t; }

float backIn(float t)
{
    const float s = kBackOvershoot;
    // Dips below 0 early on: t = 0.5 gives about -0.088.
    return t * t * ((s + 1) * t - s);
}

float backOut(float t)
{
    const float s = kBackOvershoot;
    // Shifting t to [-1, 0] mirrors backIn, so t = 0.5 gives about 1.088.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

float sineInOut(float t) { return -0.5f * (std::cos(3.14159265f * t) - 1); }

} // namespace ease

// The base is initialised first, so the duration is read before inner is moved away.
Eased::Eased(Ref<Tween> inner, float (*curve)(float))
    : Tween(inner ? inner->duration() : 0), inner_(std::move(inner)), curve_(curve ? curve : ease::linear)
{
}

Ref<Eased> Eased::create(Ref<Tween> inner, float (*curve)(float))
{
    if (!inner) return nullptr;
    return Ref<Eased>(new Eased(std::move(inner), curve));
}

void Eased::onStart()
{
    Tween::onStart();
    inner_->start(target());
}

// The end bypasses the curve, so rounding in it cannot leave the inner tween short of its final
// value.
void Eased::update(float t) { inner_->update(t >= 1.0f ? 1.0f : curve_(t)); }

void Eased::stop()
{
    Tween::stop();
    inner_->stop();
}

} // namespace engine
