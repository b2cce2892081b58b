#pragma once

#include "engine/base/Object.h"
#include "engine/base/Singletons.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// The slot of one singleton for the current run: filled on first use, registered with
// Singletons, and emptied by Singletons::reset() at the start of the next run. Never emptied at
// the process's exit (an instance may hold engine objects, which must not outlive the engine's own
// static state). An engine object is held by a reference, anything else is owned. Main thread only.
template <class T> class Singleton {
public:
    using Owner = std::conditional_t<std::is_base_of_v<Object, T>, Ref<T>, std::unique_ptr<T>>;

    // The instance, made with `make()` (answering an Owner) when the slot is empty. A null answer
    // leaves the slot empty.
    template <class Make> static T* get(Make&& make)
    {
        if (T* instance = peek()) return instance;
        return fill(make());
    }
    // The instance, made with make<T>() for an engine object or `new T()` otherwise.
    static T* get()
    {
        return get([] {
            if constexpr (std::is_base_of_v<Object, T>) {
                return engine::make<T>();
            } else {
                return std::make_unique<T>();
            }
        });
    }
    // The instance, or null: never makes one.
    static T* peek() { return slot(); }
    // Puts `owner` into the slot (ending an instance already there) and answers it.
    static T* fill(Owner owner)
    {
        if (!owner) return nullptr;
        drop();
        slot() = release(owner);
        Singletons::added(&drop);
        return slot();
    }
    // Ends the instance now; the next get() makes a new one.
    static void drop()
    {
        T* instance = std::exchange(slot(), nullptr);
        if (!instance) return;
        Singletons::removed(&drop);
        destroy(instance);
    }

private:
    // A plain pointer, so nothing runs at exit.
    static T*& slot()
    {
        static T* instance = nullptr;
        return instance;
    }
    static T* release(Owner& owner)
    {
        if constexpr (std::is_base_of_v<Object, T>) {
            return owner.detach(); // the slot keeps the reference
        } else {
            return owner.release();
        }
    }
    static void destroy(T* instance)
    {
        if constexpr (std::is_base_of_v<Object, T>) {
            instance->release();
        } else {
            delete instance;
        }
    }
};

} // namespace engine
