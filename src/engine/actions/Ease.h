#pragma once

#include "engine/actions/Interval.h"

#include <functional>

namespace engine {

// Pure easing curves over t in [0, 1], each with f(0) = 0 and f(1) = 1.
namespace ease {
constexpr float kBackOvershoot = 1.70158f;
float linear(float t);
float backIn(float t);  // pulls back a little before moving
float backOut(float t); // overshoots, then settles
float sineInOut(float t);
} // namespace ease

// Runs a tween along an easing curve.
class Eased : public Tween {
public:
    static Ref<Eased> create(Ref<Tween> inner, float (*curve)(float));
    void update(float t) override;
    void stop() override;

protected:
    void onStart() override;

private:
    Eased(Ref<Tween> inner, float (*curve)(float));
    Ref<Tween> inner_;
    float (*curve_)(float);
};

inline Ref<Eased> easeBackIn(Ref<Tween> t) { return Eased::create(std::move(t), ease::backIn); }
inline Ref<Eased> easeBackOut(Ref<Tween> t) { return Eased::create(std::move(t), ease::backOut); }

} // namespace engine
