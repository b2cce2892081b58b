/*
 * Holds the one set of plug-in slots and runs a slot's factory when asked.
 */
#include "app/ShellPlugins.h"

#include "engine/base/Log.h"

#include <set>
#include <string>

ShellPlugins& ShellPlugins::get()
{
    static ShellPlugins plugins;
    return plugins;
}

engine::Ref<engine::Node> ShellPlugins::make(const Factory& factory, const char* feature)
{
    if (factory) return factory();
    static std::set<std::string> reported;
    // insert reports true the first time a text is seen, so the log is limited by feature text,
    // not by slot.
    if (reported.insert(feature).second)
        engine::log::info("Shell", "%s is not part of this build yet", feature);
    return nullptr;
}
