/*
 * Checks the map screen, where a press on one of four stations picks the next scene. The common
 * path is openMap(), a touch on an entry, about 0.2 s of growing, and then a scene request counted
 * through the host. The view is added directly except in the rating test, which needs real scene
 * changes because the prompt depends on how often the map has been shown. The written layouts also
 * carry timelines, so their looping can be seen in the position of a node.
 */
#include "scenes/flow/FlowShell.h"

#include "scenes/flow/MapView.h"

using namespace engine;

namespace {

class MapTest : public flowtest::FlowShell {
protected:
    void SetUp() override
    {
        FlowShell::SetUp();
        writeLayout("map_bg.csb", R"({"root": {"size": [768, 1024], "children": [{"name": "cloud"}]},
            "timeline": {"duration": 60, "tracks": [{"target": "cloud", "keys": [
                {"frame": 0, "position": [0, 900]}, {"frame": 60, "position": [0, 900]}]}]}})");
        // "makeup" has an uneven scale, so the station test can tell a restored layout scale from
        // a plain 1. The boat goes 100 to the right in 60 frames and is back at frame 120, which
        // gives the loop a position to measure.
        writeLayout("map.csb", R"({"root": {"size": [768, 1024], "children": [
            {"name": "mask", "position": [200, 700], "size": [200, 200], "anchor": [0.5, 0.5]},
            {"name": "makeup", "position": [568, 700], "size": [200, 200], "anchor": [0.5, 0.5], "scale": [0.8, 0.9]},
            {"name": "dressup", "position": [200, 300], "size": [200, 200], "anchor": [0.5, 0.5]},
            {"name": "show", "position": [568, 300], "size": [200, 200], "anchor": [0.5, 0.5]},
            {"name": "makeuphui", "position": [568, 700], "size": [200, 200], "anchor": [0.5, 0.5]},
            {"name": "dressuphui", "position": [200, 300], "size": [200, 200], "anchor": [0.5, 0.5]},
            {"name": "showhui", "position": [568, 300], "size": [200, 200], "anchor": [0.5, 0.5]},
            {"name": "boat", "position": [384, 500]}]},
            "timeline": {"duration": 120, "tracks": [{"target": "boat", "keys": [
                {"frame": 0, "position": [384, 500]}, {"frame": 60, "position": [484, 500]},
                {"frame": 120, "position": [384, 500]}]}]}})");
    }

    MapView* openMap()
    {
        Ref<MapView> view = MapView::create();
        TeskMainLayer::getInstance()->addUINode(view.get());
        map = view.get();
        // One frame on the clock before the records are cleared: the tests start at 1/60 s with
        // empty counts.
        frames(1);
        host->clear();
        audio->clear();
        return map;
    }
    Node* ui(const char* name) const { return map->getUINode()->childByName(name); }

    MapView* map = nullptr;
};

TEST_F(MapTest, EveryStationIsOpenFromTheFirstVisit)
{
    openMap();
    // The covers are visible in the layout, so it is the view that hides them.
    for (const char* cover : {"makeuphui", "dressuphui", "showhui"})
        EXPECT_FALSE(ui(cover)->isVisible()) << cover;
    EXPECT_EQ(map->getUIBgNode()->parent(), TeskBgLayer::getInstance());
    // Fitted to the width, the layout is 1024 x 1.40625 = 1440 high; half of the remaining 480
    // centres it in the window.
    EXPECT_NEAR(map->getUINode()->position().y, 240, 1e-3f);
    // Both layouts play their looping timelines.
    step(1.0f);
    // At frame 61 the boat has just turned and stands near 482. One second later it has started
    // over and is near 386.
    EXPECT_GT(ui("boat")->position().x, 470);
    step(1.0f);
    EXPECT_LT(ui("boat")->position().x, 400);
}

struct StationCase {
    const char* entry;
    CURRENTSCENE scene;
};

// The test's name in CTest: the entry, never the bytes of the record.
void PrintTo(const StationCase& c, std::ostream* os) { *os << c.entry; }

// MapTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class MapStationTest : public MapTest, public ::testing::WithParamInterface<StationCase> {};

TEST_P(MapStationTest, ReleaseAnywhereChoosesThePressedStation)
{
    const StationCase& c = GetParam();
    openMap();
    Node* entry = ui(c.entry);
    // Read before the press, because the entry is enlarged while it is chosen and these are the
    // values it has to return to.
    const float sx = entry->scaleX(), sy = entry->scaleY();
    press(pointOf(entry));
    // The release is in a far corner, outside the entries: the station is settled by the press
    // alone.
    release({1070, 10});
    EXPECT_EQ(played("click_btn.mp3"), 1u);
    step(0.1f);
    EXPECT_GT(entry->scaleX(), sx * 1.05f) << "the entry grows when chosen";
    EXPECT_EQ(sceneRequests(), 0u);
    // The two steps end on either side of the delay: after the first the entry is still large and
    // nothing is requested, after this one the scene has changed and the scale is restored.
    step(0.15f);
    EXPECT_EQ(currentScene(), c.scene);
    EXPECT_FLOAT_EQ(entry->scaleX(), sx);
    EXPECT_FLOAT_EQ(entry->scaleY(), sy);
    // Chosen: nothing else can be picked while the change runs.
    tap(ui("mask"));
    tap(ui("show"));
    step(0.5f);
    // In the "mask" and "show" cases one of the two taps hits the chosen station again, and the
    // scene alone would not reveal a repeat; the count does.
    EXPECT_EQ(sceneRequests(), 1u);
    EXPECT_EQ(currentScene(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Stations, MapStationTest,
                         ::testing::Values(StationCase{"mask", SCENE_MASK},
                                           StationCase{"makeup", SCENE_MAKEUP},
                                           StationCase{"dressup", SCENE_DRESS},
                                           StationCase{"show", SCENE_SHOW1}));

TEST_F(MapTest, ATouchOutsideTheStationsIsRefusedAndTheMapKeepsWaiting)
{
    openMap();
    tap({540, 960}); // between the four entries
    tap({540, 100});
    step(0.5f);
    EXPECT_EQ(sceneRequests(), 0u);
    // A refused touch must not leave a node held as clicked, or the tap on "dressup" below would
    // not be taken.
    EXPECT_EQ(map->getClickNode(), nullptr);
    tap(ui("dressup"));
    step(0.25f);
    EXPECT_EQ(currentScene(), SCENE_DRESS);
}

TEST_F(MapTest, TheRatingPromptComesOnEveryThirdMapScreen)
{
    // The prompt gets a minimal layout of its own, as the private asset folder holds only what a
    // test writes.
    writeLayout("pingfen_res/PingFen_node.csb", R"({"root": {"children": [{"name": "bg"}]}})");
    std::vector<size_t> prompts;
    for (int visit = 1; visit <= 6; ++visit) {
        // Asking for the map while it is already shown still builds a new view, so each round
        // counts as a visit. SetUp reset the counter, which puts the prompts on visits 3 and 6.
        TeskScreenManager::getInstance()->changeScene(SCENE_MAP);
        step(1.2f);
        ASSERT_STREQ(TeskMainLayer::getInstance()->getUINode()->typeName(), "MapView");
        prompts.push_back(countOfType(TeskUiLayer::getInstance(), "PingFenView"));
    }
    // Nobody answers the prompt here, so the second one comes on top of the first.
    EXPECT_EQ(prompts, (std::vector<size_t>{0, 0, 1, 1, 1, 2}));
}

TEST_F(MapTest, MissingLayoutGivesAMapThatIgnoresTouches)
{
    // This layout is valid but has no stations, so each lookup by name fails while the root
    // exists.
    writeLayout("map.csb", R"({"root": {"size": [768, 1024]}})");
    openMap();
    EXPECT_TRUE(logged("makeuphui"));
    tap({400, 1000});
    step(0.5f);
    EXPECT_EQ(sceneRequests(), 0u);
}

} // namespace
