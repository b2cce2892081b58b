/*
 * Checks how a tool tray sorts touches into taps, drags and touches it leaves to the view below.
 * ToolTest builds a small tray from an inline layout with a touch probe beneath it, and TrayProbe
 * writes the tray's hook calls into a list. The touch tests send press, move and release, then
 * compare that list or the probe's counter with what is expected. The last two tests call the
 * sound limiter and the return of the items directly.
 */
#include "scenes/flow/FlowShell.h"

#include "scenes/mask/ToolView.h"

#include "app/TeskMainLayer.h"
#include "app/TeskReaderManager.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Interval.h"

using namespace engine;

namespace {

// A tray that records the tool events it receives and accepts or refuses drags as told.
class TrayProbe : public ToolView {
public:
    static Ref<TrayProbe> create() { return createView<TrayProbe>(); }
    const char* typeName() const override { return "TrayProbe"; }
    // The result decides the drag: true picks the tool up, false makes the tray ask again at the
    // next move. getClickNode() is dereferenced, so it has to be set before this hook runs.
    bool onToolDropBegan(const Touch&) override
    {
        events.push_back("began " + getClickNode()->name());
        return accept;
    }
    void onToolDropMoved(const Touch&) override { events.push_back("moved"); }
    void onToolDropEnded(const Touch&) override { events.push_back("ended"); }
    void onToolClick(const Touch&) override { events.push_back("click " + getClickNode()->name()); }
    void onCloseEye(bool closing) override { events.push_back(closing ? "close" : "open"); }
    using ToolView::onPlayEffect;

    bool accept = true;
    std::vector<std::string> events;
};

class ToolTest : public flowtest::FlowShell {
protected:
    void SetUp() override
    {
        FlowShell::SetUp();
        // 768 x 1024 design on a 1080 x 1920 window: the small scale is 1080 / 768.
        writeLayout("tray.csb", R"({"root": {"size": [768, 1024], "children": [{"name": "tool", "children": [
            {"name": "tool1", "children": [
                {"name": "noclick", "position": [100, 100], "size": [100, 100], "anchor": [0.5, 0.5]},
                {"name": "yingzi", "tag": 1, "position": [300, 100], "size": [100, 100], "anchor": [0.5, 0.5]},
                {"name": "soap", "tag": 1, "position": [300, 100], "size": [100, 100], "anchor": [0.5, 0.5]},
                {"name": "bg", "position": [500, 100], "size": [100, 100], "anchor": [0.5, 0.5]}]},
            {"name": "tool2", "position": [0, 200], "children": [
                {"name": "towel", "tag": 2, "position": [100, 100], "size": [100, 100], "anchor": [0.5, 0.5]}]}]}]}})");
        tray = TrayProbe::create();
        Ref<Node> ui =
            TeskReaderManager::getNodeFromStudio("tray.csb", ALIGN_LEFT_BOTTOM, SCALE_NONE, 768, 1024);
        tray->setUINode(ui.get());
        tray->addChild(ui);
        probe = flowtest::TouchProbe::create();
        // The probe goes in before the tray and so lies under it: its counter rises when the tray
        // did not claim a touch.
        TeskMainLayer::getInstance()->addChild(probe);
        TeskMainLayer::getInstance()->addChild(tray);
        frames(1);
        audio->clear();
    }

    Node* item(const char* group, const char* name) const
    {
        return tray->getUINode()->childByName("tool")->childByName(group)->childByName(name);
    }
    Vec2 soapAt() const { return pointOf(item("tool1", "soap")); }
    // The outward distance at which a scrolling tray picks a tool up. The smaller of 1080 / 768 =
    // 1.40625 and 1920 / 1024 = 1.875 counts: 60 * 1.40625 = 84.375 pixels.
    static float pickUp() { return 60 * TeskScreenManager::getScreenSmallScale(768, 1024); }
    std::vector<std::string> events() const { return tray->events; }

    Ref<TrayProbe> tray;
    Ref<flowtest::TouchProbe> probe;
};

using Events = std::vector<std::string>;

TEST_F(ToolTest, DecorationShadowsAndEmptySpotsAreNotClaimed)
{
    tap(pointOf(item("tool1", "noclick")));
    tap({1000, 1800});
    EXPECT_EQ(probe->began, 2) << "both touches passed to the view below";
    // A shadow under its tool: the tool is found, not the shadow.
    tap(pointOf(item("tool1", "yingzi")));
    EXPECT_EQ(probe->began, 2);
    EXPECT_EQ(events(), (Events{"click soap"}));
    // "bg" is claimed and then does nothing.
    press(pointOf(item("tool1", "bg")));
    // 500 pixels up is far beyond the 84.375 of pickUp(), so distance is not what keeps "bg" from
    // being offered as a drag.
    touchMove(pointOf(item("tool1", "bg")) + Vec2{0, 500});
    frames(1);
    release(pointOf(item("tool1", "bg")));
    EXPECT_EQ(probe->began, 2);
    EXPECT_EQ(events(), (Events{"click soap"}));
}

TEST_F(ToolTest, HiddenAndTransparentToolsCannotBeTouched)
{
    // The shadow "yingzi" lies at the same spot with the same tag, so these taps also show that it
    // does not stand in for a soap that cannot be touched.
    item("tool1", "soap")->setOpacity(0);
    tap(soapAt());
    item("tool1", "soap")->setOpacity(255);
    item("tool1", "soap")->setVisible(false);
    tap(soapAt());
    EXPECT_EQ(probe->began, 2);
    EXPECT_TRUE(events().empty());
}

TEST_F(ToolTest, ATrayThatDoesNotScrollPicksUpAtTheFirstMoveInAnyDirection)
{
    tray->setIsMove(false);
    press(soapAt());
    // Three pixels are enough here. The pick-up uses up this first move, giving "began" and
    // "close"; the second move gives "moved", and the release gives "open" before "ended".
    touchMove(soapAt() + Vec2{0, -3});
    frames(1);
    touchMove(soapAt() + Vec2{-40, -30});
    frames(1);
    release(soapAt() + Vec2{-40, -30});
    EXPECT_EQ(events(), (Events{"began soap", "close", "moved", "open", "ended"}));
    EXPECT_EQ(tray->getClickNode(), nullptr);
}

TEST_F(ToolTest, AScrollingTrayWaitsForAnOutwardMoveOfSixtyScaledPixels)
{
    tray->setIsMove(true);
    press(soapAt());
    // Distance counts from the press point: measured from the move before it, the last offset
    // would be 383.375 pixels up and would start a drag. It is really 83.375, one short, and the
    // move after the loop reaches exactly 84.375, so the limit itself is enough.
    for (Vec2 d : {Vec2{300, 0}, Vec2{0, -300}, Vec2{0, pickUp() - 1}}) {
        touchMove(soapAt() + d);
        frames(1);
    }
    EXPECT_TRUE(events().empty()) << "sideways, downward and short moves may be a scroll";
    touchMove(soapAt() + Vec2{0, pickUp()});
    frames(1);
    EXPECT_EQ(events(), (Events{"began soap", "close"}));

    // Vertical trays count movement to the left instead.
    release(soapAt());
    tray->events.clear();
    tray->setIsVertical(true);
    press(soapAt());
    touchMove(soapAt() + Vec2{0, 500});
    frames(1);
    EXPECT_TRUE(events().empty());
    touchMove(soapAt() - Vec2{pickUp(), 0});
    frames(1);
    EXPECT_EQ(events(), (Events{"began soap", "close"}));
}

TEST_F(ToolTest, ARefusedDragIsTriedAgainAtTheNextMoveAndCanStillBeATap)
{
    tray->accept = false;
    press(soapAt());
    touchMove(soapAt() + Vec2{5, 5});
    frames(1);
    touchMove(soapAt() + Vec2{10, 10});
    frames(1);
    release(soapAt() + Vec2{10, 10});
    // A refusal gives no "close" and the tool stays chosen: two moves make two offers, and the
    // release 10 pixels off is still near enough for a click.
    EXPECT_EQ(events(), (Events{"began soap", "began soap", "click soap"}));
}

struct TapCase {
    Vec2 offset;
    bool tap;
};

// The test's name in CTest: the offset and the verdict, never the bytes of the record.
void PrintTo(const TapCase& c, std::ostream* os)
{
    *os << c.offset.x << ", " << c.offset.y << (c.tap ? " is a tap" : " is no tap");
}

class ToolTapTest : public ToolTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ToolTapTest, AReleaseWithinFiftyPixelsOnBothAxesIsATap)
{
    tray->accept = false;
    const TapCase& c = GetParam();
    press(soapAt());
    release(soapAt() + c.offset);
    EXPECT_EQ(!events().empty(), c.tap) << c.offset.x << ", " << c.offset.y;
}

// One axis out of range is enough to fail, as in -51, 20. 50.9 passes and 51 does not, so a
// fraction above 50 is ignored, in either direction.
INSTANTIATE_TEST_SUITE_P(Offsets, ToolTapTest,
                         ::testing::Values(TapCase{{50, 0}, true}, TapCase{{-50, 50}, true},
                                           TapCase{{50.9f, -50.9f}, true}, TapCase{{51, 0}, false},
                                           TapCase{{0, -51}, false}, TapCase{{-51, 20}, false}));

TEST_F(ToolTest, SoundRequestsPlayAtMostEveryHalfSecond)
{
    auto plays = [&] { return played("tumo.mp3"); };
    step(0.6f); // the counter has passed ten ticks
    tray->onPlayEffect("tumo.mp3");
    EXPECT_EQ(plays(), 1u);
    step(0.3f);
    tray->onPlayEffect("tumo.mp3");
    EXPECT_EQ(plays(), 1u) << "0.3 s after the last sound";
    // 0.3 + 0.2 s makes the half second since the first sound, so the refused request in between
    // did not restart the wait.
    step(0.2f);
    tray->onPlayEffect("tumo.mp3");
    EXPECT_EQ(plays(), 2u) << "0.5 s after the last sound";
    // Every move of a drag asks: one sound each half second.
    audio->clear();
    for (int i = 0; i < 60; ++i) {
        tray->onPlayEffect("tumo.mp3");
        frames(1);
    }
    EXPECT_EQ(plays(), 2u);
}

TEST_F(ToolTest, StopJumpToolBringsEveryItemHomeAndStopsItsAnimations)
{
    // Four items of "tool1" and one of "tool2", kept in layout order: "noclick" is 0, "yingzi" 1
    // and "soap" 2.
    ASSERT_EQ(tray->getToolPositions().size(), 5u);
    EXPECT_EQ(tray->getToolPositions()[2].name, "soap");
    EXPECT_EQ(tray->getToolPositions()[2].tag, 1);
    Node* soap = item("tool1", "soap");
    Node* towel = item("tool2", "towel");
    Node* shadow = item("tool1", "yingzi");
    const Vec2 soapHome = soap->position(), towelHome = towel->position(), shadowHome = shadow->position();
    soap->runAction(MoveBy::create(1, {200, 0}));
    towel->runAction(MoveBy::create(1, {0, 200}));
    shadow->setPosition(0, 0);
    step(0.5f);
    tray->onStopJumpTool();
    // Time for the second half of the one-second moves: an action still running would carry soap
    // and towel away from home again.
    step(0.5f);
    EXPECT_EQ(soap->position(), soapHome);
    EXPECT_EQ(towel->position(), towelHome);
    EXPECT_EQ(shadow->position(), shadowHome);
}

} // namespace
