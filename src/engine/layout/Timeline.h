#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"

#include <optional>
#include <vector>

namespace engine {

// A layout's animation: keyframes per node, linear between keys, 60 frames a second.
// Played as an action on the layout's root; it drives the nodes its tracks were bound to.
class Timeline : public Action {
public:
    static constexpr float kFramesPerSecond = 60.0f;

    struct Key {
        float frame = 0;
        std::optional<Vec2> position;
        std::optional<Vec2> scale;
        std::optional<float> rotation;
        std::optional<float> opacity;
        std::optional<bool> visible;
    };
    struct Track {
        Ref<Node> node;        // a descendant of the root (held so a removed node stays valid)
        bool isRoot = false;   // animates the node the timeline runs on (not held: no cycle)
        std::vector<Key> keys; // increasing frames
    };

    static Ref<Timeline> create(int durationFrames, std::vector<Track> tracks);
    // A fresh copy over the same tracks, to play once more or in another way.
    Ref<Timeline> copy() const;

    int durationFrames() const { return duration_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool loops() const { return loop_; }

    float advance(float dt) override;
    float duration() const override;
    // Shows the tracks as they are at a frame (fractional frames interpolate).
    void applyFrame(float frame);

protected:
    void onStart() override;

private:
    Timeline(int duration, std::vector<Track> tracks) : duration_(duration), tracks_(std::move(tracks)) {}
    int duration_;
    std::vector<Track> tracks_;
    bool loop_ = false;
    double elapsed_ = 0;
};

} // namespace engine
