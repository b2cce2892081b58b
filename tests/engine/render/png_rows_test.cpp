/*
 * Checks writing a PNG through a callback that supplies the rows band by band. A patterned picture
 * goes through copyFrom into PngRowWriter::write and is loaded again for a byte compare. Other
 * tests pass a source that fails, or a path that cannot be opened, and watch how often the source
 * was called.
 */
#include "engine/render/Image.h"
#include "engine/render/PngRowWriter.h"
#include "support/RenderFixture.h"

#include <cstring>
#include <filesystem>

using namespace engine;

namespace {
// A picture whose every byte says where it is, with alpha from 0 to 255.
Ref<Image> patterned(int width, int height)
{
    Ref<Image> image = Image::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->data() + (static_cast<size_t>(y) * width + x) * 4;
            // Two bytes for y keep rows past 255 distinct: row 996 is stored as 228 and 3, since 3
            // x 256 + 228 = 996.
            p[0] = static_cast<uint8_t>(y), p[1] = static_cast<uint8_t>(y >> 8);
            p[2] = static_cast<uint8_t>(x), p[3] = static_cast<uint8_t>(x + y);
        }
    return image;
}

PngRowWriter::RowSource copyFrom(const Image& image)
{
    // Captures by reference, so the image must outlive the returned source.
    return [&image](int y, int rows, uint8_t* rgba) {
        const size_t pitch = static_cast<size_t>(image.width()) * 4;
        std::memcpy(rgba, image.data() + pitch * y, pitch * rows);
        return true;
    };
}
} // namespace

class PngRows : public gptest::RenderFixture {};

TEST_F(PngRows, APictureWrittenInBandsOfRowsReadsBackByteForByte)
{
    // 301 x 4 bytes a row: the bands are 163 rows, the last one short.
    Ref<Image> image = patterned(301, 997);
    const std::string path = tempDir() + "/bands.png";
    ASSERT_TRUE(PngRowWriter::write(path, image->width(), image->height(), copyFrom(*image)));
    Ref<Image> back = Image::load(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 301);
    ASSERT_EQ(back->height(), 997);
    EXPECT_EQ(0, std::memcmp(back->data(), image->data(), image->byteLength()));
}

TEST_F(PngRows, ASourceThatFailsHalfwayLeavesNoFile)
{
    Ref<Image> image = patterned(300, 900);
    const std::string path = tempDir() + "/broken.png";
    int bands = 0;
    auto source = [&](int y, int rows, uint8_t* rgba) {
        // The count is tested first, so calls one and two copy rows while the third returns false
        // without touching the buffer. A final count of 3 shows that writing stopped at the first
        // failure.
        return ++bands < 3 && copyFrom(*image)(y, rows, rgba);
    };
    EXPECT_FALSE(PngRowWriter::write(path, image->width(), image->height(), source));
    EXPECT_EQ(bands, 3);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PngRows, AFileThatCannotBeMadeIsRefusedBeforeAnyRowIsRead)
{
    bool asked = false;
    // The assignment both records the call and returns true.
    auto source = [&](int, int, uint8_t*) { return asked = true; };
    EXPECT_FALSE(PngRowWriter::write(tempDir() + "/no/such/dir/x.png", 8, 8, source));
    EXPECT_FALSE(asked);
}

TEST_F(PngRows, OnlyPngPathsInAnyCaseAreWrittenByRows)
{
    EXPECT_TRUE(PngRowWriter::isPngPath("a/b.png"));
    EXPECT_TRUE(PngRowWriter::isPngPath("B.PNG"));
    EXPECT_FALSE(PngRowWriter::isPngPath("b.jpg"));
    EXPECT_FALSE(PngRowWriter::isPngPath("png"));
}
