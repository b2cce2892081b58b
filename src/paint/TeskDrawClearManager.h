#pragma once

#include "paint/TeskDrawImageManager.h"
#include "paint/VisitCounts.h"

#include <cstdint>

// Adds the clear pass: each visit moves a canvas pixel 40 % of the way toward the source.
class TeskDrawClearManager : public TeskDrawImageManager {
public:
    void drawClearData();
    void onDrawClearImage(int32_t x, int32_t y);

    const char* typeName() const override { return "TeskDrawClearManager"; }

private:
    paint::VisitCounts counts_;
};
