#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {

bool isLive(const Action& a) { return !a.isStopped() && !a.isDone(); }

} // namespace

bool ActionManager::isListing(const Node* target, size_t k)
{
    const Action& a = *target->actions_[k];
    return a.listedOn_ == target && a.listedAt_ == k;
}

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
    if (action->listedOn_ != target) {
        auto& list = target->actions_;
        action->listedOn_ = target;
        action->listedAt_ = list.size();
        list.push_back(action);
    }
    targets_.add(target);
    action->start(target);
    return action.get();
}

void ActionManager::stopAll(Node* target)
{
    // Stopped actions are removed from the node's list when no walk is over it.
    for (size_t k = 0; k < target->actions_.size(); ++k) {
        if (isListing(target, k)) target->actions_[k]->stop();
    }
    compact(target);
}

void ActionManager::stop(Node* target, Action* action)
{
    if (action && action->listedOn_ == target) action->stop();
    compact(target);
}

void ActionManager::stopByTag(Node* target, int32_t tag)
{
    // Only the first running action with the tag: callers that tag several stop them one by one.
    for (size_t k = 0; k < target->actions_.size(); ++k) {
        Action& a = *target->actions_[k];
        if (isListing(target, k) && !a.isStopped() && a.tag() == tag) {
            a.stop();
            break;
        }
    }
    compact(target);
}

Action* ActionManager::byTag(const Node* target, int32_t tag) const
{
    for (size_t k = 0; k < target->actions_.size(); ++k) {
        Action* a = target->actions_[k].get();
        if (isListing(target, k) && isLive(*a) && a->tag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::count(const Node* target) const
{
    size_t n = 0;
    for (size_t k = 0; k < target->actions_.size(); ++k)
        n += isListing(target, k) && isLive(*target->actions_[k]);
    return n;
}

void ActionManager::compact(Node* target)
{
    if (target->actionWalks_ > 0) return;
    auto& list = target->actions_;
    // The dead actions are released only once the list is whole again: releasing one may run a
    // destructor that touches the list.
    std::vector<Ref<Action>> kept, dead;
    kept.reserve(list.size());
    for (size_t k = 0; k < list.size(); ++k) {
        Ref<Action>& a = list[k];
        bool listing = isListing(target, k);
        if (listing && isLive(*a)) {
            a->listedAt_ = kept.size();
            kept.push_back(std::move(a));
        } else {
            if (listing) a->listedOn_ = nullptr;
            dead.push_back(std::move(a));
        }
    }
    list.swap(kept);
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
            if (!isListing(node, k)) continue;
            Ref<Action> action = node->actions_[k];
            // Run in this frame: wait for the next. (Equality, not order: the frame count restarts on reset.)
            if (!isLive(*action) || action->startFrame == frame) continue;
            action->advance(dt);
            if (!node->isTicking()) break;
        }
        --node->actionWalks_;
        compact(node);
    });
}

void ActionManager::forget(Node* target)
{
    for (auto& a : target->actions_) {
        if (a->listedOn_ == target) a->listedOn_ = nullptr;
    }
    targets_.remove(target);
}

void ActionManager::clear() { targets_.clear(); }

} // namespace engine
