#include "engine/render/Image.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

namespace {

Ref<Image> fromSurface(SDL_Surface* surface, const std::string& what)
{
    if (!surface) {
        log::error("Image", "cannot decode %s: %s", what.c_str(), IMG_GetError());
        return nullptr;
    }
    if (surface->w > Image::kMaxSide || surface->h > Image::kMaxSide) {
        log::error("Image", "refused %s: %dx%d is larger than %dx%d", what.c_str(), surface->w, surface->h,
                   Image::kMaxSide, Image::kMaxSide);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        log::error("Image", "cannot convert %s: %s", what.c_str(), SDL_GetError());
        return nullptr;
    }
    Ref<Image> image = Image::create(rgba->w, rgba->h);
    if (image) {
        SDL_LockSurface(rgba);
        const size_t row = static_cast<size_t>(rgba->w) * 4;
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(image->data() + row * static_cast<size_t>(y),
                        static_cast<uint8_t*>(rgba->pixels) +
                            static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y),
                        row);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return image;
}

bool endsWith(std::string s, const char* suffix)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

} // namespace

bool Image::init(int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        log::error("Image", "bad picture size %dx%d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return true;
}

Ref<Image> Image::create(int width, int height) { return make<Image>(width, height); }

Ref<Image> Image::load(const std::string& path)
{
    if (path.empty()) {
        log::error("Image", "no picture file given");
        return nullptr;
    }
    return fromSurface(IMG_Load(path.c_str()), path);
}

Ref<Image> Image::decode(const uint8_t* data, size_t size)
{
    if (!data || size == 0) {
        log::error("Image", "cannot decode an empty buffer");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
    return fromSurface(IMG_Load_RW(rw, 1), "a picture in memory");
}

bool Image::save(const std::string& path) const
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels_.data()), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::error("Image", "cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc;
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) {
        rc = IMG_SaveJPG(surface, path.c_str(), 90);
    } else if (endsWith(path, ".png")) {
        rc = IMG_SavePNG(surface, path.c_str());
    } else {
        log::error("Image", "cannot write %s: the extension names no picture format", path.c_str());
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log::error("Image", "cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine
