#pragma once

#include "engine/base/Object.h"

// Where a shell singleton lives: created on first use, kept until the process ends (or a test
// drops it with destroyInstance to boot a fresh shell).
template <class T> engine::Ref<T>& singletonSlot()
{
    static engine::Ref<T> slot;
    return slot;
}
