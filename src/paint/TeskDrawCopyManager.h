#pragma once

#include "paint/CopyUnion.h"
#include "paint/TeskDrawCoverManager.h"

#include <cstdint>

// Adds the copy pass: the source pixel, alpha included, replaces the canvas pixel.
class TeskDrawCopyManager : public TeskDrawCoverManager {
public:
    void drawCopyData();
    void onDrawCopyImage(int32_t x, int32_t y);

    const char* typeName() const override { return "TeskDrawCopyManager"; }

private:
    paint::CopyUnion union_;
};
