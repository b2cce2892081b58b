#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// The three paint rules, per byte and per pixel, exactly as the passes define them. The fast row
// forms the passes run are in PixelRows.h.
namespace paint {

using Pixel = std::span<uint8_t, 4>;
using SourcePixel = std::span<const uint8_t, 4>;

inline constexpr float kClearKeep = 0.6f;
inline constexpr float kClearTake = 0.4f;

// Conversion toward zero. Every value the rules form lies in [0, 256).
inline uint8_t truncToByte(float v) { return static_cast<uint8_t>(static_cast<int32_t>(v)); }

inline uint8_t clearByte(uint8_t p, uint8_t s)
{
    return truncToByte(kClearKeep * static_cast<float>(p) + kClearTake * static_cast<float>(s));
}

inline uint8_t coverByte(uint8_t p, uint8_t s, float w)
{
    const float keep = 1.0f - w;
    return truncToByte(keep * static_cast<float>(p) + w * static_cast<float>(s));
}

inline void copyPixel(Pixel p, SourcePixel s)
{
    for (size_t c = 0; c < 4; ++c)
        p[c] = s[c];
}

inline void clearPixel(Pixel p, SourcePixel s)
{
    for (size_t c = 0; c < 4; ++c)
        p[c] = clearByte(p[c], s[c]);
}

inline void coverPixel(Pixel p, SourcePixel s, float w)
{
    for (size_t c = 0; c < 4; ++c)
        p[c] = coverByte(p[c], s[c], w);
}

// Distance from a pixel to the stamp centre for the cover rule: exact along the centre's row and
// column, elsewhere the Euclidean distance in double precision, truncated. 64-bit, so centres far
// off the canvas cannot overflow.
inline int64_t coverDistance(int64_t x, int64_t y, int64_t centerX, int64_t centerY)
{
    const int64_t dx = x - centerX, dy = y - centerY;
    if (dx == 0) return dy < 0 ? -dy : dy;
    if (dy == 0) return dx < 0 ? -dx : dx;
    const double fx = static_cast<double>(dx), fy = static_cast<double>(dy);
    return static_cast<int64_t>(std::sqrt(fx * fx + fy * fy));
}

// The cover weight (radius - d) / radius in single precision. Pixels at or beyond the radius get 0
// (the canvas is kept) rather than a negative weight, which would push bytes outside 0..255 when a
// caller queues a rectangle wider than the brush. The radius is at least 1 here.
inline float coverWeight(int32_t radius, int64_t d)
{
    if (d >= radius) return 0.0f;
    return static_cast<float>(radius - static_cast<int32_t>(d)) / static_cast<float>(radius);
}

} // namespace paint
