// Pictures decoded straight to a bounded size: every layout libpng and libjpeg hand out, averaged
// into the smaller picture as their rows come, and the refusals of the ordinary reader.
#include "engine/render/Image.h"
#include "engine/render/ImageFit.h"
#include "support/RenderFixture.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

using Bytes = std::string;

// A w x h PNG written by libpng itself, so that every colour type and the interlaced layout can
// be tried. `pixel(x, y)` gives RGBA; the colour type decides which channels are written.
template <class Pixel> Bytes writePng(int w, int h, int colourType, bool interlaced, Pixel pixel)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<Bytes*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = colourType == PNG_COLOR_TYPE_RGBA ? 4 : colourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    std::vector<std::vector<uint8_t>> rows(size_t(h), std::vector<uint8_t>(size_t(w * channels)));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4 c = pixel(x, y);
            uint8_t* p = rows[size_t(y)].data() + x * channels;
            if (channels == 1) {
                p[0] = c.r;
            } else {
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
                if (channels == 4) p[3] = c.a;
            }
        }
        pointers.push_back(rows[size_t(y)].data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A w x h JPEG written by libjpeg, grey (1 channel) or Adobe-style CMYK (4, stored inverted), so
// that the layouts an icon rarely has are tried too. `value(x, y, channel)` gives each sample.
template <class Value> Bytes writeJpeg(int w, int h, int channels, Value value)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = channels;
    c.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (channels == 4) c.write_Adobe_marker = TRUE;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w * channels));
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < channels; ++k)
                row[size_t(x * channels + k)] = value(x, int(c.next_scanline), k);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

// The pixel in column x of row y, rows counted from the top as the picture stores them.
Color4 at(const Image& image, int x, int y)
{
    const uint8_t* p = image.data() + (size_t(y) * size_t(image.width()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Left half red, right half blue, opaque.
Color4 halves(int x, int w) { return x < w / 2 ? Color4{255, 0, 0, 255} : Color4{0, 0, 255, 255}; }

class ImageFitTest : public gptest::RenderFixture {
protected:
    Ref<Image> fit(const Bytes& file, int maxW, int maxH)
    {
        return ImageFit::decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), maxW, maxH);
    }
    Bytes readBack(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST(ImageFitSize, KeepsTheAspectAndNeverEnlarges)
{
    struct Case {
        int w, h, maxW, maxH, fitW, fitH;
    } cases[] = {
        {4096, 4096, 207, 207, 207, 207}, {4096, 2048, 200, 200, 200, 100}, {100, 4000, 200, 200, 5, 200},
        {50, 60, 200, 200, 50, 60},       {4096, 1, 100, 100, 100, 1},      {300, 300, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        ImageFit::Extent e = ImageFit::fitWithin(c.w, c.h, c.maxW, c.maxH);
        EXPECT_EQ(e.width, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(e.height, c.fitH) << c.w << "x" << c.h;
    }
}

TEST_F(ImageFitTest, EveryPngLayoutIsAveragedIntoTheSmallerPicture)
{
    const int w = 400, h = 200;
    struct Case {
        const char* what;
        int colourType;
        bool interlaced;
    } cases[] = {
        {"RGBA", PNG_COLOR_TYPE_RGBA, false},
        {"RGB", PNG_COLOR_TYPE_RGB, false},
        {"RGBA, interlaced", PNG_COLOR_TYPE_RGBA, true},
        {"RGB, interlaced", PNG_COLOR_TYPE_RGB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Image> small = fit(
            writePng(w, h, c.colourType, c.interlaced, [&](int x, int) { return halves(x, w); }), 100, 100);
        ASSERT_TRUE(small);
        EXPECT_EQ(small->width(), 100);
        EXPECT_EQ(small->height(), 50);
        EXPECT_EQ(at(*small, 10, 25), (Color4{255, 0, 0, 255}));
        EXPECT_EQ(at(*small, 90, 25), (Color4{0, 0, 255, 255}));
        EXPECT_EQ(at(*small, 49, 0), (Color4{255, 0, 0, 255})) << "the halves meet between two pixels";
        EXPECT_EQ(at(*small, 50, 49), (Color4{0, 0, 255, 255}));
    }
    // Grey: each pixel of the smaller picture is the mean of the 4 x 4 it covers (0 and 255 in
    // stripes one pixel wide).
    Ref<Image> grey = fit(writePng(64, 64, PNG_COLOR_TYPE_GRAY, false,
                                   [](int x, int) {
                                       uint8_t v = x % 2 ? 255 : 0;
                                       return Color4{v, v, v, 255};
                                   }),
                          16, 16);
    ASSERT_TRUE(grey);
    EXPECT_EQ(at(*grey, 7, 7), (Color4{128, 128, 128, 255}));
}

TEST_F(ImageFitTest, TransparentPixelsGiveNoColourAndAFittingPictureIsKeptAsItIs)
{
    // One opaque red pixel beside a transparent green one: the mean is half-transparent red.
    Ref<Image> mixed = fit(writePng(2, 1, PNG_COLOR_TYPE_RGBA, false,
                                    [](int x, int) {
                                        return x ? Color4{0, 255, 0, 0} : Color4{255, 0, 0, 255};
                                    }),
                           1, 1);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(at(*mixed, 0, 0), (Color4{255, 0, 0, 128}));

    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        auto pattern = [](int x, int y) {
            return Color4{uint8_t(x * 9), uint8_t(y * 7), uint8_t(x ^ y), 255};
        };
        Ref<Image> same = fit(writePng(23, 17, PNG_COLOR_TYPE_RGBA, interlaced, pattern), 100, 100);
        ASSERT_TRUE(same);
        ASSERT_EQ(same->width(), 23);
        ASSERT_EQ(same->height(), 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x)
                ASSERT_EQ(at(*same, x, y), pattern(x, y)) << x << "," << y;
    }
}

TEST_F(ImageFitTest, JpegIsDecodedScaledDownAndAveraged)
{
    Ref<Image> source = Image::create(800, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 800; ++x) {
            Color4 c = halves(x, 800);
            uint8_t* p = source->data() + (size_t(y) * 800 + size_t(x)) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    Bytes jpeg = readBack(writePicture("halves.jpg", *source));
    ASSERT_GT(jpeg.size(), 100u);
    Ref<Image> small = fit(jpeg, 60, 60);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 60);
    EXPECT_EQ(small->height(), 30);
    Color4 left = at(*small, 5, 15), right = at(*small, 55, 15);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 60);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 60);
    EXPECT_EQ(left.a, 255);
}

TEST_F(ImageFitTest, GreyAndCmykJpegsBecomeRgb)
{
    Ref<Image> grey =
        fit(writeJpeg(64, 32, 1, [](int x, int, int) { return uint8_t(x < 32 ? 30 : 220); }), 16, 16);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->width(), 16);
    EXPECT_EQ(grey->height(), 8);
    Color4 dark = at(*grey, 2, 4), light = at(*grey, 13, 4);
    EXPECT_NEAR(dark.r, 30, 6);
    EXPECT_EQ(dark.r, dark.g);
    EXPECT_EQ(dark.g, dark.b);
    EXPECT_NEAR(light.b, 220, 6);
    // Inverted CMYK as Adobe stores it: 255 is no ink. Cyan ink only leaves green and blue.
    Ref<Image> cyan =
        fit(writeJpeg(32, 32, 4, [](int, int, int k) { return uint8_t(k == 0 ? 0 : 255); }), 8, 8);
    ASSERT_TRUE(cyan);
    Color4 c = at(*cyan, 4, 4);
    EXPECT_LT(c.r, 20);
    EXPECT_GT(c.g, 235);
    EXPECT_GT(c.b, 235);
    EXPECT_EQ(c.a, 255);
}

TEST_F(ImageFitTest, RefusedAndBrokenFilesGiveNothingWithALine)
{
    Bytes good = writePng(64, 64, PNG_COLOR_TYPE_RGB, false, [](int, int) { return Color4{1, 2, 3, 255}; });
    // Wider than any picture file may be: refused from libpng's own header read.
    Bytes wide =
        writePng(Image::kMaxFileSide + 1, 1, PNG_COLOR_TYPE_RGB, false, [](int, int) { return Color4{}; });
    struct Case {
        const char* what;
        Bytes file;
        const char* said;
    } cases[] = {
        {"cut in the middle", good.substr(0, good.size() / 2), "refused"},
        {"not a picture", "GIF89a not really", "not a PNG or JPEG"},
        {"a JPEG start and nothing else", Bytes("\xFF\xD8\xFF", 3), "refused"},
        {"empty", "", "empty"},
        {"wider than 4096", wide, "4097x1 is larger than 4096 a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(fit(c.file, 50, 50));
        EXPECT_TRUE(logged(c.said));
    }
}

// Icons are decoded on a worker thread: the plain decode gives the picture decode gives, on several
// threads at once, and a refusal writes nothing there but travels with the result, for the main
// thread to log when it makes the picture.
TEST_F(ImageFitTest, ThePlainDecodeGivesTheSamePictureOnAnyThreadAndLeavesTheLineToTheMainThread)
{
    Bytes png = writePng(300, 200, PNG_COLOR_TYPE_RGBA, false, [](int x, int y) {
        return Color4{uint8_t(x), uint8_t(y), 90, uint8_t(x + y)};
    });
    Bytes jpeg = writeJpeg(300, 200, 1, [](int x, int, int) { return uint8_t(x); });
    for (const Bytes* file : {&png, &jpeg}) {
        Ref<Image> expected = fit(*file, 64, 64);
        ASSERT_TRUE(expected);
        std::vector<ImageFit::Pixels> got(4);
        std::vector<std::thread> threads;
        for (ImageFit::Pixels& out : got)
            threads.emplace_back([&out, file] {
                out = ImageFit::decodePixels(reinterpret_cast<const uint8_t*>(file->data()), file->size(), 64,
                                             64);
            });
        for (std::thread& t : threads)
            t.join();
        for (const ImageFit::Pixels& p : got) {
            EXPECT_EQ(p.width, expected->width());
            EXPECT_EQ(p.height, expected->height());
            ASSERT_EQ(p.rgba.size(), expected->byteLength());
            EXPECT_TRUE(std::equal(p.rgba.begin(), p.rgba.end(), expected->data()));
            EXPECT_TRUE(p.refusal.empty());
        }
        Ref<Image> made = ImageFit::toImage(got[0]);
        ASSERT_TRUE(made);
        EXPECT_TRUE(std::equal(made->data(), made->data() + made->byteLength(), expected->data()));
    }

    const size_t before = logLines().size();
    ImageFit::Pixels refused;
    std::thread([&] {
        refused = ImageFit::decodePixels(reinterpret_cast<const uint8_t*>("GIF89a"), 6, 64, 64);
    }).join();
    EXPECT_TRUE(refused.rgba.empty());
    EXPECT_NE(refused.refusal.find("not a PNG or JPEG"), std::string::npos) << refused.refusal;
    EXPECT_EQ(logLines().size(), before) << "no line from the worker";
    EXPECT_FALSE(ImageFit::toImage(refused));
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_EQ(logLines().back(), "Image: refused a picture in memory: not a PNG or JPEG file");
}

} // namespace
