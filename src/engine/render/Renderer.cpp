#include "engine/render/Renderer.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Renderer* currentRenderer = nullptr;
// Renderers alive, oldest first: closing a second window hands drawing back to the first.
std::vector<Renderer*> liveRenderers;
uint64_t nextRendererId = 1;

SDL_Color vertexColor(Color4 c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
} // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), id_(nextRendererId++)
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
    if (maxTextureSize_ <= 0) maxTextureSize_ = 16384; // the software renderer reports no limit
    premultipliedMode_ = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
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

Renderer* Renderer::withId(uint64_t id)
{
    for (Renderer* r : liveRenderers) {
        if (r->id() == id) return r;
    }
    return nullptr;
}

void Renderer::limitTextureSize(int side)
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    int hw = std::min(info.max_texture_width, info.max_texture_height);
    if (hw <= 0) hw = 16384;
    maxTextureSize_ = side > 0 ? std::min(side, hw) : hw;
}

void Renderer::beginFrame(Color4 clear)
{
    flush();
    levels_.resize(1);
    SDL_SetRenderTarget(sdl_, nullptr);
    int w = 0, h = 0;
    // With a logical size (the window's letterbox) SDL scales that space onto the window.
    SDL_RenderGetLogicalSize(sdl_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(sdl_, &w, &h);
    levels_[0] = {nullptr, w, h, {}};
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl_);
    quads_ = batches_ = 0;
}

namespace {
uint64_t contentRevision = 0;
constexpr uint64_t kHashStart = 1469598103934665603ull; // FNV-1a
constexpr uint64_t kHashPrime = 1099511628211ull;
} // namespace

void Renderer::noteContentChanged() { ++contentRevision; }

void Renderer::mix(const void* bytes, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i)
        signature_ = (signature_ ^ p[i]) * kHashPrime;
}

void Renderer::beginSignature()
{
    flush();
    signing_ = true;
    signature_ = kHashStart;
}

uint64_t Renderer::endSignature()
{
    signing_ = false;
    mix(contentRevision);
    return signature_;
}

void Renderer::pushTarget(SDL_Texture* target, int width, int height)
{
    if (signing_) {
        mix(target);
        return;
    }
    noteContentChanged();
    flush();
    levels_.push_back({target, width, height, {}});
    SDL_SetRenderTarget(sdl_, target);
    applyClip();
}

void Renderer::popTarget()
{
    if (signing_) {
        mix('p');
        return;
    }
    flush();
    if (levels_.size() > 1) levels_.pop_back();
    SDL_SetRenderTarget(sdl_, levels_.back().target);
    applyClip();
}

SDL_FPoint Renderer::toTarget(Vec2 p) const { return {p.x, static_cast<float>(levels_.back().height) - p.y}; }

void Renderer::drawQuad(SDL_Texture* texture, const Affine& world, const Rect& local, const Rect& uv,
                        Color4 color, Blend blend)
{
    if (!texture || color.a == 0) return;
    if (signing_) {
        mix(texture), mix(world), mix(local), mix(uv), mix(color), mix(blend);
        return;
    }
    if (texture != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    SDL_Color c = vertexColor(color);
    // Pictures are stored top row first: the quad's bottom edge samples the picture's last row.
    const Vec2 corners[4] = {{local.minX(), local.minY()},
                             {local.maxX(), local.minY()},
                             {local.maxX(), local.maxY()},
                             {local.minX(), local.maxY()}};
    const SDL_FPoint tex[4] = {
        {uv.minX(), uv.maxY()}, {uv.maxX(), uv.maxY()}, {uv.maxX(), uv.minY()}, {uv.minX(), uv.minY()}};
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({toTarget(world.apply(corners[i])), c, tex[i]});
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        indices_.push_back(base + i);
    ++quads_;
}

void Renderer::flush()
{
    if (vertices_.empty()) return;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (batchBlend_ == Blend::Additive) mode = SDL_BLENDMODE_ADD;
    if (batchBlend_ == Blend::Premultiplied) mode = premultipliedMode_;
    if (SDL_SetTextureBlendMode(batchTexture_, mode) != 0)
        SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
    ++batches_;
}

void Renderer::pushClip(const Rect& world)
{
    if (signing_) {
        mix(world);
        return;
    }
    flush();
    Level& level = levels_.back();
    Rect box = world;
    float top = static_cast<float>(level.height) - box.maxY();
    SDL_Rect r{static_cast<int>(std::floor(box.minX())), static_cast<int>(std::floor(top)), 0, 0};
    r.w = static_cast<int>(std::ceil(box.maxX())) - r.x;
    r.h = static_cast<int>(std::ceil(top + box.size.height)) - r.y;
    if (!level.clips.empty()) {
        SDL_Rect outer = level.clips.back(), both{};
        if (!SDL_IntersectRect(&outer, &r, &both)) both = {0, 0, 0, 0};
        r = both;
    }
    level.clips.push_back(r);
    applyClip();
}

void Renderer::popClip()
{
    if (signing_) {
        mix('c');
        return;
    }
    flush();
    Level& level = levels_.back();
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
