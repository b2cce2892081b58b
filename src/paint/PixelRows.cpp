#include "paint/PixelRows.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#define GP_PAINT_AVX2 1
#endif

// Every vector loop here does, per byte, the same single-precision multiply, multiply, add and
// truncation as the per-pixel rule (or the clear rule's exact integer form), so the bytes do not
// depend on which loop runs. AVX2 is asked for without FMA on purpose: a fused multiply-add would
// round once instead of twice and change results.
namespace paint {

namespace {

#if defined(__SSE2__)
// The clear rule on 16 bytes: floor((3p + 2s) / 5), with x / 5 == (x * 13108) >> 16 for x <= 1275.
inline __m128i clear16(__m128i pv, __m128i sv)
{
    const __m128i zero = _mm_setzero_si128(), fifth = _mm_set1_epi16(13108);
    const __m128i plo = _mm_unpacklo_epi8(pv, zero), phi = _mm_unpackhi_epi8(pv, zero);
    const __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
    const __m128i xlo = _mm_add_epi16(_mm_add_epi16(plo, _mm_add_epi16(plo, plo)), _mm_add_epi16(slo, slo));
    const __m128i xhi = _mm_add_epi16(_mm_add_epi16(phi, _mm_add_epi16(phi, phi)), _mm_add_epi16(shi, shi));
    return _mm_packus_epi16(_mm_mulhi_epu16(xlo, fifth), _mm_mulhi_epu16(xhi, fifth));
}

// The cover rule on four pixels held as 32-bit lanes: each channel is pulled out with a shift and
// a mask, so the weights apply lane for lane without shuffles.
inline __m128i coverChannel4(__m128i pv, __m128i sv, __m128 keep, __m128 take, int shift)
{
    const __m128i mask = _mm_set1_epi32(0xFF);
    const __m128i shiftBy = _mm_cvtsi32_si128(shift);
    const __m128 pc = _mm_cvtepi32_ps(_mm_and_si128(_mm_srl_epi32(pv, shiftBy), mask));
    const __m128 sc = _mm_cvtepi32_ps(_mm_and_si128(_mm_srl_epi32(sv, shiftBy), mask));
    return _mm_sll_epi32(_mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(keep, pc), _mm_mul_ps(take, sc))), shiftBy);
}

inline void cover4(uint8_t* p, const uint8_t* s, const float* w)
{
    const __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128 take = _mm_loadu_ps(w);
    const __m128 keep = _mm_sub_ps(_mm_set1_ps(1.0f), take);
    const __m128i out = _mm_or_si128(
        _mm_or_si128(coverChannel4(pv, sv, keep, take, 0), coverChannel4(pv, sv, keep, take, 8)),
        _mm_or_si128(coverChannel4(pv, sv, keep, take, 16), coverChannel4(pv, sv, keep, take, 24)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
}
#endif

#if defined(GP_PAINT_AVX2)
// The clear rule on 32 bytes: floor((3p + 2s) / 5), with x / 5 == (x * 13108) >> 16 for x <= 1275.
// Unpacking and packing both work within 128-bit halves, so the bytes come back in order.
__attribute__((target("avx2"))) inline __m256i clear32(const uint8_t* p, const uint8_t* s)
{
    const __m256i fifth = _mm256_set1_epi16(13108), zero = _mm256_setzero_si256();
    const __m256i pv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i plo = _mm256_unpacklo_epi8(pv, zero), phi = _mm256_unpackhi_epi8(pv, zero);
    const __m256i slo = _mm256_unpacklo_epi8(sv, zero), shi = _mm256_unpackhi_epi8(sv, zero);
    const __m256i xlo =
        _mm256_add_epi16(_mm256_add_epi16(plo, _mm256_add_epi16(plo, plo)), _mm256_add_epi16(slo, slo));
    const __m256i xhi =
        _mm256_add_epi16(_mm256_add_epi16(phi, _mm256_add_epi16(phi, phi)), _mm256_add_epi16(shi, shi));
    return _mm256_packus_epi16(_mm256_mulhi_epu16(xlo, fifth), _mm256_mulhi_epu16(xhi, fifth));
}

// Rows of 8 pixels or more; the last 32 bytes are worked out first and stored last, as in
// coverRowAvx2 (each byte's result depends only on its own bytes before the pass).
__attribute__((target("avx2"))) void clearRowAvx2(uint8_t* p, const uint8_t* s, size_t n)
{
    if (n < 8) return clearRowPortable(p, s, n);
    const size_t bytes = n * 4, last = bytes - 32;
    const __m256i tail = clear32(p + last, s + last);
    for (size_t i = 0; i < last; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), clear32(p + i, s + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + last), tail);
}

// Byte selector for pshufb: channel c of each 32-bit pixel into the low byte of its lane, the
// other three bytes zero.
__attribute__((target("avx2"))) inline __m256i channelPick(int c)
{
    const char z = static_cast<char>(0x80);
    const auto at = [c](int pixel) { return static_cast<char>(pixel * 4 + c); };
    return _mm256_setr_epi8(at(0), z, z, z, at(1), z, z, z, at(2), z, z, z, at(3), z, z, z, //
                            at(0), z, z, z, at(1), z, z, z, at(2), z, z, z, at(3), z, z, z);
}

__attribute__((target("avx2"))) inline __m256i coverChannel8(__m256i pv, __m256i sv, __m256 keep, __m256 take,
                                                             __m256i pick)
{
    const __m256 pc = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(pv, pick));
    const __m256 sc = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(sv, pick));
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(keep, pc), _mm256_mul_ps(take, sc)));
}

// Eight pixels held channel by channel (one channel of four pixels per 128-bit half, as 32-bit
// lanes) back into pixel order: two packs make the bytes c0 of pixels 0-3, c1 of 0-3, ... per
// half, and one shuffle interleaves them. Packing works within halves, as does the channel pick,
// so pixels 0-3 stay in the low half and 4-7 in the high one. Values are 0..255: no saturation.
__attribute__((target("avx2"))) inline __m256i joinChannels(__m256i c0, __m256i c1, __m256i c2, __m256i c3)
{
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(c0, c1), _mm256_packus_epi32(c2, c3));
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, //
                                           0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(bytes, order);
}

// The cover rule on the eight pixels at p, s with weights w, as bytes ready to store.
__attribute__((target("avx2"))) inline __m256i cover8(const uint8_t* p, const uint8_t* s, const float* w)
{
    const __m256i pick0 = channelPick(0), pick1 = channelPick(1), pick2 = channelPick(2),
                  pick3 = channelPick(3);
    const __m256i pv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    // The weights of pixels 0-3 and 4-7 are wanted in the low and high halves, as they come.
    const __m256 take = _mm256_loadu_ps(w);
    const __m256 keep = _mm256_sub_ps(_mm256_set1_ps(1.0f), take);
    return joinChannels(coverChannel8(pv, sv, keep, take, pick0), coverChannel8(pv, sv, keep, take, pick1),
                        coverChannel8(pv, sv, keep, take, pick2), coverChannel8(pv, sv, keep, take, pick3));
}

// Rows of 8 pixels or more. The last eight pixels are worked out first, from the bytes as they
// were, and stored last: where they overlap the last full group the two give the same bytes
// (each pixel's result depends only on its own canvas, source and weight before the pass), so
// any length ends without a narrower tail loop.
__attribute__((target("avx2"))) void coverRowAvx2(uint8_t* p, const uint8_t* s, const float* w, size_t n)
{
    if (n < 8) return coverRowPortable(p, s, w, n);
    const size_t last = n - 8;
    const __m256i tail = cover8(p + last * 4, s + last * 4, w + last);
    for (size_t i = 0; i < last; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i * 4), cover8(p + i * 4, s + i * 4, w + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + last * 4), tail);
}

// One repetition of the clear rule on 16-bit lanes, kept where count > visit:
// floor((3p + 2s) / 5), with x / 5 == (x * 13108) >> 16 for x <= 1275.
__attribute__((target("avx2"))) inline __m256i clearStep16(__m256i pv, __m256i twoS, __m256i count,
                                                           __m256i visit, __m256i fifth)
{
    const __m256i x = _mm256_add_epi16(_mm256_add_epi16(pv, _mm256_add_epi16(pv, pv)), twoS);
    return _mm256_blendv_epi8(pv, _mm256_mulhi_epu16(x, fifth), _mm256_cmpgt_epi16(count, visit));
}

// Largest and smallest of the 8 bytes of v.
inline int largestOf8(__m128i v)
{
    v = _mm_max_epu8(v, _mm_srli_epi64(v, 32));
    v = _mm_max_epu8(v, _mm_srli_epi64(v, 16));
    v = _mm_max_epu8(v, _mm_srli_epi64(v, 8));
    return _mm_cvtsi128_si32(v) & 0xFF;
}

inline int smallestOf8(__m128i v)
{
    v = _mm_min_epu8(v, _mm_srli_epi64(v, 32));
    v = _mm_min_epu8(v, _mm_srli_epi64(v, 16));
    v = _mm_min_epu8(v, _mm_srli_epi64(v, 8));
    return _mm_cvtsi128_si32(v) & 0xFF;
}

// The clear rule repeated per pixel on one group of 8 pixels, the bytes held as 16-bit lanes for
// all the repetitions. The first repetitions, as many as the smallest count, apply to every pixel;
// each later one is kept only where it is within the pixel's count. Pixels counted kClearSettled
// times or more take the fixed point directly.
__attribute__((target("avx2"))) void clearRepeatGroupAvx2(uint8_t* p, const uint8_t* s, const uint8_t* counts)
{
    const __m128i perPixel = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(counts));
    const __m128i unsettled =
        _mm_cmpeq_epi8(_mm_min_epu8(perPixel, _mm_set1_epi8(kClearSettled - 1)), perPixel);
    const int times = largestOf8(_mm_and_si128(perPixel, unsettled));
    const bool anySettled = (_mm_movemask_epi8(unsettled) & 0xFF) != 0xFF;
    if (times == 0 && !anySettled) return;
    const int shared =
        std::min(times, smallestOf8(_mm_or_si128(perPixel, _mm_andnot_si128(unsettled, _mm_set1_epi8(-1)))));

    const __m256i pv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i zero = _mm256_setzero_si256(), fifth = _mm256_set1_epi16(13108);
    __m256i pLow = _mm256_unpacklo_epi8(pv, zero), pHigh = _mm256_unpackhi_epi8(pv, zero);
    __m256i sLow = _mm256_unpacklo_epi8(sv, zero), sHigh = _mm256_unpackhi_epi8(sv, zero);
    sLow = _mm256_add_epi16(sLow, sLow);
    sHigh = _mm256_add_epi16(sHigh, sHigh);
    // floor((3p + 2s) / 5), with x / 5 == (x * 13108) >> 16 for x <= 1275.
    const auto step = [fifth](__m256i v, __m256i twoS) __attribute__((target("avx2")))
    {
        return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_add_epi16(v, _mm256_add_epi16(v, v)), twoS), fifth);
    };
    int k = 0;
    for (; k < shared; ++k) {
        pLow = step(pLow, sLow);
        pHigh = step(pHigh, sHigh);
    }
    if (k < times) {
        // Each pixel's count into its four 16-bit lanes: pixels 0-1 and 4-5 for the low lanes of
        // each half, 2-3 and 6-7 for the high ones, as unpacking the bytes puts them.
        const char z = -1;
        const __m256i spreadLow = _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 4, z, 4, z, 4, z, 4, z, //
                                                   0, z, 0, z, 0, z, 0, z, 4, z, 4, z, 4, z, 4, z);
        const __m256i spreadHigh = _mm256_setr_epi8(8, z, 8, z, 8, z, 8, z, 12, z, 12, z, 12, z, 12, z, //
                                                    8, z, 8, z, 8, z, 8, z, 12, z, 12, z, 12, z, 12, z);
        const __m256i wide = _mm256_cvtepu8_epi32(perPixel);
        const __m256i cLow = _mm256_shuffle_epi8(wide, spreadLow),
                      cHigh = _mm256_shuffle_epi8(wide, spreadHigh);
        for (; k < times; ++k) {
            const __m256i visit = _mm256_set1_epi16(static_cast<short>(k));
            pLow = _mm256_blendv_epi8(pLow, step(pLow, sLow), _mm256_cmpgt_epi16(cLow, visit));
            pHigh = _mm256_blendv_epi8(pHigh, step(pHigh, sHigh), _mm256_cmpgt_epi16(cHigh, visit));
        }
    }
    __m256i out = _mm256_packus_epi16(pLow, pHigh);
    if (anySettled) {
        const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, //
                                                0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
        const __m256i settledPixel = _mm256_shuffle_epi8(_mm256_cvtepu8_epi32(unsettled), spread);
        const __m256i fixedPoint =
            _mm256_min_epu8(sv, _mm256_max_epu8(pv, _mm256_subs_epu8(sv, _mm256_set1_epi8(2))));
        out = _mm256_blendv_epi8(fixedPoint, out, settledPixel);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
}

__attribute__((target("avx2"))) void clearRepeatAvx2(uint8_t* p, const uint8_t* s, const uint8_t* counts,
                                                     size_t groups)
{
    for (size_t g = 0; g < groups; ++g)
        clearRepeatGroupAvx2(p + g * 32, s + g * 32, counts + g * 8);
}

__attribute__((target("avx2"))) void accumulateCountsAvx2(int32_t* diff, int32_t* running, uint8_t* capped,
                                                          size_t n)
{
    const __m256i zero = _mm256_setzero_si256(), settled = _mm256_set1_epi32(kClearSettled);
    for (size_t i = 0; i < n; i += 8) {
        const __m256i change = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(diff + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(diff + i), zero);
        const __m256i total =
            _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(running + i)), change);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(running + i), total);
        // Counts are never negative: pack the capped ones into 8 bytes.
        const __m256i small = _mm256_min_epi32(total, settled);
        const __m256i words = _mm256_packs_epi32(small, small);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const __m128i ordered =
            _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(capped + i), ordered);
    }
}

bool detectAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

} // namespace

void clearRowPortable(uint8_t* p, const uint8_t* s, size_t n)
{
    const size_t bytes = n * 4;
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= bytes; i += 16) {
        const __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), clear16(pv, sv));
    }
#endif
    for (; i < bytes; i += 4)
        clearPixelFast(p + i, s + i);
}

void coverRowPortable(uint8_t* p, const uint8_t* s, const float* w, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        cover4(p + i * 4, s + i * 4, w + i);
#endif
    for (; i < n; ++i)
        coverPixelFast(p + i * 4, s + i * 4, w[i]);
}

void clearRepeatPortable(uint8_t* p, const uint8_t* s, const uint8_t* counts, size_t groups)
{
    for (size_t i = 0; i < groups * 8; ++i) {
        const int times = counts[i] < kClearSettled ? counts[i] : kClearSettled;
        for (int k = 0; k < times; ++k)
            clearPixelFast(p + i * 4, s + i * 4);
    }
}

void clearRepeat(uint8_t* p, const uint8_t* s, const uint8_t* counts, size_t groups)
{
#if defined(GP_PAINT_AVX2)
    if (rowsUseAvx2()) return clearRepeatAvx2(p, s, counts, groups);
#endif
    clearRepeatPortable(p, s, counts, groups);
}

void accumulateCountsPortable(int32_t* diff, int32_t* running, uint8_t* capped, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        running[i] += diff[i];
        diff[i] = 0;
        capped[i] = static_cast<uint8_t>(running[i] < kClearSettled ? running[i] : kClearSettled);
    }
}

void accumulateCounts(int32_t* diff, int32_t* running, uint8_t* capped, size_t n)
{
#if defined(GP_PAINT_AVX2)
    if (rowsUseAvx2()) return accumulateCountsAvx2(diff, running, capped, n);
#endif
    accumulateCountsPortable(diff, running, capped, n);
}

bool rowsUseAvx2()
{
#if defined(GP_PAINT_AVX2)
    static const bool avx2 = detectAvx2();
    return avx2;
#else
    return false;
#endif
}

void clearRowWide(uint8_t* p, const uint8_t* s, size_t n)
{
#if defined(GP_PAINT_AVX2)
    if (rowsUseAvx2()) return clearRowAvx2(p, s, n);
#endif
    clearRowPortable(p, s, n);
}

void coverRowWide(uint8_t* p, const uint8_t* s, const float* w, size_t n)
{
#if defined(GP_PAINT_AVX2)
    if (rowsUseAvx2()) return coverRowAvx2(p, s, w, n);
#endif
    coverRowPortable(p, s, w, n);
}

} // namespace paint
