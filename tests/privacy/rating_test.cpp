/*
 * Covers the two ways to ask for a rating: a prompt that opens on every third map screen until it
 * is accepted, and a permanent button. mapBuilt() reports one map screen to the manager, which
 * counts them and opens the prompt in the UI layer. An accepting answer calls the host and stores
 * has_pingfen, which keeps later prompts away; the other buttons just close it.
 */
#include "scenes/flow/FlowShell.h"

#include "privacy/PingFenManager.h"
#include "privacy/PingFenView.h"
#include "privacy/RateUsView.h"

#include "engine/render/Sprite.h"

using namespace engine;

namespace {

class RatingTest : public flowtest::FlowShell {
protected:
    void SetUp() override
    {
        FlowShell::SetUp();
        // Drawn centred on the origin; the prompt puts it at the window centre.
        writeLayout("pingfen_res/PingFen_node.csb", R"({"root": {"children": [
            {"name": "bg", "size": [600, 400], "anchor": [0.5, 0.5], "children": [
                {"name": "queren", "position": [150, 80], "size": [160, 60], "anchor": [0.5, 0.5]},
                {"name": "quxiao", "position": [450, 80], "size": [160, 60], "anchor": [0.5, 0.5]},
                {"name": "close", "position": [570, 370], "size": [40, 40], "anchor": [0.5, 0.5]}]}]}})");
        writeLayout("rateus/rateus_shu.csb", R"({"root": {"size": [680, 1024], "children": [
            {"type": "sprite", "name": "common", "file": "rateus/old.png", "position": [620, 60]}]}})");
        // The two pictures differ in size, 40 x 40 against 90 x 50, so the sprite's width tells
        // which one is shown.
        writePicture("rateus/old.png", 40, 40);
        writePicture("rateus/pingjia_zhongwen.png", 90, 50);
        writePicture("common/hui.png", 8, 8);
    }

    // Each call advances the counter by one, so calling it merely to look changes the outcome.
    // True means the prompt was opened by this call.
    bool mapBuilt() { return PingFenManager::getInstance()->check_add_pingfen(); }
    PingFenView* prompt() const
    {
        // The cast relies on the type name already matched by childOfType; null passes through and
        // means no prompt is open.
        return static_cast<PingFenView*>(childOfType(TeskUiLayer::getInstance(), "PingFenView"));
    }
    static Node* button(PingFenView* view, const char* name)
    {
        return view->getUINode()->childByName("bg")->childByName(name);
    }
    void answer(const char* name)
    {
        ASSERT_NE(prompt(), nullptr);
        tap(button(prompt(), name));
    }
};

TEST_F(RatingTest, ThePromptComesOnEveryThirdMapScreen)
{
    std::vector<bool> opened;
    for (int visit = 1; visit <= 9; ++visit) {
        opened.push_back(mapBuilt());
        frames(1);
        // "quxiao" closes the prompt without storing anything, so the cycle of three goes on.
        if (prompt()) answer("quxiao");
    }
    EXPECT_EQ(opened, (std::vector<bool>{false, false, true, false, false, true, false, false, true}));
}

TEST_F(RatingTest, ThePromptDimsTheScreenAndSitsInTheMiddle)
{
    ASSERT_FALSE(mapBuilt());
    ASSERT_FALSE(mapBuilt());
    ASSERT_TRUE(mapBuilt());
    PingFenView* view = prompt();
    ASSERT_NE(view, nullptr);
    // The grey picture is the first child, so it is drawn below the panel.
    Node* grey = view->children().front().get();
    // The picture is 8 pixels wide, so this scale stretches it across the whole window.
    EXPECT_FLOAT_EQ(grey->scaleX(), kWidth / 8);
    EXPECT_FLOAT_EQ(grey->scaleY(), kHeight / 8);
    EXPECT_FLOAT_EQ(view->getUINode()->scaleX(), 1.40625f);
    Vec2 centre = pointOf(view->getUINode());
    EXPECT_FLOAT_EQ(centre.x, kWidth / 2);
    EXPECT_FLOAT_EQ(centre.y, kHeight / 2);
}

// One button with the number of host calls and the stored flag it must lead to.
struct AnswerCase {
    const char* button;
    size_t hostRatings;
    bool accepted;
};

// The test's name in CTest: the button, never the bytes of the record.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.button; }

class RatingAnswerTest : public RatingTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RatingAnswerTest, EveryButtonClosesThePromptOnlyAcceptRemembers)
{
    const AnswerCase& c = GetParam();
    mapBuilt(), mapBuilt(), mapBuilt();
    frames(1);
    ASSERT_NE(prompt(), nullptr);
    // Released far from the button: the press decides.
    press(pointOf(button(prompt(), c.button)));
    release({5, 5});
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(host->count("onCommon"), c.hostRatings);
    // A new Settings object reads the file, so this checks what was saved and not just the value
    // in memory.
    EXPECT_EQ(Settings(dataDir).getBool("has_pingfen"), c.accepted);
    // Three map screens later the prompt returns unless it was accepted.
    mapBuilt(), mapBuilt();
    EXPECT_EQ(mapBuilt(), !c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RatingAnswerTest,
                         ::testing::Values(AnswerCase{"queren", 1, true}, AnswerCase{"quxiao", 0, false},
                                           AnswerCase{"close", 0, false}));

TEST_F(RatingTest, APackWithoutThePromptLayoutShowsNothingAndLetsTapsThrough)
{
    std::filesystem::remove(Files::get().assetRoot() + "/pingfen_res/PingFen_node.csb");
    Ref<flowtest::TouchProbe> below = flowtest::TouchProbe::create();
    TeskMainLayer::getInstance()->addChild(below);
    mapBuilt(), mapBuilt();
    // The result says whether a prompt really opened, not whether the counter was due.
    EXPECT_FALSE(mapBuilt()) << "the third map screen would have opened the prompt";
    EXPECT_EQ(prompt(), nullptr);
    // A grey layer left behind would darken the map with no button to remove it.
    EXPECT_TRUE(TeskUiLayer::getInstance()->children().empty()) << "not even the grey layer stays";
    EXPECT_TRUE(logged("pingfen_res/PingFen_node.csb"));
    frames(1);
    tap({540, 960});
    EXPECT_EQ(below->began, 1);
}

TEST_F(RatingTest, OnceAcceptedTheCounterStillCyclesButNoPromptComes)
{
    Settings::get().setBool("has_pingfen", true);
    // The third visit completes a cycle and the fourth starts the next, so with the flag gone the
    // fifth is the second of its cycle and the sixth opens the prompt.
    for (int visit = 1; visit <= 4; ++visit)
        EXPECT_FALSE(mapBuilt()) << visit;
    EXPECT_EQ(prompt(), nullptr);
    // Had it not cycled, the fifth visit would open the prompt once the flag is gone.
    Settings::get().setBool("has_pingfen", false);
    EXPECT_FALSE(mapBuilt());
    EXPECT_TRUE(mapBuilt());
}

TEST_F(RatingTest, ATouchBesideTheButtonsIsSwallowedWhateverLiesOnTop)
{
    mapBuilt(), mapBuilt(), mapBuilt();
    // An ordinary view drawn above the prompt still comes after it.
    Ref<flowtest::TouchProbe> above = flowtest::TouchProbe::create();
    // Order 100 puts the probe in front on the screen. The prompt must still get the touch first,
    // so its priority cannot depend on drawing order.
    Director::get().runningScene()->addChild(above, 100);
    frames(1);
    for (Vec2 p : {Vec2{540, 960}, Vec2{5, 5}, Vec2{1075, 1915}})
        tap(p);
    EXPECT_NE(prompt(), nullptr);
    EXPECT_EQ(above->began, 0);
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(RatingTest, RateUsButtonShowsItsPictureAndAsksTheHost)
{
    Ref<RateUsView> rate = RateUsView::create();
    ASSERT_TRUE(rate);
    Ref<flowtest::TouchProbe> below = flowtest::TouchProbe::create();
    TeskMainLayer::getInstance()->addChild(below);
    TeskMainLayer::getInstance()->addChild(rate);
    frames(1);
    auto* common = dynamic_cast<Sprite*>(rate->getUINode()->childByName("common"));
    ASSERT_NE(common, nullptr);
    // The layout names rateus/old.png; the view replaces it with this picture when it is built.
    EXPECT_EQ(common->file(), "rateus/pingjia_zhongwen.png");
    EXPECT_FLOAT_EQ(common->contentSize().width, 90);

    tap(common);
    EXPECT_EQ(host->callNames(), (std::vector<std::string>{"onCommon"}));
    // The button swallows its own touch, so the probe only sees the tap beside it further down.
    EXPECT_EQ(below->began, 0);
    tap({540, 1500}); // not on the button: passed on
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(host->count("onCommon"), 1u);
    // The permanent button does not count as accepting the prompt.
    EXPECT_FALSE(Settings::get().getBool("has_pingfen"));
}

} // namespace
