/*
 * Runs the home screen on small layouts written for each test and checks its entry animations, the
 * blinking, the corner buttons and the road from start to the comic. openHome() adds the view
 * without a scene change, runs one frame and then clears the host and audio records, so counts
 * begin at zero while the clock already stands at one frame. Anything the view reads while it is
 * built, such as a layout, the safe area or a plug-in, must be set before that call. One test
 * takes the road through the screen manager instead, to cover the real scene change.
 */
#include "scenes/flow/FlowShell.h"

#include "privacy/KeFuBtnView.h"
#include "privacy/RateUsView.h"
#include "scenes/flow/HomeView.h"

using namespace engine;

namespace {

// These repeat the heights of "start" and "title" in the layout written by SetUp; the two must be
// changed together.
constexpr float kStartY = 200, kTitleY = 800;

class HomeTest : public flowtest::FlowShell {
protected:
    void SetUp() override
    {
        FlowShell::SetUp();
        writeLayout("home_bg.csb", R"({"root": {"name": "bg", "size": [768, 1024]}})");
        // Each "yanpi" lies exactly on its "yanjing" and begins hidden, so a blink is only a swap
        // of visibility.
        writeLayout("home.csb", R"({"root": {"name": "home", "size": [768, 1024], "children": [
            {"name": "start", "position": [384, 200], "size": [200, 80], "anchor": [0.5, 0.5]},
            {"name": "title", "position": [384, 800], "size": [400, 100], "anchor": [0.5, 0.5]},
            {"name": "yanpi1", "position": [300, 600], "size": [40, 20], "anchor": [0.5, 0.5], "visible": false},
            {"name": "yanjing1", "position": [300, 600], "size": [40, 20], "anchor": [0.5, 0.5]},
            {"name": "yanpi2", "position": [468, 600], "size": [40, 20], "anchor": [0.5, 0.5], "visible": false},
            {"name": "yanjing2", "position": [468, 600], "size": [40, 20], "anchor": [0.5, 0.5]},
            {"name": "common", "position": [700, 100], "size": [60, 60], "anchor": [0.5, 0.5]}]}})");
        // The corner buttons are views with layouts of their own. The "common" written for the
        // rating view is a different node from the "common" in the home layout, which has to be
        // hidden.
        writeLayout("kefu/kefu_shu_btn.csb", R"({"root": {"size": [680, 1024], "children": [
            {"name": "kefu", "position": [60, 960], "size": [100, 100], "anchor": [0.5, 0.5]}]}})");
        writeLayout("rateus/rateus_shu.csb", R"({"root": {"size": [680, 1024], "children": [
            {"type": "sprite", "name": "common", "position": [620, 60], "size": [80, 80]}]}})");
    }

    // Puts a home view straight into the main layer, as the scene change does.
    HomeView* openHome()
    {
        Ref<HomeView> view = HomeView::create();
        TeskMainLayer::getInstance()->addUINode(view.get());
        home = view.get();
        // The frame comes before the clearing, so whatever the view reports or plays on entry is
        // left out of the counts.
        frames(1);
        host->clear();
        audio->clear();
        return home;
    }
    Node* ui(const char* name) const { return home->getUINode()->childByName(name); }

    // Not an owner: the main layer holds the view, so the pointer must not be used after a scene
    // change has replaced it.
    HomeView* home = nullptr;
};

TEST_F(HomeTest, BuildsBothLayoutsAndHidesTheRatingButtonOfTheLayout)
{
    openHome();
    ASSERT_NE(home->getUINode(), nullptr);
    EXPECT_EQ(home->getUINode()->parent(), home);
    ASSERT_NE(home->getUIBgNode(), nullptr);
    EXPECT_EQ(home->getUIBgNode()->parent(), TeskBgLayer::getInstance());
    // The layout fits the width, 1080 / 768 = 1.40625, while the background takes the larger
    // ratio, 1920 / 1024 = 1.875, and so leaves no bare strip.
    EXPECT_NEAR(home->getUINode()->scaleX(), 1.40625f, 1e-5f);
    EXPECT_NEAR(home->getUIBgNode()->scaleX(), 1.875f, 1e-5f);
    EXPECT_FALSE(ui("common")->isVisible());
    // 150 for the screen, 80 more for the pulse.
    EXPECT_FLOAT_EQ(ui("start")->position().y, kStartY + 230);
}

TEST_F(HomeTest, TitleFliesInAndLandsWithASquash)
{
    openHome();
    Node* title = ui("title");
    // The first frame already moved it a little from its start 520 below and 100 to the right.
    EXPECT_NEAR(title->position().x, 484, 1e-3f);
    // The start is 800 - 520 = 280, so the limit of 400 leaves room for the first frame of the
    // flight.
    EXPECT_LT(title->position().y, kTitleY - 400);
    step(0.5f);
    // The landing height is the layout's plus the 80 that is also added to start. Half a pixel is
    // allowed here; the check after the squash is much tighter.
    EXPECT_NEAR(title->position().y, kTitleY + 80, 0.5f);
    step(0.35f);
    EXPECT_NEAR(title->position().x, 484, 1e-3f);
    EXPECT_NEAR(title->position().y, kTitleY + 80, 1e-3f);
    EXPECT_NEAR(title->scaleX(), 0.7f, 1e-4f);
    EXPECT_NEAR(title->scaleY(), 0.7f, 1e-4f);
}

struct BlinkCase {
    float at;        // seconds after the view entered
    bool firstOpen;  // "yanjing1" shown, "yanpi1" hidden
    bool secondOpen; // the same for the second pair
};

TEST_F(HomeTest, EyesBlinkAtTheirOwnRhythms)
{
    openHome();
    // First pair: open 2.0 s, closed 0.1 s; second pair: open 1.8 s, closed 0.1 s.
    const BlinkCase cases[] = {
        {0.5f, true, true},  {1.85f, true, false}, {1.95f, true, true}, {2.05f, false, true},
        {2.15f, true, true}, {3.75f, true, false}, {3.85f, true, true}, {4.15f, false, true},
    };
    // openHome() has already run one frame.
    float now = 1.0f / 60.0f;
    for (const BlinkCase& c : cases) {
        step(c.at - now);
        now = c.at;
        EXPECT_EQ(ui("yanjing1")->isVisible(), c.firstOpen) << "at " << c.at;
        EXPECT_EQ(ui("yanpi1")->isVisible(), !c.firstOpen) << "at " << c.at;
        EXPECT_EQ(ui("yanjing2")->isVisible(), c.secondOpen) << "at " << c.at;
        EXPECT_EQ(ui("yanpi2")->isVisible(), !c.secondOpen) << "at " << c.at;
    }
}

TEST_F(HomeTest, StartPulses)
{
    openHome();
    Node* start = ui("start");
    float largest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        frames(1);
        // The peak is looked for on every frame, as a single reading could miss it. After 60
        // frames, one second, the scale must be back near 1.
        largest = std::max(largest, start->scaleX());
    }
    EXPECT_GT(largest, 1.09f);
    EXPECT_NEAR(start->scaleX(), 1.0f, 0.03f);
}

TEST_F(HomeTest, StartLeadsToTheComicOnceEvenWhenTappedAgain)
{
    openHome();
    Node* start = ui("start");
    Vec2 at = pointOf(start);
    press(at);
    release({10, 10}); // released far away: still starts
    EXPECT_EQ(played("click_btn.mp3"), 1u);
    EXPECT_EQ(start->runningActionCount(), 1u) << "the pulse gives way to the press";
    tap(at);
    // The press and the second tap have used a few frames already, so this ends shortly before 0.2
    // s and the next step goes past it.
    step(0.1f);
    EXPECT_EQ(sceneRequests(), 0u) << "the comic comes 0.2 s after the press";
    step(0.15f);
    EXPECT_EQ(currentScene(), SCENE_COMIC);
    tap(at);
    // Long enough for the change to finish, so a second request from the later taps would have
    // been counted.
    step(1.5f);
    EXPECT_EQ(sceneRequests(), 1u);
    EXPECT_EQ(played("click_btn.mp3"), 1u);
    EXPECT_NE(childOfType(TeskMainLayer::getInstance(), "ComicView"), nullptr);
}

TEST_F(HomeTest, TouchesBesideStartOrOnTheHiddenButtonDoNothing)
{
    openHome();
    for (Vec2 p : {pointOf(ui("common")), pointOf(ui("title")), Vec2{540, 5}})
        tap(p);
    // Well beyond the 0.2 s that a start would need, so a touch taken by mistake would have led to
    // a request.
    step(1.0f);
    EXPECT_EQ(sceneRequests(), 0u);
    EXPECT_EQ(played("click_btn.mp3"), 0u);
    // Refused touches leave the screen waiting: start still works.
    tap(ui("start"));
    step(0.3f);
    EXPECT_EQ(currentScene(), SCENE_COMIC);
}

TEST_F(HomeTest, CornerButtonsSitBelowTheTopInsetAndAlongTheBottom)
{
    // The safe area is 1840 high and starts at the bottom, which leaves the inset at the top: the
    // support view moves down by 80, while the bottom buttons keep their 25.
    Director::get().setSafeArea({0, 0, kWidth, kHeight - 80}); // an 80-pixel notch
    // The hook has to be in place before openHome(), because the view calls it while building its
    // corner buttons.
    ShellPlugins::get().makeHomeMoreGames = [] {
        Ref<Node> n = Node::create();
        n->setName("more_games");
        return n;
    };
    openHome();
    Node* support = childOfType(home, "KeFuBtnView");
    ASSERT_NE(support, nullptr);
    EXPECT_FLOAT_EQ(support->position().y, -80);
    Node* rate = childOfType(home, "RateUsView");
    ASSERT_NE(rate, nullptr);
    EXPECT_FLOAT_EQ(rate->position().y, 25);
    Node* more = home->childByName("more_games");
    ASSERT_NE(more, nullptr);
    EXPECT_FLOAT_EQ(more->position().y, 25);
    EXPECT_EQ(home->children().size(), 5u); // layout, support, more games, policy entry, rate us
}

TEST_F(HomeTest, WholeRoadFromTheSceneChangeToTheComic)
{
    TeskScreenManager::getInstance()->changeScene(SCENE_HOME);
    step(1.2f);
    auto* view = static_cast<HomeView*>(TeskMainLayer::getInstance()->getUINode());
    ASSERT_NE(view, nullptr);
    // The cast above is unchecked, so the type name is confirmed before the pointer is used as a
    // HomeView.
    ASSERT_STREQ(view->typeName(), "HomeView");
    EXPECT_FALSE(TeskButtonLayer::getInstance()->isVisible());
    tap(view->getUINode()->childByName("start"));
    step(0.3f);
    EXPECT_EQ(currentScene(), SCENE_COMIC);
}

TEST_F(HomeTest, MissingLayoutGivesAnEmptyScreenThatIgnoresTouches)
{
    // The file exists but cannot be parsed. The view must still come up, log the node it misses
    // and leave touches without effect.
    writeLayout("home.csb", "not json");
    openHome();
    EXPECT_TRUE(logged("start"));
    tap({540, 700});
    step(0.5f);
    EXPECT_EQ(sceneRequests(), 0u);
}

} // namespace
