// The polish station played by the real program: from the map into the polish scene, three nails
// painted and confirmed, as tools/scripts/polish.txt does it.
#include "GameRun.h"

#include "engine/base/Math.h"
#include "engine/render/Image.h"

using namespace e2e;

namespace {

constexpr int kPolishScene = 6;

class PolishRun : public GameRunTest {
protected:
    // The hand's nail places in a dump: the view's layout holds "zhijia" with "zhijia1" ... "zhijia10".
    const rapidjson::Value* places(const rapidjson::Document& d)
    {
        // Searching below the MakeUpView keeps a "zhijia" elsewhere in the tree from matching. The
        // result is null when either the view or the group is absent, and it points into the dump,
        // so the document must outlive it.
        const rapidjson::Value* view = byType(rootOf(d), "MakeUpView");
        return view ? byName(*view, "zhijia") : nullptr;
    }
    static const rapidjson::Value* place(const rapidjson::Value& group, int nail)
    {
        // The whole name is compared, so asking for nail 1 cannot return "zhijia10". Just the
        // direct children are looked at, not their own children.
        for (const rapidjson::Value& c : group["children"].GetArray())
            if (c["name"].GetString() == "zhijia" + std::to_string(nail)) return &c;
        return nullptr;
    }
    static std::string onlyChildType(const rapidjson::Value& p)
    {
        // With any count but one, the text is something like "0 children", which equals no type
        // name, so the caller's comparison fails and prints what was there.
        const auto& kids = p["children"];
        return kids.Size() == 1 ? kids[0]["type"].GetString() : std::to_string(kids.Size()) + " children";
    }
    // The pixel at the middle of a node's box in a screenshot (boxes are y up, pictures top row first).
    static engine::Color4 pixelAtBox(const engine::Image& shot, const rapidjson::Value& node)
    {
        // Elements 0 and 2 are the two x edges, 1 and 3 the two y edges. The box must be in
        // screenshot pixels, since nothing here scales or clamps it.
        const auto& b = node["box"];
        const int x = static_cast<int>((b[0].GetFloat() + b[2].GetFloat()) / 2);
        const int y = static_cast<int>((b[1].GetFloat() + b[3].GetFloat()) / 2);
        // Flips y and skips 4 bytes a pixel: in a picture 960 high, y = 100 lies in row 859.
        const uint8_t* p = shot.data() + (static_cast<size_t>(shot.height() - 1 - y) * shot.width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(PolishRun, ThreeNailsPaintedInThePolishSceneShowOnTheHand)
{
    std::string script = readText(GP_SOURCE_DIR "/tools/scripts/polish.txt");
    ASSERT_FALSE(script.empty());
    // The 8 characters replaced include the leading space, which is put back. Captures then land
    // in this test's own folder, where readDump() and path() look for them.
    for (size_t at = script.find(" polish/"); at != std::string::npos; at = script.find(" polish/", at))
        script.replace(at, 8, " " + path(""));
    Outcome o = runScript(script);
    ASSERT_EQ(o.status, 0) << o.output;

    rapidjson::Document start = readDump("1-scene.json");
    EXPECT_EQ(sceneOf(start), kPolishScene);
    const rapidjson::Value* bare = places(start);
    ASSERT_TRUE(bare);
    // The starting state, one Sprite in each of ten places, gives the RenderTargets found at the
    // end their meaning.
    ASSERT_EQ((*bare)["children"].Size(), 10u);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(onlyChildType(*place(*bare, n)), "Sprite") << n;

    rapidjson::Document painting = readDump("2-nail3.json");
    EXPECT_TRUE(byType(rootOf(painting), "MakeUpDrawView"));
    EXPECT_TRUE(byType(rootOf(painting), "MakeUpListView"));

    rapidjson::Document stroke = readDump("3-mid-stroke.json");
    const rapidjson::Value* effects = byType(rootOf(stroke), "TeskEffectLayer");
    ASSERT_TRUE(effects);
    // The dragged brush is recognised by its tag alone, on a direct child of the effect layer.
    bool floating = false;
    for (const rapidjson::Value& c : (*effects)["children"].GetArray())
        floating |= c["tag"].GetInt() == 10000;
    EXPECT_TRUE(floating) << "the brush is being dragged";

    rapidjson::Document hand = readDump("4-hand.json");
    EXPECT_EQ(sceneOf(hand), kPolishScene);
    EXPECT_FALSE(byType(rootOf(hand), "MakeUpDrawView")) << "every drawing view closed";
    const rapidjson::Value* nails = places(hand);
    ASSERT_TRUE(nails);
    for (int n = 1; n <= 10; ++n) {
        // The seven other nails must still hold their Sprite, so paint that reached a wrong nail
        // fails too.
        const bool painted = n == 3 || n == 5 || n == 7;
        EXPECT_EQ(onlyChildType(*place(*nails, n)), painted ? "RenderTarget" : "Sprite") << n;
    }

    engine::Ref<engine::Image> shot = engine::Image::load(path("4-hand.png"));
    ASSERT_TRUE(shot);
    // The size is settled before sampling, because pixelAtBox() takes box units as pixels and
    // checks no bounds.
    ASSERT_EQ(shot->width(), 540);
    ASSERT_EQ(shot->height(), 960);
    const engine::Color4 red = pixelAtBox(*shot, *place(*nails, 3));
    const engine::Color4 gold = pixelAtBox(*shot, *place(*nails, 7));
    const engine::Color4 thumb = pixelAtBox(*shot, *place(*nails, 5));
    const engine::Color4 bareThumb = pixelAtBox(*shot, *place(*nails, 6));
    EXPECT_GT(red.r, 150);
    EXPECT_LT(red.g, 90);
    EXPECT_GT(gold.r, 180);
    // Green tells the two paints apart: above 130 for gold, below 90 for red.
    EXPECT_GT(gold.g, 130);
    EXPECT_LT(gold.b, 120);
    // The pattern has no single expected colour, so the thumb is compared with the unpainted one,
    // nail 6. Channel differences of 25, 20 and 20 add up to 65 and pass.
    EXPECT_GT(std::abs(thumb.r - bareThumb.r) + std::abs(thumb.g - bareThumb.g) +
                  std::abs(thumb.b - bareThumb.b),
              60)
        << "the patterned thumb is not bare";
}

} // namespace
