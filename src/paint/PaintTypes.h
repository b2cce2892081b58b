#pragma once

#include "engine/base/Object.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <string>

// Which paint pass the stroke engine's tick runs.
enum DRAWTYPE : int32_t {
    DRAW_COPY = 0,
    DRAW_COVER = 1,
    DRAW_CLEAR = 2,
};

// One queued paint area in canvas pixels (y counted upward from the bottom). Bounds are inclusive.
struct DrawRect {
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
    int32_t centerX = 0;
    int32_t centerY = 0;
    // Only pixels strictly inside the brush disc around the centre are painted.
    bool isCircle = false;

    constexpr bool operator==(const DrawRect&) const = default;
};

// One cached picture, keyed by the file name exactly as it was asked for.
struct DrawImageIcon {
    std::string fileName;
    engine::Ref<engine::Image> image;
};
