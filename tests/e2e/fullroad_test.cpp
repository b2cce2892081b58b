// The game's whole road (tools/scripts/fullroad.txt), played by the real program headless: it
// must run to its end and leave the photo in the pictures folder as a PNG of the window's size.
#include "GameRun.h"

#include "engine/render/Image.h"

using namespace e2e;

namespace {

class FullRoad : public GameRunTest {};

TEST_F(FullRoad, EndsWithThePhotoSavedInThePicturesFolder)
{
    std::string script = readText(fs::path(GP_SOURCE_DIR) / "tools/scripts/fullroad.txt");
    ASSERT_FALSE(script.empty());
    // The road's screenshots go to this test's folder instead of the current one.
    fs::create_directories(dir / "fullroad");
    for (size_t at = 0; (at = script.find(" fullroad/", at)) != std::string::npos;)
        script.replace(at + 1, 9, (dir / "fullroad").string() + "/"), at += 1;
    Outcome o = runScript(script);
    ASSERT_EQ(o.status, 0) << o.output;

    std::vector<fs::path> photos;
    for (const auto& entry : fs::directory_iterator(dir / "pictures"))
        photos.push_back(entry.path());
    ASSERT_EQ(photos.size(), 1u) << o.output;
    EXPECT_EQ(photos[0].extension(), ".png");
    engine::Ref<engine::Image> photo = engine::Image::load(photos[0].string());
    ASSERT_TRUE(photo) << photos[0] << " does not decode";
    EXPECT_EQ(photo->width(), 540);
    EXPECT_EQ(photo->height(), 960);
    EXPECT_NE(o.output.find("picture saved to the album: " + photos[0].string()), std::string::npos)
        << o.output;
}

} // namespace
