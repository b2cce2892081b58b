/*
 * Plays a player's answers to the consent dialog and checks what follows: the stored setting, the
 * calls to the host, the sounds and the scene change. SetUp writes the dialog layout as a file,
 * openConsent() puts the view into the main layer above a touch probe, and taps go through the
 * engine's input. Buttons only answer after the first half second, so most tests call
 * waitForPopIn() before tapping.
 */
#include "scenes/flow/FlowShell.h"

#include "privacy/YinSiView.h"

using namespace engine;

namespace {

class ConsentTest : public flowtest::FlowShell {
protected:
    void SetUp() override
    {
        FlowShell::SetUp();
        // The panel lies off the middle of its root, at (300, 400) in 680 x 1024, so the centred
        // position the opening test expects has to come from the view. Button names are the ones
        // the view looks up.
        writeLayout("yinsizhengce_res/yinsi_view_shu.csb", R"({"root": {"size": [680, 1024], "children": [
            {"name": "di", "position": [300, 400], "size": [500, 600], "anchor": [0.5, 0.5], "children": [
                {"name": "agree", "position": [150, 100], "size": [150, 60], "anchor": [0.5, 0.5]},
                {"name": "disagree", "position": [350, 100], "size": [150, 60], "anchor": [0.5, 0.5]},
                {"name": "yinsi_lianjie", "position": [250, 300], "size": [200, 40], "anchor": [0.5, 0.5]}]}]}})");
    }

    // As start-up does on a first launch: the dialog goes into the main layer, over a probe that
    // sees every touch the dialog lets through.
    YinSiView* openConsent()
    {
        Ref<flowtest::TouchProbe> below = flowtest::TouchProbe::create();
        TeskMainLayer::getInstance()->addChild(below);
        probe = below.get();
        Ref<YinSiView> view = YinSiView::create();
        TeskMainLayer::getInstance()->addUINode(view.get());
        // Both raw pointers are borrowed: once this method returns, the main layer's references
        // keep the view and the probe alive.
        consent = view.get();
        frames(1);
        return consent;
    }
    Node* panel() const { return consent->getUINode()->childByName("di"); }
    Node* button(const char* name) const { return panel()->childByName(name); }
    Vec2 buttonPoint(const char* name) const { return pointOf(button(name)); }
    // Slightly more than the half second in which answers are ignored.
    void waitForPopIn() { step(0.55f); }

    YinSiView* consent = nullptr;
    flowtest::TouchProbe* probe = nullptr;
};

TEST_F(ConsentTest, OpensAloneWithASoundAndPopsInAtTheCentre)
{
    openConsent();
    EXPECT_EQ(played("yinsizhengce_res/tanchukuang.mp3"), 1u);
    EXPECT_FALSE(TeskButtonLayer::getInstance()->isVisible());
    Vec2 centre = pointOf(panel());
    EXPECT_NEAR(centre.x, kWidth / 2, 1e-2f);
    EXPECT_NEAR(centre.y, kHeight / 2, 1e-2f);
    // One frame into the pop-in the panel is still small; it must reach full size by the end of
    // waitForPopIn().
    EXPECT_LT(panel()->scaleX(), 0.2f);
    waitForPopIn();
    EXPECT_FLOAT_EQ(panel()->scaleX(), 1);
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(ConsentTest, AnswersInTheFirstHalfSecondAreIgnoredButSwallowed)
{
    openConsent();
    // The four rounds add 0.2 s of waiting to the time of the taps, which keeps them inside the
    // half second.
    for (int i = 0; i < 4; ++i) {
        tap(buttonPoint("agree"));
        tap(buttonPoint("disagree"));
        step(0.05f);
    }
    EXPECT_TRUE(host->calls().empty());
    EXPECT_FALSE(Settings::get().getBool("yinsi_agree"));
    // Ignoring an answer must not let the touch through to the view below.
    EXPECT_EQ(probe->began, 0);
    EXPECT_TRUE(panel()->isVisible());
}

TEST_F(ConsentTest, AgreeStoresTheConsentAsksTheSplashAndGoesToTheLogo)
{
    openConsent();
    waitForPopIn();
    // Forgets the opening sound, so the count below is about the tap.
    audio->clear();
    tap(buttonPoint("agree"));
    EXPECT_EQ(played("yinsizhengce_res/tanjinkuang.mp3"), 1u);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(host->count("showSplash"), 1u);
    EXPECT_EQ(currentScene(), SCENE_NONE) << "the logo comes 0.2 s later";
    step(0.2f);
    EXPECT_EQ(currentScene(), SCENE_LOGO);
    EXPECT_FALSE(TeskButtonLayer::getInstance()->isVisible());
    EXPECT_NE(childOfType(TeskMainLayer::getInstance(), "LogoView"), nullptr);
    EXPECT_EQ(consent->parent(), TeskMainLayer::getInstance()) << "the logo change keeps the main layer";

    // Kept across runs: a fresh read of the settings file has it.
    Settings later(dataDir);
    EXPECT_TRUE(later.getBool("yinsi_agree"));

    // The hidden panel takes no second answer, and the dialog still swallows touches.
    tap(buttonPoint("agree"));
    tap(buttonPoint("disagree"));
    EXPECT_EQ(host->count("showSplash"), 1u);
    EXPECT_EQ(host->count("onExit"), 0u);
    EXPECT_EQ(probe->began, 0);
}

TEST_F(ConsentTest, AnUnwritableStoreStillLetsThePlayerInAndSaysSo)
{
    // An ordinary file sits where a folder is needed, so creating the data folder fails without
    // any change of file permissions.
    std::ofstream(dataDir + "/blocker") << "a file where the folder should be";
    Settings::get().setDataDir(dataDir + "/blocker/data");
    openConsent();
    waitForPopIn();
    tap(buttonPoint("agree"));
    step(0.25f);
    EXPECT_TRUE(logged("consent could not be written"));
    // The value is set in memory even though saving failed. The player gets on now and would be
    // asked again at the next start.
    EXPECT_TRUE(Settings::get().getBool("yinsi_agree")) << "kept for this run";
    EXPECT_EQ(currentScene(), SCENE_LOGO);
}

TEST_F(ConsentTest, TwoTapsOnAgreeInOneFrameAgreeOnce)
{
    openConsent();
    waitForPopIn();
    Vec2 at = buttonPoint("agree");
    // Goes to the dispatcher directly with two touch ids and no frame in between, so both taps are
    // handled before the dialog has a frame to react.
    InputDispatcher& input = Director::get().input();
    input.touchDown(1, at);
    input.touchUp(1, at);
    input.touchDown(2, at);
    input.touchUp(2, at);
    frames(1);
    // Longer than the 0.2 s delay before the logo, so a second scene request would have shown up
    // by now.
    step(0.5f);
    EXPECT_EQ(host->count("showSplash"), 1u);
    EXPECT_EQ(sceneRequests(), 1u);
    EXPECT_EQ(countOfType(TeskMainLayer::getInstance(), "LogoView"), 1u);
}

TEST_F(ConsentTest, DisagreeQuitsThroughTheHost)
{
    openConsent();
    waitForPopIn();
    tap(buttonPoint("disagree"));
    // Compares the whole list: quitting is the only call, with no splash request beside it.
    EXPECT_EQ(host->callNames(), (std::vector<std::string>{"onExit"}));
    EXPECT_FALSE(Settings::get().getBool("yinsi_agree"));
}

TEST_F(ConsentTest, TheLinkOpensThePolicyViewerOverTheDialogAsOftenAsAsked)
{
    int viewers = 0;
    // Puts an empty named node in place of the real viewer, so the test can count the openings and
    // find the node in the running scene.
    ShellPlugins::get().makePolicyViewer = [&viewers] {
        ++viewers;
        Ref<Node> viewer = Node::create();
        viewer->setName("policy_viewer");
        return viewer;
    };
    openConsent();
    waitForPopIn();
    tap(buttonPoint("yinsi_lianjie"));
    ASSERT_EQ(viewers, 1);
    EXPECT_NE(Director::get().runningScene()->childByName("policy_viewer"), nullptr);
    // Takes the viewer away as closing it would, then the link has to work again: opening it once
    // does not use it up.
    Director::get().runningScene()->removeChildByName("policy_viewer");
    tap(buttonPoint("yinsi_lianjie"));
    EXPECT_EQ(viewers, 2);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(currentScene(), SCENE_NONE);
}

TEST_F(ConsentTest, TouchesOutsideTheButtonsDoNothingAndAreSwallowed)
{
    openConsent();
    waitForPopIn();
    for (Vec2 p : {pointOf(panel()), Vec2{5, 5}, Vec2{1075, 1915}})
        tap(p);
    EXPECT_TRUE(host->calls().empty());
    // The dialog takes touches over the whole window, not just over its panel.
    EXPECT_EQ(probe->began, 0);
    EXPECT_TRUE(panel()->isVisible());
}

TEST_F(ConsentTest, AMissingLayoutLogsAndNeverAgrees)
{
    writeLayout("yinsizhengce_res/yinsi_view_shu.csb", R"({"root": {"size": [680, 1024]}})");
    openConsent();
    // Well past the half second, so the tap below is not ignored merely for being early.
    step(1.0f);
    tap({540, 960});
    // The log names the node that was not found. Without the panel there is nothing to press, and
    // no consent may be assumed.
    EXPECT_TRUE(logged("di"));
    EXPECT_TRUE(host->calls().empty());
    EXPECT_FALSE(Settings::get().getBool("yinsi_agree"));
}

} // namespace
