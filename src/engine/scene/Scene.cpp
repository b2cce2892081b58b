/*
 * Scene takes the window size at init; later window changes leave it alone.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Ref<Scene> Scene::create() { return make<Scene>(); }

bool Scene::init()
{
    setContentSize(Director::get().windowSize());
    return true;
}

} // namespace engine
