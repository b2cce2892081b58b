#pragma once

#include "paint/TeskDrawClearManager.h"

#include <cstdint>
#include <vector>

// Adds the cover pass: the source replaces the canvas at the stamp centre and fades out linearly
// toward the radius, which gives strokes a soft edge.
class TeskDrawCoverManager : public TeskDrawClearManager {
public:
    void drawCoverData();
    void onDrawCoverImage(DrawRect rect, int32_t x, int32_t y);

    const char* typeName() const override { return "TeskDrawCoverManager"; }

private:
    // Larger brushes are weighed pixel by pixel instead of through a stamp.
    static constexpr int32_t kMaxStampRadius = 256;

    // The weight of every offset (dx, dy) in -R..R around a centre, row by row; null when the
    // radius is too large for a stamp. Offsets outside it all weigh 0.
    const float* weightStamp(int32_t radius);
    bool radiusUsable(int32_t radius);

    std::vector<float> stamp_;
    int32_t stampRadius_ = 0;
    int32_t reportedRadius_ = 1;
};
