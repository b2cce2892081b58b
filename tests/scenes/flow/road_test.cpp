// The first playable road on the real asset pack: logo, home, comic, map and a station, driven
// only by taps at what the player sees.

#include "support/ShellFixture.h"

#include "app/TeskButtonLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "app/TeskUiLayer.h"
#include "engine/services/Settings.h"
#include "engine/ui/ImageButton.h"
#include "privacy/PingFenManager.h"
#include "support/RecordingHost.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// Runs the whole application on the shell fixture: a test launches it, advances time with step,
// taps the centres of nodes found by name, then checks what is on screen and which calls the
// recording host has counted. Two tests jump straight to the map through the screen manager
// instead of tapping their way there. screen() reads the view held by the main layer while scene()
// reads the screen manager's own id, so the two can differ, as they do on the consent page.
// agreeBeforeLaunch has to precede launch, otherwise the consent page comes up instead of the
// logo.
class RoadTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The manager is a singleton shared by the tests of a process, so map visits counted
        // earlier would otherwise shift the prompt expected on the third map.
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
    // The centre is worked out after the wait, so the tap lands where the button is by then.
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
    // Only the scene id is checked after this short step; the view checks above allow 1.1 s or
    // more for the change.
    EXPECT_EQ(scene(), SCENE_MAKEUP);
}

TEST_F(RoadTest, FirstLaunchShowsTheConsentAlone)
{
    launch();
    // Longer than the 1.6 s that brings an agreed launch to the home view, so a launch that
    // skipped the consent would show here.
    step(2.0f);
    TeskMainLayer* main = TeskMainLayer::getInstance();
    ASSERT_EQ(main->children().size(), 1u);
    EXPECT_EQ(screen(), "YinSiView");
    EXPECT_EQ(scene(), SCENE_NONE);
    EXPECT_EQ(host->count("showSplash"), 0u);
    EXPECT_FALSE(barShown());
}

TEST_F(RoadTest, ConsentOnThePackAgreesAndGoesToTheLogo)
{
    launch();
    step(0.6f);
    Node* agree = find("agree");
    ASSERT_NE(agree, nullptr);
    tap(centreOf(agree));
    step(0.25f);
    EXPECT_EQ(scene(), SCENE_LOGO);
    EXPECT_EQ(host->count("showSplash"), 1u);
    // A separate Settings object on the data folder shows that the agreement was stored, not just
    // held by the running application.
    EXPECT_TRUE(Settings(dataDir).getBool("yinsi_agree"));
}

TEST_F(RoadTest, HomeCornerButtonsOnThePackOpenTheirPages)
{
    agreeBeforeLaunch();
    launch();
    step(1.6f);
    ASSERT_EQ(screen(), "HomeView");
    Node* home = TeskMainLayer::getInstance()->getUINode();

    Node* kefu = find("kefu");
    ASSERT_NE(kefu, nullptr);
    tap(centreOf(kefu));
    Node* page = nullptr;
    for (const auto& c : TeskUiLayer::getInstance()->children()) {
        if (std::string(c->typeName()) == "KeFuView") page = c.get();
    }
    ASSERT_NE(page, nullptr);
    Node* close = static_cast<TeskBaseView*>(page)->getUINode()->childByName("close");
    ASSERT_NE(close, nullptr);
    tap(centreOf(close));
    // Closing takes the page off the layer, so the raw pointers page and close must not be used
    // from here on.
    EXPECT_TRUE(TeskUiLayer::getInstance()->children().empty());

    TeskBaseView* rate = nullptr;
    // Unlike the page above, this view is a child of the home view itself, not of the UI layer.
    for (const auto& c : home->children()) {
        if (std::string(c->typeName()) == "RateUsView") rate = static_cast<TeskBaseView*>(c.get());
    }
    ASSERT_NE(rate, nullptr);
    Node* common = rate->getUINode()->childByName("common");
    ASSERT_NE(common, nullptr);
    tap(centreOf(common));
    EXPECT_EQ(host->count("onCommon"), 1u);
    EXPECT_EQ(scene(), SCENE_HOME);
}

// The node's content rectangle in window coordinates (the box around its four corners).
Rect worldBox(const Node* node)
{
    Size s = node->contentSize();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // Under rotation or mirroring any corner can be the extreme one: a 10 x 20 node turned a
    // quarter left about its origin spans x -20 to 0 and y 0 to 10.
    for (Vec2 corner : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{0, s.height}, Vec2{s.width, s.height}}) {
        Vec2 p = node->toWorld(corner);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST_F(RoadTest, TheUnfoldedButtonBarLeavesTheMapsStepBadgesInView)
{
    setWindow(540, 960);
    agreeBeforeLaunch();
    launch();
    TeskScreenManager::getInstance()->changeScene(SCENE_MAP);
    step(1.2f);
    ASSERT_EQ(screen(), "MapView");
    TeskButtonLayer::getInstance()->onSetOn();
    // Twelve samples ten frames apart cover two seconds at 60 frames a second.
    for (int frame = 0; frame < 120; frame += 10) { // the badges bob through their timeline
        step(10 / 60.0f);
        for (int n = 1; n <= 4; ++n) {
            Node* badge = find("step" + std::to_string(n));
            ASSERT_NE(badge, nullptr) << n;
            Rect b = worldBox(badge);
            for (const char* name : {"home", "music_on", "music_off", "save", "common", "map", "set_off"}) {
                Node* button = TeskButtonLayer::getInstance()->button(name);
                if (!button || !button->isVisible()) continue;
                Rect k = worldBox(button);
                // Boxes are apart when one ends before the other begins on either axis; a shared
                // edge counts as apart, so a button ending at x = 100 clears a badge starting at
                // 100.
                bool apart = k.maxX() <= b.minX() || b.maxX() <= k.minX() || k.maxY() <= b.minY() ||
                             b.maxY() <= k.minY();
                EXPECT_TRUE(apart) << name << " covers step badge " << n;
            }
        }
    }
}

TEST_F(RoadTest, TheRatingPromptOnThePackIsAcceptedOnTheThirdMap)
{
    agreeBeforeLaunch();
    launch();
    // Asking for the map while already on it counts as another visit, so three requests are
    // enough.
    for (int visit = 0; visit < 3; ++visit) {
        TeskScreenManager::getInstance()->changeScene(SCENE_MAP);
        step(1.2f);
    }
    Node* accept = find("queren");
    ASSERT_NE(accept, nullptr);
    tap(centreOf(accept));
    EXPECT_EQ(host->count("onCommon"), 1u);
    EXPECT_TRUE(Settings(dataDir).getBool("has_pingfen"));
    EXPECT_EQ(find("queren"), nullptr);
}

} // namespace
