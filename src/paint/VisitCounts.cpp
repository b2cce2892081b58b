#include "paint/VisitCounts.h"

#include "paint/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace paint {

namespace {

// Discs up to this radius count through their precomputed edges.
constexpr int32_t kMaxEdgeRadius = 1024;

// The largest of the 32 counts at c.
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
    const size_t stride = (static_cast<size_t>(t.width) + 7) / 8 * 8;
    const size_t rows = static_cast<size_t>(t.height);
    if (stride_ != stride || rows_ != rows) {
        stride_ = stride;
        rows_ = rows;
        diff_.assign(stride * (rows + 1), 0);
        running_.assign(stride, 0);
        capped_.assign(stride + 32, 0); // room for a 32-count read from the last group
    }

    const DiscSpans disc(radius);
    makeDiscEdges(disc, radius);
    top_ = t.height;
    bottom_ = -1;
    first_ = t.width;
    last_ = -1;
    bool any = false;
    for (const DrawRect& rect : rects) {
        if (countRect(t, rect, disc)) any = true;
    }
    if (bottom_ < top_) return any;
    for (int64_t row = top_; row <= bottom_; ++row)
        clearCountedRow(t, row);
    // Leave everything at zero for the next pass.
    const size_t x0 = static_cast<size_t>(first_) / 8 * 8;
    const size_t n = (static_cast<size_t>(last_) + 1 - x0 + 7) / 8 * 8;
    std::fill_n(diff_.data() + static_cast<size_t>(bottom_ + 1) * stride_ + x0, n, 0);
    std::fill_n(running_.data() + x0, n, 0);
    std::fill_n(capped_.data() + x0, n, uint8_t{0});
    return any;
}

bool VisitCounts::countRect(const PaintTarget& t, const DrawRect& rect, const DiscSpans& disc)
{
    if (!rect.isCircle) {
        RowBlock b;
        if (!clipBlock(t, rect, b)) return false;
        count(b.firstRow, b.lastRow, b.x0, b.x1);
        return true;
    }
    if (countWholeDisc(t, rect)) return true;
    // A disc's rows come top first and without gaps: each row changes the columns that its span
    // gains or loses against the row above.
    int64_t firstRow = -1, lastRow = -1, a0 = 0, b0 = -1; // the row above and its span (none yet)
    int64_t left = t.width, right = -1;
    const bool any = forEachDiscRow(t, rect, disc, [&](int64_t row, int64_t a, int64_t b) {
        change(row, a, std::min(b, a0 - 1), 1);
        change(row, std::max(a, b0 + 1), b, 1);
        change(row, a0, std::min(b0, a - 1), -1);
        change(row, std::max(a0, b + 1), b0, -1);
        if (firstRow < 0) firstRow = row;
        lastRow = row;
        left = std::min(left, a);
        right = std::max(right, b);
        a0 = a;
        b0 = b;
    });
    if (!any) return false;
    change(lastRow + 1, a0, b0, -1);
    extend(firstRow, lastRow, left, right);
    return true;
}

// The rows of a disc of radius R run from R - 1 above its centre to R - 1 below, its columns as far
// either side; when all of them are on the canvas and inside the rectangle, its differences are
// always the same, worked out once per radius.
bool VisitCounts::countWholeDisc(const PaintTarget& t, const DrawRect& rect)
{
    const int64_t reach = static_cast<int64_t>(edgesRadius_) - 1;
    const int64_t cx = rect.centerX, cy = rect.centerY;
    if (edgesRadius_ < 1 || cx - reach < std::max<int64_t>(rect.minX, 0) ||
        cx + reach > std::min<int64_t>(rect.maxX, t.width - 1) ||
        cy - reach < std::max<int64_t>(rect.minY, 1) || cy + reach > std::min<int64_t>(rect.maxY, t.height))
        return false;
    const int64_t topRow = t.height - (cy + reach);
    int32_t* d = diff_.data() + static_cast<size_t>(topRow) * stride_ + static_cast<size_t>(cx);
    for (const Edge& e : discEdges_)
        d[static_cast<ptrdiff_t>(e.row) * static_cast<ptrdiff_t>(stride_) + e.dx] += e.by;
    extend(topRow, topRow + 2 * reach, cx - reach, cx + reach);
    return true;
}

void VisitCounts::makeDiscEdges(const DiscSpans& disc, int32_t radius)
{
    if (radius == edgesRadius_) return;
    discEdges_.clear();
    edgesRadius_ = 0;
    if (radius < 1 || radius > kMaxEdgeRadius) return;
    int64_t k0 = -1; // the row above's half-width (none yet)
    const auto edge = [&](int64_t row, int64_t from, int64_t to, int32_t by) {
        for (int64_t dx = from; dx <= to; ++dx)
            discEdges_.push_back(Edge{static_cast<int32_t>(row), static_cast<int32_t>(dx), by});
    };
    int64_t row = 0;
    for (int64_t dy = radius - 1; dy >= -(radius - 1); --dy, ++row) {
        const int64_t k = disc.halfWidth(dy);
        if (k0 < 0) {
            edge(row, -k, k, 1);
        } else if (k > k0) {
            edge(row, -k, -k0 - 1, 1);
            edge(row, k0 + 1, k, 1);
        } else if (k < k0) {
            edge(row, -k0, -k - 1, -1);
            edge(row, k + 1, k0, -1);
        }
        k0 = k;
    }
    edge(row, -k0, k0, -1);
    edgesRadius_ = radius;
}

void VisitCounts::count(int64_t firstRow, int64_t lastRow, int64_t x0, int64_t x1)
{
    extend(firstRow, lastRow, x0, x1);
    change(firstRow, x0, x1, 1);
    change(lastRow + 1, x0, x1, -1);
}

void VisitCounts::change(int64_t row, int64_t x0, int64_t x1, int32_t by)
{
    int32_t* d = diff_.data() + static_cast<size_t>(row) * stride_;
    for (int64_t x = x0; x <= x1; ++x)
        d[x] += by;
}

void VisitCounts::extend(int64_t firstRow, int64_t lastRow, int64_t x0, int64_t x1)
{
    top_ = std::min(top_, firstRow);
    bottom_ = std::max(bottom_, lastRow);
    first_ = std::min(first_, x0);
    last_ = std::max(last_, x1);
}

// Works out the row's counts, applies them a few groups of 8 pixels at a time.
void VisitCounts::clearCountedRow(const PaintTarget& t, int64_t row)
{
    const size_t width = static_cast<size_t>(t.width);
    const size_t r = static_cast<size_t>(row);
    const size_t first = static_cast<size_t>(first_) / 8 * 8, last = static_cast<size_t>(last_);
    accumulateCounts(diff_.data() + r * stride_ + first, running_.data() + first, capped_.data() + first,
                     (last + 1 - first + 7) / 8 * 8);
    const uint8_t* counts = capped_.data();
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
        }
        x += groups * 8;
    }
}

} // namespace paint
