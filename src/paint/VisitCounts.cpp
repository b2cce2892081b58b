#include "paint/VisitCounts.h"

#include "paint/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace paint {

namespace {

// 16 ones then 16 zeros: the 16 bytes at kOnes + 16 - n add one to the first n counts only.
constexpr uint8_t kOnes[32] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// The largest of the 32 counts at c (those past the pass's last column are 0).
int largestCount(const uint8_t* c)
{
#if defined(__SSE2__)
    __m128i m = _mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 16)));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
    return _mm_cvtsi128_si32(m) & 0xFF;
#else
    return *std::max_element(c, c + 32);
#endif
}

} // namespace

bool VisitCounts::paint(const PaintTarget& t, const std::vector<DrawRect>& rects, int32_t radius)
{
    if (rects.empty()) return false;
    // Room for a 16-byte add and a 32-byte read past the last column of a row.
    const size_t stride = (static_cast<size_t>(t.width) + 15) / 16 * 16 + 32;
    const size_t rows = static_cast<size_t>(t.height);
    if (stride_ != stride || rows_ != rows) {
        stride_ = stride;
        rows_ = rows;
        counts_.assign(stride * rows, 0);
    }

    const DiscSpans disc(radius);
    top_ = t.height;
    bottom_ = -1;
    first_ = t.width;
    last_ = -1;
    bool any = false;
    for (const DrawRect& rect : rects) {
        if (countRect(t, rect, disc)) any = true;
    }
    for (int64_t row = top_; row <= bottom_; ++row)
        clearCountedRow(t, row);
    return any;
}

bool VisitCounts::countRect(const PaintTarget& t, const DrawRect& rect, const DiscSpans& disc)
{
    if (!rect.isCircle) {
        // The same columns on every row.
        const int64_t x0 = std::max<int64_t>(rect.minX, 0), x1 = std::min<int64_t>(rect.maxX, t.width - 1);
        const int64_t y0 = std::max<int64_t>(rect.minY, 1), y1 = std::min<int64_t>(rect.maxY, t.height);
        if (x0 > x1 || y0 > y1) return false;
        count(t.height - y1, t.height - y0, x0, x1);
        return true;
    }
    return forEachRowSpan(t, rect, disc, [&](int64_t row, int64_t x0, int64_t x1) { count(row, row, x0, x1); });
}

void VisitCounts::count(int64_t firstRow, int64_t lastRow, int64_t x0, int64_t x1)
{
    top_ = std::min(top_, firstRow);
    bottom_ = std::max(bottom_, lastRow);
    first_ = std::min(first_, x0);
    last_ = std::max(last_, x1);
    const size_t stride = stride_, rows = static_cast<size_t>(lastRow - firstRow + 1);
    const size_t n = static_cast<size_t>(x1 - x0 + 1);
    uint8_t* c = counts_.data() + static_cast<size_t>(firstRow) * stride + static_cast<size_t>(x0);
    if (n == 1) {
        // The thin slabs of a stroke: one pixel a row.
        for (size_t r = 0; r < rows; ++r) {
            uint8_t& v = c[r * stride];
            v = static_cast<uint8_t>(v + (v != 255));
        }
        return;
    }
    for (size_t r = 0; r < rows; ++r, c += stride) {
#if defined(__SSE2__)
        for (size_t i = 0; i < n; i += 16) {
            const size_t chunk = std::min<size_t>(16, n - i);
            const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kOnes + 16 - chunk));
            __m128i* at = reinterpret_cast<__m128i*>(c + i);
            _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), add));
        }
#else
        for (size_t i = 0; i < n; ++i)
            c[i] = static_cast<uint8_t>(c[i] + (c[i] != 255));
#endif
    }
}

// Applies the counted visits to the row, a few groups of 8 pixels at a time, and clears the counts.
void VisitCounts::clearCountedRow(const PaintTarget& t, int64_t row)
{
    const size_t width = static_cast<size_t>(t.width);
    const size_t r = static_cast<size_t>(row);
    const size_t first = static_cast<size_t>(first_) / 8 * 8, last = static_cast<size_t>(last_);
    uint8_t* counts = counts_.data() + r * stride_;
    uint8_t* canvas = t.canvas + r * width * 4;
    const uint8_t* source = t.source + r * width * 4;
    for (size_t x = first; x <= last;) {
        const size_t groups = std::min<size_t>(kClearGroups, (last - x) / 8 + 1);
        if (largestCount(counts + x) > 0) {
            if (x + groups * 8 <= width) {
                clearRepeat(canvas + x * 4, source + x * 4, counts + x, groups);
            } else {
                // The row's last pixels: worked on a copy so nothing past the row is read.
                const size_t n = width - x;
                uint8_t p[kClearGroups * 32] = {}, s[kClearGroups * 32] = {};
                std::memcpy(p, canvas + x * 4, n * 4);
                std::memcpy(s, source + x * 4, n * 4);
                clearRepeat(p, s, counts + x, groups);
                std::memcpy(canvas + x * 4, p, n * 4);
            }
            std::memset(counts + x, 0, groups * 8);
        }
        x += groups * 8;
    }
}

} // namespace paint
