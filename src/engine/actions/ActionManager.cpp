#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

Action* ActionManager::run(Node* target, Ref<Action> action)
{
    if (!target || !action) return nullptr;
    if (action->target() && action->target() != target && !action->isDone() && !action->isStopped()) {
        // Shared, it would be stepped by both nodes and stopped with either: each node needs its own.
        log::error("Actions", "run: the action is still running on another node; make one per node");
        return nullptr;
    }
    action->startFrame = Director::get().frame();
    // Rerunning an action still listed (stopped during a walk, not yet swept) restarts that entry:
    // a second entry would step it twice a frame.
    auto& list = target->actions_;
    if (std::find(list.begin(), list.end(), action) == list.end()) list.push_back(action);
    enlist(target);
    action->start(target);
    return action.get();
}

void ActionManager::enlist(Node* target)
{
    if (target->actionSlot_ >= 0) return;
    target->actionSlot_ = static_cast<int32_t>(targets_.size());
    targets_.push_back(target);
}

void ActionManager::stopAll(Node* target)
{
    // Stopped actions are removed from the node's list when no walk is over it.
    for (auto& a : target->actions_) a->stop();
    compact(target);
}

void ActionManager::stop(Node* target, Action* action)
{
    for (auto& a : target->actions_) {
        if (a.get() == action) a->stop();
    }
    compact(target);
}

void ActionManager::stopByTag(Node* target, int32_t tag)
{
    // Only the first running action with the tag: callers that tag several stop them one by one.
    for (auto& a : target->actions_) {
        if (!a->isStopped() && a->tag() == tag) {
            a->stop();
            break;
        }
    }
    compact(target);
}

Action* ActionManager::byTag(const Node* target, int32_t tag) const
{
    for (auto& a : target->actions_) {
        if (!a->isStopped() && !a->isDone() && a->tag() == tag) return a.get();
    }
    return nullptr;
}

size_t ActionManager::count(const Node* target) const
{
    return static_cast<size_t>(std::count_if(target->actions_.begin(), target->actions_.end(),
                                             [](auto& a) { return !a->isStopped() && !a->isDone(); }));
}

void ActionManager::compact(Node* target)
{
    if (target->actionWalks_ > 0) return;
    auto& list = target->actions_;
    // Moving the dead actions out first: releasing one may run a destructor that touches the list.
    std::vector<Ref<Action>> dead;
    auto keep = std::stable_partition(list.begin(), list.end(),
                                      [](auto& a) { return !a->isStopped() && !a->isDone(); });
    std::move(keep, list.end(), std::back_inserter(dead));
    list.erase(keep, list.end());
    if (list.empty() && target->actionSlot_ >= 0) {
        targets_[static_cast<size_t>(target->actionSlot_)] = nullptr;
        target->actionSlot_ = -1;
        targetsDirty_ = true;
    }
}

void ActionManager::update(float dt, uint64_t frame)
{
    currentFrame_ = frame;
    ++walking_;
    // Nodes enlisted during the walk only have actions from this frame, which wait anyway.
    const size_t n = targets_.size();
    for (size_t i = 0; i < n; ++i) {
        Node* node = targets_[i];
        if (!node || !node->isTicking()) continue;
        Ref<Node> keepAlive(node);
        ++node->actionWalks_;
        for (size_t k = 0; k < node->actions_.size(); ++k) {
            Ref<Action> action = node->actions_[k];
            // Run in this frame: wait for the next. (Equality, not order: the frame count restarts on reset.)
            if (action->isStopped() || action->isDone() || action->startFrame == frame) continue;
            action->advance(dt);
            if (!node->isTicking()) break;
        }
        --node->actionWalks_;
        compact(node);
    }
    --walking_;
    if (walking_ == 0 && targetsDirty_) {
        targets_.erase(std::remove(targets_.begin(), targets_.end(), nullptr), targets_.end());
        for (size_t i = 0; i < targets_.size(); ++i) targets_[i]->actionSlot_ = static_cast<int32_t>(i);
        targetsDirty_ = false;
    }
}

void ActionManager::forget(Node* target)
{
    if (target->actionSlot_ < 0) return;
    targets_[static_cast<size_t>(target->actionSlot_)] = nullptr;
    target->actionSlot_ = -1;
    targetsDirty_ = true;
}

void ActionManager::clear()
{
    for (Node* n : targets_) {
        if (n) n->actionSlot_ = -1;
    }
    targets_.clear();
    targetsDirty_ = false;
}

} // namespace engine
