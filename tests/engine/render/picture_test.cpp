// Hostile picture files: the reader refuses them from the decoder's header read, before any pixel
// is decoded.
// How fast it does so is shown by bench/hostile_bench.cpp; a hang here fails at CTest's timeout.
#include "engine/render/Image.h"
#include "support/RenderFixture.h"

#include <cstring>
#include <fstream>

using namespace engine;

namespace {

using Bytes = std::string;

// Computes the CRC-32 that PNG uses, bit by bit, so hand-built chunks carry a matching checksum
// and a refusal can't be put down to a wrong one. Empty input gives 0.
uint32_t crc32(const Bytes& data)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        c ^= b;
        // Each round shifts out the low bit. 0u - (c & 1u) is all ones if that bit was set and
        // zero if not, so the polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG stores numbers with the high byte first: 4097 (0x1001) becomes 00 00 10 01.
Bytes be32(uint32_t v) { return Bytes{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// One PNG chunk; `claimed` overrides the length field.
Bytes chunk(const char* type, const Bytes& data, int64_t claimed = -1)
{
    // The checksum covers type and data but not the length, so a false `claimed` leaves it
    // correct.
    Bytes body = Bytes(type, 4) + data;
    return be32(claimed < 0 ? uint32_t(data.size()) : uint32_t(claimed)) + body + be32(crc32(body));
}

const Bytes kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A GIF whose screen and frame claim 65535 x 65535.
const char kGifBombBytes[] =
    "GIF89a\xff\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02L\x01\x00;";
// The explicit length keeps the zero bytes inside the array and drops the terminator; building
// from the bare pointer would stop after ten bytes.
const Bytes kGifBomb(kGifBombBytes, sizeof kGifBombBytes - 1);

Bytes ihdr(uint32_t w, uint32_t h)
{
    // Thirteen data bytes: width, height, then 8 bits a channel, RGBA, and three zero bytes that
    // need the explicit length 5.
    return chunk("IHDR", be32(w) + be32(h) + Bytes("\x08\x06\x00\x00\x00", 5));
}

// A PNG whose header claims the given size, with a (tiny) picture data chunk after it.
Bytes pngClaiming(uint32_t w, uint32_t h)
{
    return kPngSignature + ihdr(w, h) + chunk("IDAT", Bytes("\x78\x9c\x03\x00", 4)) + chunk("IEND", "");
}

Bytes be16(uint32_t v) { return Bytes{char(v >> 8), char(v)}; }

// One JPEG segment: marker, length, data.
Bytes segment(uint8_t marker, const Bytes& data)
{
    return Bytes{char(0xFF), char(marker)} + be16(data.size() + 2) + data;
}

Bytes frameHeader(uint16_t w, uint16_t h)
{
    return Bytes(1, 8) + be16(h) + be16(w) + Bytes("\x01\x01\x11\x00", 4);
}

// A grey baseline JPEG of the given size, as small as it gets: one quantisation table, one-code
// Huffman tables (every block is "no change, end of block") and a few bytes of scan data; the
// decoder fills the rest of the scan with the same blocks.
Bytes jpegOf(uint16_t w, uint16_t h, const Bytes& beforeTables = "")
{
    Bytes one16 = Bytes(1, 1) + Bytes(15, 0);
    Bytes tables = segment(0xDB, Bytes(1, 0) + Bytes(64, 1)) + segment(0xC0, frameHeader(w, h)) +
                   segment(0xC4, Bytes(1, 0x00) + one16 + Bytes(1, 0) + Bytes(1, 0x10) + one16 + Bytes(1, 0));
    Bytes scan = segment(0xDA, Bytes("\x01\x01\x00\x00\x3f\x00", 6));
    return Bytes("\xFF\xD8", 2) + beforeTables + tables + scan + Bytes(38, 0) + Bytes("\xFF\xD9", 2);
}

// A stuffed FF 00 right after the start: read as a segment of its own, its "length" covers the
// start of an APP1 segment and lands on a 1 x 1 frame header hidden inside it. A decoder skips
// FF 00 as stray bytes and the whole APP1, and finds the real frame header after it.
Bytes jpegHidingItsFrame(uint16_t w, uint16_t h)
{
    Bytes hidden = segment(0xC0, frameHeader(1, 1));
    Bytes app1 = segment(0xE1, Bytes("Exif\0\0", 6) + hidden);
    return jpegOf(w, h, Bytes("\xFF\x00", 2) + be16(2 + 4 + 6) + app1);
}

class Pictures : public gptest::RenderFixture {
protected:
    std::string write(const std::string& name, const Bytes& bytes)
    {
        std::string path = tempDir() + "/" + name;
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned. An existing file is overwritten.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    Bytes readAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(Pictures, HostileFilesAreRefusedQuicklyWithOneLine)
{
    Ref<Image> good = solidImage(16, 8, {10, 20, 30, 255});
    std::string goodPng = tempDir() + "/good.png";
    ASSERT_TRUE(good->save(goodPng));
    Bytes png = readAll(goodPng);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* logged;
    };
    const Case cases[] = {
        // A whole header, then a chunk claiming 15 MB that the file does not hold.
        {"chunk longer than the file", kPngSignature + ihdr(16, 16) + be32(15u << 20) + "IDAT",
         "ends before its last chunk"},
        {"chunk length over 2^31", kPngSignature + ihdr(16, 16) + chunk("IDAT", "x", 0xFFFFFFF0u),
         "out of range"},
        {"65535 x 65535 PNG", pngClaiming(65535, 65535), "65535x65535 is larger"},
        {"4097 a side", pngClaiming(4097, 1), "4097x1 is larger"},
        {"too many pixels", pngClaiming(4096, 4097), "larger"},
        {"empty picture", pngClaiming(0, 5), "IHDR"},
        {"no header chunk first", kPngSignature + chunk("IDAT", "x") + chunk("IEND", ""), "IHDR"},
        {"truncated PNG", png.substr(0, png.size() / 2), "PNG"},
        {"no end chunk", png.substr(0, png.size() - 12), "ends before its last chunk"},
        {"signature only", kPngSignature, "ends before"},
        {"65535 x 65535 JPEG", jpegOf(65535, 65535), "65500"},
        {"16384 x 16384 JPEG", jpegOf(16384, 16384), "16384x16384 is larger than 4096 a side"},
        {"a frame header hidden behind a stuffed FF 00", jpegHidingItsFrame(8192, 8192),
         "8192x8192 is larger"},
        {"16384 a side hidden the same way", jpegHidingItsFrame(16384, 16384),
         "16384x16384 is larger than 4096 a side"},
        {"JPEG frame without a scan",
         Bytes("\xFF\xD8", 2) + segment(0xC0, frameHeader(8, 8)) + Bytes("\xFF\xD9", 2), "SOS"},
        {"JPEG without a frame", Bytes("\xFF\xD8\xFF\xD9", 4), "no image"},
        {"JPEG segment past the end", Bytes("\xFF\xD8\xFF\xE0\x40\x00JFIF", 10), "ends before"},
        {"JPEG comment past the end", Bytes("\xFF\xD8\xFF\xFE\x40\x00JFIF", 10), "more bytes than the file"},
        {"GIF bomb", kGifBomb, "not a PNG or JPEG"},
        {"SVG named .png", "<svg xmlns='http://www.w3.org/2000/svg' width='99999' height='99999'/>",
         "not a PNG or JPEG"},
        {"BMP named .png", Bytes("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14), "not a PNG or JPEG"},
        {"empty file", "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = logLines().size();
        std::string path = write("bad.png", c.bytes);
        EXPECT_FALSE(Image::load(path));
        if (!c.bytes.empty()) {
            EXPECT_FALSE(Image::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
        }
        bool said = false;
        for (size_t i = before; i < logLines().size(); ++i)
            said = said || logLines()[i].find(c.logged) != std::string::npos;
        EXPECT_TRUE(said) << (logLines().size() > before ? logLines().back() : "no log line");
    }
}

TEST_F(Pictures, PngAndJpegAreToldApartByContentNotByName)
{
    Ref<Image> image = solidImage(16, 8, {200, 100, 50, 255});
    std::string png = tempDir() + "/a.png", jpg = tempDir() + "/b.jpg";
    ASSERT_TRUE(image->save(png));
    ASSERT_TRUE(image->save(jpg));
    // The bytes are copied unchanged under the other format's extension, so a reader that trusted
    // the name would pick the wrong decoder.
    std::string swappedPng = write("really-png.jpg", readAll(png));
    std::string swappedJpg = write("really-jpeg.png", readAll(jpg));
    for (const std::string& path : {png, jpg, swappedPng, swappedJpg}) {
        SCOPED_TRACE(path);
        Ref<Image> back = Image::load(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width(), 16);
        EXPECT_EQ(back->height(), 8);
    }
    // This overwrites a.png, so it has to follow the loop that loads that file.
    Ref<Image> side = Image::create(Image::kMaxFileSide, 1);
    ASSERT_TRUE(side->save(png));
    EXPECT_TRUE(Image::load(png)) << "the limit itself is allowed";
}

// The decoder's own size is the one checked and the one decoded: the frame header the stuffed
// FF 00 hides is what a picture of that file is made of.
TEST_F(Pictures, JpegSizeIsTheDecodersOwn)
{
    EXPECT_EQ(jpegHidingItsFrame(8192, 8192).size(), 201u);
    struct Case {
        const char* name;
        Bytes bytes;
        int width, height;
    };
    const Case cases[] = {
        {"plain", jpegOf(8, 6), 8, 6},
        {"hidden frame", jpegHidingItsFrame(24, 16), 24, 16},
        {"at the limit", jpegOf(Image::kMaxFileSide, 64), Image::kMaxFileSide, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Image> image = Image::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        EXPECT_EQ(image->data()[0], 128) << "no change from the mid grey of an empty block";
        EXPECT_EQ(image->data()[3], 255);
    }
}

// The picture corpus of the fuzz target holds one small file of each kind the decoders handle.
TEST_F(Pictures, EveryKindOfPngAndJpegDecodesAtItsSize)
{
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {"palette-4bit-trns.png", 9, 7},
        {"gray-1bit.png", 17, 3},
        {"gray-alpha-16bit-interlaced.png", 7, 5},
        {"rgb-interlaced-text.png", 11, 9},
        {"rgba-16bit.png", 5, 4},
        {"progressive-420-restart.jpg", 19, 17},
        {"gray-baseline.jpg", 9, 7},
        {"cmyk.jpg", 8, 8},
        {"arithmetic-444.jpg", 12, 10},
        {"progressive-gray.jpg", 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Ref<Image> image = Image::load(std::string(GP_SOURCE_DIR "/tests/fuzz/corpus/picture/") + c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
    }
    // A palette entry made transparent by tRNS keeps its alpha; a JPEG is opaque.
    Ref<Image> palette = Image::load(GP_SOURCE_DIR "/tests/fuzz/corpus/picture/palette-4bit-trns.png");
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->data()[3], 0) << "the first pixel is palette entry 0, alpha 0";
    Ref<Image> cmyk = Image::load(GP_SOURCE_DIR "/tests/fuzz/corpus/picture/cmyk.jpg");
    ASSERT_TRUE(cmyk);
    EXPECT_EQ(cmyk->data()[3], 255);
}

} // namespace
