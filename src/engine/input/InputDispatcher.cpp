/*
 * Turns queued touch and key events into calls on registered listeners. Events leave the queue in
 * arrival order; a press is offered to the listeners in serving order, and those that accept it
 * are remembered per finger, so later moves and the release go straight to them without sorting
 * again. Dispatching works on copies of the lists, and the registered_ flag shows which listeners
 * a handler has dropped meanwhile. The order of node-bound listeners comes from a fresh walk of
 * the running scene, which stamps its numbers into the nodes.
 */
#include "engine/input/InputDispatcher.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

namespace {
// Kept outside the dispatcher because the stamps live in the nodes: a new number for each ordering
// keeps stamps of earlier walks from matching.
uint64_t lastDrawPass = 0;
}

// Numbers every node of the running scene in draw order (a higher number is drawn later, on top),
// stamping the walk so that nodes outside the scene are told apart without a lookup table.
void InputDispatcher::numberInDrawOrder(Node* node, uint64_t pass, uint64_t& next)
{
    const auto& kids = node->children_;
    size_t i = 0;
    // Children with negative z come before their parent, the rest after it. For children at z -1
    // and 0 the numbers run 0 for the first, 1 for the parent, 2 for the second. The split relies
    // on children_ being sorted by z.
    for (; i < kids.size() && kids[i]->z_ < 0; ++i)
        numberInDrawOrder(kids[i], pass, next);
    node->drawPass_ = pass;
    node->drawIndex_ = next++;
    for (; i < kids.size(); ++i)
        numberInDrawOrder(kids[i], pass, next);
}

template <class L>
void InputDispatcher::add(std::vector<Ref<L>>& list, Ref<L> listener, Node* node, int32_t priority)
{
    // A listener that is already registered is left as it is: adding it again neither serves it
    // twice nor changes its node or priority.
    if (!listener || listener->registered_) return;
    listener->node_ = node;
    listener->priority_ = priority;
    listener->order_ = nextOrder_++;
    listener->registered_ = true;
    if (node) node->hasListeners_ = true;
    list.push_back(std::move(listener));
}

void InputDispatcher::addTouchListener(Ref<TouchListener> l, Node* node)
{
    // A null node would make hasFixedPriority() true, and the listener would be served ahead of
    // the node-bound ones.
    if (!node) {
        log::error("Input", "addTouchListener: no node to bind the listener to");
        return;
    }
    add(touch_, std::move(l), node, 0);
}

void InputDispatcher::addTouchListener(Ref<TouchListener> l, int32_t fixedPriority)
{
    add(touch_, std::move(l), nullptr, fixedPriority);
}

void InputDispatcher::addKeyListener(Ref<KeyListener> l, Node* node)
{
    if (!node) {
        log::error("Input", "addKeyListener: no node to bind the listener to");
        return;
    }
    add(keys_, std::move(l), node, 0);
}

void InputDispatcher::addKeyListener(Ref<KeyListener> l, int32_t fixedPriority)
{
    add(keys_, std::move(l), nullptr, fixedPriority);
}

void InputDispatcher::remove(Listener* listener)
{
    if (!listener || !listener->registered_) return;
    // Must precede the erase, which may free the listener. A dispatch still holding a copy of the
    // list skips the listener by this flag.
    listener->registered_ = false;
    auto drop = [&](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& l) { return l.get() == listener; }),
                   list.end());
    };
    drop(touch_);
    drop(keys_);
}

void InputDispatcher::removeFor(Node* node)
{
    auto drop = [&](auto& list) {
        for (auto& l : list) {
            if (l->node_ == node) l->registered_ = false;
        }
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& l) { return !l->registered_; }),
                   list.end());
    };
    drop(touch_);
    drop(keys_);
    node->hasListeners_ = false;
}

void InputDispatcher::clear()
{
    for (auto& l : touch_)
        l->registered_ = false;
    for (auto& l : keys_)
        l->registered_ = false;
    touch_.clear();
    keys_.clear();
    claims_.clear();
    touches_.clear();
    queue_.clear();
}

template <class L> std::vector<Ref<L>> InputDispatcher::ordered(const std::vector<Ref<L>>& list) const
{
    std::vector<Ref<L>> fixed, graph;
    for (auto& l : list)
        (l->hasFixedPriority() ? fixed : graph).push_back(l);
    std::stable_sort(fixed.begin(), fixed.end(), [](auto& a, auto& b) {
        // Priorities 5, -1, 5 added in that order are served as -1, then the two fives in the
        // order they were added.
        return a->priority_ != b->priority_ ? a->priority_ < b->priority_ : a->order_ < b->order_;
    });
    const uint64_t pass = ++lastDrawPass;
    if (!graph.empty()) {
        uint64_t next = 0;
        if (Node* scene = Director::get().runningScene()) numberInDrawOrder(scene, pass, next);
    }
    // Listeners of nodes outside the running scene are not served.
    std::erase_if(graph, [&](auto& l) { return !l->node_->isRunning() || l->node_->drawPass_ != pass; });
    // The highest draw index, the topmost node, goes first. The sort is stable, so listeners of
    // one node keep the order they were added in.
    std::stable_sort(graph.begin(), graph.end(),
                     [](auto& a, auto& b) { return a->node_->drawIndex_ > b->node_->drawIndex_; });
    fixed.insert(fixed.end(), graph.begin(), graph.end());
    return fixed;
}

void InputDispatcher::touchDown(int id, Vec2 p) { queue_.push_back({false, Phase::Began, false, id, 0, p}); }
void InputDispatcher::touchMove(int id, Vec2 p) { queue_.push_back({false, Phase::Moved, false, id, 0, p}); }
void InputDispatcher::touchUp(int id, Vec2 p) { queue_.push_back({false, Phase::Ended, false, id, 0, p}); }
void InputDispatcher::touchCancel(int id, Vec2 p)
{
    queue_.push_back({false, Phase::Cancelled, false, id, 0, p});
}
// For keys only `pressed` tells down from up; the phase and the id are fillers.
void InputDispatcher::keyDown(int code) { queue_.push_back({true, Phase::Began, true, 0, code, {}}); }
void InputDispatcher::keyUp(int code) { queue_.push_back({true, Phase::Began, false, 0, code, {}}); }

void InputDispatcher::deliver()
{
    while (!queue_.empty()) {
        // Copied and popped before the dispatch, because a handler may clear the queue. Events a
        // handler adds are delivered in this same call.
        Event e = queue_.front();
        queue_.pop_front();
        if (e.isKey) {
            dispatchKey(e.pressed, e.keyCode);
        } else {
            dispatchTouch(e.phase, e.id, e.location);
        }
    }
}

void InputDispatcher::began(Touch& touch)
{
    // Collected aside: a handler may clear the dispatcher (a scene reset) while we are in here.
    std::vector<Ref<TouchListener>> claimers;
    for (auto& l : ordered(touch_)) {
        if (!l->registered_ || !l->enabled_ || !l->onBegan) continue;
        // The copied list keeps the listener alive, but node_ does not own its node; this
        // reference holds the node until the handler has returned.
        Ref<Node> keepNode(l->node_);
        // Running a copy lets the handler replace l->onBegan while it executes.
        auto handler = l->onBegan;
        if (!handler(touch)) continue;
        claimers.push_back(l);
        if (l->swallowTouches) break;
    }
    // The touch is gone from touches_ if a handler cleared the dispatcher; its claims must not be
    // stored then.
    if (touches_.count(touch.id)) claims_[touch.id] = std::move(claimers);
}

void InputDispatcher::dispatchTouch(Phase phase, int id, Vec2 location)
{
    if (phase == Phase::Began) {
        // The release of this finger was lost: end the old touch for its claimers first, so no
        // drag stays open for ever.
        if (auto old = touches_.find(id); old != touches_.end()) {
            // This call erases the entry, so `old` is invalid afterwards.
            dispatchTouch(Phase::Cancelled, id, old->second.location);
        }
        Touch& t = touches_[id];
        t = Touch{id, location, location, location};
        // A handler that clears the dispatcher destroys the entry `t` refers to, so the handlers
        // get a copy.
        Touch copy = t;
        began(copy);
        return;
    }
    auto it = touches_.find(id);
    if (it == touches_.end()) return; // a move or release without a press
    it->second.previousLocation = it->second.location;
    it->second.location = location;
    Touch touch = it->second;
    // Copied, and on a final phase the records are erased before any handler runs, so a handler
    // can clear the dispatcher or press the same id again.
    std::vector<Ref<TouchListener>> claimers = claims_[id];
    if (phase != Phase::Moved) {
        claims_.erase(id);
        touches_.erase(id);
    }
    for (auto& l : claimers) {
        // enabled_ is not asked here: a listener disabled in mid-touch still gets the rest of the
        // touch it claimed.
        if (!l->registered_) continue;
        Ref<Node> keepNode(l->node_);
        auto handler = phase == Phase::Moved   ? l->onMoved
                       : phase == Phase::Ended ? l->onEnded
                                               : l->onCancelled;
        if (handler) handler(touch);
    }
}

// Keys have no claiming or swallowing: a handler cannot stop the event from reaching later
// listeners except by removing or disabling them.
void InputDispatcher::dispatchKey(bool pressed, int keyCode)
{
    for (auto& l : ordered(keys_)) {
        if (!l->registered_ || !l->enabled_) continue;
        Ref<Node> keepNode(l->node_);
        auto handler = pressed ? l->onPressed : l->onReleased;
        if (handler) handler(keyCode);
    }
}

} // namespace engine
