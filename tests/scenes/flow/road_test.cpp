// The first playable road on the real asset pack: logo, home, comic, map and a station, driven
// only by taps at what the player sees.

#include "support/ShellFixture.h"

#include "app/TeskButtonLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "host/RecordingHost.h"
#include "privacy/PingFenManager.h"

#include <string>

using namespace engine;

namespace {

class RoadTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PingFenManager::getInstance()->reset();
    }
    static std::string screen()
    {
        Node* view = TeskMainLayer::getInstance()->getUINode();
        return view ? view->typeName() : "";
    }
    static CURRENTSCENE scene() { return TeskScreenManager::getInstance()->getCurrentScene(); }
    static bool barShown() { return TeskButtonLayer::getInstance()->isVisible(); }
};

TEST_F(RoadTest, FromTheLogoThroughHomeAndComicToAStation)
{
    agreeBeforeLaunch();
    launch();
    EXPECT_EQ(host->count("showSplash"), 1u);
    EXPECT_EQ(screen(), "LogoView");

    step(0.5f + 1.1f);
    ASSERT_EQ(screen(), "HomeView");
    EXPECT_FALSE(barShown());
    Node* start = find("start");
    ASSERT_NE(start, nullptr);
    step(1.0f);
    tap(centreOf(start));
    step(0.2f + 1.1f);
    ASSERT_EQ(screen(), "ComicView");
    EXPECT_FALSE(barShown());

    tap({540, 960}); // too early: the panels are still coming
    step(1.0f);
    EXPECT_EQ(scene(), SCENE_COMIC);
    step(2.6f);
    tap({540, 960});
    step(1.1f);
    ASSERT_EQ(screen(), "MapView");
    EXPECT_TRUE(barShown());

    Node* makeup = find("makeup");
    ASSERT_NE(makeup, nullptr);
    tap(centreOf(makeup));
    step(0.25f);
    EXPECT_EQ(scene(), SCENE_MAKEUP);
}

TEST_F(RoadTest, FirstLaunchShowsTheConsentAlone)
{
    launch();
    step(2.0f);
    TeskMainLayer* main = TeskMainLayer::getInstance();
    ASSERT_EQ(main->children().size(), 1u);
    EXPECT_EQ(screen(), "YinSiView");
    EXPECT_EQ(scene(), SCENE_NONE);
    EXPECT_EQ(host->count("showSplash"), 0u);
    EXPECT_FALSE(barShown());
}

} // namespace
