// Checks the generated asset pack: every file of the manifest is there and decodes, every layout
// and particle file is well formed, and the layouts hold the nodes the game looks up.
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// GP_BINARY_DIR comes from the build as a string macro, so the tests read the pack in the build
// tree and not the source tree.
const fs::path kRoot = fs::path(GP_BINARY_DIR) / "assets";

// A file that can't be opened gives an empty string. For JSON this turns into a parse error that
// the tests report, and for sounds into a failed size check. Binary mode keeps the bytes as they
// are on disk.
std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game's lookup: the root first, then the search paths in the order the game appends them.
fs::path resolve(const std::string& name)
{
    // The first hit wins, so a file at the root hides one of the same name in a folder.
    // "click_btn.mp3" is tried at the root, then under common, then under sound. "sound/bg.mp3"
    // already matches at the root because the name carries its folder.
    for (const char* dir : {"", "common", "sound", "particle"}) {
        fs::path p = dir[0] ? kRoot / dir / name : kRoot / name;
        if (fs::is_regular_file(p)) return p;
    }
    // An empty path means not found; callers test it with empty().
    return {};
}

// Parsed manifest and layouts, shared by the tests and loaded on first use. The rapidjson pointers
// handed out by layoutRoot, child, walk and kids point into these documents, so the documents must
// not be changed or reparsed while such a pointer is in use.
struct Pack {
    rapidjson::Document manifest;
    std::map<std::string, std::string> kinds; // name -> kind
    std::map<std::string, rapidjson::Document> layouts;
    bool loaded = false;

    static Pack& get()
    {
        static Pack pack;
        // The static object lives until the program ends, so a reference or pointer kept by a test
        // stays valid for the whole run.
        if (!pack.loaded) pack.load();
        return pack;
    }

    void load()
    {
        // Set before parsing, so a broken manifest is read once and not again on every get().
        loaded = true;
        manifest.Parse(readText(kRoot / "manifest.json").c_str());
        if (manifest.HasParseError() || !manifest.IsObject() || !manifest.HasMember("files")) {
            // No pack: leave an empty list so every test fails on its assertions, not on a crash.
            manifest.SetObject();
            // The array must use the document's own allocator, because rapidjson ties the memory
            // of a value to the document that holds it.
            manifest.AddMember("files", rapidjson::Value(rapidjson::kArrayType), manifest.GetAllocator());
            return;
        }
        for (const auto& f : manifest["files"].GetArray()) {
            std::string name = f["name"].GetString(), kind = f["kind"].GetString();
            kinds[name] = kind;
            // Layouts are parsed whether or not they are valid. A bad or absent one stays in the
            // map with its parse error, which EveryLayoutIsWellFormed then reports by name.
            if (kind == "layout") layouts[name].Parse(readText(kRoot / name).c_str());
        }
    }

    // Gives null for a layout that isn't listed, didn't parse or has no root. walk passes a null
    // on, so a caller may chain the two and check once at the end.
    const rapidjson::Value* layoutRoot(const std::string& name) const
    {
        auto it = layouts.find(name);
        if (it == layouts.end() || it->second.HasParseError() || !it->second.HasMember("root"))
            return nullptr;
        return &it->second["root"];
    }
};

// Looks at direct children and returns the first one with the name. Layouts repeat names, as with
// the "yingzi" shadows, so code that needs every match goes through kids instead.
const rapidjson::Value* child(const rapidjson::Value& node, const std::string& name)
{
    if (!node.HasMember("children")) return nullptr;
    for (const auto& c : node["children"].GetArray())
        if (c.HasMember("name") && name == c["name"].GetString()) return &c;
    return nullptr;
}

// A path of names, level by level as the game walks it ("tool/tool1/xishouye").
const rapidjson::Value* walk(const rapidjson::Value* node, const std::string& path)
{
    std::stringstream ss(path);
    // Each part of the path replaces node by its child, and the loop ends as soon as a part is
    // missing. "tool/tool1/xishouye" takes three steps; if "tool1" is absent, the second step
    // gives null and the third isn't tried. An empty path returns the starting node.
    for (std::string part; node && std::getline(ss, part, '/');)
        node = child(*node, part);
    return node;
}

// A node without a type counts as a plain "node", which is what checkNode accepts and what the
// kind checks compare against.
std::string type(const rapidjson::Value& n) { return n.HasMember("type") ? n["type"].GetString() : "node"; }
// Untagged nodes read as -1, so they can't pass for one of the tags counted from 1 and show up as
// an extra element in the set comparisons.
int tag(const rapidjson::Value& n) { return n.HasMember("tag") ? n["tag"].GetInt() : -1; }
// Children in file order, or an empty list if there are none. The pointers refer to the parsed
// document and aren't owned by the caller.
std::vector<const rapidjson::Value*> kids(const rapidjson::Value& n)
{
    std::vector<const rapidjson::Value*> out;
    if (n.HasMember("children"))
        for (const auto& c : n["children"].GetArray())
            out.push_back(&c);
    return out;
}
std::string name(const rapidjson::Value& n) { return n.HasMember("name") ? n["name"].GetString() : ""; }
// Reads component i of a pair such as position or size. The fallback covers an absent member only;
// a present one must hold a number at index i, which checkNode verifies with isPair.
double at(const rapidjson::Value& n, const char* member, int i, double fallback)
{
    return n.HasMember(member) ? n[member][i].GetDouble() : fallback;
}

bool isPair(const rapidjson::Value& v)
{
    return v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber();
}

// Member types of one node, recursively; reports the first fault with its path.
std::string checkNode(const rapidjson::Value& n, const std::string& path)
{
    // This must come first, because the HasMember calls below need an object.
    if (!n.IsObject()) return path + ": not an object";
    std::string t = type(n);
    if (t != "node" && t != "sprite" && t != "label") return path + ": unknown type " + t;
    // These members are optional, but if present they must be pairs, since at() indexes them
    // without a further check.
    for (const char* m : {"position", "anchor", "size", "scale"})
        if (n.HasMember(m) && !isPair(n[m])) return path + ": " + m + " is not [x, y]";
    if (n.HasMember("tag") && !n["tag"].IsInt()) return path + ": tag";
    if (n.HasMember("opacity") &&
        (!n["opacity"].IsInt() || n["opacity"].GetInt() < 0 || n["opacity"].GetInt() > 255))
        return path + ": opacity";
    if (n.HasMember("visible") && !n["visible"].IsBool()) return path + ": visible";
    if (n.HasMember("rotation") && !n["rotation"].IsNumber()) return path + ": rotation";
    if (n.HasMember("color") && !(n["color"].IsArray() && n["color"].Size() == 3)) return path + ": color";
    if (t == "sprite") {
        if (!n.HasMember("file") || !n["file"].IsString()) return path + ": sprite without a file";
        // Pictures are looked up by the same search order as in the game, so a sprite may name its
        // file with or without the folder.
        if (resolve(n["file"].GetString()).empty())
            return path + ": missing picture " + n["file"].GetString();
    }
    if (t == "label" && !(n.HasMember("text") && n["text"].IsString())) return path + ": label without text";
    if (n.HasMember("children")) {
        if (!n["children"].IsArray()) return path + ": children";
        for (const auto& c : n["children"].GetArray()) {
            // The path grows with each level, so a fault reads like "home.csb/start: opacity" and
            // leads straight to the node.
            std::string r = checkNode(c, path + "/" + name(c));
            if (!r.empty()) return r;
        }
    }
    // An empty string means that this node and everything below it passed. Callers compare with ""
    // so that a failure prints the message itself.
    return "";
}

// Checks that every track names a node that exists in this layout and that its key frames rise in
// order. Returns the first fault, or an empty string if there is none.
std::string checkTimeline(const rapidjson::Value& root, const rapidjson::Value& tl)
{
    if (!tl.IsObject() || !tl.HasMember("tracks") || !tl["tracks"].IsArray())
        return "timeline without tracks";
    // Without a duration the limit is 1 << 30, about a billion frames, which in practice switches
    // the upper check off.
    int duration = tl.HasMember("duration") ? tl["duration"].GetInt() : 1 << 30;
    for (const auto& t : tl["tracks"].GetArray()) {
        if (!t.HasMember("target") || !t["target"].IsString()) return "track without a target";
        std::string target = t["target"].GetString();
        // Targets are paths relative to the root node, in the form that walk takes.
        if (!walk(&root, target)) return "track target not found: " + target;
        // Starting at -1 lets frame 0 be the first key and rejects negative frames. It is reset
        // for each track, as tracks are independent of one another.
        int last = -1;
        for (const auto& k : t["keys"].GetArray()) {
            int f = k["frame"].GetInt();
            // Frames must rise strictly: the keys 0, 10, 10 fail at the third, since 10 <= 10. A
            // key on the last frame, equal to the duration, is accepted.
            if (f <= last || f > duration) return "frames out of order in " + target;
            last = f;
        }
    }
    return "";
}

TEST(AssetPack, ManifestListsFilesThatExistWithTheirSizes)
{
    Pack& pack = Pack::get();
    ASSERT_TRUE(fs::is_regular_file(kRoot / "manifest.json")) << "no manifest in " << kRoot;
    // Guards against a pack that passes because it is empty. After a failed load the list has no
    // entries, and the loop below would check nothing.
    ASSERT_GT(pack.kinds.size(), 400u);
    for (const auto& f : pack.manifest["files"].GetArray()) {
        fs::path p = kRoot / f["name"].GetString();
        ASSERT_TRUE(fs::is_regular_file(p)) << p;
        // A size that differs from the manifest shows a file that was cut short or changed after
        // the manifest was written.
        EXPECT_EQ(fs::file_size(p), f["size"].GetUint64()) << p;
    }
}

TEST(AssetPack, EveryPictureDecodesAtItsListedSize)
{
    for (const auto& f : Pack::get().manifest["files"].GetArray()) {
        if (std::string(f["kind"].GetString()) != "picture") continue;
        engine::Ref<engine::Image> img = engine::Image::load((kRoot / f["name"].GetString()).string());
        // A fatal assertion, because the two size checks below dereference the image.
        ASSERT_TRUE(img) << f["name"].GetString();
        EXPECT_EQ(img->width(), f["pixels"][0].GetInt()) << f["name"].GetString();
        EXPECT_EQ(img->height(), f["pixels"][1].GetInt()) << f["name"].GetString();
    }
}

TEST(AssetPack, EveryLayoutIsWellFormed)
{
    for (const auto& [file, doc] : Pack::get().layouts) {
        ASSERT_FALSE(doc.HasParseError()) << file;
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("root") && doc["root"].IsObject()) << file;
        // checkNode puts the file name at the start of its path, so no extra message is needed
        // here.
        EXPECT_EQ(checkNode(doc["root"], file), "");
        ASSERT_TRUE(doc.HasMember("designSize") && isPair(doc["designSize"])) << file;
        // A timeline is optional here; TimelinesOnTheMapAndTheAddMoreCluster names the layouts
        // that must have one.
        if (doc.HasMember("timeline")) {
            EXPECT_EQ(checkTimeline(doc["root"], doc["timeline"]), "") << file;
        }
    }
}

TEST(AssetPack, EveryParticleFileHasATextureAndTypedMembers)
{
    // Members from these tables are checked for type, not for presence. A key found in neither
    // table and not a flag is passed over, which is how "texture" gets through the loop.
    const std::set<std::string> numbers = {"duration",      "emissionRate", "maxParticles",      "life",
                                           "lifeVariance",  "speed",        "speedVariance",     "angle",
                                           "angleVariance", "startSize",    "startSizeVariance", "endSize",
                                           "startSpin",     "endSpin"};
    const std::map<std::string, unsigned> arrays = {{"gravity", 2},
                                                    {"positionVariance", 2},
                                                    {"startColor", 4},
                                                    {"startColorVariance", 4},
                                                    {"endColor", 4}};
    int count = 0;
    for (const auto& [file, kind] : Pack::get().kinds) {
        if (kind != "particle") continue;
        ++count;
        rapidjson::Document d;
        d.Parse(readText(kRoot / file).c_str());
        ASSERT_FALSE(d.HasParseError()) << file;
        ASSERT_TRUE(d.HasMember("texture") && d["texture"].IsString()) << file;
        // The texture goes through the game's search order, so it may lie in one of the folders
        // and not only beside the particle file.
        EXPECT_FALSE(resolve(d["texture"].GetString()).empty()) << file;
        for (const auto& m : d.GetObject()) {
            std::string key = m.name.GetString();
            if (numbers.count(key)) {
                EXPECT_TRUE(m.value.IsNumber()) << file << " " << key;
            } else if (arrays.count(key)) {
                // The table gives the number of components, two for a vector and four for a
                // colour, and an array of another length fails.
                EXPECT_TRUE(m.value.IsArray() && m.value.Size() == arrays.at(key)) << file << " " << key;
            } else if (key == "additive" || key == "autoRemove") {
                EXPECT_TRUE(m.value.IsBool()) << file << " " << key;
            }
        }
    }
    // The five are the .plist names in namesTheGameAsksFor. Adding a particle file to the pack
    // means raising this number.
    EXPECT_EQ(count, 5);
}

TEST(AssetPack, EverySoundStartsWithAnMp3FrameOrTag)
{
    for (const auto& [file, kind] : Pack::get().kinds) {
        if (kind != "sound") continue;
        std::string b = readText(kRoot / file);
        // Makes the reads of the first three bytes below valid, and rejects a file that is missing
        // or empty.
        ASSERT_GE(b.size(), 4u) << file;
        // char may be signed, and then 0xFF would read as -1 and fail the comparison. The cast
        // gives the byte as 0 to 255.
        auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
        bool id3 = b.compare(0, 3, "ID3") == 0;
        // Tests an MPEG audio frame header: eleven set sync bits, the layer bits, a bitrate index
        // other than 0 and 15, and a sample rate index other than 3. The bytes FF FB 90 pass: FB
        // has its top three bits set, its layer bits are 01, the bitrate index is 9 and the rate
        // index is 0.
        bool frame = u(0) == 0xFF && (u(1) & 0xE0) == 0xE0 && ((u(1) >> 1) & 3) == 1 /* layer III */ &&
                     (u(2) >> 4) != 0 && (u(2) >> 4) != 15 && ((u(2) >> 2) & 3) != 3;
        EXPECT_TRUE(id3 || frame) << file;
    }
}

// Every file name the game's code asks for, including the numbered series.
std::vector<std::string> namesTheGameAsksFor()
{
    // Names are written as the code asks for them, some with a folder and some bare, so that
    // resolve is tested with both forms.
    std::vector<std::string> n = {
        "hei.png",
        "ads.png",
        "common/hui.png",
        "common/clear.png",
        "logo.png",
        "loading.png",
        "xingxing.png",
        "head1.png",
        "head3.png",
        "head4.png",
        "mainbtn_set_on.png",
        "mainbtn_set_off.png",
        "mainbtn_home.png",
        "mainbtn_music_on.png",
        "mainbtn_music_off.png",
        "mainbtn_save.png",
        "mainbtn_common.png",
        "mainbtn_map.png",
        "mainbtn_next.png",
        "3/2.png",
        "3/pao.png",
        "3/_0015_1.png",
        "3/_0022_1.png",
        "3/_0026_1.png",
        "3/_0027_1.png",
        "3/_0029_1.png",
        "3/_0031_1.png",
        "3/_0031_2.png",
        "3/_0034_1.png",
        "3/_0035_1.png",
        "3/_0036_1.png",
        "3/_0038_1.png",
        "3/_0060_1.png",
        "4-1/muzhi.png",
        "4-1/muzhi_huawen.png",
        "4-1/zhitou.png",
        "4-1/zhitou_huawen.png",
        "apps/more_new.png",
        "yinsizhengcekuang/video_loading.png",
        "moregames/mainbtn_more_zh.png",
        "rateus/pingjia_zhongwen.png",
        "printscreen/printscreen_alpha_bg.png",
        "xiaoxing.plist",
        "daxing.plist",
        "pentou.plist",
        "xiangshui.plist",
        "moregames/anniu_gen.plist",
        "click_btn.mp3",
        "hecai.mp3",
        "lingling.mp3",
        "pentou.mp3",
        "shua.mp3",
        "tumo.mp3",
        "jiandao.mp3",
        "xiangji.mp3",
        "zhenglianqi.mp3",
        "dialog1.mp3",
        "dialog2.mp3",
        "dialog3.mp3",
        "dialog4.mp3",
        "doudou.mp3",
        "sound/bg.mp3",
        "yinsizhengce_res/tanchukuang.mp3",
        "yinsizhengce_res/tanjinkuang.mp3",
        "home.csb",
        "home_bg.csb",
        "map.csb",
        "map_bg.csb",
        "manhua.csb",
        "manhua_bg.csb",
        "mask.csb",
        "mask_bg.csb",
        "mask_xiaoshou.csb",
        "mask_dashou.csb",
        "mask_tool.csb",
        "makeup.csb",
        "makeup_bg.csb",
        "makeup_list.csb",
        "makeup_draw.csb",
        "dressup.csb",
        "dressup_bg.csb",
        "dressup_tool.csb",
        "dressup_list.csb",
        "show_1.csb",
        "show_2.csb",
        "show_bg.csb",
        "printscreen/printscreen.csb",
        "apps/apps_bj_shu.csb",
        "apps/apps_shu.csb",
        "apps/apps_shu_close.csb",
        "apps/apps_1ceng_shu.csb",
        "apps/tuichu_shu.csb",
        "apps/app_zhanshi_shu.csb",
        "apps/add_more_anim_node.csb",
        "moregames/moregames.csb",
        "moregames/moregames_btn.csb",
        "kefu/kefu_shu.csb",
        "kefu/kefu_shu_btn.csb",
        "rateus/rateus_shu.csb",
        "pingfen_res/PingFen_node.csb",
        "yinsizhengce/yinsizhengce_shuping.csb",
        "yinsizhengce_res/yinsi_view_shu.csb",
        "yinsizhengcekuang/yinsizhengcekuang_shu_bj.csb",
        "yinsizhengcekuang/yinsizhengcekuang_shu.csb",
        "yinsizhengcekuang/yinsizhengcekuang_shu_close.csb",
    };
    char buf[64];
    for (int k = 1; k <= 4; ++k)
        n.push_back("common/qiu" + std::to_string(k) + ".png");
    for (int k = 1; k <= 7; ++k)
        n.push_back("moregames/" + std::to_string(k) + ".png");
    for (int k = 17; k <= 46; ++k) {
        std::snprintf(buf, sizeof buf, "4/_%04d_1.png", k);
        n.push_back(buf);
    }
    for (int k = 1; k <= 94; ++k)
        if ((k - 1) % 32 < 30) { // 1–30, 33–62, 65–94
            std::snprintf(buf, sizeof buf, "4-1/A_%04d_1.png", k);
            n.push_back(buf);
        }
    for (int v = 1; v <= 3; ++v)
        for (int k = 1; k <= 30; ++k) {
            std::snprintf(buf, sizeof buf, "4-1/B%d_%04d_1.png", v, k);
            n.push_back(buf);
        }
    for (const char* p : {"SH", "JZ", "WS", "ZS"})
        for (int k = 0; k < (std::string(p) == "ZS" ? 6 : 8); ++k)
            n.push_back(std::string("5/") + p + "_000" + std::to_string(k) + "_1.png");
    return n;
}

TEST(AssetPack, EveryNameTheGameAsksForResolves)
{
    std::vector<std::string> names = namesTheGameAsksFor();
    // The series add 4 + 7 + 30 + 90 + 90 + 30 = 251 names. The count catches an entry dropped by
    // accident, so it has to be changed together with the list.
    EXPECT_EQ(names.size(), 105u + 251u); // named files, then the numbered series
    for (const std::string& name : names)
        EXPECT_FALSE(resolve(name).empty()) << name;
}

TEST(AssetPack, BlackStripPictureIsTenPixelsOfOpaqueBlack)
{
    engine::Ref<engine::Image> img = engine::Image::load(resolve("hei.png").string());
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 10);
    ASSERT_EQ(img->height(), 10);
    // The image data holds four bytes per pixel with alpha last, hence the step of 4 and the
    // offset of 3.
    for (size_t i = 0; i < img->byteLength(); i += 4) {
        EXPECT_EQ(img->data()[i], 0);
        EXPECT_EQ(img->data()[i + 3], 255);
    }
}

// (layout, path of names, expected type or "" for any)
struct Expect {
    // The name as listed in the manifest, since layoutRoot looks it up in the map without the
    // search paths.
    const char* layout;
    const char* path;
    const char* type;
};

// Paths start below the layout's root node. An empty type asks only that the node exists; a named
// type also fixes its kind, so changing such a node from a sprite to a plain node breaks the test.
const Expect kNodes[] = {
    {"home.csb", "start", "sprite"},
    {"home.csb", "title", "sprite"},
    {"home.csb", "yanpi1", "sprite"},
    {"home.csb", "yanjing1", "sprite"},
    {"home.csb", "yanpi2", "sprite"},
    {"home.csb", "yanjing2", "sprite"},
    {"home.csb", "common", "sprite"},
    {"map.csb", "mask", "sprite"},
    {"map.csb", "makeup", "sprite"},
    {"map.csb", "dressup", "sprite"},
    {"map.csb", "show", "sprite"},
    {"map.csb", "makeuphui", ""},
    {"map.csb", "dressuphui", ""},
    {"map.csb", "showhui", ""},
    {"manhua.csb", "manhua1", ""},
    {"manhua.csb", "manhua2", ""},
    {"manhua.csb", "manhua3", ""},
    {"manhua.csb", "manhua4", ""},
    {"mask.csb", "yanpi", ""},
    {"mask.csb", "yanjing", ""},
    {"mask_xiaoshou.csb", "paopao", ""},
    {"mask_xiaoshou.csb", "shi", ""},
    {"mask_xiaoshou.csb", "shou", "sprite"},
    {"mask_xiaoshou.csb", "wuzei", ""},
    {"mask_xiaoshou.csb", "hushoushuangpos", ""},
    {"mask_xiaoshou.csb", "hushoushuang", ""},
    {"mask_dashou.csb", "wugou", ""},
    {"mask_dashou.csb", "sipi", ""},
    {"mask_dashou.csb", "dazhijia", ""},
    {"mask_dashou.csb", "liewen", ""},
    {"mask_dashou.csb", "zhijia", ""},
    {"makeup.csb", "yanpi", ""},
    {"makeup.csb", "yanjing", ""},
    {"makeup_list.csb", "quyu", ""},
    {"makeup_list.csb", "bg", "sprite"},
    {"dressup_list.csb", "quyu", ""},
    {"dressup_list.csb", "bg", "sprite"},
    {"makeup_draw.csb", "shuazi", "sprite"},
    {"makeup_draw.csb", "sure", "sprite"},
    {"makeup_draw.csb", "zhijia1", "sprite"},
    {"makeup_draw.csb", "zhijia2", "sprite"},
    {"makeup_draw.csb", "zhijia3", "sprite"},
    {"makeup_draw.csb", "muzhijia/muzhi", "sprite"},
    {"makeup_draw.csb", "muzhijia/muzhi_huawen", "sprite"},
    {"makeup_draw.csb", "muzhijia/lianpian", "sprite"},
    {"makeup_draw.csb", "zhijia/zhitou", "sprite"},
    {"makeup_draw.csb", "zhijia/zhitou_huawen", "sprite"},
    {"makeup_draw.csb", "zhijia/lianpian", "sprite"},
    {"dressup.csb", "yanpi", ""},
    {"dressup.csb", "yanjing", ""},
    {"dressup.csb", "quan", ""},
    {"dressup_tool.csb", "tool/jiezhi", ""},
    {"dressup_tool.csb", "tool/shoushi", ""},
    {"dressup_tool.csb", "tool/wenshen", ""},
    {"dressup_tool.csb", "tool/zuanshi", ""},
    {"dressup_tool.csb", "fanhui", ""},
    {"show_1.csb", "show", ""},
    {"show_1.csb", "yanpi1", ""},
    {"show_1.csb", "yanpi2", ""},
    {"show_2.csb", "show", ""},
    {"show_2.csb", "yanpi1", ""},
    {"show_2.csb", "yanpi2", ""},
    {"printscreen/printscreen.csb", "png", ""},
    {"printscreen/printscreen.csb", "core", ""},
    {"printscreen/printscreen.csb", "photo", ""},
    {"printscreen/printscreen.csb", "email", ""},
    {"printscreen/printscreen.csb", "close", ""},
    {"apps/apps_shu.csb", "gundong/xin", ""},
    {"apps/apps_shu.csb", "gundong/gengduo", ""},
    {"apps/apps_shu.csb", "end", ""},
    {"apps/apps_shu.csb", "close", ""},
    {"apps/apps_shu_close.csb", "close", ""},
    {"apps/apps_1ceng_shu.csb", "gengduo", ""},
    {"apps/tuichu_shu.csb", "gengduo", ""},
    {"apps/tuichu_shu.csb", "close", ""},
    {"apps/tuichu_shu.csb", "tuichu", ""},
    {"apps/tuichu_shu.csb", "more_apps", ""},
    {"apps/app_zhanshi_shu.csb", "bg/kuang_root", ""},
    {"apps/app_zhanshi_shu.csb", "bg/btn_more", ""},
    {"apps/app_zhanshi_shu.csb", "bg/btn_close", ""},
    {"apps/add_more_anim_node.csb", "root", ""},
    {"apps/add_more_anim_node.csb", "name_root", ""},
    {"apps/add_more_anim_node.csb", "anzhuang_root", ""},
    {"moregames/moregames.csb", "moregames", "sprite"},
    {"moregames/moregames_btn.csb", "moregames", "sprite"},
    {"kefu/kefu_shu.csb", "close", ""},
    {"kefu/kefu_shu_btn.csb", "kefu", ""},
    {"rateus/rateus_shu.csb", "common", "sprite"},
    {"pingfen_res/PingFen_node.csb", "bg/queren", ""},
    {"pingfen_res/PingFen_node.csb", "bg/quxiao", ""},
    {"pingfen_res/PingFen_node.csb", "bg/close", ""},
    {"yinsizhengce/yinsizhengce_shuping.csb", "yinsizhengce", ""},
    {"yinsizhengce_res/yinsi_view_shu.csb", "di", "sprite"},
    {"yinsizhengce_res/yinsi_view_shu.csb", "di/agree", ""},
    {"yinsizhengce_res/yinsi_view_shu.csb", "di/disagree", ""},
    {"yinsizhengce_res/yinsi_view_shu.csb", "di/yinsi_lianjie", ""},
    {"yinsizhengcekuang/yinsizhengcekuang_shu.csb", "info", "label"},
    {"yinsizhengcekuang/yinsizhengcekuang_shu_close.csb", "close", ""},
    {"yinsizhengcekuang/yinsizhengcekuang_shu_close.csb", "tiao", ""},
};

TEST(AssetLayouts, HoldEveryNamedNodeWithItsKind)
{
    const Pack& pack = Pack::get();
    for (const Expect& e : kNodes) {
        const rapidjson::Value* root = pack.layoutRoot(e.layout);
        ASSERT_TRUE(root) << e.layout;
        const rapidjson::Value* n = walk(root, e.path);
        ASSERT_TRUE(n) << e.layout << ": " << e.path;
        // An empty type string has its terminator at index 0, so the kind check is skipped.
        if (e.type[0]) {
            EXPECT_EQ(type(*n), e.type) << e.layout << ": " << e.path;
        }
    }
}

TEST(AssetLayouts, TimelinesOnTheMapAndTheAddMoreCluster)
{
    for (const char* f : {"map.csb", "map_bg.csb", "apps/add_more_anim_node.csb"}) {
        // at() throws if the layout isn't in the pack, and googletest reports the exception as a
        // failure of this test.
        const auto& doc = Pack::get().layouts.at(f);
        ASSERT_TRUE(doc.HasMember("timeline")) << f;
        EXPECT_GT(doc["timeline"]["duration"].GetInt(), 0) << f;
        EXPECT_GT(doc["timeline"]["tracks"].Size(), 0u) << f;
    }
}

TEST(AssetLayouts, ToolTrayPairsEveryToolWithAShadow)
{
    const rapidjson::Value* tool = walk(Pack::get().layoutRoot("mask_tool.csb"), "tool");
    ASSERT_TRUE(tool);
    const rapidjson::Value* tray = child(*tool, "tool1");
    ASSERT_TRUE(tray);
    std::map<std::string, int> tools;
    // A multiset keeps repeats, so two shadows with the same tag are seen as two and fail the
    // count of exactly one below.
    std::multiset<int> shadows;
    // Sorts the tray's children into shadows, kept by tag, and tools, kept by name with their tag.
    // The casts to void give both branches of the conditional the same type.
    for (const auto* item : kids(*tray))
        name(*item) == "yingzi" ? (void)shadows.insert(tag(*item)) : (void)(tools[name(*item)] = tag(*item));
    std::set<int> tags;
    for (const char* t : {"xishouye", "pentou", "maojin", "quwuzhen", "sipijian", "zhijiadao", "cuodao",
                          "zhijiayou", "hushoushuang", "xiaoshou", "xiangshui"}) {
        ASSERT_TRUE(tools.count(t)) << t;
        // insert reports false if the tag is already in the set, so this fails for the second of
        // two tools with one tag. Tags have to be unique because they are what joins a tool to its
        // shadow.
        EXPECT_TRUE(tags.insert(tools[t]).second) << t << " shares its tag";
        EXPECT_EQ(shadows.count(tools[t]), 1u) << t;
    }
    // Every child of "tool" is a group of items, as the tray walks it.
    for (const auto* group : kids(*tool))
        EXPECT_FALSE(kids(*group).empty()) << name(*group);
}

TEST(AssetLayouts, WholeHandHasEveryKindOfMarkAndPairedCream)
{
    const rapidjson::Value* root = Pack::get().layoutRoot("mask_xiaoshou.csb");
    ASSERT_TRUE(root);
    int foamAreas = 0;
    // The group "paopao" also holds children of the same name; those are left out, and the
    // comparison adds 1 for each of the others. AssetMarks splits the group the same way.
    for (const auto* c : kids(*walk(root, "paopao")))
        foamAreas += name(*c) != "paopao";
    EXPECT_GE(foamAreas, 1);
    int dripping = 0;
    for (const auto* c : kids(*walk(root, "shi")))
        dripping += name(*c) == "shi";
    EXPECT_GE(dripping, 1);
    // The group needs at least two children, of which at least one is named "shi" itself.
    EXPECT_GE(kids(*walk(root, "shi")).size(), 2u);
    std::multiset<int> spots, blobs;
    for (const auto* c : kids(*walk(root, "hushoushuangpos"))) {
        if (name(*c) == "hushoushuangflag")
            spots.insert(tag(*c));
        else if (name(*c) == "hushoushuang")
            blobs.insert(tag(*c));
    }
    EXPECT_FALSE(spots.empty());
    // Comparing multisets requires each spot to have a blob with the same tag, and repeated tags
    // to occur equally often on both sides.
    EXPECT_EQ(spots, blobs);
    // Each blob brightens the sheen by 51: five bring it to full.
    EXPECT_GE(blobs.size(), 5u);
    // The hands are mirrored about the layout's middle, and so are the spots.
    int left = 0, right = 0;
    // 384 is the middle of the layout in x. A spot exactly on it counts as right.
    for (const auto* c : kids(*walk(root, "hushoushuangpos")))
        if (name(*c) == "hushoushuangflag") (at(*c, "position", 0, 0) < 384 ? left : right) += 1;
    EXPECT_EQ(left, right) << "cream spots on the left hand and on the right";
}

TEST(AssetLayouts, CloseUpGroupsHaveAFourthMarkForTheGuideHand)
{
    const rapidjson::Value* root = Pack::get().layoutRoot("mask_dashou.csb");
    ASSERT_TRUE(root);
    // Checks only that each group has four or more children; their names and tags are free.
    for (const char* g : {"wugou", "sipi", "dazhijia", "liewen", "zhijia"})
        EXPECT_GE(kids(*walk(root, g)).size(), 4u) << g;
}

struct Place {
    double x, y, w, h, rotation;
};

// Collects the ten nail places of a layout in the order of their numbers. If the group or one nail
// is missing the result is empty, never shorter than ten in part, so a caller needs to check only
// the size before it indexes.
std::vector<Place> nailPlaces(const char* layout)
{
    std::vector<Place> out;
    const rapidjson::Value* g = walk(Pack::get().layoutRoot(layout), "zhijia");
    for (int n = 1; n <= 10; ++n) {
        const rapidjson::Value* p = g ? child(*g, "zhijia" + std::to_string(n)) : nullptr;
        if (!p) return {};
        // An absent position, size or rotation reads as 0. For a size, the check against 10 in the
        // polish layout then fails.
        out.push_back({at(*p, "position", 0, 0), at(*p, "position", 1, 0), at(*p, "size", 0, 0),
                       at(*p, "size", 1, 0), p->HasMember("rotation") ? (*p)["rotation"].GetDouble() : 0});
    }
    return out;
}

TEST(AssetLayouts, TenNailPlacesAgreeAcrossPolishDressingAndShow)
{
    std::vector<Place> polish = nailPlaces("makeup.csb");
    ASSERT_EQ(polish.size(), 10u);
    for (const Place& p : polish) {
        EXPECT_GT(p.w, 10);
        EXPECT_GT(p.h, 10);
    }
    // These two layouts must repeat the nail positions and widths of the polish layout exactly.
    // show_2.csb is held only to having ten places.
    for (const char* f : {"dressup.csb", "show_1.csb"}) {
        std::vector<Place> other = nailPlaces(f);
        ASSERT_EQ(other.size(), 10u) << f;
        for (int i = 0; i < 10; ++i) {
            EXPECT_DOUBLE_EQ(other[i].x, polish[i].x) << f << " nail " << i + 1;
            EXPECT_DOUBLE_EQ(other[i].y, polish[i].y) << f << " nail " << i + 1;
            EXPECT_DOUBLE_EQ(other[i].w, polish[i].w) << f << " nail " << i + 1;
        }
    }
    ASSERT_EQ(nailPlaces("show_2.csb").size(), 10u);
    // Nails 1-5 run across the left hand and 6-10 across the right, thumbs (5, 6) in the middle.
    for (int i = 0; i < 9; ++i)
        EXPECT_LT(polish[i].x, polish[i + 1].x) << i;
    // Index 4 is nail 5, so this compares the left thumb with nail 4 beside it; the next line does
    // the same for nails 6 and 7 on the right hand. Both thumbs must have the smaller y.
    EXPECT_LT(polish[4].y, polish[3].y);
    EXPECT_LT(polish[5].y, polish[6].y);
}

TEST(AssetLayouts, AccessoryPlacesCarryTagsOneToTheirRecordLength)
{
    // The number of places per category. Tags must run from 1 to this number, and the halo count
    // at the end uses the same table, so a change here touches all three layouts and the halos.
    const std::map<std::string, int> lengths = {
        {"shoushi", 2}, {"jiezhi", 8}, {"wenshen", 2}, {"zuanshi", 10}};
    for (const char* f : {"dressup.csb", "show_1.csb", "show_2.csb"}) {
        const rapidjson::Value* root = Pack::get().layoutRoot(f);
        ASSERT_TRUE(root) << f;
        for (const auto& [category, length] : lengths) {
            const rapidjson::Value* g = walk(root, category);
            ASSERT_TRUE(g) << f << " " << category;
            std::set<int> tags;
            for (const auto* p : kids(*g)) {
                tags.insert(tag(*p));
                EXPECT_GT(at(*p, "size", 0, 0), 0) << f << " " << category;
            }
            std::set<int> want;
            for (int t = 1; t <= length; ++t)
                want.insert(t);
            // Equal sets mean no tag is missing and none is extra. For a length of 2 the set must
            // be {1, 2}: an untagged child would add -1 and fail. Places that share a tag count
            // once.
            EXPECT_EQ(tags, want) << f << " " << category;
        }
    }
    // One halo per place, named after its category.
    std::map<std::string, int> halos;
    // Halos are counted by name and not by tag, so their number must match the table even where
    // the tags aren't looked at.
    for (const auto* h : kids(*walk(Pack::get().layoutRoot("dressup.csb"), "quan")))
        ++halos[name(*h)];
    for (const auto& [category, length] : lengths)
        EXPECT_EQ(halos[category], length) << category;
}

TEST(AssetLayouts, DrawingViewGroupsSitAtTheOriginWithAllThreeShapes)
{
    const rapidjson::Value* root = Pack::get().layoutRoot("makeup_draw.csb");
    ASSERT_TRUE(root);
    for (const char* g : {"muzhijia", "zhijia"}) {
        const rapidjson::Value* group = child(*root, g);
        ASSERT_TRUE(group) << g;
        // With no offset and a scale of 1 the group leaves its children's positions and sizes
        // unchanged. The fallbacks of 0 and 1 let a layout leave these members out.
        EXPECT_EQ(at(*group, "position", 0, 0), 0);
        EXPECT_EQ(at(*group, "position", 1, 0), 0);
        EXPECT_EQ(at(*group, "scale", 0, 1), 1);
        EXPECT_EQ(at(*group, "scale", 1, 1), 1);
        for (const char* s : {"zhijia1", "zhijia2", "zhijia3"})
            EXPECT_TRUE(child(*group, s)) << g << "/" << s;
    }
    // rapidjson returns C strings, so the contents must be compared and not the pointers. The
    // thumb and finger names are the same canvases that the AssetNails series load.
    EXPECT_STREQ((*walk(root, "muzhijia/muzhi"))["file"].GetString(), "4-1/muzhi.png");
    EXPECT_STREQ((*walk(root, "muzhijia/muzhi_huawen"))["file"].GetString(), "4-1/muzhi_huawen.png");
    EXPECT_STREQ((*walk(root, "zhijia/zhitou"))["file"].GetString(), "4-1/zhitou.png");
    EXPECT_STREQ((*walk(root, "zhijia/zhitou_huawen"))["file"].GetString(), "4-1/zhitou_huawen.png");
}

TEST(AssetLayouts, ListSlotsHaveFrameAndName)
{
    // One list in a layout: the group's path, the fewest slots it may have, and the children that
    // each slot must hold.
    struct Slots {
        const char* layout;
        const char* path;
        size_t atLeast;
        std::vector<std::string> children;
    };
    const Slots slots[] = {
        {"apps/apps_shu.csb", "gundong/xin", 13, {"kuang", "name"}},
        {"apps/apps_1ceng_shu.csb", "gengduo", 4, {"kuang", "name"}},
        {"apps/tuichu_shu.csb", "gengduo", 3, {"name", "wan"}},
        {"apps/app_zhanshi_shu.csb", "bg/kuang_root", 1, {"kuang", "name"}},
    };
    for (const Slots& s : slots) {
        const rapidjson::Value* g = walk(Pack::get().layoutRoot(s.layout), s.path);
        ASSERT_TRUE(g) << s.layout;
        // Only a lower bound: extra slots are allowed, but each of them must have the listed
        // children too.
        ASSERT_GE(kids(*g).size(), s.atLeast) << s.layout;
        for (const auto* slot : kids(*g))
            for (const std::string& c : s.children) {
                const rapidjson::Value* n = child(*slot, c);
                ASSERT_TRUE(n) << s.layout << " " << name(*slot) << "/" << c;
                if (c == "name") {
                    // The kind is checked for "name" alone; the other children may be of any type.
                    EXPECT_EQ(type(*n), "label") << s.layout;
                }
            }
    }
    // The add-more cluster: three slots, each with its label and install button of the same tag.
    const rapidjson::Value* root = Pack::get().layoutRoot("apps/add_more_anim_node.csb");
    std::set<int> slotTags, labelTags, buttonTags;
    for (const auto* c : kids(*walk(root, "root")))
        slotTags.insert(tag(*c));
    for (const auto* c : kids(*walk(root, "name_root"))) {
        labelTags.insert(tag(*c));
        EXPECT_EQ(type(*c), "label");
    }
    for (const auto* c : kids(*walk(root, "anzhuang_root")))
        buttonTags.insert(tag(*c));
    // Sets drop repeats, so this asks for three different tags and not just three nodes.
    EXPECT_GE(slotTags.size(), 3u);
    // The three groups are joined by tag. A label or button without a matching slot, or a slot
    // without its label, makes the sets differ.
    EXPECT_EQ(slotTags, labelTags);
    EXPECT_EQ(slotTags, buttonTags);
    bool tagOne = false;
    for (const auto* c :
         kids(*walk(Pack::get().layoutRoot("yinsizhengce/yinsizhengce_shuping.csb"), "yinsizhengce")))
        tagOne |= tag(*c) == 1;
    EXPECT_TRUE(tagOne);
}

// Straight-alpha coverage of a picture: how many pixels are at least half opaque, and whether
// any painted pixel lies outside `shape`.
int opaque(const engine::Image& img)
{
    int n = 0;
    // Starts at byte 3 and steps by 4, so only alpha bytes are read. An alpha of 128 counts and
    // 127 does not.
    for (size_t i = 3; i < img.byteLength(); i += 4)
        n += img.data()[i] >= 128;
    return n;
}

TEST(AssetNails, SourcesMatchTheirCanvasAndStayInsideTheNailShape)
{
    // One nail shape with its thirty source pictures: the canvas they are painted on, the number
    // of the shape picture, and how item numbers map to file numbers.
    struct Series {
        std::string kind, canvas;
        int variant;
        std::string prefix;
        int offset;
    };
    // The three thumb shapes share one numbered run and are told apart by the offset: shape 1 uses
    // 1-30, shape 3 uses 33-62 and shape 2 uses 65-94. Item 5 of shape 2 is thus
    // "4-1/A_0069_1.png". The finger shapes have a prefix each and need no offset.
    const Series series[] = {
        {"thumb", "4-1/muzhi.png", 1, "4-1/A_", 0},    {"thumb", "4-1/muzhi.png", 2, "4-1/A_", 64},
        {"thumb", "4-1/muzhi.png", 3, "4-1/A_", 32},   {"finger", "4-1/zhitou.png", 1, "4-1/B1_", 0},
        {"finger", "4-1/zhitou.png", 2, "4-1/B2_", 0}, {"finger", "4-1/zhitou.png", 3, "4-1/B3_", 0},
    };
    char buf[64];
    for (const Series& s : series) {
        engine::Ref<engine::Image> canvas = engine::Image::load(resolve(s.canvas).string());
        engine::Ref<engine::Image> shape = engine::Image::load(
            resolve("makeup/shape_" + s.kind + std::to_string(s.variant) + ".png").string());
        ASSERT_TRUE(canvas && shape);
        EXPECT_EQ(opaque(*canvas), 0) << s.canvas << " starts unpainted";
        for (int item = 1; item <= 30; ++item) {
            std::snprintf(buf, sizeof buf, "%s%04d_1.png", s.prefix.c_str(), item + s.offset);
            engine::Ref<engine::Image> src = engine::Image::load(resolve(buf).string());
            ASSERT_TRUE(src) << buf;
            // The sizes must be equal before the pixels are compared, because the loop below uses
            // one byte index for two pictures.
            ASSERT_EQ(src->width(), canvas->width()) << buf;
            ASSERT_EQ(src->height(), canvas->height()) << buf;
            int outside = 0;
            // Strict on both sides: a source pixel with any alpha at all counts as outside where
            // the shape's alpha is exactly 0. The soft edge of the shape, even at alpha 1, still
            // counts as inside.
            for (size_t i = 3; i < src->byteLength(); i += 4)
                outside += src->data()[i] > 0 && shape->data()[i] == 0;
            EXPECT_EQ(outside, 0) << buf << " paints outside the nail";
            // Items 1 to 12 need only stay inside the shape. From 13 on, more than nine tenths of
            // it must be covered: for a shape of 1000 opaque pixels, at least 901.
            if (item >= 13) { // polish covers the nail
                EXPECT_GT(opaque(*src), opaque(*shape) * 9 / 10) << buf;
            }
        }
    }
}

// The most opaque pixel of a picture.
int maxAlpha(const engine::Image& img)
{
    int most = 0;
    for (size_t i = 3; i < img.byteLength(); i += 4)
        most = std::max<int>(most, img.data()[i]);
    return most;
}

TEST(AssetMarks, FoamAreasShowOnTheSkinAsFirmlyAsTheBubbles)
{
    const rapidjson::Value* root = Pack::get().layoutRoot("mask_xiaoshou.csb");
    ASSERT_TRUE(root && walk(root, "paopao"));
    engine::Ref<engine::Image> bubble = engine::Image::load(resolve("3/pao.png").string());
    ASSERT_TRUE(bubble);
    // A set, so a picture used by several foam areas is loaded and checked once.
    std::set<std::string> files;
    for (const auto* c : kids(*walk(root, "paopao")))
        if (name(*c) != "paopao" && c->HasMember("file")) files.insert((*c)["file"].GetString());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        engine::Ref<engine::Image> area = engine::Image::load(resolve(file).string());
        ASSERT_TRUE(area) << file;
        // Compares the strongest pixel of each: if the bubble reaches alpha 200, the foam area
        // must reach at least 150.
        EXPECT_GE(maxAlpha(*area), maxAlpha(*bubble) * 3 / 4) << file;
        // At least a tenth of the whole picture must be half opaque or more, for example 500
        // pixels of a 100x50 picture, so one strong pixel isn't enough.
        EXPECT_GE(opaque(*area), area->width() * area->height() / 10) << file << ": enough of it shows";
    }
}

// A picture drawn behind a frame (the more-games icon behind its face, a game's icon behind its
// plate), stretched by `scale` about the frame's centre: every painted pixel of it must fall on
// the frame's opaque rim or in its window, the see-through region around the frame's centre.
// Returns how many do not.
int pixelsOutsideTheFrame(const engine::Image& frame, const engine::Image& behind, double scale)
{
    const int w = frame.width(), h = frame.height();
    // Alpha at a frame pixel, with rows stored one after another. There is no range check, so
    // callers must test the coordinates first.
    auto alpha = [&](int x, int y) { return frame.data()[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    std::vector<char> window(static_cast<size_t>(w) * h, 0);
    // Fills the window outwards from the frame's centre, with an explicit stack so that a large
    // window can't exhaust the call stack. The rim has to be closed: through a gap the fill would
    // run out to the picture's border and count that area as window too.
    std::vector<std::pair<int, int>> todo{{w / 2, h / 2}};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        // The range tests must stay in front, since they protect the two reads after them. Pixels
        // already visited stop here, which ends the fill, as do those with alpha 250 or more,
        // which form the rim.
        if (x < 0 || y < 0 || x >= w || y >= h || window[static_cast<size_t>(y) * w + x] ||
            alpha(x, y) >= 250)
            continue;
        window[static_cast<size_t>(y) * w + x] = 1;
        // Only the four direct neighbours are added, so the fill can't slip diagonally through a
        // thin rim.
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    int outside = 0;
    for (int y = 0; y < behind.height(); ++y) {
        for (int x = 0; x < behind.width(); ++x) {
            if (behind.data()[(static_cast<size_t>(y) * behind.width() + x) * 4 + 3] == 0) continue;
            // Maps the centre of the icon's pixel into the frame. With a frame 100 wide, an icon
            // 40 wide and a scale of 1.85, x = 0 gives 50 - 19.5 * 1.85 = 13.925, so column 13,
            // and x = 39 gives column 86. floor is needed because a plain cast would turn -0.5
            // into 0 and hide a pixel just left of the frame.
            const int fx = static_cast<int>(std::floor(w / 2.0 + (x + 0.5 - behind.width() / 2.0) * scale));
            const int fy = static_cast<int>(std::floor(h / 2.0 + (y + 0.5 - behind.height() / 2.0) * scale));
            // The range tests come first again, as both the alpha and the window are indexed with
            // these coordinates.
            const bool covered = fx >= 0 && fy >= 0 && fx < w && fy < h &&
                                 (alpha(fx, fy) >= 250 || window[static_cast<size_t>(fy) * w + fx]);
            outside += !covered;
        }
    }
    return outside;
}

TEST(AssetFrames, IconsBehindRoundWindowsStayInsideTheirFrames)
{
    // The more-games button: its seven icon frames at the scale the button gives them.
    engine::Ref<engine::Image> face = engine::Image::load(resolve("moregames/mainbtn_more_zh.png").string());
    ASSERT_TRUE(face);
    for (int f = 1; f <= 7; ++f) {
        const std::string file = "moregames/" + std::to_string(f) + ".png";
        engine::Ref<engine::Image> icon = engine::Image::load(resolve(file).string());
        ASSERT_TRUE(icon) << file;
        EXPECT_EQ(pixelsOutsideTheFrame(*face, *icon, 1.85), 0) << file;
    }
    // The add-more cluster stretches each game's icon over its plate (plate size / (icon size + 1)).
    engine::Ref<engine::Image> plate = engine::Image::load(resolve("apps/bubble.png").string());
    ASSERT_TRUE(plate);
    int icons = 0;
    // With an error code the iterator doesn't throw on a missing folder but yields no entries, and
    // the count after the loop then fails the test.
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator(fs::path(GP_BINARY_DIR) / "promo-data" / "icons", error)) {
        // Every entry of the folder is taken for a picture, so a file of another kind in it fails
        // the next line.
        engine::Ref<engine::Image> icon = engine::Image::load(entry.path().string());
        ASSERT_TRUE(icon) << entry.path();
        ++icons;
        // The added 1 leaves a small margin. For a plate 200 wide and an icon 99 wide the scale is
        // 200 / 100 = 2, so the icon spans 198 pixels and leaves one free on each side.
        EXPECT_EQ(pixelsOutsideTheFrame(*plate, *icon, plate->width() / (icon->width() + 1.0)), 0)
            << entry.path().filename();
    }
    EXPECT_GT(icons, 0);
}

} // namespace

namespace {

// Decodes every sound the way the game's audio service will, and checks lengths: short effects,
// a music loop long enough not to nag.
TEST(AssetSounds, DecodeWithTheMixerAtSensibleLengths)
{
    // The last argument 0 keeps a driver already set in the environment. It must run before
    // SDL_Init, which picks the driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card needed; CTest sets it too
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may open with values other than those requested, and the mixer converts each
    // sound to what was opened, so lengths must be worked out from the queried values.
    Mix_QuerySpec(&freq, &format, &channels);
    // Two bytes per sample, for the 16-bit format requested above. At 22050 Hz mono this is 44100
    // bytes a second, so a chunk of 88200 bytes lasts 2 s.
    const double bytesPerSecond = freq * channels * 2.0;
    size_t total = 0;
    for (const auto& [file, kind] : Pack::get().kinds) {
        if (kind != "sound") continue;
        total += fs::file_size(kRoot / file);
        // Despite its name this call also decodes MP3, and it puts the whole sound into memory, so
        // alen is the decoded length and not the file size.
        Mix_Chunk* chunk = Mix_LoadWAV((kRoot / file).string().c_str());
        ASSERT_TRUE(chunk) << file << ": " << Mix_GetError();
        double seconds = chunk->alen / bytesPerSecond;
        // The music loop is the one sound with a lower limit of 10 s; the others must stay under 3
        // s. The check after this one applies to both and catches sounds that decode to almost
        // nothing.
        if (file == "sound/bg.mp3")
            EXPECT_GT(seconds, 10.0) << file;
        else
            EXPECT_LT(seconds, 3.0) << file;
        EXPECT_GT(seconds, 0.05) << file;
        // Freed inside the loop so that just one decoded sound is held at a time, and before the
        // mixer closes.
        Mix_FreeChunk(chunk);
    }
    // The sum of the files on disk, still compressed: the limit is 400 * 1024 = 409600 bytes.
    EXPECT_LT(total, 400u * 1024) << "the sounds should stay small";
    // Shut down in the reverse order of the start: the device, then the mixer's decoders, then
    // SDL's audio.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
