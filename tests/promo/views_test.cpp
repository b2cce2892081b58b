/*
 * Drives the promo views through touches, the back key and stepped game time, then checks their
 * node trees, the icons they draw and the calls they make to the host. Most tests first bring in a
 * catalogue from a local server with its icons, open a view on the running scene, step until its
 * slots have filled, and then tap or drag. Waiting for the icons before opening keeps download
 * time out of the measured delays. The recorded host calls are the evidence for opened store
 * pages, banner changes and exit, so they are cleared just before the part under test.
 */
#include "PromoFixture.h"

#include "app/TeskBgLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Interval.h"
#include "engine/input/Listener.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/services/Files.h"
#include "host/RecordingHost.h"
#include "promo/AddMoreView.h"
#include "promo/AppView.h"
#include "promo/CaiNiXiHuanView.h"
#include "promo/MoreGamesView.h"
#include "promo/TuiChuView.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

// Builds one catalogue record as JSON text. The slug goes into both the store link and the icon
// path, so two records with one slug share link and picture and differ only by name. The name is
// pasted in unescaped, so it must hold no quote or backslash.
std::string game(const std::string& slug, const std::string& name)
{
    return R"({"app_id":1,"app_name":")" + name + R"(","app_link":"https://s/d?id=com.oxbirch.)" + slug +
           R"(","app_image":"{base}/icons/)" + slug + R"(.png","is_recommend":0})";
}

// A list of the first n generated games, named "<prefix>0", "<prefix>1", ...
std::string listOf(int n, const std::string& prefix)
{
    // There are 16 slugs and the loop indexes them directly, so n must stay between 0 and 16. With
    // n = 0 the result is a valid, empty list.
    const char* slugs[] = {"cupcake", "petspa", "icecream", "princess", "bakery", "hairsalon",
                           "garden",  "sushi",  "unicorn",  "pizza",    "ballet", "dentist",
                           "wedding", "farm",   "makeup",   "candy"};
    std::string body = R"({"data":{"apps":[)";
    for (int i = 0; i < n; ++i)
        body += (i ? "," : "") + game(slugs[i], prefix + std::to_string(i));
    return body + "]}}";
}

// A null node or one that is no Label gives a marker text, so a comparison fails with a readable
// message instead of a crash.
std::string labelText(Node* n)
{
    auto* l = dynamic_cast<Label*>(n);
    return l ? l->text() : "<no label>";
}

// A copy of the built asset folder (everything linked) whose exit dialog layout has two more
// slots under "gengduo", made from its third slot. Removed with the object.
class FiveSlotAssets {
public:
    FiveSlotAssets()
    {
        namespace fs = std::filesystem;
        const fs::path from = GP_BINARY_DIR "/assets";
        // The process id in the name keeps test processes running side by side out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("gp_promo_assets_" + std::to_string(::getpid()));
        // A run that was killed may have left a folder under the same process id, and creating a
        // link over an existing one would throw.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "apps");
        // "apps" has to be a real folder, because a link to it would put the changed layout into
        // the built assets.
        for (const fs::directory_entry& e : fs::directory_iterator(from))
            if (e.path().filename() != "apps") fs::create_symlink(e.path(), dir_ / e.path().filename());
        // The exit dialog's layout is not linked either: writing through a link would overwrite
        // the built file.
        for (const fs::directory_entry& e : fs::directory_iterator(from / "apps"))
            if (e.path().filename() != "tuichu_shu.csb")
                fs::create_symlink(e.path(), dir_ / "apps" / e.path().filename());

        // Despite its extension the layout is JSON text, so it can be parsed, edited and written
        // back.
        std::ifstream in(from / "apps" / "tuichu_shu.csb");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document layout;
        layout.Parse(text.c_str());
        rapidjson::Value* slots = findNode(layout["root"], "gengduo");
        if (!slots) return;
        rapidjson::Value& children = (*slots)["children"];
        for (int k = 4; k <= 5; ++k) {
            // A deep copy taken before PushBack, which may move the array's elements. The
            // document's allocator owns the copied strings and children, so they live as long as
            // the layout.
            rapidjson::Value slot(children[2], layout.GetAllocator());
            // The tag pairs a slot with its spinning mark, so each new slot needs its own: 4 and
            // 5.
            slot["tag"].SetInt(k);
            std::string name = "slot" + std::to_string(k);
            // Passing the allocator makes the value copy the text; without it the value would
            // point into a string that dies at the end of this round.
            slot["name"].SetString(name.c_str(), layout.GetAllocator());
            // Each new slot sits 170 below the one before: 590 - 170 = 420 for slot 4 and 590 -
            // 340 = 250 for slot 5.
            slot["position"][1].SetDouble(590 - 170.0 * (k - 3));
            children.PushBack(slot, layout.GetAllocator());
        }
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        layout.Accept(writer);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any view can load the file.
        std::ofstream(dir_ / "apps" / "tuichu_shu.csb") << out.GetString();
    }
    // Deletes the links and the rewritten layout; remove_all does not follow links, so the built
    // assets stay.
    ~FiveSlotAssets() { std::filesystem::remove_all(dir_); }
    std::string path() const { return dir_.string(); }

private:
    // Depth-first search that tests the node itself before its children and returns the first
    // match, or null. The pointer leads into the document, so it holds only while the arrays
    // around it are not changed.
    static rapidjson::Value* findNode(rapidjson::Value& node, const char* name)
    {
        if (node.HasMember("name") && node["name"] == name) return &node;
        if (!node.HasMember("children")) return nullptr;
        for (rapidjson::Value& c : node["children"].GetArray())
            if (rapidjson::Value* f = findNode(c, name)) return f;
        return nullptr;
    }
    std::filesystem::path dir_;
};

class PromoViewsTest : public PromoFixture {
protected:
    // The catalogue from the sample server (lists replaced as given), every icon downloaded.
    void readyCatalogue(const std::map<std::string, std::string>& lists = {})
    {
        startServerWithData(dataWith(lists));
        requestCatalogue();
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE(stepUntil([] { return allListsIn() && allIconsIn(); }));
        host->clear();
    }

    static Scene* scene() { return Director::get().runningScene(); }
    // Looks only at the scene's direct children and returns the first of the type. A view that is
    // sliding out is still found until it is removed, which is how tests tell closing from closed.
    template <class T> static T* findView()
    {
        for (const Ref<Node>& c : scene()->children())
            if (auto* v = dynamic_cast<T*>(c.get())) return v;
        return nullptr;
    }
    // Store pages opened since the last host->clear(), in call order, whichever of the two host
    // calls was used. A call without an argument appears as an empty string, so it still counts.
    std::vector<std::string> storeLinks() const
    {
        std::vector<std::string> links;
        for (const RecordingHost::Call& c : host->calls())
            if (c.name == "onApp" || c.name == "onDownApp") links.push_back(c.argument.value_or(""));
        return links;
    }
    // Calls the key handler directly, with the key's release as the event that counts.
    static void backKey() { TeskBgLayer::getInstance()->onKeyReleased(keys::kBack); }
    // A screen past the map, where the banner is shown and hidden.
    void enterBannerScreen()
    {
        // The change of screen gets 1.5 s to finish, and the host calls it caused are then dropped
        // so that later banner counts start at zero.
        TeskScreenManager::getInstance()->changeScene(SCENE_MASK);
        step(1.5f);
        host->clear();
    }
    // The close button of the wall's close bar (the page holds a hidden one of the same name).
    static Node* wallClose() { return findView<AppView>()->children().back()->childByName("close"); }
    static Node* under(Node* n, const std::string& name)
    {
        for (const Ref<Node>& c : n->children()) {
            if (c->name() == name) return c.get();
            if (Node* f = under(c.get(), name)) return f;
        }
        return nullptr;
    }
    void tapUnder(Node* n, const std::string& name)
    {
        Node* target = n ? under(n, name) : nullptr;
        ASSERT_NE(target, nullptr) << name;
        tap(centreOf(target));
    }
};

// Nine records at four slots a row need three rows, the last holding a single record, so this
// covers both the row count and the hiding of unused slots.
TEST_F(PromoViewsTest, AppWallLaysOutNineHotRecordsInThreeRowsAndTapsOpenTheStore)
{
    readyCatalogue({{"5", listOf(9, "hot")}});
    scene()->addChild(AppView::create());
    step(4);
    AppView* wall = findView<AppView>();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->name(), "app_view");
    EXPECT_EQ(wall->getRows(), 3);
    Node* page = wall->getUINode();
    Node* gundong = page->childByName("gundong");
    Node* hotRows = gundong->childByName("gengduo");
    Node* xin = gundong->childByName("xin");
    // The end marker lies 280 units per row below the start of the hot rows, scaled like the new
    // block: at scale 1, three rows put it 840 lower.
    EXPECT_FLOAT_EQ(page->childByName("end")->position().y, hotRows->position().y + xin->scaleX() * -280 * 3);
    ASSERT_EQ(hotRows->children().size(), 3u);
    // Row tags count from 0, so tag 2 is the third row, and its first slot shows record 2 * 4 + 0
    // = 8, named "hot8".
    Node* third = hotRows->childByTag(2)->childByName("gengduo");
    ASSERT_EQ(third->children().size(), 4u);
    EXPECT_TRUE(third->children()[0]->isVisible());
    for (size_t i = 1; i < 4; ++i)
        EXPECT_FALSE(third->children()[i]->isVisible()) << i;
    EXPECT_EQ(third->children()[0]->name(), "hot8");
    for (const Ref<Node>& slot : xin->children())
        EXPECT_TRUE(slot->isVisible()) << "the new list fills the whole block";

    // A tap on the first hot icon opens its store page; a drag of more than 20 px does not.
    Node* first = hotRows->childByTag(0)->childByName("gengduo")->children()[0].get();
    Vec2 at = centreOf(first);
    tap(at);
    EXPECT_EQ(storeLinks(), std::vector<std::string>{apps()->huoBaoList[0].app_link});
    touchDown(at);
    frames(1);
    touchMove(at + Vec2{0, 21});
    frames(1);
    touchUp(at + Vec2{0, 21});
    frames(1);
    tap(at + Vec2{20, -20}); // still a tap, and still on the icon
    // One link from the first tap and one from the last; the 21 px drag between them added none.
    EXPECT_EQ(storeLinks().size(), 2u);
}

// The first-opening flag is kept in the manager, not in the wall, so it outlasts the removed view
// and the second wall can behave differently.
TEST_F(PromoViewsTest, AppWallClosesAndTheSecondOpeningFillsAtOnceWithoutFading)
{
    readyCatalogue();
    enterBannerScreen();
    scene()->addChild(AppView::create());
    step(1);

    Node* close = wallClose();
    ASSERT_NE(close, nullptr);
    // The press alone picks the close button; the release far away from it must still close the
    // wall.
    touchDown(centreOf(close));
    frames(1);
    touchUp({5, 5}); // anywhere
    frames(1);
    step(1.5f);
    EXPECT_EQ(findView<AppView>(), nullptr) << "slid away and removed";
    EXPECT_FALSE(apps()->getisFirst());
    EXPECT_EQ(host->count("showBanner"), 1u);

    scene()->addChild(AppView::create());
    // Two frames are enough to run the first fill but far too few for a fade to finish, so full
    // opacity here means that there was none.
    frames(2);
    Node* xin = findView<AppView>()->getUINode()->childByName("gundong")->childByName("xin");
    for (const Ref<Node>& slot : xin->children()) {
        ASSERT_TRUE(slot->isVisible()) << "the whole block at once";
        Node* picture = slot->childByName("kuang")->children().front().get();
        EXPECT_EQ(picture->opacity(), 255) << "no fade the second time";
    }
    Node* rows = findView<AppView>()->getUINode()->childByName("gundong")->childByName("gengduo");
    EXPECT_TRUE(rows->children().empty());
    // Rows are due at about 0.33, 0.41 and 0.49 s. This step ends between the first two and the
    // next one between the last two, even with the two frames above added.
    step(0.35f);
    EXPECT_EQ(rows->children().size(), 1u) << "the hot rows start 0.33 s later";
    step(0.08f);
    EXPECT_EQ(rows->children().size(), 2u) << "one row every 0.08 s, each filled at once";
}

TEST_F(PromoViewsTest, ExitDialogWithTwoRecordsFillsTwoSlotsAndAReleaseAnywhereOpensTheStore)
{
    readyCatalogue({{"1", listOf(2, "exit")}});
    backKey();
    step(1);
    TuiChuView* dialog = findView<TuiChuView>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name(), "tuichu_view");
    Node* slots = dialog->getUINode()->childByName("gengduo");
    ASSERT_EQ(slots->children().size(), 3u);
    EXPECT_TRUE(slots->children()[0]->isVisible());
    EXPECT_TRUE(slots->children()[1]->isVisible());
    EXPECT_FALSE(slots->children()[2]->isVisible());
    Node* marks = dialog->getUINode()->childByName("loading_node");
    // A filled slot loses its mark, so with two records for three slots one mark is left, matched
    // to the empty slot by tag.
    ASSERT_EQ(marks->children().size(), 1u) << "the third slot keeps its spinning mark";
    EXPECT_EQ(marks->children()[0]->tag(), slots->children()[2]->tag());
    EXPECT_GT(marks->children()[0]->runningActionCount(), 0u);

    Node* slot = slots->children()[1].get();
    // Which record lands in which slot is not assumed: the slot carries its record's name, and
    // that decides the link expected below.
    std::string name = slot->name();
    touchDown(centreOf(slot));
    frames(1);
    touchUp({3, 3});
    frames(1);
    ASSERT_EQ(storeLinks().size(), 1u);
    EXPECT_EQ(storeLinks()[0],
              "https://s/d?id=com.oxbirch." + std::string(name == "exit0" ? "cupcake" : "petspa"));

    tap(centreOf(dialog->getUINode()->childByName("tuichu")));
    EXPECT_EQ(host->count("onExit"), 1u);
}

TEST_F(PromoViewsTest, ExitDialogWithFiveSlotsFillsOnlyThree)
{
    FiveSlotAssets assets;
    // Must come before the dialog is created, since that is when its layout is read. The asset
    // copy is declared first, so it exists until the test body ends.
    Files::get().setAssetRoot(assets.path());
    // The sample exit list has eight records, more than the five slots, so the limit of three
    // cannot come from a short list.
    readyCatalogue();
    backKey();
    step(3);
    TuiChuView* dialog = findView<TuiChuView>();
    ASSERT_NE(dialog, nullptr);
    Node* slots = dialog->getUINode()->childByName("gengduo");
    ASSERT_EQ(slots->children().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(slots->children()[i]->isVisible(), i < 3) << "slot " << i;
    Node* marks = dialog->getUINode()->childByName("loading_node");
    ASSERT_EQ(marks->children().size(), 2u) << "the two extra slots keep their marks";
    for (const Ref<Node>& mark : marks->children()) {
        EXPECT_GE(mark->tag(), 4);
        EXPECT_GT(mark->runningActionCount(), 0u) << "still spinning";
    }
}

TEST_F(PromoViewsTest, ExitDialogTheBackKeyWhileSlidingOutAndTheWallAbove)
{
    readyCatalogue();
    enterBannerScreen();
    backKey();
    step(1);
    TuiChuView* dialog = findView<TuiChuView>();
    ASSERT_NE(dialog, nullptr);
    int filled = 0;
    for (const Ref<Node>& s : dialog->getUINode()->childByName("gengduo")->children())
        filled += s->isVisible();
    EXPECT_EQ(filled, 3);

    // The wall over the dialog: closing it keeps the banner hidden while the dialog is open.
    tap(centreOf(dialog->getUINode()->childByName("more_apps")));
    ASSERT_NE(findView<AppView>(), nullptr);
    step(1);
    // Drops the calls made while the wall opened, so the next check sees only what closing it
    // does. Nothing is cleared after this, so the final count covers both closings.
    host->clear();
    tap(centreOf(wallClose()));
    step(1.5f);
    EXPECT_EQ(findView<AppView>(), nullptr);
    EXPECT_EQ(host->count("showBanner"), 0u) << "the exit dialog is still open";

    // Close, and the back key while the dialog slides out: still only the one dialog.
    tap(centreOf(dialog->getUINode()->childByName("close")));
    // The dialog is still sliding out after 0.2 s, so the back key arrives while it is a child of
    // the scene.
    step(0.2f);
    backKey();
    // Counted by hand because findView stops at the first match and would not notice a second
    // dialog.
    int dialogs = 0;
    for (const Ref<Node>& c : scene()->children())
        dialogs += dynamic_cast<TuiChuView*>(c.get()) != nullptr;
    EXPECT_EQ(dialogs, 1);
    step(0.5f);
    EXPECT_EQ(findView<TuiChuView>(), nullptr);
    EXPECT_EQ(host->count("showBanner"), 1u);
}

} // namespace

namespace {

TEST_F(PromoViewsTest, YouMayLikeCutsLongNamesPausesTheScreenAndFillsOnlyWhatTheListHas)
{
    // Seven characters of three UTF-8 bytes each make 21 bytes, over the limit of 18, so the label
    // keeps six of them.
    std::string hot = R"({"data":{"apps":[)" + game("cupcake", "七个汉字的名字") + "]}}";
    readyCatalogue({{"5", hot}});
    Ref<Node> screen = Node::create();
    Ref<Node> dancer = Node::create();
    screen->addChild(dancer);
    TeskMainLayer::getInstance()->addUINode(screen);
    dancer->runAction(RotateBy::create(10, 360));
    frames(1);

    scene()->addChild(CaiNiXiHuanView::create());
    CaiNiXiHuanView* popup = findView<CaiNiXiHuanView>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->name(), "cai_view");
    frames(1); // the screen is paused at the popup's first action step
    // Read only after the pause has taken effect; an earlier reading would include the last bit of
    // turning.
    float angle = dancer->rotation();
    step(1);
    EXPECT_FLOAT_EQ(dancer->rotation(), angle) << "the screen stands still under the popup";

    Node* slots = popup->getUINode()->childByName("bg")->childByName("kuang_root");
    ASSERT_GE(slots->children().size(), 2u);
    Node* slot = slots->children()[0].get();
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(labelText(slot->childByName("name")), "七个汉字的名") << "cut to 18 bytes at a whole character";
    // Only the label is shortened; the slot's own name keeps the full text.
    EXPECT_EQ(slot->name(), "七个汉字的名字");
    for (size_t i = 1; i < slots->children().size(); ++i)
        EXPECT_FALSE(slots->children()[i]->isVisible());
    tap(centreOf(slot));
    EXPECT_EQ(storeLinks(), std::vector<std::string>{"https://s/d?id=com.oxbirch.cupcake"});

    tap(centreOf(popup->getUINode()->childByName("bg")->childByName("btn_close")));
    step(1);
    EXPECT_EQ(findView<CaiNiXiHuanView>(), nullptr);
    EXPECT_NE(dancer->rotation(), angle) << "and runs on once it closes";
}

// The new list fills the first slot and the hot list the second, leaving the third without a
// record. Both records use the first slug and so share one link, which means the node names, not
// the link, show which list each slot took.
TEST_F(PromoViewsTest, AddMoreClusterWithOneRecordEachFillsTwoSlotsAndNeverWiggles)
{
    readyCatalogue({{"2", listOf(1, "new")}, {"5", listOf(1, "hot")}});
    Ref<AddMoreView> cluster = AddMoreView::create();
    TeskMainLayer::getInstance()->addUINode(cluster);
    EXPECT_FALSE(cluster->isVisible()) << "hidden until played";
    cluster->play_anim();
    step(3);
    Node* root = cluster->getUINode()->childByName("root");
    ASSERT_EQ(root->children().size(), 3u);
    EXPECT_EQ(root->children()[0]->name(), "new0");
    EXPECT_EQ(root->children()[1]->name(), "hot0");
    EXPECT_FALSE(root->children()[2]->isVisible());
    for (const Ref<Node>& slot : root->children())
        EXPECT_FLOAT_EQ(slot->rotation(), 0) << "the wiggle starts only after a third icon";
    Node* names = cluster->getUINode()->childByName("name_root");
    EXPECT_EQ(labelText(names->childByTag(root->children()[0]->tag())), "new0");
    // A touch outside its icons and buttons is left to the views below; one on an icon is claimed.
    Touch outside;
    // The touch goes straight to the handler because its return value, claimed or not, is what is
    // being checked.
    outside.location = {5, 5};
    EXPECT_FALSE(cluster->onTouchBegan(outside));
    Touch onIcon;
    // A slot's position is in its parent's coordinates, so the parent has to convert it to world
    // coordinates.
    onIcon.location = root->children()[1]->parent()->toWorld(root->children()[1]->position());
    EXPECT_TRUE(cluster->onTouchBegan(onIcon));
    cluster->onTouchEnded(onIcon);
    EXPECT_EQ(storeLinks(), std::vector<std::string>{"https://s/d?id=com.oxbirch.cupcake"});
}

TEST_F(PromoViewsTest, MoreGamesButtonsShareOneFrameCounterAndOpenTheWall)
{
    readyCatalogue();
    Ref<MoreGamesBtnView> a = MoreGamesBtnView::create();
    Ref<MoreGamesBtnView> b = MoreGamesBtnView::create();
    TeskMainLayer::getInstance()->addUINode(a);
    TeskMainLayer::getInstance()->addUINode(b);
    // Placed apart, so that the press on the first button's face below does not land on the
    // second.
    a->setPosition(300, 600);
    b->setPosition(700, 600);
    // Three buttons tick the counter: the bar's own and these two.
    MoreGamesView::frameCounter() = 6;
    // By 0.76 s each of the three buttons has ticked once, and by 1.51 s twice. The counter goes
    // from 7 back to 1, not 0, so six ticks from 6 end at 5.
    step(0.76f);
    EXPECT_EQ(MoreGamesView::frameCounter(), 2) << "6 -> 7 -> 1 -> 2";
    step(0.75f);
    EXPECT_EQ(MoreGamesView::frameCounter(), 5);

    Node* face = a->getUINode()->childByName("moregames");
    touchDown(centreOf(face));
    frames(1);
    touchUp({1000, 100}); // ends elsewhere: still opens the wall
    frames(1);
    EXPECT_NE(findView<AppView>(), nullptr);
}

} // namespace

namespace {

// Needs the full catalogue: the page must be longer than the window, or there would be nothing to
// scroll.
TEST_F(PromoViewsTest, AppWallDragsScrollTheLongPage)
{
    readyCatalogue();
    scene()->addChild(AppView::create());
    step(4);
    AppView* wall = findView<AppView>();
    ASSERT_TRUE(wall->getCanScroll());
    float before = wall->scrollView()->offset().y;
    touchDown({540, 600});
    frames(1);
    // Ten moves of 60 px, each in its own frame, carry the finger from 600 to 1200 as a real drag
    // would instead of in one jump.
    for (int i = 1; i <= 10; ++i) {
        touchMove({540, 600.0f + 60 * i});
        frames(1);
    }
    touchUp({540, 1200});
    step(1);
    // Half of the finger's 600 px is enough to pass, so the exact scrolling distance is left open.
    EXPECT_GT(wall->scrollView()->offset().y, before + 300) << "the page follows the finger up";
    EXPECT_TRUE(storeLinks().empty());
}

} // namespace

namespace {

// Every icon sprite under `n`: a sprite whose picture is one of the catalogue's icons.
void iconSprites(Node* n, std::vector<Sprite*>& out)
{
    // Starts with the children, so the node passed in is not tested itself.
    for (const Ref<Node>& c : n->children()) {
        // Compares image pointers, which works because records with the same picture share one
        // decoded image. A game in two lists matches twice and adds its sprite twice, so the
        // result counts matches; the largest size is not affected.
        if (auto* s = dynamic_cast<Sprite*>(c.get()); s && s->texture())
            for (auto* list : {&AppManager::getInstance()->tuiChuList, &AppManager::getInstance()->xinList,
                               &AppManager::getInstance()->huoBaoList})
                for (const APP_TYPE& a : *list)
                    if (a.icon && s->texture()->image() == a.icon.get()) out.push_back(s);
        iconSprites(c.get(), out);
    }
}

// The icons are decoded to AppManager::iconSide(): that must be the largest size any slot of the
// wall, the exit dialog, the you-may-like popup and the more-games cluster draws them at, or the
// shrinking would show.
TEST_F(PromoViewsTest, NoSlotDrawsAnIconLargerThanItIsDecodedAndTheLargestDrawsItFull)
{
    // By the formula checked in app_manager_test.cpp the sides are 207, 104 and 259. In the first
    // two windows the 130-unit slot is the largest; in the wide third one 110 * 1600 / 680 = 258.8
    // beats 130 * 2000 / 1024 = 253.9, so both branches are covered.
    for (Vec2 window : {Vec2{1080, 1920}, Vec2{540, 960}, Vec2{1600, 2000}}) {
        SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
        TearDown();
        SetUp();
        // Has to follow SetUp and precede the catalogue, because icons are shrunk for the window
        // in force when they are decoded.
        setWindow(window.x, window.y);
        readyCatalogue();
        scene()->addChild(AppView::create());
        scene()->addChild(CaiNiXiHuanView::create());
        backKey();
        Ref<MoreGamesView> more = MoreGamesView::create();
        TeskMainLayer::getInstance()->addUINode(more);
        step(8);
        std::vector<Sprite*> icons;
        iconSprites(scene(), icons);
        // Without enough icons the checks below would pass while testing little or nothing.
        ASSERT_GT(icons.size(), 20u);
        const float side = static_cast<float>(AppManager::iconSide());
        float largest = 0;
        for (Sprite* s : icons) {
            // Both edges are measured between world points, so the scale of every ancestor is
            // included and a rotated slot still gives its true side length.
            Size content = s->contentSize();
            Vec2 origin = s->toWorld({0, 0});
            float drawn = std::max(origin.distance(s->toWorld({content.width, 0})),
                                   origin.distance(s->toWorld({0, content.height})));
            // Half a pixel allows for rounding. With the lower bound below, a side of 207 puts the
            // largest drawn icon between 202.9 and 207.5.
            EXPECT_LE(drawn, side + 0.5f);
            largest = std::max(largest, drawn);
        }
        // (the cluster draws a picture a pixel narrower than its bubble).
        EXPECT_GE(largest, side * 0.98f);
    }
}

} // namespace
