#include "engine/render/ImageDecoder.h"

#include "engine/base/Log.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

namespace engine {

// Both libraries report errors by longjmp. The functions that call setjmp hold only plain C state
// (no object with a destructor is skipped by the jump); what they fill lives in their callers.

namespace {

// ---- JPEG ----

struct JpegErrors {
    jpeg_error_mgr mgr; // first: the library's pointer to it is also a pointer to this
    std::jmp_buf jump;
    char why[JMSG_LENGTH_MAX + 80];
};

[[noreturn]] void failJpeg(j_common_ptr cinfo, const char* why)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->why, sizeof errors->why, "%s", why);
    std::longjmp(errors->jump, 1);
}

[[noreturn]] void onJpegError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    failJpeg(cinfo, message);
}

// Warnings (corrupt data the decoder works around) and traces: the picture still decodes.
void onJpegMessage(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    log::debug("Image", "JPEG: %s", message);
}

void onJpegProgress(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > ImageDecoder::kMaxJpegScans)
        failJpeg(cinfo, "the JPEG file has more scans than any real picture");
}

// The whole file is in memory: running out of it is the end of a truncated file, never a wait.
void jpegSourceStart(j_decompress_ptr) {}
boolean jpegSourceFill(j_decompress_ptr cinfo)
{
    failJpeg(reinterpret_cast<j_common_ptr>(cinfo), "the JPEG file ends before its picture does");
}
void jpegSourceSkip(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    if (static_cast<unsigned long>(count) > src->bytes_in_buffer)
        failJpeg(reinterpret_cast<j_common_ptr>(cinfo),
                 "a JPEG segment claims more bytes than the file holds");
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}
void jpegSourceEnd(j_decompress_ptr) {}

// Owns the decompressor and its error handling for one decode.
struct JpegState {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    bool created = false;

    JpegState(const uint8_t* data, size_t size)
    {
        cinfo.err = jpeg_std_error(&errors.mgr);
        errors.mgr.error_exit = onJpegError;
        errors.mgr.output_message = onJpegMessage;
        source.next_input_byte = data;
        source.bytes_in_buffer = size;
        source.init_source = jpegSourceStart;
        source.fill_input_buffer = jpegSourceFill;
        source.skip_input_data = jpegSourceSkip;
        source.resync_to_restart = jpeg_resync_to_restart;
        source.term_source = jpegSourceEnd;
        progress.progress_monitor = onJpegProgress;
    }
    ~JpegState()
    {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    JpegState(const JpegState&) = delete;
    JpegState& operator=(const JpegState&) = delete;
};

// Reads every marker up to the first scan: the size is the decoder's own.
bool readJpegHeader(JpegState& s)
{
    if (setjmp(s.errors.jump)) return false;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.src = &s.source;
    s.cinfo.progress = &s.progress;
    // A progressive picture within the limits needs about 100 MB of coefficients; far more means
    // a hostile file.
    s.cinfo.mem->max_memory_to_use = 256L << 20;
    jpeg_read_header(&s.cinfo, TRUE);
    return true;
}

// CMYK has no RGB conversion in the library; Adobe's files store the inks inverted.
void cmykToRgba(const uint8_t* cmyk, uint8_t* rgba, unsigned width, bool inverted)
{
    for (unsigned x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
        unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
            rgba[c] = static_cast<uint8_t>(ink * k / 255u);
        }
        rgba[3] = 255;
    }
}

// Decodes every row into `pixels` (width x height RGBA); `spare` holds one row for CMYK.
bool readJpegPixels(JpegState& s, uint8_t* pixels, uint8_t* spare)
{
    if (setjmp(s.errors.jump)) return false;
    const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&s.cinfo);
    const size_t row = static_cast<size_t>(s.cinfo.output_width) * 4;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        uint8_t* target = pixels + row * s.cinfo.output_scanline;
        JSAMPROW rows[1] = {cmyk ? spare : target};
        if (jpeg_read_scanlines(&s.cinfo, rows, 1) != 1)
            failJpeg(reinterpret_cast<j_common_ptr>(&s.cinfo), "no row decoded");
        if (cmyk) cmykToRgba(spare, target, s.cinfo.output_width, s.cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

// ---- PNG ----

constexpr size_t kPngWhyLength = 200;

struct PngInput {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

void pngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > in->size - in->pos) png_error(png, "the PNG file ends before its last chunk");
    std::memcpy(out, in->data + in->pos, count);
    in->pos += count;
}

[[noreturn]] void onPngError(png_structp png, png_const_charp message)
{
    auto* why = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(why, kPngWhyLength, "%s", message ? message : "broken PNG file");
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp message) { log::debug("Image", "PNG: %s", message); }

struct PngState {
    PngInput input;
    char why[kPngWhyLength] = "";
    png_structp png = nullptr;
    png_infop info = nullptr;

    PngState(const uint8_t* data, size_t size) : input{data, size}
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, why, onPngError, onPngWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~PngState()
    {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    PngState(const PngState&) = delete;
    PngState& operator=(const PngState&) = delete;
};

// Ancillary chunks that cost decompression or memory and that no picture here needs.
const png_byte kIgnoredChunks[] = "iCCP\0iTXt\0tEXt\0zTXt\0sPLT\0eXIf\0";

// Reads the chunks up to the picture data and sets the transforms to 8-bit RGBA.
bool readPngInfo(PngState& s)
{
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &s.input, pngRead);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, 6);
    png_set_chunk_malloc_max(s.png, 8u << 20);
    png_read_info(s.png, s.info);
    return true;
}

void setRgbaTransforms(png_structp png, png_infop info)
{
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
}

// Decodes the picture into `rows` (one pointer per row) and reads the chunks after it, so a file
// cut before its end chunk is refused as the old walk of the chunks did.
bool readPngPixels(PngState& s, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(s.png))) return false;
    setRgbaTransforms(s.png, s.info);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != static_cast<size_t>(png_get_image_width(s.png, s.info)) * 4)
        png_error(s.png, "the PNG file's pixels do not convert to RGBA");
    png_read_image(s.png, rows);
    png_read_end(s.png, nullptr);
    return true;
}

} // namespace

bool ImageDecoder::sizeAllowed(uint32_t width, uint32_t height, std::string& why)
{
    if (width == 0 || height == 0) {
        why = "the header gives an empty picture";
        return false;
    }
    if (width > uint32_t(Image::kMaxFileSide) || height > uint32_t(Image::kMaxFileSide) ||
        uint64_t(width) * height > uint64_t(Image::kMaxFilePixels)) {
        why = std::to_string(width) + "x" + std::to_string(height) + " is larger than " +
              std::to_string(Image::kMaxFileSide) + " a side or " + std::to_string(Image::kMaxFilePixels) +
              " pixels";
        return false;
    }
    return true;
}

bool ImageDecoder::jpegSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height,
                            std::string& why)
{
    JpegState s(data, size);
    if (!readJpegHeader(s)) {
        why = s.errors.why;
        return false;
    }
    width = s.cinfo.image_width;
    height = s.cinfo.image_height;
    return sizeAllowed(width, height, why);
}

bool ImageDecoder::pngSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height,
                           std::string& why)
{
    PngState s(data, size);
    if (!s.png || !s.info) {
        why = "no memory for the PNG decoder";
        return false;
    }
    if (!readPngInfo(s)) {
        why = s.why;
        return false;
    }
    width = png_get_image_width(s.png, s.info);
    height = png_get_image_height(s.png, s.info);
    return sizeAllowed(width, height, why);
}

Ref<Image> ImageDecoder::jpeg(const uint8_t* data, size_t size, std::string& why)
{
    JpegState s(data, size);
    if (!readJpegHeader(s)) {
        why = s.errors.why;
        return nullptr;
    }
    if (!sizeAllowed(s.cinfo.image_width, s.cinfo.image_height, why)) return nullptr;
    Ref<Image> image =
        Image::create(static_cast<int>(s.cinfo.image_width), static_cast<int>(s.cinfo.image_height));
    if (!image) {
        why = "no memory for the picture";
        return nullptr;
    }
    std::vector<uint8_t> spare(static_cast<size_t>(s.cinfo.image_width) * 4);
    if (!readJpegPixels(s, image->data(), spare.data())) {
        why = s.errors.why;
        return nullptr;
    }
    return image;
}

Ref<Image> ImageDecoder::png(const uint8_t* data, size_t size, std::string& why)
{
    PngState s(data, size);
    if (!s.png || !s.info) {
        why = "no memory for the PNG decoder";
        return nullptr;
    }
    if (!readPngInfo(s)) {
        why = s.why;
        return nullptr;
    }
    if (!sizeAllowed(png_get_image_width(s.png, s.info), png_get_image_height(s.png, s.info), why))
        return nullptr;
    Ref<Image> image = Image::create(static_cast<int>(png_get_image_width(s.png, s.info)),
                                     static_cast<int>(png_get_image_height(s.png, s.info)));
    if (!image) {
        why = "no memory for the picture";
        return nullptr;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image->height()));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = image->data() + y * static_cast<size_t>(image->width()) * 4;
    if (!readPngPixels(s, rows.data())) {
        why = s.why;
        return nullptr;
    }
    return image;
}

} // namespace engine
