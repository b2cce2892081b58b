#pragma once

#include "paint/PaintTypes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The paint passes in their defining order: column by column, each column bottom to top,
// with the in-range test, the disc test and the rule per byte in single precision. The one
// addition is the mend: a pixel whose 4 bytes lie outside the source is skipped.
namespace paintref {

inline uint8_t toByte(float v) { return static_cast<uint8_t>(static_cast<int>(v)); }

inline int coverDistance(int x, int y, int cx, int cy)
{
    if (x == cx) return std::abs(cy - y);
    if (y == cy) return std::abs(cx - x);
    return static_cast<int>(
        std::sqrt(std::pow(static_cast<double>(x - cx), 2.0) + std::pow(static_cast<double>(y - cy), 2.0)));
}

inline float coverWeight(int radius, int d)
{
    if (d >= radius) return 0.0f; // wider rectangles keep the canvas beyond the radius
    return static_cast<float>(radius - d) / static_cast<float>(radius);
}

// Returns whether a pixel was written.
inline bool pass(DRAWTYPE type, std::vector<uint8_t>& canvas, const std::vector<uint8_t>& source, int W,
                 int H, const std::vector<DrawRect>& rects, int radius)
{
    bool changed = false;
    for (const DrawRect& r : rects) {
        for (int x = r.minX; x <= r.maxX; ++x) {
            for (int y = r.minY; y <= r.maxY; ++y) {
                if (!(x >= 0 && y >= 0 && x < W && y <= H)) continue;
                const int32_t offset32 = ((H - y) * W + x) * 4;
                const size_t offset = static_cast<size_t>(offset32);
                if (offset >= canvas.size()) continue;
                if (offset + 4 > source.size()) continue;
                if (r.isCircle) {
                    const int dx = x - r.centerX, dy = y - r.centerY;
                    if (!(dx * dx + dy * dy < radius * radius)) continue;
                }
                uint8_t* p = canvas.data() + offset;
                const uint8_t* s = source.data() + offset;
                if (type == DRAW_COPY) {
                    for (int c = 0; c < 4; ++c)
                        p[c] = s[c];
                } else if (type == DRAW_CLEAR) {
                    for (int c = 0; c < 4; ++c)
                        p[c] = toByte(0.6f * static_cast<float>(p[c]) + 0.4f * s[c]);
                } else {
                    const float w = coverWeight(radius, coverDistance(x, y, r.centerX, r.centerY));
                    for (int c = 0; c < 4; ++c)
                        p[c] = toByte((1.0f - w) * static_cast<float>(p[c]) + w * static_cast<float>(s[c]));
                }
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace paintref
