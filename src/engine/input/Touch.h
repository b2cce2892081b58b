#pragma once

#include "engine/base/Math.h"

namespace engine {

// One finger (or the mouse) on the window, in window pixels with y up.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

} // namespace engine
