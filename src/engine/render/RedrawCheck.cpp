/*
 * Draws the scene whole into a texture kept for this, reads that and the kept frame back as RGBA
 * bytes, and looks for the first byte that differs. compare() runs both reads and keeps the
 * counts, and describe() turns the offset of a difference into a pixel, a node path and one log
 * line. Both byte buffers are members, so describe() can still quote the two colours.
 */
#include "engine/render/RedrawCheck.h"

#include "engine/base/Log.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Climbs from the node to its root and puts each name in front, giving "root/?/button (Sprite)"
// when the middle node has no name.
std::string pathOf(const Node* node)
{
    if (!node) return "(no node)";
    std::string path;
    for (const Node* n = node; n; n = n->parent()) {
        const std::string name = n->name().empty() ? std::string("?") : n->name();
        path = path.empty() ? name : name + "/" + path;
    }
    return path + " (" + node->typeName() + ")";
}

bool inside(const SDL_Rect& r, int x, int y)
{
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

std::string rgba(const uint8_t* p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u,%u,%u,%u", p[0], p[1], p[2], p[3]);
    return text;
}

} // namespace

// An interval below 1 becomes 1, so the modulo in compare() cannot divide by zero.
RedrawCheck::RedrawCheck(Renderer& renderer, int every) : renderer_(renderer), every_(std::max(1, every)) {}

RedrawCheck::~RedrawCheck()
{
    if (whole_) SDL_DestroyTexture(whole_);
}

void RedrawCheck::compare(Node& scene, const KeptFrame& kept, Color4 clear, uint64_t frame)
{
    if (frame % static_cast<uint64_t>(every_) != 0 || !kept.texture()) return;
    if (!readWhole(scene, clear, kept.width(), kept.height()) || !readKept(kept)) return;
    ++compared_;
    // Both buffers have the same length, since readWhole() was given the kept frame's size.
    auto [a, b] = std::mismatch(keptPixels_.begin(), keptPixels_.end(), wholePixels_.begin());
    if (a == keptPixels_.end()) return;
    ++differing_;
    // Four bytes make a pixel: a mismatch at byte 4003 is in pixel 1000.
    const std::string what = describe(kept, frame, static_cast<size_t>(a - keptPixels_.begin()) / 4);
    log::error("RedrawCheck", "%s", what.c_str());
    if (first_.empty()) first_ = what;
}

bool RedrawCheck::readWhole(Node& scene, Color4 clear, int width, int height)
{
    // The texture is reused while the size stays the same; after a failed creation whole_ is null,
    // so the next call tries again.
    if (!whole_ || width != width_ || height != height_) {
        if (whole_) SDL_DestroyTexture(whole_);
        whole_ = SDL_CreateTexture(renderer_.sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width,
                                   height);
        if (!whole_) {
            log::error("RedrawCheck", "cannot make a %dx%d picture: %s", width, height, SDL_GetError());
            return false;
        }
        width_ = width;
        height_ = height;
    }
    renderer_.pushTarget(whole_, width, height);
    SDL_SetRenderDrawColor(renderer_.sdl(), clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_.sdl());
    scene.visit(renderer_, Affine::identity());
    // Quads still waiting in the batch must reach the texture before it is read.
    renderer_.flush();
    wholePixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // SDL reads from the current target, so this has to come before popTarget().
    const bool ok = SDL_RenderReadPixels(renderer_.sdl(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                         wholePixels_.data(), width * 4) == 0;
    renderer_.popTarget();
    return ok;
}

bool RedrawCheck::readKept(const KeptFrame& kept)
{
    renderer_.pushTarget(kept.texture(), kept.width(), kept.height());
    keptPixels_.resize(static_cast<size_t>(kept.width()) * static_cast<size_t>(kept.height()) * 4);
    const bool ok = SDL_RenderReadPixels(renderer_.sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, keptPixels_.data(),
                                         kept.width() * 4) == 0;
    renderer_.popTarget();
    return ok;
}

std::string RedrawCheck::describe(const KeptFrame& kept, uint64_t frame, size_t pixel) const
{
    const int x = static_cast<int>(pixel % static_cast<size_t>(kept.width()));
    const int y = static_cast<int>(pixel / static_cast<size_t>(kept.width()));
    const auto& commands = kept.commands();
    const Node* first = nullptr;
    const Node* topmost = nullptr;
    // The last command that covers the pixel counts as the topmost. Unbounded commands have no
    // usable box and count as covering it.
    for (size_t i = 0; i < commands.size(); ++i) {
        if (!commands[i].unbounded && !inside(commands[i].bounds, x, y)) continue;
        topmost = commands[i].source;
        if (!first && kept.isChanged(i)) first = commands[i].source;
    }
    const bool redrawn = std::any_of(kept.damage().begin(), kept.damage().end(),
                                     [&](const SDL_Rect& r) { return inside(r, x, y); });
    char head[160];
    // Reported in the game's coordinates (y up), like every other position in the logs.
    std::snprintf(head, sizeof head, "frame %llu differs from a full redraw at %d %d (%s): ",
                  static_cast<unsigned long long>(frame), x, kept.height() - 1 - y,
                  redrawn ? "inside the redrawn area" : "outside the redrawn area");
    // With no command over the pixel both pointers are null, and pathOf() writes "(no node)".
    return std::string(head) + "redrawn " + rgba(&keptPixels_[pixel * 4]) + ", whole " +
           rgba(&wholePixels_[pixel * 4]) + "; first differing node " + pathOf(first ? first : topmost);
}

} // namespace engine
