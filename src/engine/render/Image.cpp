/*
 * Creates, loads, measures and saves RGBA pictures. load() and decode() both end in
 * decodeChecked(), which picks a decoder by the leading bytes and then scans the alpha once to
 * learn whether the picture is opaque and where it is visible. readSize() reads and recognises a
 * file the same way but stops at its header. The helpers and decoders hand back a reason in `why`,
 * and the public calls log it and return null or false.
 */
#include "engine/render/Image.h"

#include "engine/base/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/services/WholeFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

namespace {

enum class Format { Png, Jpeg, Other };

// By content, never by name.
Format formatOf(const uint8_t* d, size_t n)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length is tested first, so a buffer shorter than a signature is never read past its end.
    if (n >= 8 && std::memcmp(d, kPng, 8) == 0) return Format::Png;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return Format::Jpeg;
    return Format::Other;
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
    // A read that succeeds with no bytes is refused too, so callers get at least one byte on true;
    // `out` is written only then.
    if (file.bytes.empty()) {
        why = "empty or unreadable";
        return false;
    }
    out = std::move(file.bytes);
    return true;
}

bool endsWith(std::string s, const char* suffix)
{
    // Works on a copy, so the caller's path keeps its case; `suffix` must already be lower case.
    // The unsigned char matters because tolower() is undefined for other negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

} // namespace

bool Image::init(int width, int height)
{
    // Checked before the multiplication below: the largest picture takes 8192 * 8192 * 4 =
    // 268435456 bytes.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        log::error("Image", "bad picture size %dx%d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    visible_ = {0, 0, width, height}; // whoever fills the pixels need not say where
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
    // `bytes` owns the file's contents and has to outlive this call, which gets only a pointer
    // into it.
    return decodeChecked(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path);
}

bool Image::readSize(const std::string& path, int& width, int& height)
{
    std::string bytes, why;
    uint32_t w = 0, h = 0;
    bool ok = readFile(path, bytes, kMaxFileBytes, why);
    if (ok) {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        switch (formatOf(data, bytes.size())) {
        case Format::Png:
            ok = ImageDecoder::pngSize(data, bytes.size(), w, h, why);
            break;
        case Format::Jpeg:
            ok = ImageDecoder::jpegSize(data, bytes.size(), w, h, why);
            break;
        case Format::Other:
            why = "not a PNG or JPEG file";
            ok = false;
            break;
        }
    }
    if (!ok) {
        log::error("Image", "refused %s: %s", path.c_str(), why.c_str());
        return false;
    }
    // Reached only on success, so a refused file leaves the caller's width and height as they
    // were. sizeAllowed() has capped both at kMaxFileSide, so they fit an int.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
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
    // load() has already applied this limit while reading; for decode() this is the first check of
    // it.
    if (size > kMaxFileBytes) {
        log::error("Image", "refused %s: larger than %zu bytes", what.c_str(), kMaxFileBytes);
        return nullptr;
    }
    std::string why;
    Ref<Image> image;
    switch (formatOf(data, size)) {
    case Format::Png:
        image = ImageDecoder::png(data, size, why);
        break;
    case Format::Jpeg:
        image = ImageDecoder::jpeg(data, size, why);
        break;
    case Format::Other:
        why = "not a PNG or JPEG file";
        break;
    }
    if (!image) {
        log::error("Image", "refused %s: %s", what.c_str(), why.c_str());
        return nullptr;
    }
    const uint8_t* p = image->data();
    const size_t n = image->byteLength();
    // Steps over the alpha bytes (3, 7, 11...) and stops at the first that is not 255. Running
    // past the end means all were: a 1x1 opaque picture has n = 4 and ends with i = 7.
    size_t i = 3;
    while (i < n && p[i] == 255)
        i += 4;
    image->opaque_ = i >= n;
    // An opaque picture skips the second scan and keeps the whole-picture box set by init().
    if (!image->opaque_) image->findVisibleBox();
    return image;
}

void Image::findVisibleBox()
{
    // Starts inside out, so the first visible pixel sets all four edges, and x1 still at -1 means
    // there was none, which gives an empty box. Visible pixels at (1, 2) and (3, 2) give x 1, y 2,
    // w 3, h 1.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    const uint8_t* p = pixels_.data();
    for (int y = 0; y < height_; ++y, p += static_cast<size_t>(width_) * 4) {
        for (int x = 0; x < width_; ++x) {
            if (p[static_cast<size_t>(x) * 4 + 3] == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    visible_ = x1 < 0 ? Box{} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool Image::save(const std::string& path) const
{
    // The surface borrows pixels_ instead of copying them, so freeing it leaves the picture
    // intact. SDL takes a non-const pointer, hence the cast.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels_.data()), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::error("Image", "cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc;
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) {
        // JPEG has no alpha channel, so transparency is lost here; 90 is the quality.
        rc = IMG_SaveJPG(surface, path.c_str(), 90);
    } else if (endsWith(path, ".png")) {
        rc = IMG_SavePNG(surface, path.c_str());
    } else {
        log::error("Image", "cannot write %s: the extension names no picture format", path.c_str());
        SDL_FreeSurface(surface);
        return false;
    }
    // Freed before rc is looked at, so the failure and success returns below both leave nothing
    // behind.
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log::error("Image", "cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine
