#pragma once

#include "engine/scene/NodeRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
struct Timer;

// Runs the scheduled callbacks of every ticking node once per frame, before the actions.
// A timer scheduled during frame N first counts time in frame N + 1. An interval timer fires at
// most once a frame; after a stall it resumes one interval after the late call instead of bursting.
class Scheduler {
public:
    void schedule(Node* target, const std::string& key, std::function<void(float)> callback, float interval,
                  int32_t times, float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;

    void update(float dt, uint64_t frame);
    void forget(Node* target);
    void clear();

private:
    void compact(Node* target);
    static void tick(Timer& timer, float dt);

    NodeRegistry targets_{&Node::timerSlot_};
};

} // namespace engine
