#include "engine/render/Texture.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

namespace {
bool uploadOnFirstDraw = false;
} // namespace

Ref<Texture> Texture::create(Image* image) { return make<Texture>(image); }

void Texture::setUploadOnFirstDraw(bool lazy) { uploadOnFirstDraw = lazy; }

Ref<Texture> Texture::createFromFile(const std::string& path, int width, int height)
{
    return make<Texture>(path, width, height);
}

bool Texture::init(Image* image)
{
    if (!image || image->width() < 1 || image->height() < 1) {
        log::error("Texture", "no picture to make a texture from");
        return false;
    }
    image_ = image;
    takeLooks(*image);
    width_ = image->width();
    height_ = image->height();
    if (!fitsRenderer()) return false;
    if (Renderer* r = Renderer::current(); r && !uploadOnFirstDraw) return upload(*r);
    return true;
}

bool Texture::init(const std::string& path, int width, int height)
{
    if (path.empty() || width < 1 || height < 1 || width > Image::kMaxSide || height > Image::kMaxSide) {
        log::error("Texture", "no picture to make a texture from");
        return false;
    }
    sourceFile_ = path;
    width_ = width;
    height_ = height;
    return fitsRenderer();
}

bool Texture::fitsRenderer()
{
    Renderer* r = Renderer::current();
    if (!r || (width_ <= r->maxTextureSize() && height_ <= r->maxTextureSize())) return true;
    log::error("Texture", "refused a %dx%d picture: the renderer takes at most %d pixels a side", width_,
               height_, r->maxTextureSize());
    return false;
}

Texture::~Texture() { drop(); }

void Texture::takeLooks(const Image& image)
{
    opaque_ = image.isOpaque();
    // Linear filtering reads the next texel too: two texels of margin keep every sample that can
    // see a visible texel inside.
    constexpr int kFilterMargin = 2;
    const Image::Box box = image.visibleBox();
    const float w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
    const float x0 = static_cast<float>(std::max(0, box.x - kFilterMargin)) / w;
    const float y0 = static_cast<float>(std::max(0, box.y - kFilterMargin)) / h;
    const float x1 = static_cast<float>(std::min(image.width(), box.x + box.w + kFilterMargin)) / w;
    const float y1 = static_cast<float>(std::min(image.height(), box.y + box.h + kFilterMargin)) / h;
    visibleUv_ = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Texture::drop()
{
    // A handle of a renderer that is gone was freed with it.
    if (sdl_ && Renderer::withId(rendererId_)) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
    rendererId_ = 0;
}

// The pixels for an upload: the kept image, or the source file decoded (again).
bool Texture::pixelsAtHand()
{
    if (image_) return true;
    Ref<Image> again = sourceFile_.empty() ? nullptr : Image::load(sourceFile_);
    if (!again || again->width() != width_ || again->height() != height_) {
        log::error("Texture", "the %dx%d picture of %s cannot be decoded", width_, height_,
                   sourceFile_.empty() ? "(no file)" : sourceFile_.c_str());
        return false;
    }
    image_ = again;
    takeLooks(*again);
    return true;
}

bool Texture::upload(Renderer& renderer)
{
    drop();
    if (!pixelsAtHand()) {
        failed_ = true;
        return false;
    }
    sdl_ =
        SDL_CreateTexture(renderer.sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!sdl_) {
        if (!failed_)
            log::error("Texture", "cannot make a %dx%d texture: %s", width_, height_, SDL_GetError());
        failed_ = true;
        return false;
    }
    rendererId_ = renderer.id();
    SDL_SetTextureScaleMode(sdl_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(sdl_, nullptr, image_->data(), width_ * 4);
    // The GPU copy is the only one a picture from a file needs.
    if (!sourceFile_.empty()) image_ = nullptr;
    // A new texture may reuse a freed one's address: make sure a still-frame check sees a change.
    Renderer::noteContentChanged(sdl_);
    return true;
}

bool Texture::update(Image* image)
{
    if (!image || image->width() != width_ || image->height() != height_) {
        log::error("Texture", "update needs a %dx%d picture", width_, height_);
        return false;
    }
    image_ = image;
    takeLooks(*image);
    sourceFile_.clear(); // the file no longer holds these pixels
    if (Renderer* owner = sdl_ ? Renderer::withId(rendererId_) : nullptr) {
        owner->flush(); // quads already gathered must still show the old pixels
        SDL_UpdateTexture(sdl_, nullptr, image_->data(), width_ * 4);
        Renderer::noteContentChanged(sdl_);
    }
    return true;
}

SDL_Texture* Texture::handle(Renderer& renderer)
{
    if (sdl_ && rendererId_ == renderer.id()) return sdl_;
    // The size is checked here as well, because init() may have run with no renderer to ask for
    // its limit.
    if (failed_ || width_ > renderer.maxTextureSize() || height_ > renderer.maxTextureSize()) {
        if (!failed_)
            log::error("Texture", "a %dx%d picture is too large for this renderer", width_, height_);
        failed_ = true;
        return nullptr;
    }
    return upload(renderer) ? sdl_ : nullptr;
}

} // namespace engine
