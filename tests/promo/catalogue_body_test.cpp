/*
 * Checks the promotion code that needs no server: parsing a catalogue body, filtering its entries,
 * cutting and repairing UTF-8 text, and computing retry delays. Parsing turns text into entries
 * plus a verdict, and filtering then decides which of them to list, given the installed packages
 * and the games already listed. Damage to the body's structure rejects it whole, while a bad
 * element or member costs only itself. The tests share no state and can run in any order.
 */
#include "engine/base/Utf8Text.h"
#include "promo/Backoff.h"
#include "promo/CatalogueBody.h"

#include <gtest/gtest.h>

#include <string>

using promo::parseCatalogueBody;

namespace {

// Wraps comma-separated elements in the shape the parser requires: an object "data" holding an
// array "apps".
std::string apps(const std::string& elements) { return R"({"data":{"apps":[)" + elements + "]}}"; }

// `count` is the number of entries kept and `skipped` the number of elements dropped; both are 0
// for a body that is not valid.
struct BodyCase {
    const char* what;
    std::string body;
    bool valid;
    size_t count;
    size_t skipped;
};

TEST(CatalogueBody, TableOfBodies)
{
    const std::string full =
        R"({"app_id":7,"app_name":"A","app_link":"x?id=a","app_image":"i","ac_image1":"1",)"
        R"("ac_image2":"2","is_recommend":3})";
    // An empty array is valid with no entries, unlike a body without the array. In the mixed case
    // four of five elements are not objects, so one entry is kept and four are skipped. A number
    // JSON cannot hold rejects the whole body, not just its entry.
    const BodyCase cases[] = {
        {"one full entry", apps(full), true, 1, 0},
        {"empty array", apps(""), true, 0, 0},
        {"extra members ignored", R"({"code":1,"data":{"x":[],"apps":[{}]},"more":true})", true, 1, 0},
        {"no data", R"({"apps":[]})", false, 0, 0},
        {"data not an object", R"({"data":[1]})", false, 0, 0},
        {"apps an object", R"({"data":{"apps":{"app_id":1}}})", false, 0, 0},
        {"apps a string", R"({"data":{"apps":"[]"}})", false, 0, 0},
        {"not JSON", "<html>502</html>", false, 0, 0},
        {"empty body", "", false, 0, 0},
        {"truncated JSON", R"({"data":{"apps":[{"app_id":1)", false, 0, 0},
        {"top level array", "[]", false, 0, 0},
        {"elements that are not objects", apps(R"(1,"x",null,[],{})"), true, 1, 4},
        {"NaN is not JSON", apps(R"({"app_id":NaN})"), false, 0, 0},
        {"a number too big for a double", apps(R"({"app_id":1e400})"), false, 0, 0},
        {"trailing garbage", apps("{}") + "xyz", false, 0, 0},
    };
    for (const BodyCase& c : cases) {
        promo::CatalogueBody b = parseCatalogueBody(c.body);
        EXPECT_EQ(b.valid, c.valid) << c.what;
        EXPECT_EQ(b.apps.size(), c.count) << c.what;
        EXPECT_EQ(b.skipped, c.skipped) << c.what;
        // An error text must be present exactly when the body is refused.
        EXPECT_EQ(b.error.empty(), c.valid) << c.what;
    }
}

TEST(CatalogueBody, ReadsEveryMemberAndDefaultsWrongTypes)
{
    // Four entries: all members right, wrong types, integers at the edges, and fractions with a
    // repeated key. None is skipped, because a bad member falls back to its default and leaves the
    // rest of the entry usable.
    promo::CatalogueBody b = parseCatalogueBody(apps(
        R"({"app_id":7,"app_name":"Cupcake","app_link":"s?id=p","app_image":"i","ac_image1":"1",)"
        R"("ac_image2":"2","is_recommend":3},)"
        R"({"app_id":"7","app_name":12,"app_link":true,"app_image":{},"ac_image1":3.5,"is_recommend":"1"},)"
        R"({"app_id":4294967296,"is_recommend":-1},)"
        R"({"app_id":2.5,"is_recommend":0.5,"app_name":"first","app_name":"second"})"));
    ASSERT_EQ(b.apps.size(), 4u);
    const APP_TYPE& a = b.apps[0];
    EXPECT_EQ(a.app_id, 7);
    EXPECT_EQ(a.app_name, "Cupcake");
    EXPECT_EQ(a.app_link, "s?id=p");
    EXPECT_EQ(a.app_image, "i");
    EXPECT_EQ(a.ac_image1, "1");
    EXPECT_EQ(a.ac_image2, "2");
    EXPECT_TRUE(a.is_recommend);
    // Parsing only records the image address; the picture itself is not loaded here.
    EXPECT_FALSE(a.icon);
    const APP_TYPE& wrong = b.apps[1];
    EXPECT_EQ(wrong.app_id, 0);
    EXPECT_EQ(wrong.app_name, "");
    EXPECT_EQ(wrong.app_link, "");
    EXPECT_EQ(wrong.app_image, "");
    EXPECT_FALSE(wrong.is_recommend);
    EXPECT_EQ(b.apps[2].app_id, 0) << "beyond 32 bits";
    // Any integer other than 0 counts as true, even -1, whereas the 0.5 below is no integer and
    // gives false.
    EXPECT_TRUE(b.apps[2].is_recommend);
    EXPECT_EQ(b.apps[3].app_id, 0) << "not an integer";
    EXPECT_FALSE(b.apps[3].is_recommend);
    EXPECT_EQ(b.apps[3].app_name, "first") << "of two equal keys the first counts";
}

TEST(CatalogueBody, HostileBodies)
{
    // Nesting past kMaxDepth is refused before it is parsed (parsing it would cost many times the
    // body in memory); nesting within it parses, and the deep member is ignored.
    std::string deep(1000000, '[');
    // The two opening objects add 2 to the million brackets, hence 1000002 in the message. The
    // body is never closed, yet the depth is what gets reported, so that check comes first.
    promo::CatalogueBody d = parseCatalogueBody(R"({"data":{"apps":)" + deep);
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.error, "nested 1000002 levels deep (at most 64)");
    promo::CatalogueBody d2 = parseCatalogueBody(apps(std::string(200000, '[') + std::string(200000, ']')));
    EXPECT_FALSE(d2.valid);
    EXPECT_EQ(d2.error.rfind("nested", 0), 0u) << d2.error;
    // Exactly at the limit: the outer object, "data", "apps" and the entry make 4 levels, and 60
    // more give 64.
    std::string within = std::string(60, '[') + std::string(60, ']');
    promo::CatalogueBody w = parseCatalogueBody(apps(R"({"app_name":"x","extra":)" + within + "}"));
    ASSERT_TRUE(w.valid) << w.error;
    ASSERT_EQ(w.apps.size(), 1u);
    EXPECT_EQ(w.apps[0].app_name, "x");
    // 100 brackets exceed the limit of 64, but within quotes they are text and add no depth.
    std::string brackets = apps(R"({"app_name":")" + std::string(100, '[') + "\"}");
    EXPECT_EQ(parseCatalogueBody(brackets).apps.at(0).app_name, std::string(100, '[')) << "inside a string";

    // A 10 MB name drops its entry, not the list.
    std::string huge(10u << 20, 'n');
    promo::CatalogueBody h =
        parseCatalogueBody(apps(R"({"app_name":")" + huge + R"(","app_link":"a"},{"app_link":"b"})"));
    ASSERT_TRUE(h.valid);
    ASSERT_EQ(h.apps.size(), 1u);
    EXPECT_EQ(h.apps[0].app_link, "b");
    EXPECT_EQ(h.skipped, 1u);

    // Invalid UTF-8 in a name is repaired, byte by byte.
    promo::CatalogueBody u = parseCatalogueBody(apps("{\"app_name\":\"ok\xff\xc3(\xe4\xb8\"}"));
    ASSERT_EQ(u.apps.size(), 1u);
    EXPECT_EQ(u.apps[0].app_name, "ok\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD");

    // Past 1,000 entries the rest is dropped.
    std::string many;
    for (int i = 0; i < 1500; ++i)
        many += std::string(i ? "," : "") + R"({"app_id":)" + std::to_string(i) + "}";
    promo::CatalogueBody m = parseCatalogueBody(apps(many));
    EXPECT_TRUE(m.capped);
    ASSERT_EQ(m.apps.size(), promo::kMaxEntries);
    // Each id equals its position, so 999 at the end shows that the first thousand were kept.
    EXPECT_EQ(m.apps.back().app_id, 999);
}

TEST(CatalogueBody, PackageAndTakeIn)
{
    // The package is all that follows the first "=", so later ones stay in it. A link without "="
    // is returned whole.
    EXPECT_EQ(promo::packageOf("https://s/d?id=com.a.b"), "com.a.b");
    EXPECT_EQ(promo::packageOf("a=b=c"), "b=c");
    EXPECT_EQ(promo::packageOf("com.plain"), "com.plain");

    auto app = [](std::string link, bool rec = false) {
        APP_TYPE a;
        a.app_link = std::move(link);
        a.app_name = a.app_link;
        a.is_recommend = rec;
        return a;
    };
    const std::string self = "com.self";
    // In turn: com.one is added, com.inst is installed, the second com.one is a repeat, com.self
    // is installed and sets selfType from its true flag, com.two is added, and com.old is already
    // listed.
    std::vector<APP_TYPE> entries = {app("s?id=com.one"),        app("s?id=com.inst"), app("s?id=com.one"),
                                     app("s?id=com.self", true), app("s?id=com.two"),  app("s?id=com.old")};
    promo::TakenIn t = promo::takeInCatalogue(entries, {"com.inst", "com.self"}, {app("s?id=com.old")}, self);
    ASSERT_EQ(t.added.size(), 2u);
    EXPECT_EQ(t.added[0].app_link, "s?id=com.one");
    EXPECT_EQ(t.added[1].app_link, "s?id=com.two");
    EXPECT_TRUE(t.marked);
    ASSERT_TRUE(t.selfType.has_value());
    EXPECT_TRUE(*t.selfType);
    EXPECT_EQ(t.installed, (std::vector<std::string>{"com.inst", "com.self"}));

    // Only installed games: nothing listed, but the list counts as in.
    promo::TakenIn onlyInstalled = promo::takeInCatalogue({app("s?id=com.inst")}, {"com.inst"}, {}, self);
    EXPECT_TRUE(onlyInstalled.added.empty());
    EXPECT_TRUE(onlyInstalled.marked);
    // selfType stays unset unless the game's own package is among the installed ones, so callers
    // must check for a value.
    EXPECT_FALSE(onlyInstalled.selfType.has_value());

    // The game's own entry, not installed, is listed like any other.
    promo::TakenIn selfListed = promo::takeInCatalogue({app("s?id=com.self", true)}, {}, {}, self);
    EXPECT_EQ(selfListed.added.size(), 1u);
    EXPECT_FALSE(selfListed.selfType.has_value());

    // With no entries nothing marks the list, which sets an empty list apart from one whose games
    // are all installed.
    EXPECT_FALSE(promo::takeInCatalogue({}, {}, {}, self).marked);
}

TEST(Utf8Text, CutAtAWholeCharacter)
{
    // `max` counts bytes, not characters. Five 4-byte emoji take 20 bytes, so four remain, using
    // 16 of 18. A byte that is not valid UTF-8 counts as a character of its own: 17 letters and
    // one 0xff fill the 18.
    struct Case {
        std::string text;
        size_t max;
        std::string cut;
    } cases[] = {
        {"七个汉字的名字", 18, "七个汉字的名"}, // 21 bytes: six characters
        {"abc", 18, "abc"},
        {"123456789012345678", 18, "123456789012345678"},
        {"1234567890123456789", 18, "123456789012345678"},
        {"12345678901234567汉", 18, "12345678901234567"}, // would split the character
        {"1234567890123456汉x", 18, "1234567890123456"},
        {"😀😀😀😀😀", 18, "😀😀😀😀"},
        {"abcdefghijklmnopq\xff\xff", 18, "abcdefghijklmnopq\xff"},
        {"", 18, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::cutUtf8(c.text, c.max), c.cut) << c.text;
}

TEST(Utf8Text, RepairKeepsGoodTextAndReplacesBadBytes)
{
    EXPECT_EQ(engine::repairUtf8("美甲 nails 😀"), "美甲 nails 😀");
    // One U+FFFD per bad byte, not per bad sequence: two bytes give two marks here, and the
    // three-byte surrogate gives three.
    EXPECT_EQ(engine::repairUtf8("\xc0\xaf"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // overlong
    EXPECT_EQ(engine::repairUtf8("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // surrogate
    EXPECT_EQ(engine::repairUtf8("\xf4\x90\x80\x80").substr(0, 3), "\xEF\xBF\xBD");        // above U+10FFFF
}

TEST(Backoff, DoublesToAMinuteWithJitterAndResets)
{
    // The base wait is 1 s, doubled per further failure up to 60, and the second argument from 0
    // to 1 scales it by 0.75 to 1.25. Six failures give 32 s, so 24 to 40. Eight would give 128,
    // held to 60, so 45 at the low end; the high end, 75, is held to 60 again. Fifty failures must
    // give the same without overflowing.
    struct Row {
        int failures;
        double low, high;
    } rows[] = {{1, 0.75, 1.25}, {2, 1.5, 2.5}, {3, 3, 5}, {6, 24, 40}, {8, 45, 60}, {50, 45, 60}};
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(promo::Backoff::delayAfter(r.failures, 0), r.low) << r.failures;
        EXPECT_DOUBLE_EQ(promo::Backoff::delayAfter(r.failures, 1), r.high) << r.failures;
    }
    promo::Backoff b;
    // 0.5 is the middle of the jitter, a factor of 1, so three failures wait 1, 2 and 4 s. A
    // success clears the count and the next failure waits 1 s again.
    b.failed(0.5);
    b.failed(0.5);
    EXPECT_DOUBLE_EQ(b.failed(0.5), 4);
    b.succeeded();
    EXPECT_DOUBLE_EQ(b.failed(0.5), 1);
}

} // namespace
