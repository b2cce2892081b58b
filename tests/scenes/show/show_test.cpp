// The fixture draws through a real headless GL window (Window::create in PhotoShell.h).
#include "PhotoShell.h"
#include "support/TouchProbe.h"

#include "app/ShellPlugins.h"
#include "app/TeskBgLayer.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "engine/render/Sprite.h"
#include "scenes/show/ShowView.h"

#include <cmath>

namespace {

using namespace engine;
using showtest::PhotoShell;

class ShowTest : public PhotoShell {
protected:
    // Searches the main layer afresh on each call, so after a change of scene it yields the new
    // show view, and null while none is up. Don't keep the pointer across a change.
    ShowView* view() const
    {
        for (auto& child : TeskMainLayer::getInstance()->children()) {
            if (auto* v = dynamic_cast<ShowView*>(child.get())) return v;
        }
        return nullptr;
    }
    // Null when no show view is up, as well as when the name isn't found.
    Node* ui(const char* name) const { return view() ? view()->getUINode()->childByName(name) : nullptr; }
    Node* place(const char* group, int32_t tag) const
    {
        Node* g = ui(group);
        return g ? g->childByTag(tag) : nullptr;
    }
    // The accessory pictures shown on a place (the layout's places hold nothing else).
    static std::vector<const Sprite*> accessoriesOn(const Node* place)
    {
        std::vector<const Sprite*> found;
        for (auto& c : place->children()) {
            // `rfind` from position 0 can match only at the start, so this is a prefix test:
            // "5/JZ_0000_1.png" counts, "15/a.png" would not.
            if (auto* s = dynamic_cast<const Sprite*>(c.get()); s && s->file().rfind("5/", 0) == 0)
                found.push_back(s);
        }
        return found;
    }
    // Sums over the four groups without checking for null, so a show view holding all of them must
    // be up.
    size_t accessoryCount() const
    {
        size_t n = 0;
        for (const char* group : {"wenshen", "shoushi", "jiezhi", "zuanshi"}) {
            for (auto& p : ui(group)->children())
                n += accessoriesOn(p.get()).size();
        }
        return n;
    }
};

TEST_F(ShowTest, BothBackdropsShowTheRecordedAccessoriesAndTheButtonSwapsThem)
{
    // The record is written before the scene is entered, so the view finds it when it is built.
    // The list index is the place's tag less one: index 2 belongs to tag 3.
    TeskData* data = TeskData::getInstance();
    data->JieZhiList[2] = 1;  // ring 1 on the place with tag 3
    data->ZuanShiList[5] = 6; // diamond 6 on nail place 6
    data->ShouShiList[1] = 8;
    data->WenShenList[0] = 2;

    struct Expect {
        const char* group;
        int32_t tag;
        const char* file;
    };
    // The number in the file name is one less than the recorded value: 8 in ShouShiList gives
    // SH_0007.
    const Expect shown[] = {{"jiezhi", 3, "5/JZ_0000_1.png"},
                            {"zuanshi", 6, "5/ZS_0005_1.png"},
                            {"shoushi", 2, "5/SH_0007_1.png"},
                            {"wenshen", 1, "5/WS_0001_1.png"}};
    enter(SCENE_SHOW1);
    // Each pass checks the scene it is in, then taps the button to reach the next one. The third
    // pass shows that the first backdrop is rebuilt properly after a round trip; its own tap is
    // not checked.
    for (CURRENTSCENE scene : {SCENE_SHOW1, SCENE_SHOW2, SCENE_SHOW1}) {
        SCOPED_TRACE(scene);
        ASSERT_EQ(TeskScreenManager::getInstance()->getCurrentScene(), scene);
        ASSERT_NE(view(), nullptr);
        const float scale = scene == SCENE_SHOW2 ? 0.5f : 1.0f;
        for (const Expect& e : shown) {
            Node* p = place(e.group, e.tag);
            ASSERT_NE(p, nullptr) << e.group << " " << e.tag;
            auto on = accessoriesOn(p);
            // An ASSERT, because the lines below read `on[0]`.
            ASSERT_EQ(on.size(), 1u) << e.group << " " << e.tag;
            EXPECT_EQ(on[0]->file(), e.file);
            EXPECT_FLOAT_EQ(on[0]->scaleX(), scale);
            EXPECT_EQ(on[0]->position(), (Vec2{p->contentSize().width / 2, p->contentSize().height / 2}));
        }
        EXPECT_EQ(accessoryCount(), 4u) << "places with nothing recorded stay empty";
        tap(ui("show"));
        // The tap bypasses enter(), so the wait for the loading cover has to be made here: 1.5 s
        // is 90 frames.
        step(1.5f);
    }
}

TEST_F(ShowTest, PlacesNumberedOutsideTheirRecordAreSkippedWithOneLineEach)
{
    enter(SCENE_SHOW1);
    TeskData::getInstance()->ZuanShiList.assign(TeskData::kZuanShiCount, 1);
    // Tags 0 and 11 lie just outside the range 1 to 10 on either side. The retagged places leave
    // no tag 1 or 2, which is why the last loop starts at 3.
    place("zuanshi", 1)->setTag(0);
    place("zuanshi", 2)->setTag(11);
    // The view is already built, so the new record and tags show only once the diamonds are added
    // again.
    view()->onAddZuanShi();
    EXPECT_EQ(logCount("\"zuanshi\" place with tag 0 skipped"), 1u);
    EXPECT_EQ(logCount("\"zuanshi\" place with tag 11 skipped"), 1u);
    EXPECT_TRUE(accessoriesOn(place("zuanshi", 0)).empty());
    EXPECT_TRUE(accessoriesOn(place("zuanshi", 11)).empty());
    for (int32_t tag = 3; tag <= 10; ++tag)
        EXPECT_EQ(accessoriesOn(place("zuanshi", tag)).size(), 1u) << tag;
}

TEST_F(ShowTest, ASparkleAtOnceThenEveryThreeSecondsAndTheClientsBlinkOnTheirOwnRhythms)
{
    // Not enter(): its 90 frames would run past the moment the view appears, and the first sparkle
    // with it.
    TeskScreenManager::getInstance()->changeScene(SCENE_SHOW1);
    std::vector<double> sparkles, lid1Opens, lid2Opens;
    double built = -1;
    size_t particles = 0;
    bool lid1 = false, lid2 = false;
    // Eight virtual seconds. The third opening of "yanpi1" falls about 6.2 s after the view is
    // built (2.0 + 2 x 2.1), so the view has to appear within the first 1.8 s or so.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        frames(1);
        const double now = Director::get().time();
        if (built < 0 && view()) built = now;
        size_t count = 0;
        for (auto& c : TeskEffectLayer::getInstance()->children())
            count += std::string(c->typeName()) == "ParticleSystem";
        // Only a rise in the number of particle systems marks a new sparkle; a fall just updates
        // the count.
        if (count > particles) sparkles.push_back(now);
        particles = count;
        if (!view()) continue;
        bool v1 = ui("yanpi1")->isVisible(), v2 = ui("yanpi2")->isVisible();
        // Only the change from hidden to visible is noted, so a lid that stays open for several
        // frames counts once.
        if (v1 && !lid1) lid1Opens.push_back(now);
        if (v2 && !lid2) lid2Opens.push_back(now);
        lid1 = v1, lid2 = v2;
    }
    ASSERT_GE(built, 0);
    ASSERT_GE(sparkles.size(), 3u);
    // 1.5 / 60 s allows a slip of one frame (0.017 s) but not of two (0.033 s).
    EXPECT_LE(sparkles[0] - built, 1.5 / 60) << "the first sparkle comes with the view";
    for (size_t i = 1; i < sparkles.size(); ++i)
        EXPECT_NEAR(sparkles[i] - sparkles[i - 1], 3.0, 1.5 / 60) << i;
    // Shut for 2.0 s (1.5 s) and open for 0.1 s: a blink every 2.1 s (1.6 s).
    ASSERT_GE(lid1Opens.size(), 3u);
    ASSERT_GE(lid2Opens.size(), 3u);
    for (size_t i = 1; i < lid1Opens.size(); ++i)
        EXPECT_NEAR(lid1Opens[i] - lid1Opens[i - 1], 2.1, 1.5 / 60) << i;
    for (size_t i = 1; i < lid2Opens.size(); ++i)
        EXPECT_NEAR(lid2Opens[i] - lid2Opens[i - 1], 1.6, 1.5 / 60) << i;
    // The first opening comes after one full shut spell, so it is measured from the build and not
    // from an earlier blink.
    EXPECT_NEAR(lid1Opens[0] - built, 2.0, 1.5 / 60);
}

TEST_F(ShowTest, TheShowButtonPulsesAndATouchElsewhereReachesTheViewsBelow)
{
    enter(SCENE_SHOW1);
    Ref<TouchProbe> probe = TouchProbe::create();
    // The probe sits in the background layer, so it gets a touch only if the show view lets it
    // through.
    TeskBgLayer::getInstance()->addChild(probe);
    frames(1);

    Node* show = ui("show");
    const float start = show->scaleX();
    float biggest = start;
    // The scale is sampled on every frame for one second, since the peak may last only a moment.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        biggest = std::max(biggest, show->scaleX());
    }
    EXPECT_NEAR(biggest, 1.1f, 0.01f);

    tap(Vec2{20, kHeight / 2});
    EXPECT_EQ(probe->began, 1) << "the show scene takes only touches on its button";
    EXPECT_EQ(TeskScreenManager::getInstance()->getCurrentScene(), SCENE_SHOW1);
    // A press on the button that ends elsewhere still swaps: the release is not tested again.
    touchDown(centreOf(show));
    // This frame lets the press be handled before the release arrives.
    frames(1);
    touchUp(Vec2{20, 20});
    frames(1);
    // Still 1 from the tap beside the button: the press on the button never reached the probe.
    EXPECT_EQ(probe->began, 1);
    EXPECT_EQ(TeskScreenManager::getInstance()->getCurrentScene(), SCENE_SHOW2);
}

TEST_F(ShowTest, TheYouMayLikePopupComesFromItsSlotAboveEveryLayer)
{
    enter(SCENE_SHOW1);
    // Without the feature the slot is empty and the scene adds nothing.
    size_t rootChildren = Director::get().runningScene()->children().size();

    // Filled only after the first show is up, so the count above is the bare root; the second
    // show, built by the tap, is the one that asks the slot.
    ShellPlugins::get().makeYouMayLike = [] {
        Ref<Node> popup = Node::create();
        popup->setName("you_may_like");
        return popup;
    };
    tap(ui("show"));
    step(1.5f);
    Scene* root = Director::get().runningScene();
    ASSERT_EQ(root->children().size(), rootChildren + 1);
    EXPECT_EQ(root->children().back()->name(), "you_may_like");
}

TEST_F(ShowTest, TheYouMayLikePopupFindsTheShowAsTheCurrentScreen)
{
    // The popup pauses the current screen while it is open: when it is made, that screen is the
    // show itself, not the freed view of the scene before.
    std::vector<std::string> screens;
    // Holds `screens` by reference, so it must not be called once the test body has returned. A
    // missing screen is recorded as "none", which fails the comparison instead of crashing.
    ShellPlugins::get().makeYouMayLike = [&screens] {
        Node* screen = TeskMainLayer::getInstance()->getUINode();
        screens.push_back(screen ? screen->typeName() : "none");
        return Node::create();
    };
    enter(SCENE_SHOW1);
    tap(ui("show"));
    step(1.5f);
    // One entry for the show entered directly and one for the show that the button swaps in.
    EXPECT_EQ(screens, (std::vector<std::string>{"ShowView", "ShowView"}));
}

} // namespace

namespace {

// The game's popup pauses the main layer's current view: entering the show from another scene
// must pause the new show view, not the view of the scene before (which the change has freed).
TEST_F(ShowTest, TheGamesPopupPausesTheNewShowViewOverTheDressingScene)
{
    ASSERT_TRUE(assembledYouMayLike) << "the game fills the slot";
    ShellPlugins::get().makeYouMayLike = assembledYouMayLike;
    // The dressing scene comes first so that there is an earlier view the popup could pause by
    // mistake.
    enter(SCENE_DRESS);
    enter(SCENE_SHOW1);
    ASSERT_NE(view(), nullptr);
    Scene* root = Director::get().runningScene();
    EXPECT_STREQ(root->children().back()->typeName(), "CaiNiXiHuanView");
    EXPECT_TRUE(view()->isPaused());
}

} // namespace
