/*
 * Turns textured quads into SDL geometry calls, joining neighbours that share a texture and blend
 * into one batch. Targets form a stack of levels, each with its own clips, and the batch is
 * flushed before a target or an active clip changes. The same drawing calls can serve two other
 * purposes: between beginSignature() and endSignature() they are only hashed, and between
 * beginRecording() and endRecording() those meant for the window are stored as commands. replay()
 * later draws such a list again, limited to one area. Texture revisions tie these together, since
 * they show that a picture's content changed while the calls stayed the same.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Renderer* currentRenderer = nullptr;
// Renderers alive, oldest first: closing a second window hands drawing back to the first.
std::vector<Renderer*> liveRenderers;
// Starts at 1 so that 0 can stand for no renderer, as it does in RenderTarget.
uint64_t nextRendererId = 1;
// Below glibc's mmap threshold as the desktop run sets it, so a band reuses heap already there.
constexpr int kReadBandBytes = 192 * 1024;

SDL_Color vertexColor(Color4 c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
} // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), id_(nextRendererId++)
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
    if (maxTextureSize_ <= 0) maxTextureSize_ = 16384; // the software renderer reports no limit
    // Gives source + destination * (1 - source alpha), for colour and alpha alike. The source is
    // not multiplied by its alpha again, because it already has been.
    premultipliedMode_ = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // The bottom level is the window itself, with a null target; popTarget() never removes it.
    levels_.push_back({nullptr, w, h, {}});
    currentRenderer = this;
    liveRenderers.push_back(this);
    log::info("Renderer", "%s, largest texture %d", info.name ? info.name : "?", maxTextureSize_);
}

Renderer::~Renderer()
{
    liveRenderers.erase(std::remove(liveRenderers.begin(), liveRenderers.end(), this), liveRenderers.end());
    if (currentRenderer == this) currentRenderer = liveRenderers.empty() ? nullptr : liveRenderers.back();
}

Renderer* Renderer::current() { return currentRenderer; }

// Lets the holder of an id find out whether its renderer still lives without keeping a pointer
// that could dangle. Ids are counted up and not handed out again.
Renderer* Renderer::withId(uint64_t id)
{
    for (Renderer* r : liveRenderers) {
        if (r->id() == id) return r;
    }
    return nullptr;
}

// A side of 0 or less restores the hardware limit, and a larger side cannot exceed it: with
// hardware at 16384, 2048 gives 2048 and 0 gives 16384.
void Renderer::limitTextureSize(int side)
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    int hw = std::min(info.max_texture_width, info.max_texture_height);
    if (hw <= 0) hw = 16384;
    maxTextureSize_ = side > 0 ? std::min(side, hw) : hw;
}

void Renderer::resetLevels()
{
    // Quads still queued belong to the old target and must go there before it changes.
    flush();
    levels_.resize(1);
    SDL_SetRenderTarget(sdl_, nullptr);
    int w = 0, h = 0;
    // With a logical size (the window's letterbox) SDL scales that space onto the window.
    SDL_RenderGetLogicalSize(sdl_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(sdl_, &w, &h);
    levels_[0] = {nullptr, w, h, {}};
    SDL_RenderSetClipRect(sdl_, nullptr);
}

void Renderer::beginFrame(Color4 clear)
{
    resetLevels();
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl_);
    quads_ = batches_ = 0;
}

namespace {
// One counter serves all textures and renderers, so a newly noted change gets a number no other
// texture has.
uint64_t revisionCounter = 0;
constexpr int kBoundsMargin = 2; // pixels around a quad's corners: filtering and edge rounding
constexpr uint64_t kHashStart = 1469598103934665603ull; // FNV-1a
constexpr uint64_t kHashPrime = 1099511628211ull;
} // namespace

// For changes not tied to one texture: endSignature() mixes the counter in, so signatures taken
// before and after this call differ.
void Renderer::noteContentChanged() { ++revisionCounter; }

// A texture's revision rides in its user data: no table to keep, and a texture made at a freed
// one's address starts without the old value.
void Renderer::noteContentChanged(SDL_Texture* texture)
{
    ++revisionCounter;
    if (texture)
        SDL_SetTextureUserData(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(revisionCounter)));
}

// 0 means no texture, or one whose content was never noted as changed.
uint64_t Renderer::contentRevision(SDL_Texture* texture)
{
    return texture ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture))) : 0;
}

// Hashes the bytes as they lie in memory, one after another, so the order of the calls counts and
// any padding in a value would count too.
void Renderer::mix(const void* bytes, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i)
        signature_ = (signature_ ^ p[i]) * kHashPrime;
}

// Until endSignature(), drawQuad() and the target and clip calls mix in their arguments and return
// before drawing anything.
void Renderer::beginSignature()
{
    flush();
    signing_ = true;
    signature_ = kHashStart;
}

uint64_t Renderer::endSignature()
{
    signing_ = false;
    // A texture may have been redrawn while the calls that show it stayed the same; the counter
    // makes the signature differ in that case.
    mix(revisionCounter);
    return signature_;
}

void Renderer::pushTarget(SDL_Texture* target, int width, int height)
{
    if (signing_) {
        mix(target);
        return;
    }
    // Tells drawing into a nested target, which must happen at once, from drawing that belongs in
    // the recording.
    if (recording_) ++recordDepth_;
    // Each push counts as a change, even if nothing is drawn afterwards. A quad recorded later
    // with this texture then carries the new revision.
    noteContentChanged(target);
    flush();
    levels_.push_back({target, width, height, {}});
    SDL_SetRenderTarget(sdl_, target);
    // The new level has no clips yet, so the outer target's clip does not reach into it.
    applyClip();
}

void Renderer::popTarget()
{
    if (signing_) {
        // Marks the end of the nested target, so a quad drawn before the pop hashes differently
        // from the same quad drawn after it.
        mix('p');
        return;
    }
    if (recording_ && recordDepth_ > 0) --recordDepth_;
    flush();
    if (levels_.size() > 1) levels_.pop_back();
    SDL_SetRenderTarget(sdl_, levels_.back().target);
    applyClip();
}

Size Renderer::targetSize() const
{
    return {static_cast<float>(levels_.back().width), static_cast<float>(levels_.back().height)};
}

// Flips y up to SDL's y down: in a target 720 high, y = 20 becomes 700.
SDL_FPoint Renderer::toTarget(Vec2 p) const { return {p.x, static_cast<float>(levels_.back().height) - p.y}; }

namespace {
// The corners, in target pixels, of the part of the quad that samples inside `visible`; false when
// that part is the whole quad.
bool visibleCorners(float targetHeight, const Affine& world, const Rect& local, const Rect& uv,
                    const Rect& visible, SDL_FPoint (&out)[4])
{
    const float u0 = std::max(uv.minX(), visible.minX()), u1 = std::min(uv.maxX(), visible.maxX());
    const float v0 = std::max(uv.minY(), visible.minY()), v1 = std::min(uv.maxY(), visible.maxY());
    // With all of the quad's samples inside `visible` there is nothing to trim.
    if (u0 <= uv.minX() && u1 >= uv.maxX() && v0 <= uv.minY() && v1 >= uv.maxY()) return false;
    // An empty or mirrored uv box cannot be mapped back by the divisions below.
    if (uv.size.width <= 0 || uv.size.height <= 0) return false;
    // The quad's bottom edge samples the picture's last row (see drawQuad).
    auto x = [&](float u) { return local.minX() + (u - uv.minX()) / uv.size.width * local.size.width; };
    auto y = [&](float v) { return local.minY() + (uv.maxY() - v) / uv.size.height * local.size.height; };
    // With uv 0..1, visible u 0.25..0.75 and a quad 100 wide, the part runs from 25 to 75. If
    // `visible` misses the uv box, u1 is below u0, and the maximum shrinks the part to zero width
    // instead of turning it inside out.
    const float lx0 = x(u0), lx1 = x(std::max(u0, u1)), ly0 = y(std::max(v0, v1)), ly1 = y(v0);
    const Vec2 corners[4] = {{lx0, ly0}, {lx1, ly0}, {lx1, ly1}, {lx0, ly1}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = world.apply(corners[i]);
        out[i] = {p.x, targetHeight - p.y};
    }
    return true;
}
} // namespace

void Renderer::drawQuad(SDL_Texture* texture, const Affine& world, const Rect& local, const Rect& uv,
                        Color4 color, Blend blend, const Rect* visibleUv)
{
    if (!texture || color.a == 0) return;
    // Comes after the test for invisible quads, so those leave the signature unchanged.
    if (signing_) {
        mix(texture), mix(world), mix(local), mix(uv), mix(color), mix(blend);
        return;
    }
    SDL_Color c = vertexColor(color);
    // Pictures are stored top row first: the quad's bottom edge samples the picture's last row.
    const Vec2 corners[4] = {{local.minX(), local.minY()},
                             {local.maxX(), local.minY()},
                             {local.maxX(), local.maxY()},
                             {local.minX(), local.maxY()}};
    const SDL_FPoint tex[4] = {
        {uv.minX(), uv.maxY()}, {uv.maxX(), uv.maxY()}, {uv.maxX(), uv.minY()}, {uv.minX(), uv.minY()}};
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = {toTarget(world.apply(corners[i])), c, tex[i]};
    if (recordsNow()) {
        // Only blending that leaves the destination as it is under a transparent sample.
        SDL_FPoint reach[4];
        const bool trims =
            visibleUv && (blend == Blend::Normal || blend == Blend::Additive) &&
            visibleCorners(static_cast<float>(levels_.back().height), world, local, uv, *visibleUv, reach);
        record(texture, quad, blend, trims ? &reach : nullptr);
        return;
    }
    appendQuad(texture, quad, blend);
}

void Renderer::appendQuad(SDL_Texture* texture, const SDL_Vertex* quad, Blend blend)
{
    // Only neighbouring quads are joined, which keeps the drawing order; a change of texture or
    // blend ends the batch.
    if (texture != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    // Two triangles sharing the diagonal from corner 0 to corner 2. The second quad of a batch has
    // base 4 and gets 4, 5, 6, 4, 6, 7.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        indices_.push_back(base + i);
    ++quads_;
}

namespace {
// Shrinks r to its overlap with `by`, or to all zeros without one, and tells whether anything is
// left.
bool cut(SDL_Rect& r, const SDL_Rect& by)
{
    SDL_Rect both{};
    if (!SDL_IntersectRect(&r, &by, &both)) both = {0, 0, 0, 0};
    r = both;
    return r.w > 0 && r.h > 0;
}
} // namespace

namespace {
// The pixels a quad with these corners can write: their box and a margin.
SDL_Rect pixelBox(const SDL_FPoint (&p)[4])
{
    float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
    for (const SDL_FPoint& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    // Far outside the target the box is cut before it can overflow an int.
    auto px = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    // Corners from 10.2 to 20.5 give 10 - 2 = 8 as the left edge and 21 + 2 = 23 as the right, so
    // a width of 15.
    SDL_Rect box{px(std::floor(x0)) - kBoundsMargin, px(std::floor(y0)) - kBoundsMargin, 0, 0};
    box.w = px(std::ceil(x1)) + kBoundsMargin - box.x;
    box.h = px(std::ceil(y1)) + kBoundsMargin - box.y;
    return box;
}
} // namespace

// Stores the quad in target pixels together with the innermost clip and the texture's revision, so
// that replay() needs neither the nodes nor the clip stack.
void Renderer::record(SDL_Texture* texture, const SDL_Vertex (&quad)[4], Blend blend,
                      const SDL_FPoint (*reach)[4])
{
    DrawCommand cmd;
    cmd.source = source_;
    cmd.ordinal = ordinal_++;
    cmd.texture = texture;
    cmd.revision = contentRevision(texture);
    cmd.blend = blend;
    std::copy(quad, quad + 4, cmd.vertices);
    const Level& level = levels_.back();
    if (!level.clips.empty()) {
        cmd.clipped = true;
        cmd.clip = level.clips.back();
    }
    SDL_FPoint corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = quad[i].position;
        // No box can be worked out from an infinite or NaN corner; replay() then does not skip the
        // command by its bounds.
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) cmd.unbounded = true;
    }
    if (!cmd.unbounded) {
        const SDL_Rect whole{0, 0, level.width, level.height};
        cmd.bounds = pixelBox(corners);
        if (reach) {
            SDL_Rect visible = pixelBox(*reach);
            SDL_Rect both{};
            if (!SDL_IntersectRect(&visible, &cmd.bounds, &both)) both = {0, 0, 0, 0};
            // Only the visible part is damaged and filled; finite corners keep the box finite.
            cmd.trimmed = !SDL_RectEquals(&both, &cmd.bounds);
            cmd.bounds = both;
        }
        // If this leaves nothing the command is still stored, with an empty box that replay()
        // passes over.
        if (cut(cmd.bounds, whole) && cmd.clipped) cut(cmd.bounds, cmd.clip);
    }
    recording_->push_back(cmd);
}

void Renderer::beginRecording(std::vector<DrawCommand>& into)
{
    resetLevels();
    into.clear();
    // The list is the caller's and is written through this pointer, so it must outlive the
    // recording.
    recording_ = &into;
    recordDepth_ = 0;
    source_ = nullptr;
    ordinal_ = 0;
}

void Renderer::endRecording()
{
    recording_ = nullptr;
    recordDepth_ = 0;
    source_ = nullptr;
    // Recorded clip calls changed only the level's list, so SDL's clip is brought back in step
    // here.
    applyClip();
}

void Renderer::replay(const std::vector<DrawCommand>& commands, const SDL_Rect& area)
{
    flush();
    SDL_Rect current = area;
    SDL_RenderSetClipRect(sdl_, &current);
    for (const DrawCommand& cmd : commands) {
        SDL_Rect clip = area;
        if (cmd.clipped && !cut(clip, cmd.clip)) continue;
        SDL_Rect touched = cmd.bounds;
        if (!cmd.unbounded && !cut(touched, clip)) continue;
        // Cuts away the part of the quad that samples only transparent pixels, so it is not
        // filled.
        if (cmd.trimmed) clip = touched;
        // Commands with equal clips share a batch. Before the clip changes the queue is flushed,
        // because SDL applies the clip set at the time of the draw call.
        if (!SDL_RectEquals(&clip, &current)) {
            flush();
            current = clip;
            SDL_RenderSetClipRect(sdl_, &current);
        }
        appendQuad(cmd.texture, cmd.vertices, cmd.blend);
    }
    flush();
    applyClip();
}

void Renderer::flush()
{
    if (vertices_.empty()) return;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (batchBlend_ == Blend::Additive) mode = SDL_BLENDMODE_ADD;
    if (batchBlend_ == Blend::Premultiplied) mode = premultipliedMode_;
    if (batchBlend_ == Blend::Opaque) mode = SDL_BLENDMODE_NONE;
    // A backend may refuse a mode, as the software one does with custom modes; ordinary alpha
    // blending is used then.
    if (SDL_SetTextureBlendMode(batchTexture_, mode) != 0)
        SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
    ++batches_;
}

bool Renderer::readPixels(const SDL_Rect& area, uint8_t* rgba)
{
    flush();
    const int pitch = area.w * 4;
    // A row of 1080 pixels takes 4320 bytes, so a band has 196608 / 4320 = 45 rows, and 1920 rows
    // need 43 reads, the last of 30 rows. A row wider than the band is still read whole.
    const int band = std::max(1, kReadBandBytes / std::max(1, pitch));
    for (int y = 0; y < area.h; y += band) {
        const SDL_Rect rows{area.x, area.y + y, area.w, std::min(band, area.h - y)};
        if (SDL_RenderReadPixels(sdl_, &rows, SDL_PIXELFORMAT_RGBA32, rgba + static_cast<size_t>(y) * pitch,
                                 pitch) != 0)
            return false;
    }
    return true;
}

void Renderer::pushClip(const Rect& world)
{
    if (signing_) {
        mix(world);
        return;
    }
    // Queued quads belong under the old clip. While recording, each command carries its own clip,
    // so neither a flush nor an SDL call is needed.
    if (!recordsNow()) flush();
    Level& level = levels_.back();
    Rect box = world;
    float top = static_cast<float>(level.height) - box.maxY();
    // Edges round outwards so that a partly covered pixel stays visible. In a target 100 high, a
    // box from y = 10 to 30 gets top 70 and height 20.
    SDL_Rect r{static_cast<int>(std::floor(box.minX())), static_cast<int>(std::floor(top)), 0, 0};
    r.w = static_cast<int>(std::ceil(box.maxX())) - r.x;
    r.h = static_cast<int>(std::ceil(top + box.size.height)) - r.y;
    if (!level.clips.empty()) {
        SDL_Rect outer = level.clips.back(), both{};
        // A nested clip can only narrow the outer one; without overlap it becomes empty and hides
        // everything until it is popped.
        if (!SDL_IntersectRect(&outer, &r, &both)) both = {0, 0, 0, 0};
        r = both;
    }
    level.clips.push_back(r);
    if (!recordsNow()) applyClip();
}

void Renderer::popClip()
{
    if (signing_) {
        mix('c');
        return;
    }
    if (recordsNow()) {
        if (!levels_.back().clips.empty()) levels_.back().clips.pop_back();
        return;
    }
    flush();
    Level& level = levels_.back();
    // A pop without a matching push is ignored.
    if (!level.clips.empty()) level.clips.pop_back();
    applyClip();
}

void Renderer::applyClip()
{
    const Level& level = levels_.back();
    if (level.clips.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
    } else if (level.clips.back().w <= 0 || level.clips.back().h <= 0) {
        // SDL treats an empty clip as "no clip"; a one-pixel clip outside the target hides everything.
        SDL_Rect nowhere{-2, -2, 1, 1};
        SDL_RenderSetClipRect(sdl_, &nowhere);
    } else {
        SDL_RenderSetClipRect(sdl_, &level.clips.back());
    }
}

} // namespace engine
