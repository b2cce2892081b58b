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
    targets_.add(target);
    action->start(target);
    return action.get();
}

void ActionManager::stopAll(Node* target)
{
    // Stopped actions are removed from the node's list when no walk is over it.
    for (auto& a : target->actions_)
        a->stop();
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
    if (list.empty()) targets_.remove(target);
}

void ActionManager::update(float dt, uint64_t frame)
{
    currentFrame_ = frame;
    // Nodes enlisted during the walk only have actions from this frame, which wait anyway.
    targets_.walk([&](Node* node) {
        if (!node->isTicking()) return;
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
    });
}

void ActionManager::forget(Node* target) { targets_.remove(target); }

void ActionManager::clear() { targets_.clear(); }

} // namespace engine
