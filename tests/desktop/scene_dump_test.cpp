/*
 * Builds small node trees, turns them into JSON with SceneDump and reads the result back with
 * rapidjson to compare single members. Going through a real parser means that broken escaping or
 * syntax fails a test as well as wrong values. The fixture gives each test a temporary directory
 * holding a real 20 x 10 image, which the sprite test loads and the save test writes beside. The
 * last test compares the saved file with the string from toJson.
 */
#include "desktop/SceneDump.h"

#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::Ref;

namespace {

class SceneDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("gp_dump_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        picture = (dir / "pink.png").string();
        Ref<engine::Image> img = engine::Image::create(20, 10);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // its picture.
        ASSERT_TRUE(img->save(picture));
    }
    void TearDown() override { fs::remove_all(dir); }

    rapidjson::Document parse(const std::string& json)
    {
        rapidjson::Document d;
        d.Parse(json.c_str());
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a document.
        EXPECT_FALSE(d.HasParseError()) << json;
        return d;
    }

    fs::path dir;
    std::string picture;
};

TEST_F(SceneDumpTest, SpriteMembersHoldGeometryAndFile)
{
    Ref<engine::Scene> scene = engine::Scene::create();
    Ref<engine::Node> parent = engine::Node::create();
    // The offset makes the sprite's world box differ from its local position, so a dump that
    // ignored the parent would fail.
    parent->setPosition(100, 50);
    scene->addChild(parent.get());
    Ref<engine::Sprite> sprite = engine::Sprite::create(picture);
    ASSERT_TRUE(sprite);
    sprite->setName("logo");
    sprite->setTag(7);
    sprite->setPosition(10, 20);
    sprite->setScale(2, 3);
    sprite->setOpacity(128);
    // A hidden node must still appear in the dump, with its flag set to false.
    sprite->setVisible(false);
    parent->addChild(sprite.get());

    rapidjson::Document d = parse(SceneDump::toJson(1.25, 4, scene.get()));
    EXPECT_DOUBLE_EQ(d["time"].GetDouble(), 1.25);
    EXPECT_EQ(d["scene"].GetInt(), 4);
    const rapidjson::Value& root = d["root"];
    EXPECT_STREQ(root["type"].GetString(), "Scene");
    // The references point into d, which has to outlive them. The path goes from the scene to the
    // parent to the sprite.
    const rapidjson::Value& s = root["children"][0]["children"][0];
    EXPECT_STREQ(s["type"].GetString(), "Sprite");
    EXPECT_STREQ(s["name"].GetString(), "logo");
    EXPECT_EQ(s["tag"].GetInt(), 7);
    EXPECT_FALSE(s["visible"].GetBool());
    EXPECT_EQ(s["opacity"].GetInt(), 128);
    EXPECT_FLOAT_EQ(s["position"][0].GetFloat(), 10);
    EXPECT_FLOAT_EQ(s["position"][1].GetFloat(), 20);
    EXPECT_FLOAT_EQ(s["scale"][0].GetFloat(), 2);
    EXPECT_FLOAT_EQ(s["scale"][1].GetFloat(), 3);
    EXPECT_FLOAT_EQ(s["rotation"].GetFloat(), 0);
    // The size is the unscaled content size, 20 x 10, although the scale is 2 by 3.
    EXPECT_FLOAT_EQ(s["size"][0].GetFloat(), 20);
    EXPECT_FLOAT_EQ(s["size"][1].GetFloat(), 10);
    // Centre anchor: 40 x 30 around (110, 70) in the world.
    const rapidjson::Value& box = s["box"];
    // The order is min x, min y, max x, max y: 110 - 20 = 90, 70 - 15 = 55, 110 + 20 = 130 and 70
    // + 15 = 85.
    EXPECT_FLOAT_EQ(box[0].GetFloat(), 90);
    EXPECT_FLOAT_EQ(box[1].GetFloat(), 55);
    EXPECT_FLOAT_EQ(box[2].GetFloat(), 130);
    EXPECT_FLOAT_EQ(box[3].GetFloat(), 85);
    EXPECT_EQ(std::string(s["file"].GetString()), picture);
    EXPECT_FALSE(s.HasMember("text"));
    // A leaf still has a children array, so readers can loop over it without testing for the
    // member.
    EXPECT_TRUE(s["children"].IsArray());
    EXPECT_EQ(s["children"].Size(), 0u);
}

TEST_F(SceneDumpTest, LabelCarriesItsTextAndPlainNodesNeither)
{
    Ref<engine::Node> root = engine::Node::create();
    Ref<engine::Label> label = engine::Label::create("同意 Agree", 24);
    ASSERT_TRUE(label);
    label->setName("agree");
    root->addChild(label.get());

    rapidjson::Document d = parse(SceneDump::toJson(0, 0, root.get()));
    const rapidjson::Value& r = d["root"];
    EXPECT_STREQ(r["type"].GetString(), "Node");
    // Members that do not apply are left out altogether, not written as null or as an empty
    // string.
    EXPECT_FALSE(r.HasMember("file"));
    EXPECT_FALSE(r.HasMember("text"));
    const rapidjson::Value& l = r["children"][0];
    EXPECT_STREQ(l["type"].GetString(), "Label");
    EXPECT_STREQ(l["text"].GetString(), "同意 Agree");
    EXPECT_FALSE(l.HasMember("file"));
    // The width depends on the font, so only its sign is checked.
    EXPECT_GT(l["size"][0].GetFloat(), 0);
}

TEST_F(SceneDumpTest, NamesAreEscapedAndNoSceneGivesNullRoot)
{
    Ref<engine::Node> root = engine::Node::create();
    root->setName("quote\" back\\ newline\n");
    rapidjson::Document d = parse(SceneDump::toJson(0, 0, root.get()));
    EXPECT_STREQ(d["root"]["name"].GetString(), "quote\" back\\ newline\n");

    // A null root still yields a valid document, whose root member is JSON null.
    rapidjson::Document empty = parse(SceneDump::toJson(2, 1, nullptr));
    EXPECT_TRUE(empty["root"].IsNull());
}

TEST_F(SceneDumpTest, SaveWritesTheFileAndRefusesABadPath)
{
    Ref<engine::Node> root = engine::Node::create();
    std::string path = (dir / "d.json").string();
    ASSERT_TRUE(SceneDump::save(path, 0.5, 2, root.get()));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file holds the same text as toJson plus one closing newline.
    EXPECT_EQ(text, SceneDump::toJson(0.5, 2, root.get()) + "\n");
    // The parent directories do not exist, and save reports false instead of creating them.
    EXPECT_FALSE(SceneDump::save((dir / "no/such/dir/d.json").string(), 0, 0, root.get()));
}

} // namespace
