/*
 * Paints a copy pass in two steps: every rectangle or disc is first clipped and marked in a
 * one-bit-per-pixel table, then each marked row is scanned for runs that are copied from source to
 * canvas. The table and the range of touched rows are members shared by both steps, so marking
 * must finish before copying starts. Copying a row also zeroes its words, which leaves the table
 * ready for the next pass.
 */
#include "paint/CopyUnion.h"

#include "paint/PixelRows.h"

#include <algorithm>
#include <bit>

namespace paint {

bool CopyUnion::paint(const PaintTarget& t, const std::vector<DrawRect>& rects, int32_t radius)
{
    if (rects.empty()) return false;
    words_ = (static_cast<size_t>(t.width) + 63) / 64;
    const size_t need = words_ * static_cast<size_t>(t.height);
    // Same-sized tables are reused as they are, even for another shape (64x200 and 128x100 both
    // need 200 words), which works only because every pass leaves all bits zero.
    if (bits_.size() != need) bits_.assign(need, 0);

    const DiscSpans disc(radius);
    // An empty range: if nothing gets marked, the copy loop below doesn't run.
    top_ = t.height;
    bottom_ = -1;
    bool any = false;
    for (const DrawRect& rect : rects) {
        if (markRect(t, rect, disc)) any = true;
    }
    for (int64_t row = top_; row <= bottom_; ++row)
        copyMarkedRow(t, row);
    return any;
}

bool CopyUnion::markRect(const PaintTarget& t, const DrawRect& rect, const DiscSpans& disc)
{
    if (!rect.isCircle) {
        RowBlock b;
        if (!clipBlock(t, rect, b)) return false;
        mark(b.firstRow, b.lastRow, b.x0, b.x1);
        return true;
    }
    return forEachDiscRow(t, rect, disc,
                          [&](int64_t row, int64_t x0, int64_t x1) { mark(row, row, x0, x1); });
}

void CopyUnion::mark(int64_t firstRow, int64_t lastRow, int64_t x0, int64_t x1)
{
    top_ = std::min(top_, firstRow);
    bottom_ = std::max(bottom_, lastRow);
    // Needs 0 <= x0 <= x1 < width. For columns 70..130, first is 1 and last is 2; head sets bits
    // 6..63 and tail bits 0..2.
    const size_t first = static_cast<size_t>(x0) >> 6, last = static_cast<size_t>(x1) >> 6;
    const uint64_t head = ~uint64_t{0} << (x0 & 63), tail = ~uint64_t{0} >> (63 - (x1 & 63));
    const size_t stride = words_;
    const size_t rows = static_cast<size_t>(lastRow - firstRow + 1);
    uint64_t* word = bits_.data() + static_cast<size_t>(firstRow) * stride + first;
    if (first == last) {
        // The thin slabs of a stroke: one word a row.
        const uint64_t bits = head & tail;
        for (size_t r = 0; r < rows; ++r)
            word[r * stride] |= bits;
        return;
    }
    for (size_t r = 0; r < rows; ++r) {
        uint64_t* w = word + r * stride;
        w[0] |= head;
        for (size_t i = 1; i < last - first; ++i)
            w[i] = ~uint64_t{0};
        w[last - first] |= tail;
    }
}

// Copies each run of marked pixels of the row and clears its marks for the next pass.
void CopyUnion::copyMarkedRow(const PaintTarget& t, int64_t row)
{
    uint64_t* words = bits_.data() + static_cast<size_t>(row) * words_;
    const size_t rowStart = static_cast<size_t>(row) * static_cast<size_t>(t.width);
    const auto copyRun = [&](int64_t x0, int64_t x1) {
        const size_t offset = (rowStart + static_cast<size_t>(x0)) * 4;
        copyRow(t.canvas + offset, t.source + offset, static_cast<size_t>(x1 - x0 + 1));
    };
    int64_t open = -1; // first pixel of the run under way
    for (size_t i = 0; i < words_; ++i) {
        const uint64_t v = words[i];
        // A zero word can't be skipped while a run is open: a run ending at column 63 is closed
        // only by the next word.
        if (v == 0 && open < 0) continue;
        words[i] = 0;
        const int64_t base = static_cast<int64_t>(i) * 64;
        int pos = 0;
        while (pos < 64) {
            if (open < 0) {
                const uint64_t rest = v >> pos;
                if (rest == 0) break;
                pos += std::countr_zero(rest);
                open = base + pos;
            }
            // With v = 0110 in binary, the run opens at bit 1, gaps has two trailing zeros, pos
            // becomes 3 and bits 1..2 are copied.
            const uint64_t gaps = ~v >> pos;
            if (gaps == 0) break; // the run goes on into the next word
            pos += std::countr_zero(gaps);
            copyRun(open, base + pos - 1);
            open = -1;
        }
    }
    // Marks never pass the last column, so a run still open ends there.
    if (open >= 0) copyRun(open, t.width - 1);
}

} // namespace paint
