#pragma once

#include "engine/base/Object.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace engine {

class Node;

// Base of every action. An action is started on a target, then advanced by elapsed time until
// it is done. advance() returns the part of dt left over after the action finished inside that
// step, so a sequence hands the rest of a frame to its next step and timing stays exact.
class Action : public Object {
public:
    static constexpr int32_t kNoTag = -1;
    static constexpr float kEndless = std::numeric_limits<float>::infinity();

    // Begins (or restarts) the action on a target.
    void start(Node* target);
    // Advances by dt seconds; returns the unused time when the action finished within dt, else 0.
    virtual float advance(float dt) = 0;
    bool isDone() const { return done_; }
    // Ends the action early; nothing more happens once it is stopped.
    virtual void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

    virtual float duration() const = 0;
    Node* target() const { return target_; }
    int32_t tag() const { return tag_; }
    void setTag(int32_t t) { tag_ = t; }

    // Set by the action manager: the frame in which the action was run.
    uint64_t startFrame = 0;

protected:
    virtual void onStart() {}
    void finish() { done_ = true; }
    // Time comparisons allow for float steps: 12 steps of 1/60 s reach 0.2 s.
    static constexpr double kTimeEpsilon = 1e-5;

private:
    friend class ActionManager;

    Node* target_ = nullptr;
    // Where the action manager lists this action: the node and the entry of its action list, so
    // asking whether a node lists it costs the same however many actions the node has. Any other
    // entry holding the action is left over from an earlier listing and is never stepped.
    Node* listedOn_ = nullptr;
    size_t listedAt_ = 0;
    int32_t tag_ = kNoTag;
    bool done_ = false;
    bool stopped_ = false;
};

} // namespace engine
