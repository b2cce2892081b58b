#pragma once

#include "engine/base/Math.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class KeptFrame;
class Node;
class Renderer;

// Proof that redrawing only what changed shows what a full redraw shows: after the kept frame's
// update, every `every`-th frame the scene is drawn whole into a picture of its own and both are
// compared byte for byte. A difference is logged with the frame, the first differing pixel and
// the first node drawn there that changed (or the topmost one).
class RedrawCheck {
public:
    RedrawCheck(Renderer& renderer, int every);
    ~RedrawCheck();
    RedrawCheck(const RedrawCheck&) = delete;
    RedrawCheck& operator=(const RedrawCheck&) = delete;

    void compare(Node& scene, const KeptFrame& kept, Color4 clear, uint64_t frame);

    int64_t framesCompared() const { return compared_; }
    int64_t framesDiffering() const { return differing_; }
    // The first difference found, as logged; empty while there is none.
    const std::string& firstDifference() const { return first_; }

private:
    bool readWhole(Node& scene, Color4 clear, int width, int height);
    bool readKept(const KeptFrame& kept);
    std::string describe(const KeptFrame& kept, uint64_t frame, size_t pixel) const;

    Renderer& renderer_;
    int every_;
    SDL_Texture* whole_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> wholePixels_, keptPixels_;
    int64_t compared_ = 0, differing_ = 0;
    std::string first_;
};

} // namespace engine
