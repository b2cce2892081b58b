#include "engine/render/ImageFit.h"

#include "engine/base/Log.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "Image";
// Progressive JPEGs keep every coefficient of the picture while decoding; past this they are
// refused instead.
constexpr long kMaxJpegWorkBytes = 64l << 20;
// Ancillary PNG chunks (text, colour profiles) are not allowed to ask for more than this.
constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;

bool withinFileLimits(uint32_t w, uint32_t h, std::string& why)
{
    if (w == 0 || h == 0) {
        why = "the header gives an empty picture";
        return false;
    }
    if (w > uint32_t(Image::kMaxFileSide) || h > uint32_t(Image::kMaxFileSide) ||
        uint64_t(w) * h > uint64_t(Image::kMaxFilePixels)) {
        why = std::to_string(w) + "x" + std::to_string(h) + " is larger than " +
              std::to_string(Image::kMaxFileSide) + " a side or " + std::to_string(Image::kMaxFilePixels) +
              " pixels";
        return false;
    }
    return true;
}

// Averages the pixels of a source picture, fed row by row (or, for interlaced pictures, in any
// order, a pixel at a time), into a picture of the target size. Colours are weighted by alpha so
// that transparent pixels give no colour to their neighbours.
class Shrinker {
public:
    void start(int sourceWidth, int sourceHeight, ImageFit::Extent target)
    {
        target_ = target;
        out_.width = target.width;
        out_.height = target.height;
        out_.rgba.assign(static_cast<size_t>(target.width) * static_cast<size_t>(target.height) * 4, 0);
        columnOf_.resize(static_cast<size_t>(sourceWidth));
        rowOf_.resize(static_cast<size_t>(sourceHeight));
        columnCount_.assign(static_cast<size_t>(target.width), 0);
        rowCount_.assign(static_cast<size_t>(target.height), 0);
        for (int x = 0; x < sourceWidth; ++x) {
            columnOf_[size_t(x)] = static_cast<int>(int64_t(x) * target.width / sourceWidth);
            ++columnCount_[size_t(columnOf_[size_t(x)])];
        }
        for (int y = 0; y < sourceHeight; ++y) {
            rowOf_[size_t(y)] = static_cast<int>(int64_t(y) * target.height / sourceHeight);
            ++rowCount_[size_t(rowOf_[size_t(y)])];
        }
        direct_ = sourceWidth == target.width && sourceHeight == target.height;
        if (!direct_) {
            sums_.assign(static_cast<size_t>(target.width) * static_cast<size_t>(target.height) * 4, 0);
            rowSums_.assign(static_cast<size_t>(target.width) * 4, 0);
        }
    }

    // `count` RGBA pixels of source row y, at columns x0, x0 + dx, x0 + 2 dx, ...
    void addPixels(int y, const uint8_t* rgba, int count, int x0, int dx)
    {
        const size_t ty = size_t(rowOf_[size_t(y)]);
        if (direct_) {
            uint8_t* out = out_.rgba.data() + ty * size_t(target_.width) * 4;
            for (int i = 0; i < count; ++i)
                std::memcpy(out + size_t(x0 + i * dx) * 4, rgba + size_t(i) * 4, 4);
            return;
        }
        // A row's pixels are summed per target column first, in 32 bits (a column covers at most
        // kMaxFileSide pixels of 255 x 255), then added to the target row.
        std::fill(rowSums_.begin(), rowSums_.end(), 0);
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = rgba + size_t(i) * 4;
            uint32_t* s = rowSums_.data() + size_t(columnOf_[size_t(x0 + i * dx)]) * 4;
            const uint32_t a = p[3];
            s[0] += p[0] * a;
            s[1] += p[1] * a;
            s[2] += p[2] * a;
            s[3] += a;
        }
        uint64_t* row = sums_.data() + ty * size_t(target_.width) * 4;
        for (size_t k = 0; k < rowSums_.size(); ++k)
            row[k] += rowSums_[k];
    }

    ImageFit::Pixels finish()
    {
        if (direct_) return std::move(out_);
        uint8_t* out = out_.rgba.data();
        for (int ty = 0; ty < target_.height; ++ty) {
            for (int tx = 0; tx < target_.width; ++tx) {
                const size_t i = (size_t(ty) * size_t(target_.width) + size_t(tx)) * 4;
                const uint64_t covered = uint64_t(columnCount_[size_t(tx)]) * rowCount_[size_t(ty)];
                const uint64_t alpha = sums_[i + 3];
                for (int c = 0; c < 3; ++c)
                    out[i + size_t(c)] = alpha ? uint8_t((sums_[i + size_t(c)] + alpha / 2) / alpha) : 0;
                out[i + 3] = covered ? uint8_t((alpha + covered / 2) / covered) : 0;
            }
        }
        return std::move(out_);
    }

private:
    ImageFit::Extent target_;
    ImageFit::Pixels out_;
    bool direct_ = false;
    std::vector<int> columnOf_, rowOf_;
    std::vector<uint32_t> columnCount_, rowCount_;
    std::vector<uint64_t> sums_;
    std::vector<uint32_t> rowSums_;
};

ImageFit::Pixels refused(const std::string& why)
{
    ImageFit::Pixels p;
    p.refusal = why;
    return p;
}

// ---- PNG, through libpng's row reader ----

struct PngRead {
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;
    std::string error;
    std::vector<uint8_t> row;
    Shrinker shrinker;
};

void pngError(png_structp png, png_const_charp message)
{
    static_cast<PngRead*>(png_get_error_ptr(png))->error = message ? message : "broken PNG file";
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngBytes(png_structp png, png_bytep out, png_size_t n)
{
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "the PNG file ends early");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// The steps between the header and the last row; on any libpng error it jumps back here, so only
// `r` (owned by the caller) holds what needs freeing.
bool readPng(png_structp png, png_infop info, PngRead& r, int maxWidth, int maxHeight)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &r, pngBytes);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    // Every chunk's own checksum is still checked; the stream's second one only costs time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (!withinFileLimits(w, h, r.error)) return false;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != 4 || png_get_rowbytes(png, info) != size_t(w) * 4) {
        r.error = "the PNG file has a pixel layout this decoder does not read";
        return false;
    }
    int iw = static_cast<int>(w), ih = static_cast<int>(h);
    r.shrinker.start(iw, ih, ImageFit::fitWithin(iw, ih, maxWidth, maxHeight));
    r.row.resize(size_t(w) * 4);
    // Without libpng's interlace handling each pass comes as a small picture of its own; its pixels
    // go straight to their places, so no full-size buffer is ever needed.
    const bool adam7 = interlace == PNG_INTERLACE_ADAM7;
    for (int pass = 0; pass < (adam7 ? 7 : 1); ++pass) {
        const int rows = adam7 ? int(PNG_PASS_ROWS(h, pass)) : ih;
        const int cols = adam7 ? int(PNG_PASS_COLS(w, pass)) : iw;
        if (rows == 0 || cols == 0) continue; // libpng skips empty passes too
        for (int y = 0; y < rows; ++y) {
            png_read_row(png, r.row.data(), nullptr);
            const int sy = adam7 ? int(PNG_ROW_FROM_PASS_ROW(y, pass)) : y;
            const int x0 = adam7 ? int(PNG_COL_FROM_PASS_COL(0, pass)) : 0;
            const int dx = adam7 ? 1 << PNG_PASS_COL_SHIFT(pass) : 1;
            r.shrinker.addPixels(sy, r.row.data(), cols, x0, dx);
        }
    }
    return true;
}

ImageFit::Pixels decodePng(const uint8_t* data, size_t size, int maxWidth, int maxHeight)
{
    PngRead r;
    r.data = data;
    r.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && readPng(png, info, r, maxWidth, maxHeight);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        return refused(std::string("refused a picture in memory: ") +
                       (r.error.empty() ? "cannot decode it" : r.error));
    return r.shrinker.finish();
}

// ---- JPEG, through libjpeg's scanline reader (which can also scale by 1/2, 1/4 or 1/8) ----

struct JpegRead {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    std::string error;
    std::vector<uint8_t> row;
    Shrinker shrinker;
};

void jpegError(j_common_ptr info)
{
    auto* r = static_cast<JpegRead*>(info->client_data);
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    r->error = message;
    std::longjmp(r->jump, 1);
}

void jpegMessage(j_common_ptr) {}

void cmykToRgba(uint8_t* row, int count)
{
    for (int i = 0; i < count; ++i) {
        uint8_t* p = row + size_t(i) * 4;
        const unsigned k = p[3];
        p[0] = uint8_t(p[0] * k / 255), p[1] = uint8_t(p[1] * k / 255), p[2] = uint8_t(p[2] * k / 255);
        p[3] = 255;
    }
}

// The largest of 8, 4, 2 that still leaves at least the target's pixels, else 1.
unsigned scaleDenominator(unsigned w, unsigned h, ImageFit::Extent target)
{
    for (unsigned d : {8u, 4u, 2u})
        if ((w + d - 1) / d >= unsigned(target.width) && (h + d - 1) / d >= unsigned(target.height)) return d;
    return 1;
}

bool readJpeg(jpeg_decompress_struct& cinfo, JpegRead& r, const uint8_t* data, size_t size, int maxWidth,
              int maxHeight)
{
    if (setjmp(r.jump)) return false;
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegWorkBytes;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!withinFileLimits(cinfo.image_width, cinfo.image_height, r.error)) return false;
    ImageFit::Extent target =
        ImageFit::fitWithin(int(cinfo.image_width), int(cinfo.image_height), maxWidth, maxHeight);
    cinfo.scale_num = 1;
    cinfo.scale_denom = scaleDenominator(cinfo.image_width, cinfo.image_height, target);
    // Four-channel files (print CMYK, as Adobe writes it: inverted) are turned into RGB below.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const int ow = int(cinfo.output_width), oh = int(cinfo.output_height);
    // Scaled output is rounded up, so it always holds at least the target's pixels.
    target = {std::min(target.width, ow), std::min(target.height, oh)};
    if (cinfo.output_components != 4) {
        r.error = "the JPEG file has a pixel layout this decoder does not read";
        return false;
    }
    r.shrinker.start(ow, oh, target);
    r.row.resize(size_t(ow) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {r.row.data()};
        const int y = int(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        if (cmyk) cmykToRgba(r.row.data(), ow);
        r.shrinker.addPixels(y, r.row.data(), ow, 0, 1);
    }
    jpeg_abort_decompress(&cinfo); // what follows the last row is of no interest
    return true;
}

ImageFit::Pixels decodeJpeg(const uint8_t* data, size_t size, int maxWidth, int maxHeight)
{
    JpegRead r;
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&r.manager);
    cinfo.client_data = &r;
    r.manager.error_exit = jpegError;
    r.manager.output_message = jpegMessage;
    bool ok = readJpeg(cinfo, r, data, size, maxWidth, maxHeight);
    jpeg_destroy_decompress(&cinfo);
    if (!ok)
        return refused(std::string("refused a picture in memory: ") +
                       (r.error.empty() ? "cannot decode it" : r.error));
    return r.shrinker.finish();
}

} // namespace

ImageFit::Extent ImageFit::fitWithin(int width, int height, int maxWidth, int maxHeight)
{
    maxWidth = std::max(1, maxWidth);
    maxHeight = std::max(1, maxHeight);
    if (width <= maxWidth && height <= maxHeight) return {width, height};
    const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
    return {std::clamp(int(std::lround(width * scale)), 1, maxWidth),
            std::clamp(int(std::lround(height * scale)), 1, maxHeight)};
}

Ref<Image> ImageFit::decode(const uint8_t* data, size_t size, int maxWidth, int maxHeight)
{
    return toImage(decodePixels(data, size, maxWidth, maxHeight));
}

ImageFit::Pixels ImageFit::decodePixels(const uint8_t* data, size_t size, int maxWidth, int maxHeight)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Refused in the words Image::decode uses, which reads the same two formats.
    if (!data || size == 0) return refused("cannot decode an empty buffer");
    if (size > Image::kMaxFileBytes)
        return refused("refused a picture in memory: larger than " + std::to_string(Image::kMaxFileBytes) +
                       " bytes");
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return decodePng(data, size, maxWidth, maxHeight);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpeg(data, size, maxWidth, maxHeight);
    return refused("refused a picture in memory: not a PNG or JPEG file");
}

Ref<Image> ImageFit::toImage(const Pixels& pixels)
{
    if (pixels.rgba.empty()) {
        log::error(kTag, "%s",
                   pixels.refusal.empty() ? "refused a picture: no pixels" : pixels.refusal.c_str());
        return nullptr;
    }
    Ref<Image> image = Image::create(pixels.width, pixels.height);
    if (!image || image->byteLength() != pixels.rgba.size()) return nullptr;
    std::memcpy(image->data(), pixels.rgba.data(), pixels.rgba.size());
    image->touch();
    return image;
}

} // namespace engine
