#pragma once

#include <cstddef>

namespace engine {

// Every singleton of one run of the game, in the order they were made. Each Singleton<T> slot
// enters here when it fills, so none can be missed: reset() empties them all, newest first, and
// the next run makes each again on first use, as a new process would. Main thread only.
class Singletons {
public:
    // Empties a slot; filled slots register theirs.
    using Drop = void (*)();

    // Records a slot that has just filled.
    static void added(Drop drop);
    // Forgets a slot emptied on its own (its drop will not be called).
    static void removed(Drop drop);
    // Empties every filled slot, newest first. One filled while another is emptied (a destructor
    // that asks for a singleton) is emptied too: nothing of this run is left.
    static void reset();
    // How many slots are filled.
    static size_t count();
};

} // namespace engine
