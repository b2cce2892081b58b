/*
 * Tests the scale rules, node queries and timed scene changes of TeskScreenManager. The scene
 * tests call buildRoot first, then changeScene, and move simulated time on with step or frames.
 * Results are read from the children of the main and effect layers, from counters that the
 * registered view factories raise, and from the calls the host recorded. A factory has to be
 * registered before changeScene, since the logo scene runs its factory inside that call.
 */
#include "app/TeskBaseView.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/scene/Director.h"
#include "support/RecordingHost.h"
#include "support/ShellFixture.h"

using namespace engine;

namespace {

struct ScaleCase {
    const char* what;
    float value;
    float expected;
};

class ScreenManagerTest : public ShellFixture {};

TEST_F(ScreenManagerTest, ScaleRulesOnATallPhone)
{
    using S = TeskScreenManager;
    // The expected values fit a screen of 1080x1920: 1920 / 1024 = 1.875, 1080 / 768 = 1.40625 and
    // 1080 / 680 is about 1.588. The big scale is the larger of the two ratios, the small scale
    // the smaller.
    const ScaleCase cases[] = {
        {"big 680x1024", S::getScreenBigScale680_1024(), 1.875f},
        {"small 680x1024", S::getScreenSmallScale680_1024(), 1080.0f / 680.0f},
        {"full y 680x1024", S::getScreenFullScaleY680_1024(), 1.875f},
        {"full x 680x1024", S::getScreenFullScaleX680_1024(), 1080.0f / 680.0f},
        {"big 768x1024", S::getScreenBigScale(768, 1024), 1.875f},
        {"small 768x1024", S::getScreenSmallScale(768, 1024), 1.40625f},
        {"full x 768", S::getScreenFullScaleX(768), 1.40625f},
        {"full y 1024", S::getScreenFullScaleY(1024), 1.875f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-4) << c.what;
}

TEST_F(ScreenManagerTest, NodeScaleAndVisibilityThroughAncestors)
{
    Ref<Node> a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setScale(2, 3);
    b->setScale(0.5f, 2);
    c->setScale(4, 1);
    // The node's own scale counts as well as its ancestors': x is 2 * 0.5 * 4 = 4 and y is 3 * 2 *
    // 1 = 6.
    EXPECT_FLOAT_EQ(TeskScreenManager::getScreenNodeScaleX(c), 4);
    EXPECT_FLOAT_EQ(TeskScreenManager::getScreenNodeScaleY(c), 6);
    EXPECT_TRUE(TeskScreenManager::getScreenNodeVisible(c));
    c->setVisible(false);
    EXPECT_TRUE(TeskScreenManager::getScreenNodeVisible(c)) << "the node's own visibility is not looked at";
    // Hiding the grandparent is enough, although b between them keeps its own flag at visible.
    a->setVisible(false);
    EXPECT_FALSE(TeskScreenManager::getScreenNodeVisible(c));
    EXPECT_TRUE(TeskScreenManager::getScreenNodeVisible(a.get())) << "no parent gives true";
}

// A station view that counts how often it was built.
class CountingView : public TeskBaseView {
public:
    static int built;
    void onRun() override { ++built; }
};
int CountingView::built = 0;

TEST_F(ScreenManagerTest, TwoChangesWithinASecondBuildOnlyTheSecondViewOnce)
{
    buildRoot();
    int maps = 0, dress = 0;
    // The lambdas capture the counters by reference, so the counters must live until the steps
    // below have run.
    TeskScreenManager::setViewFactory(SCENE_MAP, [&] {
        ++maps;
        return Ref<Node>(TeskBaseView::createView<CountingView>());
    });
    TeskScreenManager::setViewFactory(SCENE_DRESS, [&] {
        ++dress;
        return Ref<Node>(TeskBaseView::createView<CountingView>());
    });
    auto* screens = TeskScreenManager::getInstance();
    screens->changeScene(SCENE_MAP);
    EXPECT_EQ(screens->getCurrentScene(), SCENE_MAP) << "recorded at once";
    // Half a second falls inside the loading sequence of the first change, whose pending build
    // must be dropped when the second change arrives.
    step(0.5f);
    screens->changeScene(SCENE_DRESS);
    step(3.0f);
    EXPECT_EQ(maps, 0);
    EXPECT_EQ(dress, 1);
    EXPECT_EQ(TeskMainLayer::getInstance()->children().size(), 1u);
    EXPECT_EQ(TeskEffectLayer::getInstance()->children().size(), 0u) << "the loading view left";
}

TEST_F(ScreenManagerTest, LoadingSequenceTiming)
{
    buildRoot();
    Ref<Node> old = Node::create();
    TeskMainLayer::getInstance()->addUINode(old);
    int built = 0;
    TeskScreenManager::setViewFactory(SCENE_MAKEUP, [&] {
        ++built;
        return Ref<Node>(Node::create());
    });
    TeskScreenManager::getInstance()->changeScene(SCENE_MAKEUP);
    // At 60 frames a second, 11 frames are about 0.183 s and the next 2 make about 0.217 s, so the
    // two checks sit on either side of the 0.2 s limit.
    frames(11);
    EXPECT_EQ(old->parent(), TeskMainLayer::getInstance()) << "the old view is shown for 0.2 s";
    frames(2);
    EXPECT_EQ(old->parent(), nullptr);
    frames(47); // 1.0 s
    EXPECT_EQ(built, 1);
    EXPECT_EQ(TeskEffectLayer::getInstance()->children().size(), 1u) << "the cover stays 0.1 s more";
    // Now 67 frames have run, about 1.117 s, just past the cover's end at 1.1 s.
    frames(7);
    EXPECT_EQ(TeskEffectLayer::getInstance()->children().size(), 0u);
}

TEST_F(ScreenManagerTest, LogoIsBuiltInsideTheCallAndAskedOfTheHost)
{
    buildRoot();
    int built = 0;
    TeskScreenManager::setViewFactory(SCENE_LOGO, [&] {
        ++built;
        return Ref<Node>(Node::create());
    });
    TeskScreenManager::getInstance()->changeScene(SCENE_LOGO);
    // No frame has run yet, so the count of 1 shows that this scene skips the delayed build.
    EXPECT_EQ(built, 1);
    EXPECT_EQ(host->count("onAllInit"), 1u);
    EXPECT_EQ(host->count("showBanner"), 0u);
}

TEST_F(ScreenManagerTest, BannerRequestsPerScene)
{
    buildRoot();
    struct Row {
        CURRENTSCENE scene;
        size_t hostShowBanner;
    };
    const Row rows[] = {{SCENE_COMIC, 0}, {SCENE_HOME, 0}, {SCENE_MAP, 0}, {SCENE_MASK, 1}, {SCENE_SHOW2, 1}};
    for (auto& r : rows) {
        // Clearing the record makes each row count its own calls and not those of the scenes
        // before it.
        host->clear();
        TeskScreenManager::getInstance()->changeScene(r.scene);
        // 1.2 s is longer than the 1.1 s of the loading sequence, so each change is finished
        // before the next row starts.
        step(1.2f);
        EXPECT_EQ(host->count("showBanner"), r.hostShowBanner) << "scene " << r.scene;
    }
}

TEST_F(ScreenManagerTest, HomeStartsMusicAndStars)
{
    buildRoot();
    TeskScreenManager::getInstance()->changeScene(SCENE_HOME);
    step(1.2f);
    EXPECT_TRUE(TeskData::getInstance()->getFirstHome());
    EXPECT_TRUE(TeskEffectLayer::getInstance()->getIsScreenStar());
}

TEST_F(ScreenManagerTest, ValueOutsideTheTableBuildsNothing)
{
    buildRoot();
    TeskScreenManager::getInstance()->changeScene(42);
    step(1.5f);
    EXPECT_TRUE(TeskMainLayer::getInstance()->children().empty());
}

} // namespace
