// Hostile picture files: the reader refuses them from their first bytes, before any decoding.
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

// A JPEG start with a frame header of the given size, then the end marker.
Bytes jpegClaiming(uint16_t w, uint16_t h)
{
    // The segment length 11 counts its own two bytes but not the FF C0 marker. Height comes before
    // width.
    Bytes sof = {char(0xFF), char(0xC0), 0, 11,   8, char(h >> 8), char(h), char(w >> 8),
                 char(w),    1,          1, 0x11, 0};
    return Bytes("\xFF\xD8", 2) + sof + Bytes("\xFF\xD9", 2);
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
    // Both cut-off PNG cases start from this real file. An end chunk takes 12 bytes: four of
    // length, four of type, no data, four of checksum.
    Bytes png = readAll(goodPng);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* logged;
    };
    // The false lengths are far beyond what is held: 15u << 20 claims 15728640 bytes, and the JPEG
    // segment's 0x4000 claims 16384 in a file of 10.
    const Case cases[] = {
        // A whole header, then a chunk claiming 15 MB that the file does not hold.
        {"chunk longer than the file", kPngSignature + ihdr(16, 16) + be32(15u << 20) + "IDAT",
         "more than the file holds"},
        {"chunk length over 2^31", kPngSignature + ihdr(16, 16) + chunk("IDAT", "x", 0xFFFFFFF0u),
         "more than the file holds"},
        {"65535 x 65535 PNG",
         kPngSignature + ihdr(65535, 65535) + chunk("IDAT", Bytes("\x78\x9c\x03\x00", 4)) + chunk("IEND", ""),
         "65535x65535 is larger"},
        {"4097 a side", kPngSignature + ihdr(4097, 1) + chunk("IEND", ""), "4097x1 is larger"},
        {"too many pixels", kPngSignature + ihdr(4096, 4097) + chunk("IEND", ""), "larger"},
        {"empty picture", kPngSignature + ihdr(0, 5) + chunk("IEND", ""), "empty picture"},
        {"no header chunk first", kPngSignature + chunk("IDAT", "x") + chunk("IEND", ""), "header chunk"},
        {"truncated PNG", png.substr(0, png.size() / 2), "PNG"},
        {"no end chunk", png.substr(0, png.size() - 12), "ends before its last chunk"},
        {"signature only", kPngSignature, "ends before"},
        {"65535 x 65535 JPEG", jpegClaiming(65535, 65535), "65535x65535 is larger"},
        {"JPEG without a frame", Bytes("\xFF\xD8\xFF\xD9", 4), "no frame header"},
        {"JPEG segment past the end", Bytes("\xFF\xD8\xFF\xE0\x40\x00JFIF", 10), "more bytes than the file"},
        {"GIF bomb", kGifBomb, "not a PNG or JPEG"},
        {"SVG named .png", "<svg xmlns='http://www.w3.org/2000/svg' width='99999' height='99999'/>",
         "not a PNG or JPEG"},
        {"BMP named .png", Bytes("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14), "not a PNG or JPEG"},
        {"empty file", "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks where this case's log lines begin, so a matching line from an earlier case can't
        // satisfy it.
        size_t before = logLines().size();
        std::string path = write("bad.png", c.bytes);
        EXPECT_FALSE(Image::load(path));
        // The empty case goes through load only; the others must be refused from memory as well as
        // from disk.
        if (!c.bytes.empty()) {
            EXPECT_FALSE(Image::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
        }
        bool said = false;
        // One new line holding the expected text is enough, whether load or decode wrote it.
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

} // namespace
