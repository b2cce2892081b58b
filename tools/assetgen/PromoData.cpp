// assetgen --promo-data DIR: the sample promotion server's data folder. Forty fictional games of
// the maker in three catalogue lists, an icon for each, and a privacy-policy fragment.
#include "Art.h"
#include "Pack.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// Writes a folder of sample server replies: one icon per game, three JSON game lists and a JSON
// policy text. promoData draws the icons through a Pack, then saves the texts that listJson and
// policyJson return. The table of games drives it all: a game's index sets its id, its icon and
// the lists it appears in, while its slug names both the icon file and the store link, so the two
// stay in step.
constexpr const char* kSelfPackage = "com.oxbirch.glimmerparlour.tavrin";
constexpr const char* kStore = "https://store.example/apps/details?id=";

// The slug must be unique in the table, because two games with the same one would write to the
// same icon file. The name is just display text.
struct Game {
    const char* slug;
    const char* name;
};

// Some names run past 18 bytes on purpose: the popups cut them at a whole character.
const Game kGames[40] = {
    {"cupcake", "纸杯蛋糕屋"},
    {"petspa", "萌宠美容院 Pet Spa"},
    {"icecream", "Ice Cream Truck"},
    {"princess", "公主换装派对"},
    {"bakery", "Sunny Bakery"},
    {"hairsalon", "梦幻发型屋"},
    {"garden", "Secret Garden"},
    {"sushi", "寿司小厨师"},
    {"unicorn", "独角兽宝宝"},
    {"pizza", "Pizza Party Chef"},
    {"ballet", "芭蕾小舞者"},
    {"dentist", "Little Dentist"},
    {"wedding", "梦幻婚礼策划师"},
    {"farm", "Happy Farm Days"},
    {"makeup", "化妆舞会 Makeover"},
    {"candy", "糖果工厂"},
    {"mermaid", "Mermaid Lagoon"},
    {"kitty", "小猫咖啡馆"},
    {"dress", "时装设计师 Designer"},
    {"panda", "Panda Playground"},
    {"tea", "下午茶时光"},
    {"bunny", "Bunny Hop Bakery"},
    {"spa", "美丽水疗中心"},
    {"dolls", "Doll House Stories"},
    {"juice", "鲜榨果汁店"},
    {"ponies", "Pony Stable Friends"},
    {"cake", "生日蛋糕大师"},
    {"school", "Magic School Days"},
    {"nails2", "美甲沙龙二 Nail Art"},
    {"chef", "Tiny Chef Kitchen"},
    {"castle", "冰雪城堡"},
    {"puppy", "Puppy Rescue Vet"},
    {"fairy", "花仙子的森林"},
    {"donut", "Donut Shop Dash"},
    {"jewel", "珠宝设计工坊"},
    {"camp", "Summer Camp Crafts"},
    {"rainbow", "彩虹小马乐园"},
    {"boutique", "Boutique Street"},
    {"snow", "Snow Day Fun"},
    {"zoo", "动物园小管理员"},
};

// Mixes paragraphs, line breaks, emphasis, named entities and two scripts, so a reader of this
// page has to cope with all of these.
const char* kPolicy =
    "<p><strong>隐私政策 Privacy Policy</strong></p>"
    "<p>欢迎来到闪闪美甲屋！We respect your privacy &amp; keep this page short.<br/>"
    "本游戏不会收集您的姓名、电话或位置信息。</p>"
    "<p>What we store:&nbsp;two settings on this device only &mdash; whether you accepted this policy, "
    "and whether you rated the game.<br/>我们只在本机保存两项设置。</p>"
    "<p>Adverts and the list of our other games come from our servers; tapping a game opens its store "
    "page.<br/>点击游戏图标会打开应用商店页面。</p>"
    "<p>Questions? Write to <em>privacy@oxbirch-games.example</em> &lt;any time&gt;.<br/>"
    "如有疑问，请随时联系我们。</p>";

std::string linkOf(const std::string& slug) { return std::string(kStore) + "com.oxbirch." + slug; }

// Writes one game object and expects the caller to have an array open. The same icon goes under
// all three image keys.
template <class W>
void writeGame(W& w, int id, const std::string& name, const std::string& link, const std::string& slug,
               int recommend)
{
    // The braces are written out literally; whoever serves or reads the list has to put the real
    // address in their place.
    std::string icon = "{base}/icons/" + slug + ".png";
    w.StartObject();
    w.Key("app_id");
    w.Int(id);
    w.Key("app_name");
    w.String(name.c_str());
    w.Key("app_link");
    w.String(link.c_str());
    w.Key("app_image");
    w.String(icon.c_str());
    w.Key("ac_image1");
    w.String(icon.c_str());
    w.Key("ac_image2");
    w.String(icon.c_str());
    w.Key("is_recommend");
    w.Int(recommend);
    w.EndObject();
}

// Binary mode keeps line ends as they are on every platform. The result is false if the file could
// not be opened.
bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// type 1: the exit list; type 2: the new list; type 5: the hot list (with the game's own entry,
// recommended, and one repeated link that the client must drop).
std::string listJson(int type)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("code");
    w.Int(200);
    w.Key("data");
    w.StartObject();
    w.Key("apps");
    w.StartArray();
    // Half-open ranges: type 1 takes games 0 to 7, type 2 takes 8 to 23 and type 5 takes 16 to 39.
    // Games 16 to 23 are therefore in both the new and the hot list.
    int first = type == 1 ? 0 : type == 2 ? 8 : 16, last = type == 1 ? 8 : type == 2 ? 24 : 40;
    // Has no row in the table, so it borrows the icon of the "nails2" game and gets an id well
    // outside 100 to 139.
    if (type == 5) writeGame(w, 900, "闪闪美甲屋", std::string(kStore) + kSelfPackage, "nails2", 1);
    // Every seventh index is recommended, which in the hot list means 21, 28 and 35.
    for (int i = first; i < last; ++i)
        writeGame(w, 100 + i, kGames[i].name, linkOf(kGames[i].slug), kGames[i].slug, i % 7 == 0);
    // Game 30 has already been written by the loop with id 130 and recommend 0, so this entry
    // repeats it in full.
    if (type == 5) writeGame(w, 130, kGames[30].name, linkOf(kGames[30].slug), kGames[30].slug, 0);
    w.EndArray();
    w.EndObject();
    w.EndObject();
    // The pointer belongs to the local buffer; returning a std::string copies the text out before
    // the buffer goes.
    return buffer.GetString();
}

// Uses the same outer shape as listJson, a code of 200 and a data object, so both replies can be
// unwrapped alike.
std::string policyJson()
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("code");
    w.Int(200);
    w.Key("data");
    w.StartObject();
    w.Key("p_type");
    w.Int(1);
    w.Key("p_content");
    w.String(kPolicy);
    w.EndObject();
    w.EndObject();
    return buffer.GetString();
}

// A distinct icon per game: its own hue, one of five motifs, and its initial.
void icon(Pack& pack, int i)
{
    constexpr double kPi = 3.14159265358979323846;
    const Rgba hues[8] = {pal::rose, pal::teal,     pal::gold,     pal::lavender,
                          pal::sky,  hex(0xF9B46B), hex(0x9EDC9A), hex(0xE8345A)};
    Rgba base = hues[i % 8];
    Canvas c(128, 128);
    c.roundRect(2, 2, 124, 124, 26);
    // Games 8 apart share a hue, and each further group of eight gets a darker lower edge.
    c.fillLinear(0, 0, 0, 128, {{0, lighter(base, 0.45)}, {1, darker(base, 0.1 * (i / 8))}});
    Rgba mark = lighter(base, 0.85);
    // Moving on by 8 games adds 9 to the sum, so the motif changes by 9 % 5 = 4. The five games of
    // one hue thus get five different motifs: games 0, 8, 16, 24 and 32 use cases 0, 4, 3, 2 and
    // 1.
    switch ((i / 8 + i) % 5) {
    case 0:
        c.star(64, 58, 40, 18, 5, i * 7.0);
        break;
    case 1:
        c.heart(64, 60, 70);
        break;
    case 2:
        c.circle(64, 58, 36);
        break;
    case 3:
        c.roundRect(30, 26, 68, 64, 14);
        break;
    default:
        for (int k = 0; k < 6; ++k) {
            double a = k * kPi / 3 + i;
            c.circle(64 + 26 * std::cos(a), 58 + 26 * std::sin(a), 12);
            // The dots are filled one by one here, while the centre circle, like the shapes of the
            // other cases, is left to the shared fill after the switch.
            c.fill(mark);
        }
        c.circle(64, 58, 14);
    }
    c.fill(mark);
    // The letter follows the index, not the name, and starts over after Z: games 0 and 26 both
    // show A. The number below tells them apart.
    std::string initial(1, static_cast<char>('A' + i % 26));
    c.label(initial, 64, 60, 38, darker(base, 0.35));
    c.label(std::to_string(i + 1), 64, 108, 22, pal::white, 100, 2.5, darker(base, 0.4));
    pack.picture(std::string("icons/") + kGames[i].slug + ".png", c);
}

} // namespace

int promoData(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen --promo-data <folder>\n");
        return 2;
    }
    std::string dir = argv[2];
    Pack pack(dir);
    for (int i = 0; i < 40; ++i)
        icon(pack, i);
    bool ok = pack.finish();
    // The write stands before "&& ok" so that it still runs after an earlier failure; one bad file
    // does not stop the others.
    for (int type : {1, 2, 5})
        ok = writeText(dir + "/applist_" + std::to_string(type) + ".json", listJson(type)) && ok;
    ok = writeText(dir + "/protocal_1.json", policyJson()) && ok;
    if (!ok) std::fprintf(stderr, "assetgen: the promotion data in %s is incomplete\n", dir.c_str());
    return ok ? 0 : 1;
}

} // namespace assetgen
