/*
 * Writes an RGBA picture to a PNG file in bands of rows, so that the whole picture need not be in
 * memory at once. The calls go open(), write() until every row is in, then finish(); the write()
 * that takes a source runs that whole sequence itself. Any failure on the way goes through fail(),
 * which frees the encoder and deletes the partial file, after which further calls just return
 * false.
 */
#include "engine/render/PngRowWriter.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

namespace engine {

// libpng reports errors by longjmp: the functions that call setjmp hold only plain C state.

namespace {
// libpng requires that its error handler does not return. The jump lands in whichever function
// called setjmp last, and that one must still be running.
void onPngError(png_structp png, png_const_charp message)
{
    log::error("Image", "PNG write: %s", message);
    png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp message) { log::debug("Image", "PNG write: %s", message); }
} // namespace

bool PngRowWriter::write(const std::string& path, int width, int height, const RowSource& source)
{
    const size_t pitch = static_cast<size_t>(std::max(1, width)) * 4;
    // At least one row, even when a single row is larger than kBandBytes.
    const int band = static_cast<int>(std::max<size_t>(1, kBandBytes / pitch));
    std::vector<uint8_t> rows(pitch * static_cast<size_t>(std::min(band, std::max(1, height))));
    PngRowWriter png;
    if (!png.open(path, width, height)) return false;
    for (int y = 0; y < height; y += band) {
        // The last band may be shorter: 10 rows in bands of 4 are asked for as (0, 4), (4, 4) and
        // (8, 2).
        const int n = std::min(band, height - y);
        if (!source(y, n, rows.data())) {
            png.fail("the pixels could not be read");
            return false;
        }
        if (!png.write(rows.data(), n)) return false;
    }
    return png.finish();
}

bool PngRowWriter::isPngPath(const std::string& path)
{
    // The length test keeps the pointer from starting before the string; ".PNG" in capitals counts
    // as well.
    const size_t n = path.size();
    return n >= 4 && SDL_strcasecmp(path.c_str() + n - 4, ".png") == 0;
}

PngRowWriter::~PngRowWriter()
{
    // A file still open here means neither finish() nor fail() has closed it.
    if (file_) fail("left unfinished");
}

bool PngRowWriter::open(const std::string& path, int width, int height)
{
    path_ = path;
    width_ = width, height_ = height;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        log::error("Image", "cannot write %s: the file cannot be made", path.c_str());
        failed_ = true;
        return false;
    }
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    info_ = png_ ? png_create_info_struct(png_) : nullptr;
    // Covers both allocations, as info_ is null too when png_ could not be made.
    if (!info_) {
        fail("no memory for the encoder");
        return false;
    }
    if (setjmp(png_jmpbuf(png_))) {
        fail("the header was refused");
        return false;
    }
    png_init_io(png_, file_);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    return true;
}

bool PngRowWriter::write(const uint8_t* rgba, int rows)
{
    if (failed_ || !file_) return false;
    // With 8 of 10 rows written, a call with 3 fails the whole picture, not just the extra row.
    if (rows <= 0 || written_ + rows > height_) {
        fail("more rows than the picture has");
        return false;
    }
    if (!writeRows(rgba, rows)) {
        fail("a row was refused");
        return false;
    }
    written_ += rows;
    return true;
}

bool PngRowWriter::writeRows(const uint8_t* rgba, int rows)
{
    // Sets its own jump target because the one from open() died when that function returned;
    // writeEnd() does so for the same reason.
    if (setjmp(png_jmpbuf(png_))) return false;
    for (int y = 0; y < rows; ++y)
        png_write_row(png_, rgba + static_cast<size_t>(y) * width_ * 4);
    return true;
}

bool PngRowWriter::finish()
{
    if (failed_ || !file_) return false;
    if (written_ != height_) {
        fail("fewer rows than the picture has");
        return false;
    }
    if (!writeEnd()) {
        fail("the end was refused");
        return false;
    }
    // Closing flushes the last buffered bytes, so a full disk may show only here. Clearing file_
    // at once keeps the destructor from closing it again.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    close();
    if (!closed) {
        log::error("Image", "cannot write %s: the file was not closed", path_.c_str());
        std::remove(path_.c_str());
    }
    return closed;
}

bool PngRowWriter::writeEnd()
{
    if (setjmp(png_jmpbuf(png_))) return false;
    png_write_end(png_, info_);
    return true;
}

void PngRowWriter::fail(const char* what)
{
    log::error("Image", "cannot write %s: %s", path_.c_str(), what);
    failed_ = true;
    close();
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        // Removed only after closing, since some systems refuse to delete an open file.
        std::remove(path_.c_str());
    }
}

// Frees only the encoder, never the file, and may be called again or after a partly failed open().
void PngRowWriter::close()
{
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    png_ = nullptr;
    info_ = nullptr;
}

} // namespace engine
