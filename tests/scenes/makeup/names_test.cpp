#include "scenes/makeup/NailFiles.h"

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

TEST(NailFiles, SourcesAndCanvasesFollowTheNailTheShapeAndTheItem)
{
    struct Case {
        int nail, variant, item;
        const char* source;
        const char* canvas;
    };
    const Case cases[] = {
        {2, 3, 16, "4-1/B3_0016_1.png", "4-1/zhitou.png"},
        {5, 3, 16, "4-1/A_0048_1.png", "4-1/muzhi.png"},
        {6, 1, 13, "4-1/A_0013_1.png", "4-1/muzhi.png"},
        {5, 2, 13, "4-1/A_0077_1.png", "4-1/muzhi.png"},
        {5, 3, 13, "4-1/A_0045_1.png", "4-1/muzhi.png"},
        {1, 1, 5, "4-1/B1_0005_1.png", "4-1/zhitou_huawen.png"},
        {10, 2, 30, "4-1/B2_0030_1.png", "4-1/zhitou.png"},
        {6, 2, 12, "4-1/A_0076_1.png", "4-1/muzhi_huawen.png"},
        {4, 1, 12, "4-1/B1_0012_1.png", "4-1/zhitou_huawen.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nailfiles::sourceFile(c.nail, c.variant, c.item), c.source)
            << c.nail << " " << c.variant << " " << c.item;
        EXPECT_EQ(nailfiles::canvasFile(c.nail, c.item), c.canvas);
    }
    EXPECT_EQ(nailfiles::iconFile(13), "4/_0029_1.png");
    EXPECT_EQ(nailfiles::iconFile(30), "4/_0046_1.png");
    EXPECT_EQ(nailfiles::iconFile(1), "4/_0017_1.png");
    EXPECT_EQ(nailfiles::iconFile(12), "4/_0028_1.png");
}

// Every picture the polish list and the drawing view can ask for is in the built asset pack:
// the enumeration goes through the game's own naming, so a change on either side shows here.
TEST(NailFiles, TheAssetPackHoldsEveryPictureTheTablesName)
{
    std::set<std::string> names = {"common/clear.png"};
    for (int nail = 1; nail <= 10; ++nail) {
        names.insert(nailfiles::plainCanvasFile(nail));
        names.insert(nailfiles::patternCanvasFile(nail));
        for (int variant = 1; variant <= 3; ++variant)
            for (int item = 1; item <= 30; ++item)
                names.insert(nailfiles::sourceFile(nail, variant, item));
    }
    for (int item = 1; item <= 30; ++item)
        names.insert(nailfiles::iconFile(item));
    // 4 canvases, 90 thumb and 90 finger sources, 30 icons and the clear icon.
    EXPECT_EQ(names.size(), 4u + 180u + 30u + 1u);
    for (const std::string& name : names)
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(GP_BINARY_DIR "/assets/") + name)) << name;
}

} // namespace

namespace {

// A source of another size than its canvas would paint only part of the nail; two items with
// the same picture would look alike in the list's result.
TEST(NailFiles, EverySourceHasItsCanvasSizeAndEveryItemItsOwnPicture)
{
    const std::string root = GP_BINARY_DIR "/assets/";
    for (int nail : {1, 5}) {
        engine::Ref<engine::Image> plain = engine::Image::load(root + nailfiles::plainCanvasFile(nail));
        engine::Ref<engine::Image> pattern = engine::Image::load(root + nailfiles::patternCanvasFile(nail));
        ASSERT_TRUE(plain && pattern);
        ASSERT_EQ(plain->width(), pattern->width());
        ASSERT_EQ(plain->height(), pattern->height());
        for (int variant = 1; variant <= 3; ++variant) {
            std::set<std::string> pictures;
            for (int item = 1; item <= 30; ++item) {
                const std::string name = nailfiles::sourceFile(nail, variant, item);
                engine::Ref<engine::Image> source = engine::Image::load(root + name);
                ASSERT_TRUE(source) << name;
                EXPECT_EQ(source->width(), plain->width()) << name;
                EXPECT_EQ(source->height(), plain->height()) << name;
                pictures.insert(
                    std::string(reinterpret_cast<const char*>(source->data()), source->byteLength()));
            }
            EXPECT_EQ(pictures.size(), 30u) << "nail " << nail << ", shape " << variant;
        }
    }
}

} // namespace
