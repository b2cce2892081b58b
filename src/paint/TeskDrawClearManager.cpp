/*
 * Applies the clear rule to the canvas, to the runs of the queued rectangles in one pass or to a
 * single pixel, and sets isChanged when something was painted.
 */
#include "paint/TeskDrawClearManager.h"

#include "paint/PixelRows.h"

void TeskDrawClearManager::drawClearData()
{
    runPass([](const DrawRect&, const paint::RowSpan& span) {
        paint::clearRow(span.canvas, span.source, span.count());
    });
}

void TeskDrawClearManager::onDrawClearImage(int32_t x, int32_t y)
{
    size_t offset = 0;
    if (!pixelOffset(x, y, offset)) return;
    paint::clearPixel(paint::Pixel(getInitImage()->data() + offset, 4),
                      paint::SourcePixel(getDrawImage()->data() + offset, 4));
    isChanged = true;
}
