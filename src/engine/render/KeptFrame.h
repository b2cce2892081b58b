#pragma once

#include "engine/base/Math.h"
#include "engine/render/DamageGrid.h"
#include "engine/render/DrawCommand.h"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
class Renderer;

// The window's last frame, kept in an off-screen picture and brought up to date by redrawing only
// what changed. Each update records what the scene draws (Renderer::beginRecording), compares it
// quad by quad with the last frame's list, marks the pixels of every quad that appeared, went,
// changed (place, colour, picture or the picture's content, clip) or moved in the drawing order,
// both where it was and where it is, and replays the whole list clipped to those pixels. The
// picture then equals a full redraw, pixel for pixel.
class KeptFrame {
public:
    explicit KeptFrame(Renderer& renderer);
    ~KeptFrame();
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    // Brings the picture up to the scene as it is now; false when no pixel can have changed (and
    // nothing was drawn). The picture starts cleared to `clear` wherever nothing is drawn.
    bool update(Node& scene, Color4 clear);
    // The next update redraws every pixel.
    void invalidate() { whole_ = true; }

    // Null before the first update or when the picture could not be made.
    SDL_Texture* texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The last update's list and its redrawn rectangles (target pixels, top-left origin).
    const std::vector<DrawCommand>& commands() const { return current_; }
    const std::vector<SDL_Rect>& damage() const { return damage_; }
    // Whether the last update found the command at that index new or changed.
    bool isChanged(size_t index) const { return index < changed_.size() && changed_[index]; }
    // Pixels redrawn by the last update.
    int64_t redrawnPixels() const;
    // Since the frame was made: the pixels redrawn, and the pixels of all the frames updated.
    int64_t pixelsRedrawnInAll() const { return redrawnInAll_; }
    int64_t pixelsInAll() const { return pixelsInAll_; }

private:
    bool ensureTexture(int width, int height);
    void findDamage();
    void redraw(Color4 clear);
    bool coveredFirst(const SDL_Rect& area) const;

    Renderer& renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool whole_ = true;
    Color4 clear_{0, 0, 0, 0};
    std::vector<DrawCommand> current_, previous_;
    std::vector<bool> changed_;
    struct KeyHash {
        size_t operator()(const std::pair<const Node*, uint32_t>& k) const
        {
            return std::hash<const void*>()(k.first) ^
                   (static_cast<size_t>(k.second) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<std::pair<const Node*, uint32_t>, size_t, KeyHash> previousByKey_;
    DamageGrid grid_;
    std::vector<SDL_Rect> damage_;
    int64_t redrawnInAll_ = 0, pixelsInAll_ = 0;
};

} // namespace engine
