#include "paint/TeskDrawCoverManager.h"

#include "paint/PixelRows.h"

#include "engine/base/Log.h"

#include <algorithm>

const float* TeskDrawCoverManager::weightStamp(int32_t radius)
{
    if (radius > kMaxStampRadius) return nullptr;
    if (radius != stampRadius_) {
        const int64_t side = 2 * static_cast<int64_t>(radius) + 1;
        stamp_.resize(static_cast<size_t>(side * side));
        for (int64_t dy = -radius; dy <= radius; ++dy) {
            for (int64_t dx = -radius; dx <= radius; ++dx) {
                stamp_[static_cast<size_t>((dy + radius) * side + dx + radius)] =
                    paint::coverWeight(radius, paint::coverDistance(dx, dy, 0, 0));
            }
        }
        stampRadius_ = radius;
    }
    return stamp_.data();
}

bool TeskDrawCoverManager::radiusUsable(int32_t radius)
{
    if (radius >= 1) return true;
    if (radius != reportedRadius_) {
        engine::log::warn("TeskDraw", "cover pass skipped: the brush radius is %d, it must be at least 1",
                          radius);
        reportedRadius_ = radius;
    }
    return false;
}

void TeskDrawCoverManager::drawCoverData()
{
    const int32_t radius = getRadius();
    if (!radiusUsable(radius)) {
        isChanged = false;
        return;
    }
    const float* stamp = weightStamp(radius);
    const int64_t r = radius, side = 2 * r + 1;
    runPass([&](const DrawRect& rect, const paint::RowSpan& span) {
        if (!stamp) {
            for (int64_t x = span.x0; x <= span.x1; ++x) {
                const float w =
                    paint::coverWeight(radius, paint::coverDistance(x, span.y, rect.centerX, rect.centerY));
                const size_t at = static_cast<size_t>(x - span.x0) * 4;
                paint::coverPixel(paint::Pixel(span.canvas + at, 4), paint::SourcePixel(span.source + at, 4),
                                  w);
            }
            return;
        }
        // Pixels more than R away along either axis weigh 0: their bytes stay as they are.
        const int64_t dy = span.y - rect.centerY;
        if (dy < -r || dy > r) return;
        const int64_t a = std::max(span.x0, rect.centerX - r), b = std::min(span.x1, rect.centerX + r);
        if (a > b) return;
        const float* weights = stamp + (dy + r) * side + (a - rect.centerX + r);
        const size_t at = static_cast<size_t>(a - span.x0) * 4;
        paint::coverRow(span.canvas + at, span.source + at, weights, static_cast<size_t>(b - a + 1));
    });
}

void TeskDrawCoverManager::onDrawCoverImage(DrawRect rect, int32_t x, int32_t y)
{
    const int32_t radius = getRadius();
    size_t offset = 0;
    if (!radiusUsable(radius) || !pixelOffset(x, y, offset)) return;
    const float w = paint::coverWeight(radius, paint::coverDistance(x, y, rect.centerX, rect.centerY));
    paint::coverPixel(paint::Pixel(getInitImage()->data() + offset, 4),
                      paint::SourcePixel(getDrawImage()->data() + offset, 4), w);
    isChanged = true;
}
