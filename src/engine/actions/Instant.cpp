#include "engine/actions/Instant.h"

#include "engine/scene/Node.h"

namespace engine {

float Instant::advance(float dt)
{
    if (isDone() || isStopped()) return 0;
    finish();
    // The target may leave (or the action be stopped) inside execute; the node is kept alive by the caller.
    execute();
    return dt;
}

Ref<Call> Call::create(std::function<void()> fn) { return Ref<Call>(new Call(std::move(fn))); }
void Call::execute()
{
    if (!fn_) return;
    auto fn = fn_; // the call may drop the last reference to this action
    fn();
}

Ref<Show> Show::create() { return Ref<Show>(new Show()); }
void Show::execute() { target()->setVisible(true); }

Ref<Hide> Hide::create() { return Ref<Hide>(new Hide()); }
void Hide::execute() { target()->setVisible(false); }

Ref<Place> Place::create(Vec2 p) { return Ref<Place>(new Place(p)); }
void Place::execute() { target()->setPosition(position_); }

Ref<RemoveSelf> RemoveSelf::create() { return Ref<RemoveSelf>(new RemoveSelf()); }
void RemoveSelf::execute() { target()->removeFromParent(); }

} // namespace engine
