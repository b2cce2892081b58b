// The generated layouts as the game places them on two phone sizes: what must fit on screen, stay
// inside its panel, or keep clear of what is around it. Boxes are in window pixels, y up.
#include "promo/PromoFixture.h"

#include "app/TeskBaseView.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "promo/AppView.h"
#include "scenes/makeup/MakeUpDrawView.h"
#include "scenes/makeup/MakeUpView.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct WindowSize {
    float width, height;
};
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.width << " x " << s.height; }

std::string describe(const Rect& r)
{
    return "[" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + " – " +
           std::to_string(r.maxX()) + ", " + std::to_string(r.maxY()) + "]";
}

// A bounding box is in the parent's space, so the parent's world transform takes it to the window;
// the node's own would apply its position and scale twice.
Rect boxOf(const Node* n)
{
    return n->parent() ? n->parent()->worldTransform().applyToRect(n->boundingBox()) : n->boundingBox();
}

// Shared edges count as inside, but there is no tolerance: a box a fraction of a pixel over an
// edge fails.
bool inside(const Rect& inner, const Rect& outer)
{
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// Every node under `n` (depth first) that `keep` accepts.
template <class Keep> void collect(Node* n, std::vector<Node*>& out, Keep keep)
{
    // `n` itself is not offered to `keep`. An accepted node's children are still searched, so
    // nested matches all land in `out`.
    for (const Ref<Node>& c : n->children()) {
        if (keep(c.get())) out.push_back(c.get());
        collect(c.get(), out, keep);
    }
}

// The first descendant called `name`, depth first, or null; `n` itself is not compared. A match
// deep under an earlier child wins over a later direct child. A null `n` gives null, so lookups
// can be chained and checked once.
Node* under(Node* n, const std::string& name)
{
    if (!n) return nullptr;
    for (const Ref<Node>& c : n->children()) {
        if (c->name() == name) return c.get();
        if (Node* f = under(c.get(), name)) return f;
    }
    return nullptr;
}

// PromoFixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring a second one.
class ScreensFit : public PromoFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override
    {
        // This override hides the fixture's set-up, so it has to be called by name. The size is
        // set before a test calls buildRoot().
        PromoFixture::SetUp();
        setWindow(GetParam().width, GetParam().height);
    }

    Rect window() const { return {0, 0, GetParam().width, GetParam().height}; }

    // The catalogue from the sample server with every icon in, the root scene built.
    void readyCatalogue()
    {
        startServer();
        buildRoot();
        AppManager* m = AppManager::getInstance();
        m->addXinAppHttp();
        m->addHuoBaoAppHttp();
        m->addTuiChuAppHttp();
        // An empty list passes the icon loop, so the two flags are what keep a catalogue that has
        // not arrived from counting as ready. The third request is not waited for.
        ASSERT_TRUE(stepUntil([m] {
            for (auto* list : {&m->xinList, &m->huoBaoList})
                for (const APP_TYPE& a : *list)
                    if (!a.icon) return false;
            return m->isXin && m->isHuoBao;
        }));
    }
    void enter(CURRENTSCENE scene)
    {
        TeskScreenManager::getInstance()->changeScene(scene);
        stepGameTime(1.5);
    }
    static Node* mainUI(const char* name) { return under(TeskMainLayer::getInstance(), name); }
};

TEST_P(ScreensFit, HomeClusterKeepsItsNamesClearAndLeavesTheClientsFaceAlone)
{
    readyCatalogue();
    enter(SCENE_HOME);
    stepGameTime(4); // the button slides in, the cluster pops up and fills
    auto* cluster = dynamic_cast<TeskBaseView*>(mainUI("addMoreView"));
    ASSERT_TRUE(cluster && cluster->getUINode());
    Node* plates = cluster->getUINode()->childByName("root");
    Node* names = cluster->getUINode()->childByName("name_root");
    Node* buttons = cluster->getUINode()->childByName("anzhuang_root");
    ASSERT_TRUE(plates && names && buttons);
    std::vector<Node*> parts;
    for (Node* group : {plates, names, buttons})
        for (const Ref<Node>& c : group->children())
            parts.push_back(c.get());
    int named = 0;
    for (const Ref<Node>& n : names->children()) {
        auto* label = dynamic_cast<Label*>(n.get());
        ASSERT_NE(label, nullptr);
        // A blank label has no text to cover and is skipped; the count after the loop stops the
        // test from passing when all of them are blank.
        if (label->text().empty()) continue;
        ++named;
        const Rect box = boxOf(label);
        for (Node* group : {plates, buttons})
            for (const Ref<Node>& other : group->children())
                EXPECT_FALSE(box.intersects(boxOf(other.get())))
                    << label->text() << " " << describe(box) << " under " << other->name() << " "
                    << describe(boxOf(other.get()));
    }
    EXPECT_EQ(named, 3) << "three games named";

    // The left client's face: her eyes, a little wider, from a brow above them to the chin.
    Node* eyes = mainUI("yanjing1");
    ASSERT_NE(eyes, nullptr);
    const Rect e = boxOf(eyes);
    // Reaches one eye height above the eyes and two below. Eyes 100 wide and 20 high at (200, 500)
    // give a face from (190, 460) to (310, 540).
    const Rect face{e.minX() - e.size.width * 0.1f, e.minY() - e.size.height * 2, e.size.width * 1.2f,
                    e.size.height * 4};
    Node* face2 = mainUI("moregames");
    ASSERT_NE(face2, nullptr);
    for (Node* part : parts) {
        const Rect box = boxOf(part);
        EXPECT_FALSE(box.intersects(face))
            << part->name() << " " << describe(box) << " on " << describe(face);
        EXPECT_TRUE(inside(box, window())) << part->name() << " " << describe(box);
        EXPECT_FALSE(box.intersects(boxOf(face2))) << part->name() << " on the more-games button";
    }
}

TEST_P(ScreensFit, AppWallBadgesStayOnScreenAndTheHotTitleSitsBetweenItsNeighbours)
{
    readyCatalogue();
    Director::get().runningScene()->addChild(AppView::create());
    stepGameTime(6);
    Node* wall = under(Director::get().runningScene(), "app_view");
    ASSERT_NE(wall, nullptr);
    std::vector<Node*> badges;
    collect(wall, badges, [](Node* n) {
        auto* s = dynamic_cast<Sprite*>(n);
        return s && s->file() == "apps/more_new.png";
    });
    // Badges are found by their image file; this minimum keeps the loop below from passing with
    // nothing to check.
    EXPECT_GE(badges.size(), 4u) << "the new block's badges";
    for (Node* b : badges) {
        const Rect box = boxOf(b);
        // Only the sides are checked: a badge above or below the window passes.
        EXPECT_GE(box.minX(), 0) << describe(box);
        EXPECT_LE(box.maxX(), GetParam().width) << describe(box);
    }

    Node* page = under(wall, "gundong");
    ASSERT_NE(page, nullptr);
    Node* xin = under(page, "xin");
    Node* hotRows = under(page, "gengduo");
    Node* titleNew = under(wall, "title_new");
    Node* titleHot = under(wall, "title_hot");
    ASSERT_TRUE(xin && hotRows && titleNew && titleHot);
    ASSERT_FALSE(hotRows->children().empty());
    std::vector<Node*> names;
    collect(page, names,
            [](Node* n) { return n->name() == "name" && !dynamic_cast<Label*>(n)->text().empty(); });
    ASSERT_FALSE(names.empty());
    for (Node* n : names)
        EXPECT_FALSE(boxOf(n).intersects(boxOf(titleHot)))
            << dynamic_cast<Label*>(n)->text() << " " << describe(boxOf(n)) << " runs into the Hot title "
            << describe(boxOf(titleHot));

    // Under each title, the first row's frames start as close below it.
    auto gapUnder = [](Node* title, Node* firstSlot) {
        // With y up, this is the title's bottom edge less the frame's top edge: 800 and 790 give a
        // gap of 10, and a negative result means they overlap.
        return boxOf(title).minY() - boxOf(firstSlot->childByName("kuang")).maxY();
    };
    // Two levels share the name "gengduo": the outer one holds the rows, and the row tagged 0 has
    // an inner one holding its slots.
    Node* firstHot = hotRows->childByTag(0)->childByName("gengduo")->children()[0].get();
    const float newGap = gapUnder(titleNew, xin->children()[0].get()), hotGap = gapUnder(titleHot, firstHot);
    // The slack grows with the window: 5.4 pixels at a width of 540, 10.8 at 1080. It works one
    // way only; a smaller gap under the Hot title passes as long as it is not negative.
    EXPECT_LE(hotGap, newGap + GetParam().width / 100) << "new " << newGap << ", hot " << hotGap;
    EXPECT_GE(hotGap, 0) << "the frames stay below the title";
}

TEST_P(ScreensFit, DressingTabsAndBackButtonFitWithReadableCaptions)
{
    buildRoot();
    enter(SCENE_DRESS);
    Node* tool = mainUI("tool");
    ASSERT_NE(tool, nullptr);
    for (const Ref<Node>& c : tool->children())
        EXPECT_TRUE(inside(boxOf(c.get()), window())) << c->name() << " " << describe(boxOf(c.get()));
    for (const char* tab : {"jiezhi", "shoushi", "wenshen", "zuanshi"}) {
        Node* t = tool->childByName(tab);
        ASSERT_NE(t, nullptr) << tab;
        std::vector<Node*> captions;
        collect(t, captions, [](Node* n) { return dynamic_cast<Label*>(n) != nullptr; });
        EXPECT_EQ(captions.size(), 2u) << tab << ": Chinese over English";
        for (Node* c : captions) {
            const Rect box = boxOf(c);
            EXPECT_TRUE(inside(box, boxOf(t))) << tab << " " << describe(box) << " in " << describe(boxOf(t));
            // The least readable height follows the window too: 10 pixels at 960 high, 20 at 1920.
            EXPECT_GE(box.size.height, GetParam().height / 96)
                << tab << ": " << dynamic_cast<Label*>(c)->text();
        }
    }

    // The back button, at the top of its pulse, once a tab has opened its list.
    tap(centreOf(tool->childByName("jiezhi")));
    stepGameTime(0.7);
    Node* back = mainUI("fanhui");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isVisible());
    // A pulse still running would make the box depend on the moment of the check. With the actions
    // stopped, the scale set here holds while the box is measured.
    back->stopAllActions();
    back->setScale(1.1f);
    EXPECT_TRUE(inside(boxOf(back), window())) << describe(boxOf(back));
}

TEST_P(ScreensFit, NailShapeCaptionSitsOnItsOwnPlate)
{
    buildRoot();
    Ref<MakeUpView> scene = MakeUpView::create();
    TeskMainLayer::getInstance()->addUINode(scene.get());
    // Steps a little past the view's start time, so that the tap on the nail comes after it.
    stepGameTime(MakeUpView::kStartSeconds + 0.1);
    Node* nail = scene->getUINode()->childByName("zhijia")->childByName("zhijia3");
    ASSERT_NE(nail, nullptr);
    tap(centreOf(nail));
    stepGameTime(0.5);
    MakeUpDrawView* draw = nullptr;
    // The drawing view is looked for by type among the scene's direct children, since the tap, not
    // this test, creates it.
    for (const Ref<Node>& c : scene->children())
        if (auto* d = dynamic_cast<MakeUpDrawView*>(c.get())) draw = d;
    ASSERT_NE(draw, nullptr);
    Node* ui = draw->getUINode();
    Node* caption = ui->childByName("caption");
    Node* plate = ui->childByName("caption_bg");
    ASSERT_TRUE(caption && plate);
    EXPECT_TRUE(inside(boxOf(caption), boxOf(plate)))
        << describe(boxOf(caption)) << " on " << describe(boxOf(plate));
    // Drawn under the caption, over the dimmed hand.
    const auto& kids = ui->children();
    // The place in the child list stands for the drawing order of siblings, the earlier one being
    // drawn first.
    auto index = [&](Node* n) {
        return std::find_if(kids.begin(), kids.end(), [n](const Ref<Node>& k) { return k.get() == n; }) -
               kids.begin();
    };
    EXPECT_LT(index(plate), index(caption));
    EXPECT_TRUE(inside(boxOf(plate), window()));
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreensFit, ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             // Test names may hold only letters, digits and underscores. The casts
                             // to int give "540x960", where a float would bring in a decimal
                             // point.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

} // namespace
