/*
 * Gathers changed pixel rectangles as marked tiles and turns the marks into a short list of
 * rectangles to redraw. reset() has to size the grid first: until then it has no columns or rows,
 * so add() marks nothing. rects() leaves the marks in place, so they pile up until the next
 * reset().
 */
#include "engine/render/DamageGrid.h"

#include <algorithm>

namespace engine {

void DamageGrid::reset(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounded up so a partial tile at the edge counts: a width of 20 gives (20 + 7) / 8 = 3
    // columns.
    columns_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
    marked_ = 0;
}

void DamageGrid::add(const SDL_Rect& r)
{
    // Division truncates towards zero: without this test a rectangle whose last pixel is -3 would
    // mark tile 0.
    if (r.w <= 0 || r.h <= 0 || r.x + r.w <= 0 || r.y + r.h <= 0) return;
    const int x0 = std::max(0, r.x / kTile), y0 = std::max(0, r.y / kTile);
    const int x1 = std::min(columns_ - 1, (r.x + r.w - 1) / kTile);
    const int y1 = std::min(rows_ - 1, (r.y + r.h - 1) / kTile);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            uint8_t& tile =
                tiles_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
            // Counted on the first mark only: empty() and isWhole() need marked_ to equal the
            // number of marked tiles.
            if (!tile) tile = 1, ++marked_;
        }
    }
}

void DamageGrid::addAll()
{
    std::fill(tiles_.begin(), tiles_.end(), uint8_t{1});
    marked_ = columns_ * rows_;
}

std::vector<SDL_Rect> DamageGrid::rects() const
{
    struct Open {
        int from, to; // tile columns [from, to)
        size_t rect;
    };
    std::vector<SDL_Rect> out;
    std::vector<Open> above, here;
    for (int y = 0; y < rows_; ++y) {
        here.clear();
        const uint8_t* row = &tiles_[static_cast<size_t>(y) * static_cast<size_t>(columns_)];
        for (int x = 0; x < columns_;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < columns_ && row[end])
                ++end;
            auto same = std::find_if(above.begin(), above.end(),
                                     [&](const Open& o) { return o.from == x && o.to == end; });
            if (same != above.end()) {
                out[same->rect].h += kTile;
                here.push_back({x, end, same->rect});
            } else {
                out.push_back({x * kTile, y * kTile, (end - x) * kTile, kTile});
                here.push_back({x, end, out.size() - 1});
            }
            x = end;
        }
        // Only runs of the row just above can grow, so a run below an unmarked row starts a new
        // rectangle.
        std::swap(above, here);
    }
    mergeNeighbours(out);
    // Cut after merging, which works on whole tiles: at width 20 a tile at x 16 shrinks to 4
    // pixels.
    for (SDL_Rect& r : out) {
        r.w = std::min(r.w, width_ - r.x);
        r.h = std::min(r.h, height_ - r.y);
    }
    return out;
}

namespace {
int64_t area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b)
{
    SDL_Rect u{};
    SDL_UnionRect(&a, &b, &u);
    return u;
}
} // namespace

// Every rectangle costs a pass over the scene's quads: two are drawn as one when their common box
// adds little, and never more than kMostRects are left (the pair that adds least goes first).
void DamageGrid::mergeNeighbours(std::vector<SDL_Rect>& rects)
{
    for (;;) {
        size_t bestA = 0, bestB = 0;
        int64_t bestWaste = INT64_MAX;
        for (size_t a = 0; a < rects.size(); ++a) {
            for (size_t b = a + 1; b < rects.size(); ++b) {
                // Negative when the two overlap. Single tiles at x 0 and 16 in one row give 24 * 8
                // - 64 - 64 = 64.
                const int64_t waste = area(unite(rects[a], rects[b])) - area(rects[a]) - area(rects[b]);
                if (waste < bestWaste) bestWaste = waste, bestA = a, bestB = b;
            }
        }
        const bool cheap = bestWaste <= kMergeWaste;
        if (rects.size() < 2 || (!cheap && rects.size() <= kMostRects)) return;
        rects[bestA] = unite(rects[bestA], rects[bestB]);
        // bestB is above bestA, so erasing it does not move the merged rectangle.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

} // namespace engine
