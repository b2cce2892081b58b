/*
 * Turns the fraction that Tween computes into a picture index and calls the target only when that
 * index changes.
 */
#include "engine/actions/Animate.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

Ref<Animate> Animate::create(std::vector<std::string> frames, float delayPerFrame)
{
    float total = delayPerFrame * static_cast<float>(frames.size());
    Ref<Animate> a(new Animate(total));
    a->frames_ = std::move(frames);
    return a;
}

void Animate::onStart()
{
    Tween::onStart();
    // No index equals -1, so the first update after a restart shows its picture again.
    shown_ = -1;
}

void Animate::update(float t)
{
    if (frames_.empty()) return;
    int n = static_cast<int>(frames_.size());
    // With 4 frames, t = 0.5 gives index 2; t = 1 would give 4 and is capped at 3.
    int index = std::min(n - 1, static_cast<int>(t * static_cast<float>(n)));
    if (index == shown_) return;
    shown_ = index;
    if (auto* frameTarget = dynamic_cast<FrameTarget*>(target()))
        frameTarget->showFrame(frames_[static_cast<size_t>(index)]);
}

} // namespace engine
