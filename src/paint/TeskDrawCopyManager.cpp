/*
 * Overwrites canvas pixels with source pixels, alpha included, and records in isChanged whether
 * the canvas was painted. A pass goes through the union of the queued rectangles or through the
 * shared rectangle walk, depending on the target's buffers.
 */
#include "paint/TeskDrawCopyManager.h"

#include "paint/PixelRows.h"

namespace {

struct CopyPainter {
    void operator()(const DrawRect&, const paint::RowSpan& run) const
    {
        paint::copyRow(run.canvas, run.source, run.count());
    }
    void operator()(const DrawRect&, const paint::ColumnSpan& run) const
    {
        paint::copyColumn(run.canvas, run.source, run.stride, run.count());
    }
    // The owners of the pixels are ignored: a copy writes the same source bytes whichever
    // rectangle claims the pixel.
    void operator()(const paint::SharedRowSpan& run) const
    {
        paint::copyRow(run.span.canvas, run.span.source, run.span.count());
    }
};

} // namespace

// Pictures always hold their whole canvas; the rectangle walk serves any other buffer and
// very large canvases.
void TeskDrawCopyManager::drawCopyData()
{
    const paint::PaintTarget t = paintTarget();
    if (!paint::suitsTablePasses(t)) return runPass(CopyPainter{});
    isChanged = union_.paint(t, drawingRects, getRadius());
}

void TeskDrawCopyManager::onDrawCopyImage(int32_t x, int32_t y)
{
    size_t offset = 0;
    if (!pixelOffset(x, y, offset)) return;
    paint::copyPixel(paint::Pixel(getInitImage()->data() + offset, 4),
                     paint::SourcePixel(getDrawImage()->data() + offset, 4));
    isChanged = true;
}
