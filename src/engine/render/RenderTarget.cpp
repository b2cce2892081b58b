/*
 * Keeps a picture in an SDL target texture that is made on first use and made again, blank, when
 * another renderer asks for it. begin() and end() push and pop that texture on the renderer, and
 * clear(), readPixels() and writeFile() push it themselves when called outside such a pair. The
 * texture holds premultiplied colours, which are divided back on the way to an image or file. On a
 * software renderer a second, straight-alpha texture is shown instead, refreshed when
 * straightDirty_ says the picture has changed. Saves wait in a queue shared by all targets until
 * writePendingSaves() or failPendingSaves() empties it.
 */
#include "engine/render/RenderTarget.h"

#include "engine/base/Log.h"
#include "engine/render/PngRowWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {
// The reference keeps the target alive until its save is dealt with, even if the caller has let go
// of it.
struct PendingSave {
    Ref<RenderTarget> target;
    std::string path;
    std::function<void(bool, std::string)> done;
};
std::vector<PendingSave> pendingSaves;
} // namespace

// Divides each colour by its alpha, rounding to nearest: 64 at alpha 128 becomes (64 * 255 + 64) /
// 128 = 128. A colour larger than its alpha would pass 255 and is capped there. Trailing bytes
// that do not make a whole pixel are left alone.
void unpremultiplyAlpha(uint8_t* p, size_t n)
{
    for (size_t i = 0; i + 3 < n; i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        if (a == 0) {
            p[i] = p[i + 1] = p[i + 2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            unsigned v = (p[i + c] * 255u + a / 2) / a;
            p[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

Ref<RenderTarget> RenderTarget::create(int width, int height) { return make<RenderTarget>(width, height); }

bool RenderTarget::init(int width, int height)
{
    if (width < 1 || height < 1 || width > Image::kMaxSide || height > Image::kMaxSide) {
        log::error("RenderTarget", "bad target size %dx%d", width, height);
        return false;
    }
    // The renderer's own limit can be checked only once there is a renderer; for a target made
    // earlier, a size too large shows up when texture() fails to create it.
    if (Renderer* r = Renderer::current();
        r && (width > r->maxTextureSize() || height > r->maxTextureSize())) {
        log::error("RenderTarget", "refused %dx%d: the renderer takes at most %d pixels a side", width,
                   height, r->maxTextureSize());
        return false;
    }
    width_ = width;
    height_ = height;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({static_cast<float>(width), static_cast<float>(height)});
    return true;
}

RenderTarget::~RenderTarget() { releaseTextures(); }

// SDL's GL renderers draw into a target through a framebuffer object shared by every target of
// the same size, and leave the last target attached to it: the driver then keeps a freed target's
// pixels (7.9 MiB for a window-sized capture at 1080 x 1920) until another target of that size is
// drawn into. Detaching it first lets them go with the texture.
void RenderTarget::detachFromFramebuffer(Renderer& renderer)
{
    // The name prefix covers SDL's "opengl", "opengles" and "opengles2" drivers; others have no
    // such framebuffer to clear.
    SDL_RendererInfo info;
    if (renderer.isSoftware() || SDL_GetRendererInfo(renderer.sdl(), &info) != 0 ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return;
    using AttachTexture =
        void (*)(unsigned target, unsigned attachment, unsigned textarget, unsigned texture, int level);
    auto attach = reinterpret_cast<AttachTexture>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
    // Some drivers offer the call only under its older extension name.
    if (!attach) attach = reinterpret_cast<AttachTexture>(SDL_GL_GetProcAddress("glFramebufferTexture2DEXT"));
    if (!attach) return;
    constexpr unsigned kFramebuffer = 0x8D40, kColorAttachment0 = 0x8CE0, kTexture2D = 0x0DE1;
    renderer.pushTarget(target_, width_, height_); // binds the framebuffer with this target attached
    renderer.flush();
    // Attaching texture 0 removes whatever was attached.
    attach(kFramebuffer, kColorAttachment0, kTexture2D, 0, 0);
    renderer.popTarget();
}

void RenderTarget::releaseTextures()
{
    // The owner is looked up by id, not kept as a pointer, because it may be gone. SDL destroys a
    // renderer's textures along with it, so in that case the pointers are just dropped. Id 0
    // matches no renderer.
    if (Renderer* owner = Renderer::withId(rendererId_)) {
        if (target_ && !drawing_) detachFromFramebuffer(*owner);
        if (target_) SDL_DestroyTexture(target_);
        if (straight_) SDL_DestroyTexture(straight_);
    }
    target_ = straight_ = nullptr;
    rendererId_ = 0;
}

SDL_Texture* RenderTarget::texture(Renderer& renderer)
{
    if (target_ && rendererId_ == renderer.id()) return target_;
    // Another renderer's picture cannot be carried over: this one starts blank.
    releaseTextures();
    target_ =
        SDL_CreateTexture(renderer.sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!target_) {
        log::error("RenderTarget", "cannot make a %dx%d target: %s", width_, height_, SDL_GetError());
        return nullptr;
    }
    rendererId_ = renderer.id();
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    // Fresh target memory holds anything: start transparent.
    renderer.pushTarget(target_, width_, height_);
    SDL_SetRenderDrawBlendMode(renderer.sdl(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer.sdl(), 0, 0, 0, 0);
    SDL_RenderClear(renderer.sdl());
    renderer.popTarget();
    straightDirty_ = true;
    return target_;
}

void RenderTarget::begin()
{
    Renderer* r = Renderer::current();
    if (!r) {
        log::error("RenderTarget", "cannot draw into a target before the window exists");
        return;
    }
    if (drawing_) {
        log::warn("RenderTarget", "begin() while already drawing");
        return;
    }
    SDL_Texture* t = texture(*r);
    if (!t) return;
    r->pushTarget(t, width_, height_);
    // Set only once the target is really pushed. When begin() fails, end() therefore pops nothing
    // and the renderer's target stack stays paired.
    drawing_ = true;
}

void RenderTarget::beginWithClear(Color4 color)
{
    begin();
    if (drawing_) clear(color);
}

void RenderTarget::clear(Color4 color)
{
    Renderer* r = Renderer::current();
    if (!r) return;
    SDL_Texture* t = texture(*r);
    if (!t) return;
    if (!drawing_) r->pushTarget(t, width_, height_);
    // Quads queued earlier have to be drawn before the clear, or they would appear on top of the
    // new colour.
    r->flush();
    // Stored premultiplied, like everything drawn into the target.
    auto pre = [&](uint8_t c) { return static_cast<uint8_t>((c * color.a + 127) / 255); };
    SDL_RenderSetClipRect(r->sdl(), nullptr);
    SDL_SetRenderDrawBlendMode(r->sdl(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r->sdl(), pre(color.r), pre(color.g), pre(color.b), color.a);
    SDL_RenderClear(r->sdl());
    if (!drawing_) r->popTarget();
    straightDirty_ = true;
}

void RenderTarget::draw(Node* node)
{
    if (!node) return;
    if (!drawing_) {
        log::warn("RenderTarget", "draw() outside begin()/end() ignored");
        return;
    }
    // This catches only the target itself. If it sits deeper in the node's subtree, the draw()
    // override skips it while drawing_ is set.
    if (node == this) {
        log::warn("RenderTarget", "a target cannot draw itself");
        return;
    }
    node->visit(*Renderer::current(), Affine::identity());
}

void RenderTarget::end()
{
    if (!drawing_) return;
    drawing_ = false;
    Renderer::current()->popTarget();
    // What was drawn since begin() is not in the straight copy yet.
    straightDirty_ = true;
}

// Can be called between begin() and end(): the target is already pushed then, and the renderer
// flushes its queued quads before reading.
Ref<Image> RenderTarget::readPixels()
{
    Renderer* r = Renderer::current();
    if (!r) {
        log::error("RenderTarget", "cannot read a target without a renderer");
        return nullptr;
    }
    SDL_Texture* t = texture(*r);
    if (!t) return nullptr;
    Ref<Image> image = Image::create(width_, height_);
    if (!image) return nullptr;
    if (!drawing_) r->pushTarget(t, width_, height_);
    const bool read = r->readPixels(SDL_Rect{0, 0, width_, height_}, image->data());
    if (!drawing_) r->popTarget();
    if (!read) {
        log::error("RenderTarget", "cannot read the target back: %s", SDL_GetError());
        return nullptr;
    }
    unpremultiplyAlpha(image->data(), image->byteLength());
    return image;
}

bool RenderTarget::writeFile(const std::string& path)
{
    // Other formats go through a complete Image in memory.
    if (!PngRowWriter::isPngPath(path)) {
        Ref<Image> image = readPixels();
        return image && image->save(path);
    }
    Renderer* r = Renderer::current();
    SDL_Texture* t = r ? texture(*r) : nullptr;
    if (!t) return false;
    // Band by band to the file: a window-sized picture is never held whole a second time.
    if (!drawing_) r->pushTarget(t, width_, height_);
    // The target stays pushed for the whole write, because each call of the source reads its band
    // from the current target. Returning false ends the write as failed.
    const bool ok = PngRowWriter::write(path, width_, height_, [&](int y, int rows, uint8_t* rgba) {
        if (!r->readPixels(SDL_Rect{0, y, width_, rows}, rgba)) {
            log::error("RenderTarget", "cannot read the target back: %s", SDL_GetError());
            return false;
        }
        // A band holds whole pixels, so converting it alone gives the same bytes as converting the
        // full picture.
        unpremultiplyAlpha(rgba, static_cast<size_t>(width_) * 4 * rows);
        return true;
    });
    if (!drawing_) r->popTarget();
    return ok;
}

// A texture the CPU fills from readPixels(). Reading back is slow, so it is repeated only after
// clear(), end() or a new target texture has set straightDirty_.
SDL_Texture* RenderTarget::straightCopy(Renderer& renderer)
{
    if (!straight_) {
        straight_ = SDL_CreateTexture(renderer.sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                      width_, height_);
        if (!straight_) return nullptr;
        SDL_SetTextureScaleMode(straight_, SDL_ScaleModeLinear);
        straightDirty_ = true;
    }
    if (straightDirty_) {
        Ref<Image> image = readPixels();
        if (image) SDL_UpdateTexture(straight_, nullptr, image->data(), width_ * 4);
        straightDirty_ = false;
    }
    return straight_;
}

void RenderTarget::draw(Renderer& renderer, const Affine& world)
{
    if (drawing_) return; // drawing a target into itself is undefined on every backend
    SDL_Texture* t = texture(renderer);
    if (!t) return;
    Vec2 a = anchorPoint();
    Size s = contentSize();
    const float W = static_cast<float>(width_), H = static_cast<float>(height_);
    // Places the picture's anchor on the content's anchor. With anchor 0.5, a content width of 40
    // and a picture 100 wide, the quad starts at 20 - 50 = -30 and ends at 70, centred on 20 as
    // the content is.
    Rect quad{a.x * s.width - a.x * W, a.y * s.height - a.y * H, W, H};
    Rect uv{0, 0, 1, 1};
    if (anchorBoxOnly_) {
        // The box in picture pixels (y up from the bottom row), cut to the picture.
        const float x0 = std::max(0.0f, a.x * W - s.width * 0.5f), x1 = std::min(W, a.x * W + s.width * 0.5f);
        const float y0 = std::max(0.0f, a.y * H - s.height * 0.5f),
                    y1 = std::min(H, a.y * H + s.height * 0.5f);
        // Nothing is left when the content size is zero or the box falls outside the picture.
        if (x1 <= x0 || y1 <= y0) return;
        quad = Rect{quad.origin.x + x0, quad.origin.y + y0, x1 - x0, y1 - y0};
        // v counts down from the top row while y counts up, so the box's top edge gives the first
        // v.
        uv = Rect{x0 / W, 1 - y1 / H, (x1 - x0) / W, (y1 - y0) / H};
    }
    Color3 c = color();
    uint8_t o = opacity();
    if (renderer.isSoftware()) {
        renderer.drawQuad(straightCopy(renderer), world, quad, uv, tintedColor(c, o), Blend::Normal);
        return;
    }
    // The tint has to be premultiplied as well: white at opacity 128 becomes 128, 128, 128, 128,
    // which fades colour and alpha together.
    auto pre = [&](uint8_t v) { return static_cast<uint8_t>((v * o + 127) / 255); };
    renderer.drawQuad(t, world, quad, uv, Color4{pre(c.r), pre(c.g), pre(c.b), o}, Blend::Premultiplied);
}

void RenderTarget::saveToFile(const std::string& path, std::function<void(bool ok, std::string path)> done)
{
    if (!Renderer::current()) {
        log::error("RenderTarget", "cannot write %s: no renderer", path.c_str());
        // The failure is reported through the queue rather than from inside this call.
        if (done) Director::get().queue().post([done, path] { done(false, path); });
        return;
    }
    if (!Director::get().runningScene())
        log::warn("RenderTarget", "%s is written with the first frame drawn, and no scene runs yet",
                  path.c_str());
    // The file shows the picture as it is when the queue is emptied, so drawing done between this
    // call and then is included.
    pendingSaves.push_back({this, path, std::move(done)});
    Director::get().requestDraw();
}

void RenderTarget::writePendingSaves(Renderer& renderer)
{
    std::vector<PendingSave> saves;
    // The queue is emptied first because a done callback may call saveToFile() again. That save
    // lands in the fresh queue for a later frame and does not disturb this loop.
    saves.swap(pendingSaves);
    for (auto& s : saves) {
        bool ok = s.target->writeFile(s.path);
        if (!ok) log::error("RenderTarget", "could not write %s", s.path.c_str());
        if (s.done) s.done(ok, s.path);
    }
}

void RenderTarget::failPendingSaves()
{
    std::vector<PendingSave> saves;
    // Swapped out for the same reason as in writePendingSaves(): a callback may add to the queue
    // during the loop.
    saves.swap(pendingSaves);
    for (auto& s : saves) {
        log::error("RenderTarget", "window closed before %s was written", s.path.c_str());
        if (s.done) s.done(false, s.path);
    }
}

} // namespace engine
