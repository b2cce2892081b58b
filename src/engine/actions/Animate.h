#pragma once

#include "engine/actions/Interval.h"

#include <string>
#include <vector>

namespace engine {

// Something that can show one picture file at a time (a sprite). Frame animation drives it.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual void showFrame(const std::string& file) = 0;
};

// Shows the picture files one after another, each for `delayPerFrame` seconds.
// The target must be a FrameTarget; on any other node the animation only takes its time.
class Animate : public Tween {
public:
    static Ref<Animate> create(std::vector<std::string> frames, float delayPerFrame);

protected:
    void update(float t) override;
    void onStart() override;

private:
    explicit Animate(float duration) : Tween(duration) {}
    std::vector<std::string> frames_;
    int shown_ = -1;
};

} // namespace engine
