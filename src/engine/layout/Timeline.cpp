/*
 * Plays keyframe tracks as an action: a step adds its time to a running clock, turns the clock
 * into a frame number and writes the sampled values to the tracks' nodes. Starting resets the
 * clock and shows frame 0. A single pass ends exactly on the last frame and returns the time left
 * over, while a loop wraps round.
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

template <class T> T lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The value of one property at a frame, over the keys that carry it.
template <class T>
std::optional<T> sample(const std::vector<Timeline::Key>& keys, std::optional<T> Timeline::Key::*member,
                        float frame, bool step)
{
    // The nearest keys on either side that carry this property; the early break relies on
    // increasing frames.
    const Timeline::Key* before = nullptr;
    const Timeline::Key* after = nullptr;
    for (auto& k : keys) {
        if (!(k.*member)) continue;
        if (k.frame <= frame) {
            before = &k;
        } else {
            after = &k;
            break;
        }
    }
    if (!before && !after) return std::nullopt;
    // Outside the keyed range the nearest key's value holds, even for a stepped property before
    // its first key.
    if (!before) return *(after->*member);
    if (!after || step) return *(before->*member);
    float span = after->frame - before->frame;
    // Keys at frames 10 and 30 sampled at 15 give 5 / 20 = 0.25.
    float t = span > 0 ? (frame - before->frame) / span : 1.0f;
    return lerp(*(before->*member), *(after->*member), t);
}

} // namespace

Ref<Timeline> Timeline::create(int durationFrames, std::vector<Track> tracks)
{
    return Ref<Timeline>(new Timeline(std::max(0, durationFrames), std::move(tracks)));
}

Ref<Timeline> Timeline::copy() const
{
    Ref<Timeline> t = create(duration_, tracks_);
    t->loop_ = loop_;
    t->setTag(tag());
    return t;
}

float Timeline::duration() const
{
    return loop_ ? kEndless : static_cast<float>(duration_) / kFramesPerSecond;
}

void Timeline::onStart()
{
    elapsed_ = 0;
    applyFrame(0);
}

float Timeline::advance(float dt)
{
    if (isDone() || isStopped()) return 0;
    elapsed_ += dt;
    double frame = elapsed_ * kFramesPerSecond;
    if (loop_) {
        // With 60 frames, 1.25 s is frame 75, shown as 15; a zero length would make fmod return
        // NaN.
        applyFrame(duration_ > 0 ? static_cast<float>(std::fmod(frame, static_cast<double>(duration_))) : 0);
        return 0;
    }
    // The tolerance keeps rounding in the summed steps from delaying the end by one step.
    if (frame + 1e-4 < duration_) {
        applyFrame(static_cast<float>(frame));
        return 0;
    }
    applyFrame(static_cast<float>(duration_));
    finish();
    return static_cast<float>(elapsed_ - duration_ / kFramesPerSecond);
}

void Timeline::applyFrame(float frame)
{
    for (auto& track : tracks_) {
        Node* node = track.isRoot ? target() : track.node.get();
        if (!node) continue;
        if (auto p = sample(track.keys, &Key::position, frame, false)) node->setPosition(*p);
        if (auto s = sample(track.keys, &Key::scale, frame, false)) node->setScale(s->x, s->y);
        if (auto r = sample(track.keys, &Key::rotation, frame, false)) node->setRotation(*r);
        if (auto o = sample(track.keys, &Key::opacity, frame, false)) {
            // Clamped before narrowing, since 300 would wrap to 44.
            node->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(*o), 0L, 255L)));
        }
        if (auto v = sample(track.keys, &Key::visible, frame, true)) node->setVisible(*v);
    }
}

} // namespace engine
