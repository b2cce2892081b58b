// The game's whole road (tools/scripts/fullroad.txt), played by the real program headless: it
// must run to its end and leave the photo in the pictures folder as a PNG of the window's size.
#include "GameRun.h"

#include "engine/render/Image.h"

using namespace e2e;

namespace {

class FullRoad : public GameRunTest {
protected:
    // Every node of a dumped tree with the type, or with a sprite file starting with the prefix.
    static void collect(const rapidjson::Value& node, const std::string& type, const std::string& filePrefix,
                        std::vector<const rapidjson::Value*>& found)
    {
        if (!node.IsObject()) return;
        bool typeMatches = node.HasMember("type") && type == node["type"].GetString();
        bool fileMatches = !filePrefix.empty() && node.HasMember("file") && node["file"].IsString() &&
                           std::string(node["file"].GetString()).rfind(filePrefix, 0) == 0;
        if (typeMatches && (filePrefix.empty() || fileMatches)) found.push_back(&node);
        if (!node.HasMember("children")) return;
        for (const rapidjson::Value& child : node["children"].GetArray())
            collect(child, type, filePrefix, found);
    }
    static size_t count(const rapidjson::Document& d, const std::string& type,
                        const std::string& filePrefix = "")
    {
        std::vector<const rapidjson::Value*> found;
        collect(rootOf(d), type, filePrefix, found);
        return found.size();
    }
};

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

    // All eleven hand-care steps done: the celebration is up.
    rapidjson::Document care = readDump("fullroad/05-hand-care-done.json");
    EXPECT_EQ(count(care, "StepEndView"), 1u);
    // Both backdrops show the three painted nails and the four accessories.
    for (const char* show : {"fullroad/30-show-1.json", "fullroad/31-show-2.json"}) {
        rapidjson::Document d = readDump(show);
        EXPECT_EQ(count(d, "RenderTarget"), 3u) << show;
        EXPECT_EQ(count(d, "Sprite", "5/"), 4u) << show;
    }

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
