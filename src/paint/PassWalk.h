#pragma once

#include "paint/PaintTypes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace paint {

// The buffers one pass paints: the canvas, and the source read at the same byte offsets.
struct PaintTarget {
    uint8_t* canvas = nullptr;
    size_t canvasLength = 0;
    const uint8_t* source = nullptr;
    size_t sourceLength = 0;
    int32_t width = 0; // of the canvas; offsets come from the canvas alone
    int32_t height = 0;
};

// One row of a rectangle that has pixels to paint: columns x0..x1 of row y, with the canvas and
// source bytes of column x0.
struct RowSpan {
    int64_t y = 0;
    int64_t x0 = 0;
    int64_t x1 = 0;
    uint8_t* canvas = nullptr;
    const uint8_t* source = nullptr;
    size_t count() const { return static_cast<size_t>(x1 - x0 + 1); }
};

// One column of a one-pixel-wide rectangle, from row yTop down to row yBottom: the canvas and
// source bytes of row yTop, and `stride` bytes from each pixel to the one below it.
struct ColumnSpan {
    int64_t x = 0;
    int64_t yTop = 0;
    int64_t yBottom = 0;
    uint8_t* canvas = nullptr;
    const uint8_t* source = nullptr;
    size_t stride = 0;
    size_t count() const { return static_cast<size_t>(yTop - yBottom + 1); }
};

// Largest k >= 0 with k * k < n, for n >= 1.
inline int64_t largestRootBelow(int64_t n)
{
    const int64_t m = n - 1;
    int64_t k = static_cast<int64_t>(std::sqrt(static_cast<double>(m)));
    while (k > 0 && k * k > m)
        --k;
    while ((k + 1) * (k + 1) <= m)
        ++k;
    return k;
}

// The half-width of each row of the brush disc: the pixels (x, y) with
// (x - cx)^2 + (y - cy)^2 < R^2 are, on row y, those with |x - cx| <= halfWidth(y - cy).
// Worked out once per pass instead of once per row of every disc.
class DiscSpans {
public:
    explicit DiscSpans(int32_t radius)
        : r2_(static_cast<int64_t>(radius) * radius),
          reach_(radius < 0 ? -static_cast<int64_t>(radius) : radius)
    {
        if (reach_ > kTableRows) return;
        half_.resize(static_cast<size_t>(reach_));
        for (int64_t dy = 0; dy < reach_; ++dy)
            half_[static_cast<size_t>(dy)] = largestRootBelow(r2_ - dy * dy);
    }

    // -1 when the row holds no pixel of the disc.
    int64_t halfWidth(int64_t dy) const
    {
        const int64_t a = dy < 0 ? -dy : dy;
        if (a >= reach_) return -1;
        if (reach_ <= kTableRows) return half_[static_cast<size_t>(a)];
        return largestRootBelow(r2_ - a * a);
    }

private:
    static constexpr int64_t kTableRows = 1 << 14;
    int64_t r2_;
    int64_t reach_;
    std::vector<int64_t> half_;
};

// Hands every row of `rect` that holds paintable pixels to `painter` (a one-pixel-wide rectangle as
// one ColumnSpan, the thin slabs of a stroke being thousands of them), and returns whether there
// was a pixel.
//
// A pixel is paintable when x >= 0, y >= 0, x < W, y <= H, its 4 bytes lie inside the canvas
// buffer, and (for a disc) it lies strictly inside the radius. Its bytes sit at
// ((H - y) * W + x) * 4, so row y = H is the top stored row and y = 0 falls one row below the
// buffer. The source is read at the same offset; pixels whose 4 bytes lie outside the source
// buffer (a source of another size, or one that failed to load) are skipped, never read.
//
// Rows are walked in the buffer's order (top row first), each as one run. Inside one rectangle
// every pixel is visited once, and each rule reads and writes only that pixel's own canvas and
// source bytes, so no pixel's result depends on when another pixel of the same rectangle was
// painted: any visiting order gives the same bytes. Between rectangles the order does matter
// (overlaps compound for cover and clear), so callers keep the queue order.
template <class PaintFn>
bool walkRect(const PaintTarget& t, const DrawRect& rect, const DiscSpans& disc, PaintFn&& painter)
{
    if (!t.canvas || !t.source || t.width < 1 || t.height < 1) return false;
    const int64_t width = t.width, height = t.height;
    const int64_t x0 = std::max<int64_t>(rect.minX, 0), x1 = std::min<int64_t>(rect.maxX, width - 1);
    const int64_t y0 = std::max<int64_t>(rect.minY, 0), y1 = std::min<int64_t>(rect.maxY, height);
    if (x0 > x1 || y0 > y1) return false;

    // Pixel indices below this have all 4 bytes inside both buffers.
    const int64_t limit = static_cast<int64_t>(std::min(t.canvasLength, t.sourceLength) / 4);
    bool any = false;
    if (!rect.isCircle && x0 == x1) {
        // Rows down to yBottom have the pixel inside both buffers.
        const int64_t room = limit - 1 - x0;
        if (room < 0) return false;
        const int64_t yBottom = std::max(y0, height - room / width);
        if (yBottom > y1) return false;
        const size_t offset = static_cast<size_t>((height - y1) * width + x0) * 4;
        painter(ColumnSpan{x0, y1, yBottom, t.canvas + offset, t.source + offset,
                           static_cast<size_t>(width) * 4});
        return true;
    }
    if (!rect.isCircle) {
        // Every row has the same columns; only rows near the end of a short buffer lose some.
        int64_t rowStart = (height - y1) * width;
        for (int64_t y = y1; y >= y0; --y, rowStart += width) {
            const int64_t b = std::min(x1, limit - 1 - rowStart);
            if (x0 > b) break; // lower rows lie further into the buffer
            const size_t offset = static_cast<size_t>(rowStart + x0) * 4;
            painter(RowSpan{y, x0, b, t.canvas + offset, t.source + offset});
            any = true;
        }
        return any;
    }
    for (int64_t y = y1; y >= y0; --y) {
        const int64_t k = disc.halfWidth(y - rect.centerY);
        if (k < 0) continue;
        const int64_t a = std::max(x0, rect.centerX - k);
        int64_t b = std::min(x1, rect.centerX + k);
        const int64_t rowStart = (height - y) * width;
        b = std::min(b, limit - 1 - rowStart);
        if (a > b) continue;
        const size_t offset = static_cast<size_t>(rowStart + a) * 4;
        painter(RowSpan{y, a, b, t.canvas + offset, t.source + offset});
        any = true;
    }
    return any;
}

// A row through a run of one-pixel-wide rectangles on neighbouring columns: pixel i belongs to
// the rectangle owner[i].
struct SharedRowSpan {
    RowSpan span;
    const DrawRect* const* owner = nullptr;
    size_t column = 0; // of pixel 0 within its run, as numbered for beginColumnRun
};

// A stroke's thin slabs come as runs of one-pixel-wide rectangles on neighbouring columns. Being
// on different columns they share no pixel, so painting them together row by row gives the same
// bytes as painting them one after the other; it keeps to the buffer's order instead of striding
// down one column at a time, which on a canvas 256 pixels wide maps every pixel of a column into
// four cache sets.
inline constexpr size_t kMaxColumnRun = 64;

inline bool isInsideColumn(const PaintTarget& t, const DrawRect& r)
{
    return !r.isCircle && r.minX == r.maxX && r.minX >= 0 && r.minX < t.width && r.minY <= r.maxY;
}

// End of the run of neighbouring columns that starts at `first` (first + 1 when there is none).
inline size_t columnRunEnd(const PaintTarget& t, const std::vector<DrawRect>& rects, size_t first)
{
    if (!isInsideColumn(t, rects[first])) return first + 1;
    size_t end = first + 1;
    int64_t step = 0;
    while (end < rects.size() && end - first < kMaxColumnRun && isInsideColumn(t, rects[end])) {
        const int64_t d = static_cast<int64_t>(rects[end].minX) - rects[end - 1].minX;
        if ((d != 1 && d != -1) || (step != 0 && d != step)) break;
        step = d;
        ++end;
    }
    return end;
}

// Paints rects[first, end) (a run from columnRunEnd) row by row; true when a pixel was painted.
template <class PaintFn>
bool walkColumnRun(const PaintTarget& t, const std::vector<DrawRect>& rects, size_t first, size_t end,
                   PaintFn&& painter)
{
    const int64_t width = t.width, height = t.height;
    const int64_t limit = static_cast<int64_t>(std::min(t.canvasLength, t.sourceLength) / 4);
    const DrawRect* owner[kMaxColumnRun];
    int64_t top[kMaxColumnRun], bottom[kMaxColumnRun];
    int64_t xLow = rects[first].minX;
    for (size_t k = first; k < end; ++k)
        xLow = std::min<int64_t>(xLow, rects[k].minX);
    const size_t columns = end - first;
    int64_t yTop = -1, yBottom = height + 1;
    for (size_t k = first; k < end; ++k) {
        const DrawRect& r = rects[k];
        const size_t c = static_cast<size_t>(r.minX - xLow);
        owner[c] = &r;
        // As in walkRect: rows 0..H, and only rows whose pixel lies inside both buffers.
        const int64_t room = limit - 1 - r.minX;
        top[c] = std::min<int64_t>(r.maxY, height);
        bottom[c] = room < 0 ? height + 1 : std::max<int64_t>({r.minY, 0, height - room / width});
        if (bottom[c] <= top[c]) {
            yTop = std::max(yTop, top[c]);
            yBottom = std::min(yBottom, bottom[c]);
        }
    }
    // A painter that keeps something per column (the cover weights) works it out once per run.
    if constexpr (requires { painter.beginColumnRun(owner, columns); })
        painter.beginColumnRun(owner, columns);
    bool any = false;
    for (int64_t y = yTop; y >= yBottom; --y) {
        const int64_t rowStart = (height - y) * width;
        for (size_t c = 0; c < columns;) {
            if (y > top[c] || y < bottom[c]) {
                ++c;
                continue;
            }
            size_t last = c;
            while (last + 1 < columns && y <= top[last + 1] && y >= bottom[last + 1])
                ++last;
            const int64_t x0 = xLow + static_cast<int64_t>(c), x1 = xLow + static_cast<int64_t>(last);
            const size_t offset = static_cast<size_t>(rowStart + x0) * 4;
            painter(SharedRowSpan{RowSpan{y, x0, x1, t.canvas + offset, t.source + offset}, owner + c, c});
            any = true;
            c = last + 1;
        }
    }
    return any;
}

// Canvases up to this many pixels get the passes that keep a table over the whole canvas
// (CopyUnion, VisitCounts); larger ones keep to the rectangle walk, which needs no memory.
inline constexpr uint64_t kMaxTablePixels = uint64_t{1} << 22;

// Whether the table passes can paint the target: both buffers hold the whole canvas, rows 1..H, as
// every picture does, and the canvas is not too large for their tables. The walks above handle
// any buffer.
inline bool suitsTablePasses(const PaintTarget& t)
{
    if (!t.canvas || !t.source || t.width < 1 || t.height < 1) return false;
    const uint64_t pixels = static_cast<uint64_t>(t.width) * static_cast<uint64_t>(t.height);
    return pixels <= kMaxTablePixels && t.canvasLength == pixels * 4 && t.sourceLength >= pixels * 4;
}

// The stored rows firstRow..lastRow (H - y) and columns x0..x1 a rectangle that is not a disc
// paints on a target that suits the table passes: the same on every row.
struct RowBlock {
    int64_t firstRow = 0, lastRow = -1, x0 = 0, x1 = -1;
};

// False when the rectangle paints no pixel.
inline bool clipBlock(const PaintTarget& t, const DrawRect& rect, RowBlock& block)
{
    block.x0 = std::max<int64_t>(rect.minX, 0);
    block.x1 = std::min<int64_t>(rect.maxX, t.width - 1);
    const int64_t y0 = std::max<int64_t>(rect.minY, 1), y1 = std::min<int64_t>(rect.maxY, t.height);
    block.firstRow = t.height - y1;
    block.lastRow = t.height - y0;
    return block.x0 <= block.x1 && y0 <= y1;
}

// For a disc on a target that suits the table passes: calls fn(row, x0, x1) for every row with
// paintable pixels, top row first, `row` being the stored row (H - y). The same pixels as
// walkRect: on such a target its buffer limit only ever removes row y = 0.
template <class Fn>
bool forEachDiscRow(const PaintTarget& t, const DrawRect& rect, const DiscSpans& disc, Fn&& fn)
{
    RowBlock block;
    if (!clipBlock(t, rect, block)) return false;
    bool any = false;
    for (int64_t row = block.firstRow; row <= block.lastRow; ++row) {
        const int64_t k = disc.halfWidth(t.height - row - rect.centerY);
        if (k < 0) continue;
        const int64_t a = std::max(block.x0, rect.centerX - k), b = std::min(block.x1, rect.centerX + k);
        if (a > b) continue;
        fn(row, a, b);
        any = true;
    }
    return any;
}

// One pass over the queued rectangles in queue order; true when a pixel was painted. `painter` is
// called as painter(rect, RowSpan), painter(rect, ColumnSpan) and painter(SharedRowSpan).
template <class PaintFn>
bool walkPass(const PaintTarget& t, const std::vector<DrawRect>& rects, int32_t radius, PaintFn&& painter)
{
    if (rects.empty() || !t.canvas || !t.source || t.width < 1 || t.height < 1) return false;
    const DiscSpans disc(radius);
    bool any = false;
    for (size_t i = 0; i < rects.size();) {
        const size_t end = columnRunEnd(t, rects, i);
        if (end > i + 1) {
            if (walkColumnRun(t, rects, i, end, painter)) any = true;
        } else {
            const DrawRect& rect = rects[i];
            if (walkRect(t, rect, disc, [&](const auto& span) { painter(rect, span); })) any = true;
        }
        i = end;
    }
    return any;
}

} // namespace paint
