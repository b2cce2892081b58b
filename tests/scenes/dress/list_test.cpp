/*
 * Drives the dress scene's accessory list with simulated touches and checks the result in three
 * places: the icons of the list, the sprites on the places of the layout, and the vectors in
 * TeskData. A test opens a category with open(), carries an icon out with dragTo() and then lets
 * time pass until the carried copy is gone from TeskEffectLayer. To change category, the tests
 * first leave the current one through the "fanhui" button and wait for the list to hide. Icon
 * numbers and place tags count from one, while picture files and record entries count from zero.
 */
#include "DressShell.h"

#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "engine/render/Sprite.h"
#include "scenes/dress/DressListIconView.h"
#include "scenes/dress/DressListView.h"
#include "scenes/dress/DressToolView.h"

namespace {

using namespace engine;
using dresstest::DressShell;

class DressListTest : public DressShell {
protected:
    void SetUp() override
    {
        DressShell::SetUp();
        enter(SCENE_DRESS);
        // list() goes through view(), so view() has to be checked first. A fatal failure in SetUp
        // makes gtest skip the test body, which is why the tests use both without checking again.
        ASSERT_NE(view(), nullptr);
        ASSERT_NE(list(), nullptr);
    }

    DressListView* list() const { return view()->getListView(); }
    DressToolView* toolBar() const
    {
        // The bar is found by its type among the direct children of the view, and the first match
        // wins. The result is null without one, and open() uses it unchecked.
        for (auto& child : view()->children()) {
            if (auto* t = dynamic_cast<DressToolView*>(child.get())) return t;
        }
        return nullptr;
    }
    // Taps the category's tab and waits for the list to slide in.
    void open(const char* category)
    {
        tap(toolBar()->getUINode()->childByName("tool")->childByName(category));
        step(0.6f);
    }
    // Index 0 is the clear icon, so index n is accessory n. at() throws on an index past the end
    // instead of reading beyond the vector.
    TeskListIconView* icon(size_t index) const { return list()->getIconViews().at(index).get(); }
    // Tags start at one: the place with tag 4 is recorded in entry 3 of its category's vector.
    Node* place(const char* group, int32_t tag) const { return ui(group)->childByTag(tag); }
    // Null means that nothing is being carried and no copy is still flying back, so the tests also
    // use this to tell when a flight has ended.
    static Node* floating()
    {
        return TeskEffectLayer::getInstance()->childByTag(TeskEffectLayer::kDraggedTag);
    }

    // Pulls the icon up out of the list and lets it go at `to`.
    void dragTo(size_t index, Vec2 to)
    {
        Vec2 from = centreOf(icon(index));
        touchDown(from);
        frames(1);
        // The pull goes straight up before it goes to the target, because only an upward move
        // takes an icon out of the list; a direct move to a target at the side could count as
        // scrolling. Each event gets a frame of its own, so the steps arrive one by one.
        touchMove(from + Vec2{0, 100});
        frames(1);
        touchMove(to);
        frames(1);
        touchUp(to);
        frames(1);
    }
    static std::vector<std::string> filesOn(const Node* place)
    {
        std::vector<std::string> files;
        for (auto& c : place->children()) {
            // Children that are not sprites are skipped. An empty result therefore means that the
            // place wears nothing, and two entries would mean stacked accessories.
            if (auto* s = dynamic_cast<const Sprite*>(c.get())) files.push_back(s->file());
        }
        return files;
    }
};

TEST_F(DressListTest, EachCategoryListsTheClearIconThenItsAccessoriesNumberedFromOne)
{
    struct Row {
        const char* tab;
        size_t items;
        const char* firstFile;
        const char* name;
    };
    for (const Row& r : {Row{"jiezhi", 8, "5/JZ_0000_1.png", "list_dress_jiezhi"},
                         Row{"shoushi", 8, "5/SH_0000_1.png", "list_dress_shoushi"},
                         Row{"wenshen", 8, "5/WS_0000_1.png", "list_dress_wenshen"},
                         Row{"zuanshi", 6, "5/ZS_0000_1.png", "list_dress_zuanshi"}}) {
        SCOPED_TRACE(r.tab);
        open(r.tab);
        // One more than the accessories because of the clear icon: "jiezhi" has 8 accessories and
        // 9 icons, and the last, icon(8), carries number 8.
        ASSERT_EQ(list()->getIconViews().size(), r.items + 1);
        EXPECT_TRUE(list()->isVisible());
        EXPECT_EQ(icon(0)->getIconNum(), -1);
        EXPECT_EQ(icon(0)->getFileName(), "common/clear.png");
        EXPECT_EQ(icon(1)->getIconNum(), 1);
        EXPECT_EQ(icon(1)->getFileName(), r.firstFile) << "accessory 1 is picture 0";
        EXPECT_EQ(icon(1)->getIconName(), r.name);
        EXPECT_EQ(icon(r.items)->getIconNum(), static_cast<int32_t>(r.items));
        // The row ends with the list closed, so the next one starts from the same state and opens
        // its own tab.
        tap(toolBar()->getUINode()->childByName("fanhui"));
        step(0.7f);
        EXPECT_FALSE(list()->isVisible());
    }
}

TEST_F(DressListTest, OnlyAnUpwardPullPicksAnAccessoryUpAndShowsItsHalos)
{
    open("jiezhi");
    Vec2 from = centreOf(icon(2));
    touchDown(from);
    frames(1);
    touchMove(from + Vec2{-100, 0}); // sideways scrolls the list
    frames(1);
    EXPECT_EQ(floating(), nullptr);
    touchUp(from + Vec2{-100, 0});
    frames(1);

    // The clear icon stays in the list however it is pulled.
    from = centreOf(icon(0));
    touchDown(from);
    frames(1);
    touchMove(from + Vec2{0, 100});
    frames(1);
    EXPECT_EQ(floating(), nullptr);
    touchUp(from + Vec2{0, 100});
    step(0.6f);

    // The second round uses the same icon again, to show that a halo hidden after the first drop
    // comes back at full opacity and is not left faded.
    for (int pickUp = 1; pickUp <= 2; ++pickUp) {
        SCOPED_TRACE(pickUp);
        from = centreOf(icon(2));
        touchDown(from);
        frames(1);
        touchMove(from + Vec2{0, 100});
        frames(1);
        ASSERT_NE(floating(), nullptr);
        EXPECT_FALSE(icon(2)->isVisible()) << "the icon leaves the list while carried";
        for (auto& h : ui("quan")->children()) {
            // Only the halo named after the open category may show; those of the other categories
            // stay hidden during the carry.
            EXPECT_EQ(h->isVisible(), h->name() == "jiezhi") << h->name();
            if (h->name() == "jiezhi") {
                EXPECT_EQ(h->opacity(), 255) << "seen at every pick-up";
            }
        }
        // The drop is in a corner away from the places. The halos must be gone one frame later,
        // without waiting for the copy to fly back.
        touchUp(Vec2{5, 5});
        frames(1);
        for (auto& h : ui("quan")->children())
            EXPECT_FALSE(h->isVisible());
        // The flight has to end before the next round, since the icon is invisible while its copy
        // is out.
        step(0.6f);
    }
}

TEST_F(DressListTest, ADropPutsTheAccessoryOnEveryPlaceUnderTheFingerAndRecordsIt)
{
    open("jiezhi");
    Node* first = place("jiezhi", 1);
    Node* second = place("jiezhi", 2);
    // Two places made to overlap.
    second->setPosition(first->position());
    dragTo(3, centreOf(first));
    EXPECT_EQ(filesOn(first), std::vector<std::string>{"5/JZ_0002_1.png"});
    EXPECT_EQ(filesOn(second), std::vector<std::string>{"5/JZ_0002_1.png"});
    auto* on = dynamic_cast<Sprite*>(first->children()[0].get());
    EXPECT_EQ(on->position(), (Vec2{first->contentSize().width / 2, first->contentSize().height / 2}));
    // The sprite's scale cancels that of its parent: on a place scaled to 0.5 the sprite would
    // need 2.
    EXPECT_FLOAT_EQ(on->scaleX() * first->scaleX(), 1.0f) << "at its own size whatever the place's scale";
    // Accessory 3 shows picture 0002 but is recorded as 3, since 0 in the record stands for an
    // empty place. Both places hit, tags 1 and 2, fill entries 0 and 1.
    EXPECT_EQ(TeskData::getInstance()->JieZhiList, (std::vector<int32_t>{3, 3, 0, 0, 0, 0, 0, 0}));
    ASSERT_NE(floating(), nullptr);
    EXPECT_FALSE(floating()->isVisible()) << "placed: the copy flies back unseen";
    step(0.6f);
    EXPECT_EQ(floating(), nullptr);

    // A second ring on the same place replaces the first.
    dragTo(5, centreOf(first));
    step(0.6f);
    // Comparing with a list of exactly one file proves that the old sprite was removed, not just
    // covered by the new one.
    EXPECT_EQ(filesOn(first), std::vector<std::string>{"5/JZ_0004_1.png"});
    EXPECT_EQ(TeskData::getInstance()->JieZhiList[0], 5);
}

TEST_F(DressListTest, ADropBesideEveryPlaceFliesBackInHalfASecondAndRecordsNothing)
{
    open("zuanshi");
    dragTo(1, Vec2{5, 1900});
    ASSERT_NE(floating(), nullptr);
    EXPECT_TRUE(floating()->isVisible());
    // Together with the frame after the release this is about 0.42 s, still inside the half
    // second; the next step brings it to about 0.62 s.
    step(0.4f);
    EXPECT_NE(floating(), nullptr) << "still flying";
    step(0.2f);
    EXPECT_EQ(floating(), nullptr);
    EXPECT_TRUE(icon(1)->isVisible()) << "back in the list";
    // The record has one entry for each of the ten places, not for each of the six diamonds in the
    // list.
    EXPECT_EQ(TeskData::getInstance()->ZuanShiList, std::vector<int32_t>(10, 0));
    for (auto& p : ui("zuanshi")->children())
        EXPECT_TRUE(filesOn(p.get()).empty());
}

TEST_F(DressListTest, DiamondOneIsPictureZeroAndAPlaceOutsideTheRecordShowsItUnrecorded)
{
    open("zuanshi");
    dragTo(1, centreOf(place("zuanshi", 4)));
    step(0.6f);
    EXPECT_EQ(filesOn(place("zuanshi", 4)), std::vector<std::string>{"5/ZS_0000_1.png"});
    EXPECT_EQ(TeskData::getInstance()->ZuanShiList[3], 1);

    // These are the first values outside the valid tags 1 to 10: tag 0 would give index -1, tag 11
    // index 10 in a vector of ten.
    for (int32_t bad : {0, 11}) {
        SCOPED_TRACE(bad);
        Node* p = place("zuanshi", bad == 0 ? 7 : 8);
        p->setTag(bad);
        // A copy taken before the drop is compared afterwards, because the record is no longer all
        // zero: entry 3 holds the diamond placed above.
        std::vector<int32_t> before = TeskData::getInstance()->ZuanShiList;
        dragTo(6, centreOf(p));
        step(0.6f);
        EXPECT_EQ(filesOn(p), std::vector<std::string>{"5/ZS_0005_1.png"}) << "shown";
        EXPECT_EQ(TeskData::getInstance()->ZuanShiList, before) << "but not recorded";
        EXPECT_EQ(logCount("\"zuanshi\" place with tag " + std::to_string(bad) + " not recorded"), 1u);
    }
}

TEST_F(DressListTest, TheClearIconEmptiesOnlyItsCategory)
{
    open("jiezhi");
    dragTo(1, centreOf(place("jiezhi", 1)));
    step(0.6f);
    dragTo(2, centreOf(place("jiezhi", 4)));
    step(0.6f);
    tap(toolBar()->getUINode()->childByName("fanhui"));
    step(0.7f);
    open("zuanshi");
    dragTo(1, centreOf(place("zuanshi", 2)));
    step(0.6f);
    tap(toolBar()->getUINode()->childByName("fanhui"));
    step(0.7f);
    open("jiezhi");
    // Accessory 1 on tag 1 and accessory 2 on tag 4 give entries 0 and 3. This also shows that
    // leaving the category and coming back keeps the record.
    ASSERT_EQ(TeskData::getInstance()->JieZhiList, (std::vector<int32_t>{1, 0, 0, 2, 0, 0, 0, 0}));

    tap(icon(2)); // an accessory: a tap does nothing
    EXPECT_EQ(TeskData::getInstance()->JieZhiList[0], 1);
    tap(icon(0));
    // The record is emptied by the tap itself, with no extra time to wait for.
    EXPECT_EQ(TeskData::getInstance()->JieZhiList, std::vector<int32_t>(8, 0));
    for (auto& p : ui("jiezhi")->children())
        EXPECT_TRUE(filesOn(p.get()).empty());
    EXPECT_EQ(TeskData::getInstance()->ZuanShiList[1], 1) << "the diamonds stay";
    EXPECT_EQ(filesOn(place("zuanshi", 2)), std::vector<std::string>{"5/ZS_0000_1.png"});
}

} // namespace
