#pragma once

#include "engine/base/Object.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <functional>

namespace engine {

class Node;

// Key codes the game handles. Back is what the phone's back button (Escape on a desktop) sends.
namespace keys {
constexpr int kBack = 6;
}

// Common part of input listeners: how they are ordered. A listener bound to a node is ordered by
// the node's place in the drawing (topmost first) and dies with the node; a listener with a fixed
// priority is served before all of those, lowest number first.
class Listener : public Object {
public:
    bool hasFixedPriority() const { return node_ == nullptr; }
    int32_t fixedPriority() const { return priority_; }
    Node* node() const { return node_; }
    bool isRegistered() const { return registered_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

private:
    friend class InputDispatcher;
    Node* node_ = nullptr; // non-owning: the dispatcher drops the listener when the node is cleaned up
    int32_t priority_ = 0;
    uint64_t order_ = 0;
    bool registered_ = false;
    bool enabled_ = true;
};

// A single-touch listener. onBegan answers whether it claims the touch; only claimed touches
// bring moved, ended and cancelled. With swallowing on, a claimed touch is seen by nobody after it.
class TouchListener : public Listener {
public:
    static Ref<TouchListener> create() { return Ref<TouchListener>(new TouchListener()); }

    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallowTouches = false;
};

class KeyListener : public Listener {
public:
    static Ref<KeyListener> create() { return Ref<KeyListener>(new KeyListener()); }

    std::function<void(int keyCode)> onPressed;
    std::function<void(int keyCode)> onReleased;
};

} // namespace engine
