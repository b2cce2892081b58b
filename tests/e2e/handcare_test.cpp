// The hand-care station played by the real program from the map to the celebration, with the
// script a newcomer can watch in a window (tools/scripts/handcare.txt).
#include "GameRun.h"

#include <functional>

using namespace e2e;

namespace {

// The scene number each step's dump must report. A dump with no scene reads as -1 and fails the
// comparison.
constexpr int kMask = 5;

// The tool on the tray: the one opaque item of "tool1" that is not a shadow.
std::string toolOnTray(const rapidjson::Document& d)
{
    const rapidjson::Value* tools = byName(rootOf(d), "tool1");
    if (!tools) return "";
    // Names are joined instead of returning the first, so two opaque tools give a string that
    // matches no expected name. An empty tray gives "".
    std::string on;
    for (const rapidjson::Value& item : (*tools)["children"].GetArray()) {
        if (std::string(item["name"].GetString()) != "yingzi" && item["opacity"].GetInt() == 255)
            on += item["name"].GetString();
    }
    return on;
}

// Every child of a group passes `test`.
bool everyMark(const rapidjson::Document& d, const char* group,
               const std::function<bool(const rapidjson::Value&)>& test)
{
    const rapidjson::Value* g = byName(rootOf(d), group);
    // A missing or empty group fails; otherwise the loop would have nothing to check and the test
    // would pass for marks that were never there.
    if (!g || (*g)["children"].GetArray().Empty()) return false;
    for (const rapidjson::Value& mark : (*g)["children"].GetArray())
        if (!test(mark)) return false;
    return true;
}

bool gone(const rapidjson::Value& mark)
{
    // A mark may be hidden or faded out; either counts.
    return !mark["visible"].GetBool() || mark["opacity"].GetInt() == 0;
}

class HandCare : public GameRunTest {};

TEST_F(HandCare, TheScriptTakesTheHandThroughAllElevenStepsToTheCelebration)
{
    std::string script = readText(GP_SOURCE_DIR "/tools/scripts/handcare.txt");
    // readText gives an empty string for a file it cannot open, so this also catches a missing
    // script.
    ASSERT_FALSE(script.empty());
    // The script writes into handcare/; here that is this test's folder.
    for (size_t at = 0; (at = script.find("handcare/", at)) != std::string::npos;)
        script.replace(at, 9, path("")), at += path("").size();
    // path("") ends in a slash, so "handcare/01-soap.json" now lies directly in the test's folder,
    // where readDump looks.
    Outcome o = runScript(script);
    ASSERT_EQ(o.status, 0) << o.output;

    struct Step {
        const char* dump;
        const char* tool; // on the tray once the step before it is done
    };
    // Each dump follows the step in its name and shows the tool for the next one: after 01-soap
    // the tray holds pentou, used for 02-shower. After the eleventh step no tool follows, so
    // xiangshui stays.
    const Step steps[] = {
        {"00-start.json", "xishouye"}, {"01-soap.json", "pentou"},       {"02-shower.json", "maojin"},
        {"03-towel.json", "quwuzhen"}, {"04-needle.json", "sipijian"},   {"05-scissors.json", "zhijiadao"},
        {"06-clipper.json", "cuodao"}, {"07-file.json", "zhijiayou"},    {"08-oil.json", "hushoushuang"},
        {"09-cream.json", "xiaoshou"}, {"10-massage.json", "xiangshui"}, {"11-perfume.json", "xiangshui"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.dump);
        rapidjson::Document d = readDump(s.dump);
        EXPECT_EQ(sceneOf(d), kMask);
        EXPECT_EQ(toolOnTray(d), s.tool);
        // Checked both ways: the celebration must be up in the last dump and absent from the
        // eleven before it.
        EXPECT_EQ(byType(rootOf(d), "StepEndView") != nullptr, std::string(s.dump) == "11-perfume.json");
    }

    // What each tool left on the hand.
    rapidjson::Document soap = readDump("01-soap.json");
    // The group and some children may share the name paopao; byName tests a node before its
    // children, so it finds the group first. Children of that name pass unchecked, the others need
    // an opacity of exactly 254.
    EXPECT_TRUE(everyMark(soap, "paopao", [](auto& m) {
        return std::string(m["name"].GetString()) == "paopao" || m["opacity"].GetInt() == 254;
    })) << "every foam area foamed";
    rapidjson::Document shower = readDump("02-shower.json");
    EXPECT_FALSE(byName(rootOf(shower), "wuzei")->operator[]("visible").GetBool()) << "the stains are rinsed";
    EXPECT_TRUE(everyMark(shower, "shi", [](auto& m) { return m["opacity"].GetInt() == 255; })) << "all wet";
    // The same marks were fully opaque in the shower dump, so it is the towel step that removed
    // them.
    EXPECT_TRUE(everyMark(readDump("03-towel.json"), "shi", gone)) << "all dry";
    EXPECT_TRUE(everyMark(readDump("04-needle.json"), "wugou", gone));
    EXPECT_TRUE(everyMark(readDump("05-scissors.json"), "sipi", gone));
    EXPECT_TRUE(everyMark(readDump("06-clipper.json"), "dazhijia", gone));
    EXPECT_TRUE(everyMark(readDump("07-file.json"), "liewen", gone));
    rapidjson::Document cream = readDump("09-cream.json");
    // The group mixes two kinds of children: spots named hushoushuangflag, which must be hidden,
    // and blobs, which must be visible and opaque.
    EXPECT_TRUE(everyMark(cream, "hushoushuangpos", [](auto& m) {
        const bool spot = std::string(m["name"].GetString()) == "hushoushuangflag";
        return spot ? !m["visible"].GetBool() : m["visible"].GetBool() && m["opacity"].GetInt() == 255;
    })) << "every spot turned into its blob";
    // Stricter than gone(): a blob that is merely hidden would fail, as its opacity has to reach
    // 0.
    EXPECT_TRUE(everyMark(readDump("10-massage.json"), "hushoushuangpos", [](auto& m) {
        return std::string(m["name"].GetString()) == "hushoushuangflag" || m["opacity"].GetInt() == 0;
    })) << "every blob rubbed in";
    // file_size throws when the file is missing, which gtest reports as a failure. The size floor
    // rejects an empty or nearly empty picture without decoding it.
    for (const char* shot : {"foam.png", "closeup.png", "cream.png", "end.png"})
        EXPECT_GT(fs::file_size(dir / shot), 10000u) << shot;
}

} // namespace
