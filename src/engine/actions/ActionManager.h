#pragma once

#include "engine/scene/NodeRegistry.h"

#include "engine/base/Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps the actions of every ticking node once per frame.
// Timing rules: an action run during frame N takes its first step in frame N + 1 (so an instant
// callback run alone takes effect at the next update, never inside the call that ran it); the
// first step advances by that frame's dt. A node that leaves the running scene or is paused keeps
// its actions but they do not advance. Actions of one node step in the order they were run.
// Running an action that is still listed on the node restarts that entry rather than adding one;
// an action still running on another node is refused (null, with a log line).
class ActionManager {
public:
    Action* run(Node* target, Ref<Action> action);
    void stopAll(Node* target);
    void stop(Node* target, Action* action);
    void stopByTag(Node* target, int32_t tag);
    Action* byTag(const Node* target, int32_t tag) const;
    size_t count(const Node* target) const;

    void update(float dt, uint64_t frame);
    // Called by a node's destructor.
    void forget(Node* target);
    void clear();

private:
    // Whether entry k of the node's list is where its action is listed (not a leftover).
    static bool isListing(const Node* target, size_t k);
    void compact(Node* target);

    NodeRegistry targets_{&Node::actionSlot_};
    uint64_t currentFrame_ = 0;
};

} // namespace engine
