#pragma once

#include "engine/base/Math.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class KeptFrame;
class Renderer;

// Copies the kept frame to the window's back buffer for presenting. Some drivers keep the frame
// presented last in the back buffer (a copying swap): then only the rectangles that changed in
// the last two updates need copying, which on a software rasteriser is most of a frame's cost.
// That is never assumed: now and then (and after any event that asks for a whole present) the
// back buffer is read back before drawing and compared with what was presented; one difference
// and every later present copies the whole frame.
class FramePresenter {
public:
    static constexpr uint64_t kPresentsBetweenChecks = 600;

    explicit FramePresenter(Renderer& renderer) : renderer_(renderer) {}

    // Draws the kept frame into the back buffer (not yet presented). `whole`: the window was
    // exposed or resized, or nothing is known about the back buffer. `gameSize` and `outputSize`
    // tell a letterboxed window, which is always copied whole, scaled.
    void copy(const KeptFrame& kept, Color4 clear, bool whole, Size gameSize, Size outputSize);
    // After SDL_RenderPresent: keeps what was shown when the next copy is to check the back buffer.
    void presented(const KeptFrame& kept);

    // Whether copies are down to the changed rectangles (the back buffer was found kept).
    bool copiesChangesOnly() const { return kept_ == Kept::Yes; }

private:
    enum class Kept { Unknown, Yes, No };
    bool backBufferHoldsPresented();

    Renderer& renderer_;
    Kept kept_ = Kept::Unknown;
    bool checkNext_ = false;
    uint64_t sinceCheck_ = 0;
    std::vector<uint8_t> shown_, back_;
    int width_ = 0, height_ = 0;
    std::vector<SDL_Rect> lastDamage_;
};

} // namespace engine
