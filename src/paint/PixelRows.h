#pragma once

#include "paint/PixelRules.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The paint rules over runs of pixels: n pixels of the canvas at p and of the source at s, at the
// same positions. Each gives exactly the bytes of its per-pixel rule in PixelRules.h (the paint
// tests compare them over every pair of bytes). Short runs, which the thin slabs of a stroke make
// by the thousand, are done here inline; long ones go to the vector loops in PixelRows.cpp.
namespace paint {

// The vector loops. The dispatching forms pick the widest the processor has; the portable ones
// use only what every x86-64 has (or plain C++ elsewhere).
void clearRowWide(uint8_t* p, const uint8_t* s, size_t n);
void coverRowWide(uint8_t* p, const uint8_t* s, const float* w, size_t n);
void clearRowPortable(uint8_t* p, const uint8_t* s, size_t n);
void coverRowPortable(uint8_t* p, const uint8_t* s, const float* w, size_t n);
// The clear rule applied counts[i] times to pixel i of the groups x 8 pixels at p, s (groups at
// most kClearGroups), for pixels visited by several rectangles of one pass: every visit applies the
// same rule with the same source pixel, so their order does not matter. After kClearSettled visits
// every pair of bytes has reached its fixed point, min(s, max(p, s - 2)) (the paint tests check
// both for every pair), so larger counts act as kClearSettled.
inline constexpr int kClearSettled = 10;
inline constexpr size_t kClearGroups = 4;
void clearRepeat(uint8_t* p, const uint8_t* s, const uint8_t* counts, size_t groups);
void clearRepeatPortable(uint8_t* p, const uint8_t* s, const uint8_t* counts, size_t groups);
// For the clear pass's visit counts, one row at a time: adds diff[0..n) (n a multiple of 8) to
// running[0..n), clears diff, and writes min(running, kClearSettled) to capped.
void accumulateCounts(int32_t* diff, int32_t* running, uint8_t* capped, size_t n);
void accumulateCountsPortable(int32_t* diff, int32_t* running, uint8_t* capped, size_t n);
// Whether the dispatching forms use AVX2 on this machine.
bool rowsUseAvx2();

inline constexpr size_t kWideRun = 8;

inline void copyRow(uint8_t* p, const uint8_t* s, size_t n)
{
    if (p == s) return; // a canvas painted from itself keeps its bytes
    const size_t bytes = n * 4;
#if defined(__SSE2__)
    if (bytes >= 16 && bytes <= 64) {
        // Overlapping 16-byte moves: no call and no loop tail for the 11-pixel copy slabs.
        for (size_t i = 0; i + 16 < bytes; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + bytes - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + bytes - 16)));
        return;
    }
#endif
    std::memcpy(p, s, bytes);
}

#if defined(__SSE2__)
// One pixel's 4 bytes as 16-bit lanes.
inline __m128i loadPixel16(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

// One pixel's 4 bytes as 32-bit lanes.
inline __m128i loadPixel(const uint8_t* p) { return _mm_unpacklo_epi16(loadPixel16(p), _mm_setzero_si128()); }

inline void storePixel16(uint8_t* p, __m128i v16)
{
    const int32_t v = _mm_cvtsi128_si32(_mm_packus_epi16(v16, v16));
    std::memcpy(p, &v, 4);
}

inline void storePixel(uint8_t* p, __m128i v32)
{
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v32, v32), _mm_setzero_si128());
    const int32_t v = _mm_cvtsi128_si32(bytes);
    std::memcpy(p, &v, 4);
}
#endif

// One pixel of the clear rule as floor((3p + 2s) / 5), which equals it for every pair of bytes.
inline void clearPixelFast(uint8_t* p, const uint8_t* s)
{
#if defined(__SSE2__)
    const __m128i pv = loadPixel16(p), sv = loadPixel16(s);
    const __m128i x = _mm_add_epi16(_mm_add_epi16(pv, _mm_add_epi16(pv, pv)), _mm_add_epi16(sv, sv));
    storePixel16(p, _mm_mulhi_epu16(x, _mm_set1_epi16(13108)));
#else
    clearPixel(Pixel(p, 4), SourcePixel(s, 4));
#endif
}

inline void coverPixelFast(uint8_t* p, const uint8_t* s, float w)
{
#if defined(__SSE2__)
    const __m128 keep = _mm_set1_ps(1.0f - w), take = _mm_set1_ps(w);
    const __m128 pf = _mm_cvtepi32_ps(loadPixel(p)), sf = _mm_cvtepi32_ps(loadPixel(s));
    storePixel(p, _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(keep, pf), _mm_mul_ps(take, sf))));
#else
    coverPixel(Pixel(p, 4), SourcePixel(s, 4), w);
#endif
}

inline void clearRow(uint8_t* p, const uint8_t* s, size_t n)
{
    if (n >= kWideRun) {
        clearRowWide(p, s, n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        clearPixelFast(p + i * 4, s + i * 4);
}

// w[i] is the cover weight of pixel i.
inline void coverRow(uint8_t* p, const uint8_t* s, const float* w, size_t n)
{
    if (n >= kWideRun) {
        coverRowWide(p, s, w, n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        coverPixelFast(p + i * 4, s + i * 4, w[i]);
}

// ---- columns: n pixels, each `stride` bytes after the one before ----

inline void copyColumn(uint8_t* p, const uint8_t* s, size_t stride, size_t n)
{
    if (p == s) return;
    for (size_t i = 0; i < n; ++i, p += stride, s += stride)
        std::memcpy(p, s, 4);
}

inline void clearColumn(uint8_t* p, const uint8_t* s, size_t stride, size_t n)
{
    for (size_t i = 0; i < n; ++i, p += stride, s += stride)
        clearPixelFast(p, s);
}

// The weight of each pixel is `weightStride` floats after the one before (negative: upward).
inline void coverColumn(uint8_t* p, const uint8_t* s, size_t stride, const float* w, ptrdiff_t weightStride,
                        size_t n)
{
    for (size_t i = 0; i < n; ++i, p += stride, s += stride, w += weightStride)
        coverPixelFast(p, s, *w);
}

} // namespace paint
