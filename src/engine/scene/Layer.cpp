/*
 * Layer takes the window size at init; later window changes leave it alone.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

Ref<Layer> Layer::create() { return make<Layer>(); }

bool Layer::init()
{
    setContentSize(Director::get().windowSize());
    return true;
}

} // namespace engine
