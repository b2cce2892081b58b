#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

// The pixels of a frame that must be drawn again, kept as marked tiles: any number of small
// rectangles (a hundred sparkles, old and new places) cost a fixed grid, and the marked tiles come
// out as a few rectangles to redraw. Conservative by up to a tile on each side.
class DamageGrid {
public:
    static constexpr int kTile = 8;
    static constexpr size_t kMostRects = 64;
    // Pixels a merge of two rectangles may add and still count as cheap (a pass costs about that).
    static constexpr int64_t kMergeWaste = 2048;

    // An unmarked grid over a width x height picture.
    void reset(int width, int height);
    void add(const SDL_Rect& pixels);
    void addAll();
    bool empty() const { return marked_ == 0; }
    bool isWhole() const { return marked_ == columns_ * rows_; }
    // The marked tiles as rectangles of pixels, cut to the picture: runs of a tile row, stacked
    // while the rows below repeat the same run.
    std::vector<SDL_Rect> rects() const;

private:
    static void mergeNeighbours(std::vector<SDL_Rect>& rects);

    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    int marked_ = 0;
    std::vector<uint8_t> tiles_;
};

} // namespace engine
