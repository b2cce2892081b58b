#include "engine/render/Image.h"

#include "engine/base/Log.h"
#include "engine/services/WholeFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace engine {

namespace {

enum class Format { Png, Jpeg };

struct Header {
    Format format;
    uint32_t width = 0, height = 0;
};

uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }

// Walks every chunk: a chunk that claims more bytes than the file holds makes some decoders
// wait for ever, so the walk refuses it (and a file that ends before its last chunk).
std::optional<Header> inspectPng(const uint8_t* d, size_t n, std::string& why)
{
    Header h{Format::Png};
    size_t pos = 8;
    bool first = true;
    for (;;) {
        if (n - pos < 8) {
            why = "the PNG file ends before its last chunk";
            return std::nullopt;
        }
        uint32_t length = be32(d + pos);
        const uint8_t* type = d + pos + 4;
        // The data and its 4-byte checksum must both fit in what is left.
        if (length > 0x7fffffffu || n - pos - 8 < 4 || length > n - pos - 12) {
            why = "a PNG chunk claims " + std::to_string(length) + " bytes, more than the file holds";
            return std::nullopt;
        }
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
                why = "the PNG file does not start with its header chunk";
                return std::nullopt;
            }
            h.width = be32(d + pos + 8);
            h.height = be32(d + pos + 12);
            first = false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return h;
        pos += 12 + size_t(length);
    }
}

// Walks the markers up to the frame header, which holds the size.
std::optional<Header> inspectJpeg(const uint8_t* d, size_t n, std::string& why)
{
    Header h{Format::Jpeg};
    size_t pos = 2;
    while (pos < n) {
        if (d[pos] != 0xFF) {
            why = "the JPEG file has bytes out of place before its frame header";
            return std::nullopt;
        }
        while (pos < n && d[pos] == 0xFF)
            ++pos; // fill bytes
        if (pos >= n) break;
        uint8_t marker = d[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // markers without a length
        if (marker == 0xD9 || marker == 0xDA) break;                        // end, or image data
        if (n - pos < 2) break;
        size_t length = be16(d + pos);
        if (length < 2 || length > n - pos) {
            why = "a JPEG segment claims more bytes than the file holds";
            return std::nullopt;
        }
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8) break;
            h.height = be16(d + pos + 3);
            h.width = be16(d + pos + 5);
            return h;
        }
        pos += length;
    }
    why = "the JPEG file has no frame header";
    return std::nullopt;
}

// The format by content (never by name) and the size from the header, checked before any
// decoding so that a small file claiming a huge picture costs nothing.
std::optional<Header> inspect(const uint8_t* d, size_t n, std::string& why)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::optional<Header> h;
    if (n >= 8 && std::memcmp(d, kPng, 8) == 0) {
        h = inspectPng(d, n, why);
    } else if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) {
        h = inspectJpeg(d, n, why);
    } else {
        why = "not a PNG or JPEG file";
        return std::nullopt;
    }
    if (!h) return h;
    if (h->width == 0 || h->height == 0) {
        why = "the header gives an empty picture";
        return std::nullopt;
    }
    if (h->width > uint32_t(Image::kMaxFileSide) || h->height > uint32_t(Image::kMaxFileSide) ||
        uint64_t(h->width) * h->height > uint64_t(Image::kMaxFilePixels)) {
        why = std::to_string(h->width) + "x" + std::to_string(h->height) + " is larger than " +
              std::to_string(Image::kMaxFileSide) + " a side or " + std::to_string(Image::kMaxFilePixels) +
              " pixels";
        return std::nullopt;
    }
    return h;
}

// The whole file, refusing one larger than `limit` (or that is not a plain file).
bool readFile(const std::string& path, std::string& out, size_t limit, std::string& why)
{
    WholeFile file = readWholeFile(path, limit, WholeFile::Kind::Plain);
    switch (file.outcome) {
    case WholeFile::Outcome::Ok:
        break;
    case WholeFile::Outcome::Missing:
    case WholeFile::Outcome::Failed:
        why = std::strerror(file.error);
        return false;
    case WholeFile::Outcome::NotPlain:
        why = "not a plain file";
        return false;
    case WholeFile::Outcome::TooLarge:
        why = "larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    if (file.bytes.empty()) {
        why = "empty or unreadable";
        return false;
    }
    out = std::move(file.bytes);
    return true;
}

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
    std::string bytes;
    std::string why;
    if (!readFile(path, bytes, kMaxFileBytes, why)) {
        log::error("Image", "cannot read %s: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    return decodeChecked(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path);
}

Ref<Image> Image::decode(const uint8_t* data, size_t size)
{
    if (!data || size == 0) {
        log::error("Image", "cannot decode an empty buffer");
        return nullptr;
    }
    return decodeChecked(data, size, "a picture in memory");
}

Ref<Image> Image::decodeChecked(const uint8_t* data, size_t size, const std::string& what)
{
    std::string why;
    std::optional<Header> header = size <= kMaxFileBytes ? inspect(data, size, why) : std::nullopt;
    if (size > kMaxFileBytes) why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    if (!header) {
        log::error("Image", "refused %s: %s", what.c_str(), why.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) {
        log::error("Image", "cannot decode %s: %s", what.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_Surface* surface = header->format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    Ref<Image> image = fromSurface(surface, what);
    if (image) {
        const uint8_t* p = image->data();
        const size_t n = image->byteLength();
        size_t i = 3;
        while (i < n && p[i] == 255)
            i += 4;
        image->opaque_ = i >= n;
    }
    return image;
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
