#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The three paint rules, per byte, per pixel and per row. The row forms are the fast ones the passes
// use; each gives exactly the bytes of its per-pixel rule (the paint tests compare them exhaustively).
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

// ---- rows: n pixels of the canvas at p and of the source at s, at the same positions ----

inline void copyRow(uint8_t* p, const uint8_t* s, size_t n)
{
    if (p != s) std::memcpy(p, s, n * 4); // a canvas painted from itself keeps its bytes
}

// The clear rule equals floor((3p + 2s) / 5) for every pair of bytes (the float constants sit just
// above 0.6 and 0.4, and no pair lands on the wrong side of an integer), and x / 5 equals
// (x * 13108) >> 16 for x up to 1275; so sixteen bytes take a handful of integer operations.
inline void clearRow(uint8_t* p, const uint8_t* s, size_t n)
{
    const size_t bytes = n * 4;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i fifth = _mm_set1_epi16(13108);
    for (; i + 16 <= bytes; i += 16) {
        const __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i plo = _mm_unpacklo_epi8(pv, zero), phi = _mm_unpackhi_epi8(pv, zero);
        const __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        const __m128i xlo =
            _mm_add_epi16(_mm_add_epi16(plo, _mm_add_epi16(plo, plo)), _mm_add_epi16(slo, slo));
        const __m128i xhi =
            _mm_add_epi16(_mm_add_epi16(phi, _mm_add_epi16(phi, phi)), _mm_add_epi16(shi, shi));
        const __m128i q = _mm_packus_epi16(_mm_mulhi_epu16(xlo, fifth), _mm_mulhi_epu16(xhi, fifth));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), q);
    }
#endif
    for (; i < bytes; ++i)
        p[i] = clearByte(p[i], s[i]);
}

// w[i] is the cover weight of pixel i. The vector form does the same single-precision multiply,
// multiply, add and truncation per byte as coverByte, so the bytes are identical.
inline void coverRow(uint8_t* p, const uint8_t* s, const float* w, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128 one = _mm_set1_ps(1.0f);
    for (; i + 4 <= n; i += 4) {
        const __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i * 4));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        const __m128 w4 = _mm_loadu_ps(w + i);
        const __m128 k4 = _mm_sub_ps(one, w4);
        const __m128i p01 = _mm_unpacklo_epi8(pv, zero), p23 = _mm_unpackhi_epi8(pv, zero);
        const __m128i s01 = _mm_unpacklo_epi8(sv, zero), s23 = _mm_unpackhi_epi8(sv, zero);
        const __m128 pf[4] = {
            _mm_cvtepi32_ps(_mm_unpacklo_epi16(p01, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(p01, zero)),
            _mm_cvtepi32_ps(_mm_unpacklo_epi16(p23, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(p23, zero))};
        const __m128 sf[4] = {
            _mm_cvtepi32_ps(_mm_unpacklo_epi16(s01, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(s01, zero)),
            _mm_cvtepi32_ps(_mm_unpacklo_epi16(s23, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(s23, zero))};
        const __m128 wb[4] = {_mm_shuffle_ps(w4, w4, 0x00), _mm_shuffle_ps(w4, w4, 0x55),
                              _mm_shuffle_ps(w4, w4, 0xAA), _mm_shuffle_ps(w4, w4, 0xFF)};
        const __m128 kb[4] = {_mm_shuffle_ps(k4, k4, 0x00), _mm_shuffle_ps(k4, k4, 0x55),
                              _mm_shuffle_ps(k4, k4, 0xAA), _mm_shuffle_ps(k4, k4, 0xFF)};
        __m128i r[4];
        for (int j = 0; j < 4; ++j)
            r[j] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(kb[j], pf[j]), _mm_mul_ps(wb[j], sf[j])));
        const __m128i out = _mm_packus_epi16(_mm_packs_epi32(r[0], r[1]), _mm_packs_epi32(r[2], r[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i * 4), out);
    }
#endif
    for (; i < n; ++i)
        coverPixel(Pixel(p + i * 4, 4), SourcePixel(s + i * 4, 4), w[i]);
}

} // namespace paint
