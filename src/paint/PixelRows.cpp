#include "paint/PixelRows.h"

#if defined(__x86_64__) || defined(__i386__)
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

inline __m128i blend4(__m128 keep, __m128i p32, __m128 take, __m128i s32)
{
    return _mm_cvttps_epi32(
        _mm_add_ps(_mm_mul_ps(keep, _mm_cvtepi32_ps(p32)), _mm_mul_ps(take, _mm_cvtepi32_ps(s32))));
}

// Four pixels of the cover rule.
inline void cover4(uint8_t* p, const uint8_t* s, const float* w)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128 w4 = _mm_loadu_ps(w);
    const __m128 k4 = _mm_sub_ps(_mm_set1_ps(1.0f), w4);
    const __m128i p01 = _mm_unpacklo_epi8(pv, zero), p23 = _mm_unpackhi_epi8(pv, zero);
    const __m128i s01 = _mm_unpacklo_epi8(sv, zero), s23 = _mm_unpackhi_epi8(sv, zero);
    const __m128i r0 = blend4(_mm_shuffle_ps(k4, k4, 0x00), _mm_unpacklo_epi16(p01, zero),
                              _mm_shuffle_ps(w4, w4, 0x00), _mm_unpacklo_epi16(s01, zero));
    const __m128i r1 = blend4(_mm_shuffle_ps(k4, k4, 0x55), _mm_unpackhi_epi16(p01, zero),
                              _mm_shuffle_ps(w4, w4, 0x55), _mm_unpackhi_epi16(s01, zero));
    const __m128i r2 = blend4(_mm_shuffle_ps(k4, k4, 0xAA), _mm_unpacklo_epi16(p23, zero),
                              _mm_shuffle_ps(w4, w4, 0xAA), _mm_unpacklo_epi16(s23, zero));
    const __m128i r3 = blend4(_mm_shuffle_ps(k4, k4, 0xFF), _mm_unpackhi_epi16(p23, zero),
                              _mm_shuffle_ps(w4, w4, 0xFF), _mm_unpackhi_epi16(s23, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3)));
}
#endif

#if defined(GP_PAINT_AVX2)
__attribute__((target("avx2"))) void clearRowAvx2(uint8_t* p, const uint8_t* s, size_t n)
{
    const size_t bytes = n * 4;
    size_t i = 0;
    const __m256i fifth = _mm256_set1_epi16(13108), zero = _mm256_setzero_si256();
    // Unpacking and packing both work within 128-bit halves, so the bytes come back in order.
    for (; i + 32 <= bytes; i += 32) {
        const __m256i pv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i plo = _mm256_unpacklo_epi8(pv, zero), phi = _mm256_unpackhi_epi8(pv, zero);
        const __m256i slo = _mm256_unpacklo_epi8(sv, zero), shi = _mm256_unpackhi_epi8(sv, zero);
        const __m256i xlo =
            _mm256_add_epi16(_mm256_add_epi16(plo, _mm256_add_epi16(plo, plo)), _mm256_add_epi16(slo, slo));
        const __m256i xhi =
            _mm256_add_epi16(_mm256_add_epi16(phi, _mm256_add_epi16(phi, phi)), _mm256_add_epi16(shi, shi));
        const __m256i q = _mm256_packus_epi16(_mm256_mulhi_epu16(xlo, fifth), _mm256_mulhi_epu16(xhi, fifth));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), q);
    }
    for (; i + 16 <= bytes; i += 16) {
        const __m256i pv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        const __m256i sv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        const __m256i x =
            _mm256_add_epi16(_mm256_add_epi16(pv, _mm256_add_epi16(pv, pv)), _mm256_add_epi16(sv, sv));
        const __m256i q = _mm256_mulhi_epu16(x, fifth);
        const __m128i out = _mm_packus_epi16(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), out);
    }
    for (; i < bytes; i += 4)
        clearPixelFast(p + i, s + i);
}

// Two pixels' bytes as eight floats.
__attribute__((target("avx2"))) inline __m256 twoPixels(const uint8_t* p)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

__attribute__((target("avx2"))) void coverRowAvx2(uint8_t* p, const uint8_t* s, const float* w, size_t n)
{
    size_t i = 0;
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256i pair[4] = {
        _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
        _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5), _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7)};
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (; i + 8 <= n; i += 8) {
        const __m256 w8 = _mm256_loadu_ps(w + i);
        const __m256 k8 = _mm256_sub_ps(one, w8);
        __m256i r[4];
        for (int q = 0; q < 4; ++q) {
            const size_t at = (i + 2 * static_cast<size_t>(q)) * 4;
            const __m256 keep = _mm256_permutevar8x32_ps(k8, pair[q]);
            const __m256 take = _mm256_permutevar8x32_ps(w8, pair[q]);
            r[q] = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(keep, twoPixels(p + at)),
                                                     _mm256_mul_ps(take, twoPixels(s + at))));
        }
        // packs work within 128-bit halves: the bytes come out as pixels 0 2 4 6 | 1 3 5 7.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(r[0], r[1]), _mm256_packs_epi32(r[2], r[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i * 4), _mm256_permutevar8x32_epi32(bytes, order));
    }
    for (; i + 4 <= n; i += 4)
        cover4(p + i * 4, s + i * 4, w + i);
    for (; i < n; ++i)
        coverPixelFast(p + i * 4, s + i * 4, w[i]);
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
