/*
 * Checks how JSON layouts become a node tree with an optional timeline, and how bad input is
 * refused. Tests write a layout into a temporary asset folder and read it, or hand the text
 * straight to the parser, then inspect the nodes and the captured log lines. A refused document
 * still gives a root node, without children in the nesting cases, while a bad member in an
 * accepted one is logged and the rest is kept. The timeline tests also put the layout into a
 * running scene and step the Director by whole frames to compare values with hand-worked ones.
 */
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Captures log lines for the test's duration.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture()
    {
        // The sink keeps this object's address, so a capture has to stay where it was built until
        // its destructor removes the sink.
        log::setSink([this](log::Level, const std::string& tag, const std::string& m) {
            lines.push_back(tag + ": " + m);
        });
    }
    ~LogCapture() { log::resetSink(); }
    // Searches tag and message as one string, "tag: message", and is satisfied by a match in any
    // captured line.
    bool has(const std::string& part) const
    {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

class LayoutReaderTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        Director::get().reset();
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown() deletes.
        dir = fs::temp_directory_path() / ("layout_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "pics");
        // The 20 x 10 size matters: the sprite test expects it back as the content size.
        Ref<Image> pic = Image::create(20, 10);
        ASSERT_TRUE(pic->save((dir / "pics/box.png").string()));
        // From here on, names such as "a.csb" and "pics/box.png" are looked up inside dir.
        Files::get().setAssetRoot(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a test reads it. It creates no folders; name must lie in one that exists.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

TEST_F(LayoutReaderTest, ReadsTreeWithEveryMember)
{
    // The members differ from what a node has by default, such as opacity 254 instead of 255, so
    // one that is skipped cannot pass unnoticed.
    write("a.csb", R"({"root": {"name": "root", "size": [768, 1024], "children": [
        {"type": "sprite", "name": "box", "file": "pics/box.png", "tag": 7, "position": [100, 200],
         "scale": [2, 3], "rotation": 30, "visible": false, "opacity": 254, "color": [10, 20, 30]},
        {"name": "tool", "z": -1, "children": [{"name": "item", "anchor": [0.25, 0.75], "size": [5, 6]}]},
        {"type": "label", "name": "title", "text": "美甲 Nails", "fontSize": 30, "color": [255, 0, 0]}]}})");
    LayoutReader::Layout layout = LayoutReader::read("a.csb");
    ASSERT_TRUE(layout.ok);
    Node* root = layout.root.get();
    EXPECT_EQ(root->contentSize(), Size(768, 1024));
    auto* box = dynamic_cast<Sprite*>(root->childByName("box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->tag(), 7);
    EXPECT_EQ(box->position(), Vec2(100, 200));
    // The layout gives the box no size, so this one comes from the picture.
    EXPECT_EQ(box->contentSize(), Size(20, 10));
    EXPECT_EQ(box->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(box->scaleX(), 2);
    EXPECT_FLOAT_EQ(box->scaleY(), 3);
    EXPECT_FLOAT_EQ(box->rotation(), 30);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->opacity(), 254);
    EXPECT_EQ(box->color(), (Color3{10, 20, 30}));
    // z below zero sorts first.
    EXPECT_EQ(root->children().front()->name(), "tool");
    // An entry without a type is still built as a node, and its children are read in turn.
    Node* item = root->childByName("tool")->childByName("item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->anchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(item->contentSize(), Size(5, 6));
    EXPECT_EQ(item->tag(), Node::kNoTag);
    EXPECT_NE(dynamic_cast<Label*>(root->childByName("title")), nullptr);
}

struct BadCase {
    const char* name;
    const char* json; // nullptr: the file does not exist
    // Part of the expected log line, enough to tell the reasons apart.
    const char* logged;
    bool readable; // the document itself was accepted
};

// A valid layout just over the size cap: refused unread.
const std::string kHugeLayout =
    R"({"root": {"name": "root"}})" + std::string(LayoutReader::kMaxFileBytes, ' ');

// Two kinds of failure: a document that cannot be used at all gives ok == false, while a bad
// member inside a good document is logged and leaves ok true.
TEST_F(LayoutReaderTest, MalformedFilesGiveEmptyNodeAndOneClearLine)
{
    const BadCase cases[] = {
        {"over the cap", kHugeLayout.c_str(), "larger than 16 MB", false},
        {"missing", nullptr, "not found", false},
        {"not json", "{root: ", "not valid JSON", false},
        {"array document", "[1, 2]", "not a JSON object", false},
        {"no root", R"({"version": 1})", "no \"root\"", false},
        {"root not object", R"({"root": 3})", "no \"root\"", false},
        {"wrong member type", R"({"root": {"children": [{"name": "x", "position": "left"}]}})",
         "\"position\"", true},
        {"unknown type", R"({"root": {"children": [{"name": "x", "type": "button"}]}})", "unknown type",
         true},
        {"missing picture",
         R"({"root": {"children": [{"name": "x", "type": "sprite", "file": "nope.png"}]}})", "nope.png",
         true},
        {"opacity out of range", R"({"root": {"children": [{"name": "x", "opacity": 300}]}})", "opacity",
         true},
        {"children not array", R"({"root": {"children": {"a": 1}}})", "children", true},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes from the element's position in the array, giving bad_0.csb, bad_1.csb
        // and so on. A name per case proves that the line names the file just read.
        std::string file = std::string("bad_") + std::to_string(&c - cases) + ".csb";
        // The missing case writes nothing, so its name has no file behind it.
        if (c.json) write(file, c.json);
        LogCapture logs;
        LayoutReader::Layout layout = LayoutReader::read(file);
        // Callers get a root node even after a failure and need not test it for null.
        ASSERT_TRUE(layout.root);
        EXPECT_EQ(layout.ok, c.readable);
        EXPECT_TRUE(logs.has(c.logged)) << (logs.lines.empty() ? "no log line" : logs.lines.back());
        EXPECT_TRUE(logs.has(file)) << "the line names the file";
        if (c.readable) {
            // Not every accepted case has an "x": where children is not an array, there is none to
            // find. Where it exists, the refused value must have left the default in place.
            if (Node* x = layout.root->childByName("x")) {
                EXPECT_EQ(x->position(), Vec2(0, 0));
                EXPECT_EQ(x->opacity(), 255);
            }
        }
    }
}

// A layout whose root has `levels` nodes nested below it, one per level.
std::string nested(int levels)
{
    // Both strings grow by one piece per level. nested(1) gives the root one child "n" whose own
    // children list is empty.
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "n", "children": [)";
        close += "]}";
    }
    return R"({"root": {"name": "root", "children": [)" + open + close + "]}}";
}

TEST_F(LayoutReaderTest, NestingIsBoundedAndADeeperFileBuildsNothing)
{
    struct Case {
        const char* name;
        std::string json;
        bool ok;
        const char* logged;
    };
    // The limit counts the root: 63 levels below it make 64 and pass, 64 make 65 and are refused.
    // In the last row, 16u << 20 is 16777216, the count its log line must show.
    const Case cases[] = {
        {"63 levels below the root", nested(63), true, ""},
        {"64 levels below the root", nested(64), false, "nested more than 64 levels"},
        {"50,000 levels", nested(50000), false, "nested"},
        {"200,000 brackets",
         R"({"root": {"notes": )" + std::string(200000, '[') + std::string(200000, ']') + "}}", false,
         "nested"},
        {"deep timeline", R"({"root": {}, "timeline": )" + std::string(100000, '{'), false, ""},
        // Refused from the count alone, before the parser spends hundreds of megabytes on its stack.
        {"16 MB of brackets, never closed", std::string(16u << 20, '['), false, "nested 16777216 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        // parse() takes the text itself, so no file is written; the second argument is the name
        // that log lines must carry.
        LayoutReader::Layout layout = LayoutReader::parse(c.json, "deep.csb");
        ASSERT_TRUE(layout.root);
        EXPECT_EQ(layout.ok, c.ok);
        if (!c.ok) {
            EXPECT_TRUE(logs.has(c.logged)) << (logs.lines.empty() ? "no log line" : logs.lines.back());
            // Refusal is all or nothing: the levels above the limit are not built either.
            EXPECT_EQ(layout.root->children().size(), 0u);
            EXPECT_TRUE(logs.has("deep.csb"));
        }
    }
}

TEST_F(LayoutReaderTest, KeyFramesBeyondAWholeNumberOfFramesAreRefused)
{
    // 2147483648 is one more than a 32-bit int holds and 4294967296 is 2^32, which would wrap to 0
    // if merely truncated. The other two are far outside the range, one on each side.
    for (const char* frame : {"2147483648", "1e300", "-3e9", "4294967296"}) {
        SCOPED_TRACE(frame);
        LogCapture logs;
        LayoutReader::Layout layout = LayoutReader::parse(
            std::string(R"({"root": {"name": "r", "children": [{"name": "a"}]}, "timeline": {"tracks": [
                {"target": "a", "keys": [{"frame": 0, "rotation": 0}, {"frame": )") +
                frame + R"(, "rotation": 90}]}]}})",
            "frames.csb");
        ASSERT_TRUE(layout.timeline);
        // Only the bad key is dropped. The key at frame 0 remains, so the timeline exists with
        // length 0.
        EXPECT_EQ(layout.timeline->durationFrames(), 0);
        EXPECT_TRUE(logs.has("out of range")) << (logs.lines.empty() ? "no log line" : logs.lines.back());
    }
    // The counterpart: 2147483000 is just below the int maximum of 2147483647 and has to be
    // accepted.
    LayoutReader::Layout fine = LayoutReader::parse(
        R"({"root": {}, "timeline": {"tracks": [{"target": "", "keys": [{"frame": 2147483000}]}]}})",
        "f.csb");
    ASSERT_TRUE(fine.timeline);
    EXPECT_GT(fine.timeline->durationFrames(), 2147000000);
}

class TimelineTest : public LayoutReaderTest {
protected:
    // The cloud is driven by two tracks, one finding it by name and one by id. Its position ends
    // at frame 60 of 90, which leaves a stretch where the last key must hold, and "ghost" matches
    // no node.
    LayoutReader::Layout load()
    {
        write("anim.csb", R"({"root": {"name": "root", "children": [
            {"name": "cloud", "id": "c1", "position": [0, 0]}, {"name": "star"}]},
          "timeline": {"duration": 90, "tracks": [
            {"target": "cloud", "keys": [{"frame": 0, "position": [0, 0], "opacity": 0},
                                         {"frame": 60, "position": [120, 60], "opacity": 255}]},
            {"id": "c1", "keys": [{"frame": 30, "visible": false}]},
            {"target": "star", "keys": [{"frame": 0, "rotation": 0}, {"frame": 90, "rotation": 360}]},
            {"target": "ghost", "keys": [{"frame": 0, "rotation": 0}]}]}})");
        return LayoutReader::read("anim.csb");
    }
    Ref<Scene> scene;
    void SetUp() override
    {
        // The base goes first because it resets the Director; the scene has to be started after
        // that.
        LayoutReaderTest::SetUp();
        scene = Scene::create();
        Director::get().runScene(scene);
    }
};

TEST_F(TimelineTest, ValuesAtFramesAndLooping)
{
    LogCapture logs;
    LayoutReader::Layout layout = load();
    EXPECT_TRUE(logs.has("ghost")) << "a track naming no node is logged";
    // Joins the scene the Director is running, so that advance() reaches the layout's timeline.
    scene->addChild(layout.root);
    // play() returns the length in frames, here the 90 given as "duration".
    EXPECT_EQ(LayoutReader::play(layout, true), 90);
    Node* cloud = layout.root->childByName("cloud");
    Node* star = layout.root->childByName("star");
    Director::get().advance(30); // frame 30
    // Frame 30 is halfway between the keys at 0 and 60, so the position is (60, 30) and the
    // opacity about 127.5, hence the tolerance of 1 below. The star is a third of the way through
    // its 90 frames: 120 degrees.
    EXPECT_NEAR(cloud->position().x, 60, 0.01);
    EXPECT_NEAR(cloud->position().y, 30, 0.01);
    EXPECT_NEAR(cloud->opacity(), 128, 1);
    EXPECT_FALSE(cloud->isVisible()) << "visibility steps at its key";
    EXPECT_NEAR(star->rotation(), 120, 0.01);
    Director::get().advance(45); // frame 75: position holds its last key
    EXPECT_NEAR(cloud->position().x, 120, 0.01);
    Director::get().advance(30); // frame 105 wraps to 15
    // At frame 15 the star has turned 15/90 of 360, which is 60, and the cloud has moved 15/60 of
    // 120, which is 30.
    EXPECT_NEAR(star->rotation(), 60, 0.01);
    EXPECT_NEAR(cloud->position().x, 30, 0.01);
}

TEST_F(TimelineTest, OneShotHoldsItsLastFrame)
{
    LayoutReader::Layout layout = load();
    scene->addChild(layout.root);
    LayoutReader::play(layout, false);
    // Far beyond the 90 frames. A looping run would be at frame 20 with the star at 80 degrees, so
    // 360 shows that it stopped at the end.
    Director::get().advance(200);
    EXPECT_NEAR(layout.root->childByName("star")->rotation(), 360, 0.01);
    // The finished action must also have left the node, not just stopped changing it.
    EXPECT_EQ(layout.root->runningActionCount(), 0u);
}

} // namespace
