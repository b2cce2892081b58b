/*
 * Runs the factory in a slot, or returns null for an empty one and uses a set to log each feature
 * name once.
 */
#include "app/ShellPlugins.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

ShellPlugins& ShellPlugins::get() { return *engine::Singleton<ShellPlugins>::get(); }

engine::Ref<engine::Node> ShellPlugins::make(const Factory& factory, const char* feature)
{
    if (factory) return factory();
    if (get().reported_.insert(feature).second)
        engine::log::info("Shell", "%s is not part of this build yet", feature);
    return nullptr;
}
