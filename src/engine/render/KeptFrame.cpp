/*
 * Turns each recorded list of draw commands into a set of damaged rectangles and repaints just
 * those in a texture that persists between updates. An update swaps the command lists, records the
 * scene, makes sure the texture fits the target, then finds and redraws the damage. The order
 * matters: the texture step settles the size the damage grid is reset to, and a new texture raises
 * whole_, which the damage search consumes. Commands are paired across frames by source node and
 * ordinal, not by list index, so one insertion doesn't make every later quad look changed.
 */
#include "engine/render/KeptFrame.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Two recordings of one quad give the same pixels when everything SDL is handed is equal and
// the picture sampled has not changed in between.
bool sameQuad(const DrawCommand& a, const DrawCommand& b)
{
    // The clip rectangles count only when both quads are clipped. Vertices are compared bit for
    // bit, so 0.0 against -0.0 counts as a change, which costs a needless redraw but never a stale
    // pixel.
    return a.texture == b.texture && a.revision == b.revision && a.blend == b.blend &&
           a.clipped == b.clipped && (!a.clipped || SDL_RectEquals(&a.clip, &b.clip)) &&
           std::memcmp(a.vertices, b.vertices, sizeof a.vertices) == 0;
}

} // namespace

KeptFrame::KeptFrame(Renderer& renderer) : renderer_(renderer) {}

KeptFrame::~KeptFrame()
{
    // SDL frees a renderer's textures along with it, so this object has to go before the SDL
    // renderer does.
    if (texture_) SDL_DestroyTexture(texture_);
}

bool KeptFrame::ensureTexture(int width, int height)
{
    if (texture_ && width == width_ && height == height_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_.sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture_) {
        log::error("KeptFrame", "cannot keep a %dx%d frame: %s", width, height, SDL_GetError());
        return false;
    }
    // The size is stored only on success; after a failure texture_ is null, so the next update
    // tries again. A new texture has no usable content, hence the full redraw.
    width_ = width;
    height_ = height;
    whole_ = true;
    return true;
}

bool KeptFrame::update(Node& scene, Color4 clear)
{
    std::swap(previous_, current_);
    renderer_.beginRecording(current_);
    scene.visit(renderer_, Affine::identity());
    renderer_.endRecording();
    const Size size = renderer_.targetSize();
    if (!ensureTexture(static_cast<int>(size.width), static_cast<int>(size.height))) return false;
    // No command carries the clear colour, so comparing the lists would miss this change.
    if (clear.r != clear_.r || clear.g != clear_.g || clear.b != clear_.b || clear.a != clear_.a)
        whole_ = true;
    clear_ = clear;
    findDamage();
    // Counted before the early return, so an unchanged 800x600 frame adds 0 here and 480000 to
    // pixelsInAll_.
    redrawnInAll_ += redrawnPixels();
    pixelsInAll_ += static_cast<int64_t>(width_) * height_;
    if (damage_.empty()) return false;
    redraw(clear);
    return true;
}

void KeptFrame::findDamage()
{
    grid_.reset(width_, height_);
    // Every command counts as changed until a match proves otherwise, so leaving the search early
    // keeps the rest marked.
    changed_.assign(current_.size(), true);
    if (whole_) {
        grid_.addAll();
        whole_ = false;
        damage_ = grid_.rects();
        return;
    }
    previousByKey_.clear();
    for (size_t i = 0; i < previous_.size(); ++i)
        previousByKey_.emplace(std::make_pair(previous_[i].source, previous_[i].ordinal), i);
    std::vector<bool> matched(previous_.size(), false);
    size_t latest = 0; // the furthest place in the last frame's order matched so far, plus one
    for (size_t i = 0; i < current_.size() && !grid_.isWhole(); ++i) {
        const DrawCommand& now = current_[i];
        if (now.unbounded) {
            grid_.addAll();
            break;
        }
        auto found = previousByKey_.find({now.source, now.ordinal});
        if (found == previousByKey_.end() || matched[found->second]) {
            grid_.add(now.bounds);
            continue;
        }
        const size_t j = found->second;
        matched[j] = true;
        const DrawCommand& before = previous_[j];
        // A quad drawn before one that it followed last time changes what covers what.
        const bool reordered = j + 1 < latest;
        // With A, B, C last time and B, A, C now, B sets latest to 2; A, at index 0, then gives 1
        // < 2 and is marked as reordered, while C is not.
        latest = std::max(latest, j + 1);
        if (sameQuad(before, now) && !reordered) {
            changed_[i] = false;
            continue;
        }
        grid_.add(before.bounds);
        grid_.add(now.bounds);
    }
    // What is still unmatched was drawn last time but not now, so its old place must be repainted.
    for (size_t j = 0; j < previous_.size() && !grid_.isWhole(); ++j) {
        if (matched[j]) continue;
        if (previous_[j].unbounded) {
            grid_.addAll();
            break;
        }
        grid_.add(previous_[j].bounds);
    }
    damage_ = grid_.rects();
}

void KeptFrame::redraw(Color4 clear)
{
    renderer_.pushTarget(texture_, width_, height_);
    SDL_Renderer* sdl = renderer_.sdl();
    for (const SDL_Rect& area : damage_) {
        if (!coveredFirst(area)) {
            // A leftover clip would cut the fill short, and blending would mix the clear colour
            // with the old pixels instead of replacing them.
            SDL_RenderSetClipRect(sdl, nullptr);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, clear.r, clear.g, clear.b, clear.a);
            SDL_RenderFillRect(sdl, &area);
        }
        renderer_.replay(current_, area);
    }
    renderer_.popTarget();
}

// The first quad drawn over the area replaces every pixel of it (an opaque backdrop): clearing
// the area first would be overwritten unseen.
bool KeptFrame::coveredFirst(const SDL_Rect& area) const
{
    for (const DrawCommand& cmd : current_) {
        SDL_Rect touched{};
        if (!cmd.unbounded && !SDL_IntersectRect(&cmd.bounds, &area, &touched)) continue;
        // Only the first command that reaches the area decides; one that blends would let the old
        // pixels show through.
        if (cmd.blend != Blend::Opaque || cmd.unbounded) return false;
        if (cmd.clipped && !SDL_HasIntersection(&cmd.clip, &area)) continue;
        if (cmd.clipped) {
            SDL_Rect inside{};
            if (!SDL_IntersectRect(&cmd.clip, &area, &inside) || !SDL_RectEquals(&inside, &area))
                return false;
        }
        const SDL_Vertex* v = cmd.vertices;
        const float x0 = std::min({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
        const float x1 = std::max({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
        const float y0 = std::min({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
        const float y1 = std::max({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
        for (int i = 0; i < 4; ++i) {
            // Only an upright rectangle: its corners are the box's.
            if ((v[i].position.x != x0 && v[i].position.x != x1) ||
                (v[i].position.y != y0 && v[i].position.y != y1))
                return false;
        }
        // For an area at x 10, 20 wide, the quad must span from 10 or less to 30 or more.
        return x0 <= static_cast<float>(area.x) && x1 >= static_cast<float>(area.x + area.w) &&
               y0 <= static_cast<float>(area.y) && y1 >= static_cast<float>(area.y + area.h);
    }
    return false;
}

int64_t KeptFrame::redrawnPixels() const
{
    int64_t n = 0;
    for (const SDL_Rect& r : damage_)
        n += static_cast<int64_t>(r.w) * r.h;
    return n;
}

} // namespace engine
