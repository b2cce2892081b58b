#pragma once

#include "engine/base/Object.h"
#include "engine/input/Listener.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace engine {

class Node;

// Routes touches and keys to listeners. Events are queued by the platform (or a test) and
// delivered during the frame step. Adding or removing listeners while an event is dispatched is
// safe: an added listener is served from the next event; a removed one (or one whose node left) is
// not served again, not even later in the current event. A press of a finger that is still down
// (its release was lost) first cancels the old touch for its claimers.
class InputDispatcher {
public:
    void addTouchListener(Ref<TouchListener> listener, Node* node);
    void addTouchListener(Ref<TouchListener> listener, int32_t fixedPriority);
    void addKeyListener(Ref<KeyListener> listener, Node* node);
    void addKeyListener(Ref<KeyListener> listener, int32_t fixedPriority);
    void remove(Listener* listener);
    void removeFor(Node* node);
    void clear();
    size_t listenerCount() const { return touch_.size() + keys_.size(); }

    // Queued events, delivered by deliver().
    void touchDown(int id, Vec2 location);
    void touchMove(int id, Vec2 location);
    void touchUp(int id, Vec2 location);
    void touchCancel(int id, Vec2 location);
    void keyDown(int keyCode);
    void keyUp(int keyCode);
    void deliver();

    // Immediate dispatch (used by deliver, and by benchmarks).
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatchTouch(Phase phase, int id, Vec2 location);
    void dispatchKey(bool pressed, int keyCode);

private:
    struct Event {
        bool isKey = false;
        Phase phase = Phase::Began;
        bool pressed = false;
        int id = 0;
        int keyCode = 0;
        Vec2 location;
    };
    template <class L> void add(std::vector<Ref<L>>& list, Ref<L> listener, Node* node, int32_t priority);
    template <class L> std::vector<Ref<L>> ordered(const std::vector<Ref<L>>& list) const;
    void began(Touch& touch);
    static void numberInDrawOrder(Node* node, uint64_t pass, uint64_t& next);

    std::vector<Ref<TouchListener>> touch_;
    std::vector<Ref<KeyListener>> keys_;
    std::map<int, Touch> touches_;
    std::map<int, std::vector<Ref<TouchListener>>> claims_;
    std::deque<Event> queue_;
    uint64_t nextOrder_ = 0;
};

} // namespace engine
