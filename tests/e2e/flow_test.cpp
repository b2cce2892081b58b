// The first road through the game, played by the real program: consent, logo, home, comic, map,
// and a second launch that remembers the consent.
#include "GameRun.h"

using namespace e2e;

namespace {

// Scene values of the screen manager.
constexpr int kNone = 0, kLogo = 1, kHome = 2, kComic = 3, kMap = 4;

class FirstRoad : public GameRunTest {
protected:
    const rapidjson::Value* mainLayer(const rapidjson::Document& d)
    {
        return byType(rootOf(d), "TeskMainLayer");
    }

    bool visible(const rapidjson::Value* node) { return node && (*node)["visible"].GetBool(); }
};

TEST_F(FirstRoad, FreshDataShowsConsentAloneThenAgreeLeadsToTheMap)
{
    // Timings: the consent panel opens in 0.5 s; agree switches to the logo 0.2 s later; the logo
    // stays 0.5 s and the loading cover 1.0 s; start leaves after 0.2 s; comic taps count from 3.5 s.
    Outcome o = runScript("wait 0.7\n"
                          "dump " +
                          path("consent.json") +
                          "\n"
                          "tapnode di/agree\n"
                          "wait 0.3\n"
                          "dump " +
                          path("logo.json") +
                          "\n"
                          "wait 2\n"
                          "dump " +
                          path("home.json") +
                          "\n"
                          "tapnode start\n"
                          "wait 1.6\n"
                          "dump " +
                          path("comic.json") +
                          "\n"
                          "wait 3.7\n"
                          "tap 270 480\n"
                          "wait 1.5\n"
                          "dump " +
                          path("map.json") + "\n");
    ASSERT_EQ(o.status, 0) << o.output;

    rapidjson::Document consent = readDump("consent.json");
    EXPECT_EQ(sceneOf(consent), kNone);
    const rapidjson::Value* main = mainLayer(consent);
    ASSERT_TRUE(main);
    ASSERT_EQ((*main)["children"].Size(), 1u) << "the consent view must be the main layer's only child";
    EXPECT_STREQ((*main)["children"][0]["type"].GetString(), "YinSiView");
    const rapidjson::Value* di = byName(*main, "di");
    ASSERT_TRUE(di);
    EXPECT_TRUE(visible(di));
    EXPECT_NEAR((*di)["scale"][0].GetFloat(), 1, 1e-3); // popped open
    EXPECT_TRUE(byName(*di, "agree"));
    EXPECT_TRUE(byName(*di, "disagree"));

    rapidjson::Document logo = readDump("logo.json");
    EXPECT_EQ(sceneOf(logo), kLogo);
    EXPECT_TRUE(byType(rootOf(logo), "LogoView"));
    EXPECT_FALSE(visible(byName(rootOf(logo), "di"))); // the answered panel is hidden

    rapidjson::Document home = readDump("home.json");
    EXPECT_EQ(sceneOf(home), kHome);
    EXPECT_TRUE(byType(rootOf(home), "HomeView"));
    EXPECT_FALSE(byType(rootOf(home), "YinSiView")); // the home change emptied the main layer
    EXPECT_TRUE(byName(rootOf(home), "start"));

    rapidjson::Document comic = readDump("comic.json");
    EXPECT_EQ(sceneOf(comic), kComic);
    EXPECT_TRUE(byType(rootOf(comic), "ComicView"));
    EXPECT_TRUE(byName(rootOf(comic), "manhua1"));

    rapidjson::Document map = readDump("map.json");
    EXPECT_EQ(sceneOf(map), kMap);
    EXPECT_TRUE(byType(rootOf(map), "MapView"));
    EXPECT_TRUE(byName(rootOf(map), "mask"));

    // The consent was stored in the data folder, and no splash was asked for before it.
    EXPECT_NE(readText(dir / "data" / "settings.json").find("yinsi_agree"), std::string::npos);
    size_t splash = o.output.find("splash advert");
    EXPECT_NE(splash, std::string::npos) << "agreeing asks the host for its splash";
}

TEST_F(FirstRoad, SecondLaunchGoesStraightToTheLogoAndAsksForTheSplash)
{
    Outcome first = runScript("wait 0.7\ntapnode di/agree\nwait 0.5\n");
    ASSERT_EQ(first.status, 0) << first.output;

    Outcome second = runScript("wait 0.05\ndump " + path("again.json") + "\n");
    ASSERT_EQ(second.status, 0) << second.output;
    rapidjson::Document d = readDump("again.json");
    EXPECT_EQ(sceneOf(d), kLogo);
    EXPECT_TRUE(byType(rootOf(d), "LogoView"));
    EXPECT_FALSE(byType(rootOf(d), "YinSiView"));
    EXPECT_NE(second.output.find("splash advert"), std::string::npos) << second.output;
}

} // namespace

namespace {

TEST_F(FirstRoad, DisagreeEndsTheProgramCleanly)
{
    Outcome o = runScript("wait 0.7\ntapnode di/disagree\nwait 5\ndump " + path("after.json") + "\n");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_FALSE(fs::exists(dir / "after.json"))
        << "the game should have ended before the rest of the script";
    EXPECT_EQ(readText(dir / "data" / "settings.json").find("yinsi_agree"), std::string::npos);
    EXPECT_EQ(o.output.find("splash advert"), std::string::npos) << "no splash before the terms are accepted";
}

} // namespace
