#pragma once

#include "paint/PassWalk.h"

#include <cstdint>
#include <vector>

namespace paint {

// The copy pass done as the union of its rectangles. The copy rule reads only the source, so a
// pixel painted twice ends as it ends when painted once, and the order of rectangles does not
// matter either: the pass marks every pixel the rectangles cover (one bit each) and then copies
// each row's marked runs once. The bytes are exactly those of the rectangle-by-rectangle walk.
class CopyUnion {
public:
    // Paints `rects` onto a target that suits the table passes; true when a pixel was painted.
    bool paint(const PaintTarget& t, const std::vector<DrawRect>& rects, int32_t radius);

private:
    // Marks the rectangle's pixels; false when it has none.
    bool markRect(const PaintTarget& t, const DrawRect& rect, const DiscSpans& disc);
    void mark(int64_t firstRow, int64_t lastRow, int64_t x0, int64_t x1);
    void copyMarkedRow(const PaintTarget& t, int64_t row);

    std::vector<uint64_t> bits_;    // one bit per pixel, zero between passes
    size_t words_ = 0;              // per row
    int64_t top_ = 0, bottom_ = -1; // rows marked in this pass
};

} // namespace paint
