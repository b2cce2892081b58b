#include "paint/TeskDrawCoverManager.h"

#include "paint/PixelRows.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace {

// Weighs every pixel by its distance to the rectangle's centre: through the stamp when there is
// one, pixel by pixel otherwise. Pixels more than R away along either axis weigh 0, so their bytes
// stay as they are and are not touched.
struct CoverPainter {
    int32_t radius;
    const float* stamp; // (2R + 1) x (2R + 1) weights, row dy = -R first; null for large brushes

    int64_t side() const { return 2 * static_cast<int64_t>(radius) + 1; }

    void operator()(const DrawRect& rect, const paint::RowSpan& run) const
    {
        if (!stamp) {
            for (int64_t x = run.x0; x <= run.x1; ++x) {
                const size_t at = static_cast<size_t>(x - run.x0) * 4;
                paint::coverPixel(paint::Pixel(run.canvas + at, 4), paint::SourcePixel(run.source + at, 4),
                                  weight(rect, x, run.y));
            }
            return;
        }
        const int64_t r = radius, dy = run.y - rect.centerY;
        if (dy < -r || dy > r) return;
        const int64_t a = std::max(run.x0, rect.centerX - r), b = std::min(run.x1, rect.centerX + r);
        if (a > b) return;
        const float* weights = stamp + (dy + r) * side() + (a - rect.centerX + r);
        const size_t at = static_cast<size_t>(a - run.x0) * 4;
        paint::coverRow(run.canvas + at, run.source + at, weights, static_cast<size_t>(b - a + 1));
    }

    void operator()(const DrawRect& rect, const paint::ColumnSpan& run) const
    {
        if (!stamp) {
            for (int64_t y = run.yTop; y >= run.yBottom; --y) {
                const size_t at = static_cast<size_t>(run.yTop - y) * run.stride;
                paint::coverPixel(paint::Pixel(run.canvas + at, 4), paint::SourcePixel(run.source + at, 4),
                                  weight(rect, run.x, y));
            }
            return;
        }
        const int64_t r = radius, dx = run.x - rect.centerX;
        if (dx < -r || dx > r) return;
        const int64_t top = std::min(run.yTop, rect.centerY + r),
                      bottom = std::max(run.yBottom, rect.centerY - r);
        if (bottom > top) return;
        const float* weights = stamp + (top - rect.centerY + r) * side() + (dx + r);
        const size_t at = static_cast<size_t>(run.yTop - top) * run.stride;
        paint::coverColumn(run.canvas + at, run.source + at, run.stride, weights, -side(),
                           static_cast<size_t>(top - bottom + 1));
    }

    // Pixels of neighbouring thin slabs, each weighed by its own slab's centre.
    void operator()(const paint::SharedRowSpan& run) const
    {
        float weights[paint::kMaxColumnRun];
        const int64_t y = run.span.y;
        for (size_t i = 0; i < run.span.count(); ++i) {
            if (!stamp) {
                weights[i] = weight(*run.owner[i], run.span.x0 + static_cast<int64_t>(i), y);
                continue;
            }
            const ColumnWeights& c = columns_[run.column + i];
            weights[i] = y >= c.yLow && y <= c.yHigh ? stamp[y * side() + c.offset] : 0.0f;
        }
        paint::coverRow(run.span.canvas, run.span.source, weights, run.span.count());
    }

    // Where each column of a run of thin slabs finds its weights in the stamp: the weight of row y
    // is stamp[y * side + offset] for rows yLow..yHigh (the stamp's rows around the slab's
    // centre), and 0 elsewhere, which keeps the bytes exactly. Worked out once per run instead of
    // once per pixel.
    void beginColumnRun(const DrawRect* const* owner, size_t count)
    {
        if (!stamp) return;
        const int64_t r = radius;
        for (size_t c = 0; c < count; ++c) {
            const DrawRect& rect = *owner[c];
            const int64_t dx = rect.minX - static_cast<int64_t>(rect.centerX);
            ColumnWeights& w = columns_[c];
            w.offset = (r - rect.centerY) * side() + dx + r;
            w.yLow = rect.centerY - r;
            w.yHigh = dx < -r || dx > r ? w.yLow - 1 : rect.centerY + r;
        }
    }

    struct ColumnWeights {
        int64_t offset = 0, yLow = 0, yHigh = -1;
    };
    ColumnWeights columns_[paint::kMaxColumnRun];

    float weight(const DrawRect& rect, int64_t x, int64_t y) const
    {
        return paint::coverWeight(radius, paint::coverDistance(x, y, rect.centerX, rect.centerY));
    }
};

} // namespace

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
    runPass(CoverPainter{radius, weightStamp(radius), {}});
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
