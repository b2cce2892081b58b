#pragma once

#include "paint/PassWalk.h"

#include <cstdint>
#include <vector>

namespace paint {

// The clear pass done by counting visits. Every visit of a pixel applies the same rule with the
// same source pixel, so the result depends only on how many rectangles cover the pixel, not on
// their order: the pass counts the rectangles over each pixel, then reads each pixel once,
// applies the rule that many times and writes it once. The bytes are exactly those of the
// rectangle-by-rectangle walk.
//
// The counts are kept as differences from one row to the next: a rectangle adds 1 to its columns
// on its top row and takes 1 away on the row below its last, however many rows it has; a disc
// changes only the columns where its edge moves from row to row. Summing down the rows gives each
// pixel's count.
class VisitCounts {
public:
    // Paints `rects` onto a target that suits the table passes; true when a pixel was painted.
    bool paint(const PaintTarget& t, const std::vector<DrawRect>& rects, int32_t radius);

private:
    // Counts the rectangle's pixels; false when it has none.
    bool countRect(const PaintTarget& t, const DrawRect& rect, const DiscSpans& disc);
    // A disc that lies whole inside the canvas and its rectangle, through discEdges_.
    bool countWholeDisc(const PaintTarget& t, const DrawRect& rect);
    void makeDiscEdges(const DiscSpans& disc, int32_t radius);
    void count(int64_t firstRow, int64_t lastRow, int64_t x0, int64_t x1);
    // Adds `by` to columns x0..x1 (none when x0 > x1) of the row's differences.
    void change(int64_t row, int64_t x0, int64_t x1, int32_t by);
    void extend(int64_t firstRow, int64_t lastRow, int64_t x0, int64_t x1);
    void clearCountedRow(const PaintTarget& t, int64_t row);

    // The changes a whole disc makes to the differences, row (from its top row) by row.
    struct Edge {
        int32_t row, dx, by;
    };
    std::vector<Edge> discEdges_;
    int32_t edgesRadius_ = 0;
    std::vector<int32_t> diff_;    // H + 1 rows: each row's counts minus the row above's; zero between passes
    std::vector<int32_t> running_; // the counts of the row under way, zero between passes
    std::vector<uint8_t> capped_;  // the same, at most kClearSettled, zero between passes
    size_t stride_ = 0;
    size_t rows_ = 0;
    // What this pass counted: rows top_..bottom_, columns first_..last_.
    int64_t top_ = 0, bottom_ = -1, first_ = 0, last_ = -1;
};

} // namespace paint
