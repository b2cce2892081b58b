#include "paint/TeskDrawCopyManager.h"

#include "paint/PixelRows.h"

void TeskDrawCopyManager::drawCopyData()
{
    runPass([](const DrawRect&, const paint::RowSpan& span) {
        paint::copyRow(span.canvas, span.source, span.count());
    });
}

void TeskDrawCopyManager::onDrawCopyImage(int32_t x, int32_t y)
{
    size_t offset = 0;
    if (!pixelOffset(x, y, offset)) return;
    paint::copyPixel(paint::Pixel(getInitImage()->data() + offset, 4),
                     paint::SourcePixel(getDrawImage()->data() + offset, 4));
    isChanged = true;
}
