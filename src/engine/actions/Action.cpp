/*
 * Resets target and flags before the onStart hook runs, so hooks can already use target().
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::start(Node* target)
{
    target_ = target;
    done_ = false;
    stopped_ = false;
    onStart();
}

} // namespace engine
