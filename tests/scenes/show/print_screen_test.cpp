// The fixture draws through a real headless GL window (Window::create in PhotoShell.h).
#include "PhotoShell.h"
#include "support/TouchProbe.h"

#include "app/TeskButtonLayer.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "scenes/dress/DressListView.h"
#include "scenes/dress/DressToolView.h"
#include "scenes/dress/DressView.h"
#include "scenes/makeup/MakeUpDrawView.h"
#include "scenes/makeup/MakeUpListView.h"
#include "scenes/makeup/MakeUpView.h"
#include "scenes/show/PrintScreenView.h"
#include "scenes/show/TeskPrintScreenManager.h"

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace engine;
using showtest::PhotoShell;

// Shared ground for the photo tests: SetUp gives each one an album folder and makes the recording
// host name a file in it, open() brings up the view, and button() finds what to tap. The tests
// then judge the written file, the host's recorded calls and the manager's state.
class PrintScreenTest : public PhotoShell {
protected:
    void SetUp() override
    {
        // The base comes first because it builds the root and ends by clearing the host's record;
        // the picture path is answered only on top of that.
        PhotoShell::SetUp();
        album = folder("album");
        answerPath(album + "/photo.png");
    }

    // The path names the file itself, not just its folder. The view asks for it when a photo has
    // to be written, not on opening, so a test may change it up to the tap.
    void answerPath(const std::string& path) { host->setAnswer("getSDPictures", path); }

    // The save button's way in: the effect layer opens the view.
    // Held by the test, so it can be looked at after it closed.
    Ref<PrintScreenView> open()
    {
        TeskEffectLayer::getInstance()->addPrintScreen();
        frames(1);
        for (auto& child : TeskEffectLayer::getInstance()->children()) {
            if (auto* view = dynamic_cast<PrintScreenView*>(child.get())) return Ref<PrintScreenView>(view);
        }
        // ADD_FAILURE marks the test failed but does not stop it, so the caller receives null and
        // needs its own ASSERT_NE to end there.
        ADD_FAILURE() << "no photo view in the effect layer";
        return nullptr;
    }
    static Node* button(const Ref<PrintScreenView>& view, const char* name)
    {
        return view->getUINode()->childByName(name);
    }
    static TeskPrintScreenManager* manager() { return TeskPrintScreenManager::getInstance(); }

    std::string album;
};

// Takes the scene with and without the button bar, then checks at the gear's centre that the photo
// matches the one without it.
TEST_F(PrintScreenTest, ThePhotoIsTheScreenWithoutTheBarAsAWindowSizedPng)
{
    enter(SCENE_MAP);
    Node* gear = find("set_on");
    ASSERT_NE(gear, nullptr);
    ASSERT_TRUE(TeskButtonLayer::getInstance()->isVisible() && gear->isVisible());
    const Vec2 at = centreOf(gear);
    Ref<Image> withBar = screen();
    TeskButtonLayer::getInstance()->setVisible(false);
    Ref<Image> withoutBar = screen();
    // The bar is showing again before the view opens, so the capture itself has to leave it out.
    TeskButtonLayer::getInstance()->setVisible(true);
    // Guards the later comparison: if the gear did not alter this pixel, a photo with the bar in
    // it would pass as well.
    ASSERT_FALSE(near(pixelAt(*withBar, at), pixelAt(*withoutBar, at))) << "the gear must change that pixel";

    Ref<PrintScreenView> view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(std::any_of(audio->entries().begin(), audio->entries().end(),
                            [](const std::string& e) { return e.find("xiangji.mp3") != std::string::npos; }));
    tap(button(view, "photo"));
    step(0.5f);

    ASSERT_TRUE(fs::is_regular_file(album + "/photo.png"));
    Ref<Image> file = Image::load(album + "/photo.png");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->width(), static_cast<int>(kWidth));
    EXPECT_EQ(file->height(), static_cast<int>(kHeight));
    EXPECT_TRUE(near(pixelAt(*file, at), pixelAt(*withoutBar, at)))
        << describe(pixelAt(*file, at)) << " where the scene has " << describe(pixelAt(*withoutBar, at));
    // The file holds the capture's pixels exactly, alpha included.
    Ref<Image> captured = manager()->getScreenTexture()->readPixels();
    ASSERT_TRUE(captured);
    EXPECT_TRUE(std::equal(file->data(), file->data() + file->byteLength(), captured->data()));
    EXPECT_EQ(host->count("savePrintScreen"), 1u);
}

// Follows one colour all the way through: polish file, nail target, show scene, capture and PNG,
// then reads it back at the centre of the nail's placeholder.
TEST_F(PrintScreenTest, APaintedNailShowsInThePhotoAtItsPlace)
{
    // A painted nail as the drawing view keeps it: a window-sized picture with the polish
    // around its centre and the nail's size as its content size.
    Ref<Image> red = Image::create(60, 80);
    // Four bytes per pixel in the order red, green, blue, alpha, hence the step of 4; full alpha
    // keeps the polish opaque.
    for (size_t i = 0; i < red->byteLength(); i += 4)
        red->data()[i] = 230, red->data()[i + 1] = 20, red->data()[i + 2] = 40, red->data()[i + 3] = 255;
    std::string redFile = folder("pics") + "/polish.png";
    ASSERT_TRUE(red->save(redFile));
    Ref<Sprite> polish = Sprite::create(redFile);
    Ref<RenderTarget> nail = RenderTarget::create(static_cast<int>(kWidth), static_cast<int>(kHeight));
    polish->setPosition(kWidth / 2, kHeight / 2);
    nail->beginWithClear({0, 0, 0, 0});
    nail->draw(polish.get());
    nail->end();
    nail->setContentSize({60, 80});
    // The list counts from 0 and the placeholders from 1, so index 2 belongs to zhijia3. It is
    // filled before the scene is entered, because the scene hangs this very target under the
    // placeholder.
    TeskData::getInstance()->ZhiJiaList[2] = nail;

    enter(SCENE_SHOW1);
    Node* place = find("zhijia3");
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(nail->parent(), place);
    const Vec2 at = centreOf(place);

    Ref<PrintScreenView> view = open();
    tap(button(view, "photo"));
    step(0.5f);
    Ref<Image> file = Image::load(album + "/photo.png");
    ASSERT_TRUE(file);
    EXPECT_TRUE(near(pixelAt(*file, at), {230, 20, 40, 255}, 4)) << describe(pixelAt(*file, at));
}

// Brackets the delay from both sides: nothing has reached the host 0.1 s after a tap, and the call
// is there after 0.1 + 0.15 = 0.25 s.
TEST_F(PrintScreenTest, PhotoThenEmailWritesOnceAndCallsTheHostAFifthOfASecondAfterEachTap)
{
    enter(SCENE_MAP);
    Ref<PrintScreenView> view = open();
    ASSERT_NE(view, nullptr);
    // Drops the recorded calls only. The answer for getSDPictures stays in force, as the photo tap
    // below still gets its path from it.
    host->clear();

    tap(button(view, "photo")); // the request goes out with the release, one frame in
    // The file is already written at the tap; only the host call waits for the delay.
    EXPECT_TRUE(manager()->getIsFileSaved());
    step(0.1f);
    EXPECT_EQ(host->count("savePrintScreen"), 0u);
    step(0.15f);
    EXPECT_EQ(host->count("savePrintScreen"), 1u);

    tap(button(view, "email"));
    step(0.1f);
    EXPECT_EQ(host->count("sendEmailPrintScreen"), 0u);
    step(0.15f);
    // A single getSDPictures shows that the email reuses the file the photo tap wrote, without
    // asking for a path or writing again.
    EXPECT_EQ(host->callNames(),
              (std::vector<std::string>{"getSDPictures", "savePrintScreen", "sendEmailPrintScreen"}));
    EXPECT_EQ(logCount("photo written to"), 1u);
    ASSERT_NE(view->parent(), nullptr) << "the view stays open after photo and email";

    // Both taps within the delay: each keeps the action it asked for.
    host->clear();
    tap(button(view, "email"));
    tap(button(view, "photo"));
    step(0.3f);
    // The calls come in the order of the taps, and no path is asked for because the file from the
    // first tap still counts as saved.
    EXPECT_EQ(host->callNames(), (std::vector<std::string>{"sendEmailPrintScreen", "savePrintScreen"}));
}

// The saved state belongs to one opening of the view: after closing and opening again, a photo tap
// must ask for a path and write the fresh capture instead of handing on the old file.
TEST_F(PrintScreenTest, OpeningAgainCapturesAnewAndWritesTheNewPicture)
{
    enter(SCENE_MAP);
    Ref<PrintScreenView> view = open();
    tap(button(view, "photo"));
    step(0.3f);
    tap(button(view, "close"));
    EXPECT_EQ(view->parent(), nullptr);

    // Something new on screen: a red square in the middle.
    Ref<Image> red = Image::create(64, 64);
    // Only red and alpha are set; green and blue stay as create left them, and the last check
    // expects both to be 0.
    for (size_t i = 0; i < red->byteLength(); i += 4)
        red->data()[i] = 255, red->data()[i + 3] = 255;
    std::string redFile = folder("pics") + "/red.png";
    ASSERT_TRUE(red->save(redFile));
    Ref<Sprite> square = Sprite::create(redFile);
    square->setPosition(kWidth / 2, kHeight / 2);
    // Added to the main layer, so that it is part of the running scene when the second capture is
    // taken.
    TeskMainLayer::getInstance()->addChild(square);

    answerPath(album + "/second.png");
    view = open();
    host->clear();
    tap(button(view, "photo"));
    step(0.3f);
    EXPECT_EQ(host->callNames(), (std::vector<std::string>{"getSDPictures", "savePrintScreen"}));
    Ref<Image> second = Image::load(album + "/second.png");
    ASSERT_TRUE(second);
    // The point (540, 960) counts up from the bottom, so pixelAt reads row 1920 - 1 - 960 = 959,
    // well inside the 64-pixel square.
    EXPECT_TRUE(near(pixelAt(*second, {kWidth / 2, kHeight / 2}), {255, 0, 0, 255}));
}

// Closes the view while the photo's host call is still pending. The manager must let go of the
// capture at once (1080 x 1920 x 4 bytes, about 7.9 MiB), yet the file and the call must still
// come.
TEST_F(PrintScreenTest, ClosingLetsTheWindowSizedCaptureGoAndAPhotoAskedForIsStillWritten)
{
    enter(SCENE_MAP);
    Ref<PrintScreenView> view = open();
    // An extra reference keeps the target alive past the close, so its count can be read at the
    // end.
    Ref<RenderTarget> capture(manager()->getScreenTexture());
    ASSERT_NE(capture, nullptr);
    tap(button(view, "photo"));
    tap(button(view, "close"));
    EXPECT_EQ(manager()->getScreenTexture(), nullptr) << "7.9 MiB kept after the view closed";
    // Gives up the test's own hold on the view, so the pending call has to go out without any help
    // from it.
    view = nullptr;
    step(0.3f);
    EXPECT_EQ(host->count("savePrintScreen"), 1u);
    ASSERT_TRUE(fs::is_regular_file(album + "/photo.png"));
    // One reference means that neither the manager, the closed view nor the finished request has
    // kept the target.
    EXPECT_EQ(capture->refCount(), 1) << "only this test still holds the picture";
}

// One row of the table: `what` labels it in test output, `kind` picks how the path is spoilt, and
// `reason` is the text the log must contain for it.
struct FailureCase {
    const char* what;
    enum { Missing, Empty, FileAsFolder, NoFolder, ReadOnlyFolder } kind;
    const char* reason;
};

// GoogleTest finds this through the namespace of FailureCase; without it a failing row would be
// printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class PrintScreenFailureTest : public PrintScreenTest, public ::testing::WithParamInterface<FailureCase> {};

// Spoils the path in one of five ways, then taps both buttons. Each tap must try again, log its
// reason, leave the photo unsaved and keep the host from being told; afterwards a good path must
// work on the same open view.
TEST_P(PrintScreenFailureTest, AnUnwrittenPhotoIsNotHandedOnAndTheNextTapTriesAgain)
{
    const FailureCase& c = GetParam();
    // Stays empty where the host gives no usable path, which skips the check for a path in the log
    // further down.
    std::string path;
    switch (c.kind) {
    case FailureCase::Missing:
        host->setMissing("getSDPictures");
        break;
    case FailureCase::Empty:
        answerPath("");
        break;
    case FailureCase::FileAsFolder:
        // The temporary stream is closed at the end of this statement, so the plain file is on
        // disk before the view tries to use it as a folder.
        std::ofstream(album + "/plain") << "x";
        path = album + "/plain/photo.png"; // even root cannot write under a file
        answerPath(path);
        break;
    case FailureCase::NoFolder:
        path = album + "/gone/photo.png";
        answerPath(path);
        break;
    case FailureCase::ReadOnlyFolder:
        // Permission bits do not hold root back, so the write would succeed and the row would
        // prove nothing.
        if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
        fs::create_directories(album + "/locked");
        fs::permissions(album + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
        path = album + "/locked/photo.png";
        answerPath(path);
        break;
    }
    enter(SCENE_MAP);
    Ref<PrintScreenView> view = open();
    ASSERT_NE(view, nullptr);
    host->clear();

    for (const char* name : {"photo", "email"}) {
        tap(button(view, name));
        step(0.5f);
        EXPECT_EQ(host->count("savePrintScreen") + host->count("sendEmailPrintScreen"), 0u) << name;
        EXPECT_FALSE(manager()->getIsFileSaved()) << name;
    }
    EXPECT_EQ(logCount(c.reason), 2u) << "one line per attempt";
    if (!path.empty()) {
        EXPECT_EQ(logCount("not saved to " + path), 2u);
    }
    Node* message = view->childByName(PrintScreenView::kMessageName);
    ASSERT_NE(message, nullptr) << "the player is told";
    // Waits out the message's own time plus half a second, so one left over from either attempt
    // would still be found.
    step(PrintScreenView::kMessageSeconds + 0.5f);
    EXPECT_EQ(view->childByName(PrintScreenView::kMessageName), nullptr) << "only for a moment";

    // With a usable path the same capture is written and handed on.
    std::unique_ptr<RecordingHost> fresh = std::make_unique<RecordingHost>();
    // The plain pointer is taken before the move empties `fresh`. The fixture's `host` has to
    // follow, or the checks below would read the replaced recorder.
    RecordingHost* good = fresh.get();
    good->setAnswer("getSDPictures", album + "/retry.png");
    HostBridge::set(std::move(fresh));
    this->host = good;
    tap(button(view, "photo"));
    step(0.5f);
    EXPECT_TRUE(fs::is_regular_file(album + "/retry.png"));
    EXPECT_EQ(host->callNames(), (std::vector<std::string>{"getSDPictures", "savePrintScreen"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintScreenFailureTest,
    ::testing::Values(
        FailureCase{"host without the method", FailureCase::Missing, "gives no picture path"},
        FailureCase{"empty path", FailureCase::Empty, "gave an empty picture path"},
        FailureCase{"folder is a file", FailureCase::FileAsFolder, "its folder is not a folder"},
        FailureCase{"folder missing", FailureCase::NoFolder, "its folder does not exist"},
        FailureCase{"folder read-only", FailureCase::ReadOnlyFolder, "its folder is not writable"}));

// The layout is stretched by different factors across and up, so the buttons carry a counter-scale
// that gives them equal scales on screen, while the picture is fitted to the size of the core
// node.
TEST_F(PrintScreenTest, ButtonsKeepTheirShapeOnAStretchedLayoutAndThePictureFitsTheFrame)
{
    Ref<PrintScreenView> view = open();
    ASSERT_NE(view, nullptr);
    Node* ui = view->getUINode();
    // 1080 / 768 = 1.40625 and 1920 / 1024 = 1.875: the factors that make a 768 by 1024 layout
    // fill the window.
    EXPECT_FLOAT_EQ(ui->scaleX(), 1.40625f);
    EXPECT_FLOAT_EQ(ui->scaleY(), 1.875f);
    for (const char* name : {"photo", "email", "close"}) {
        Node* b = button(view, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FLOAT_EQ(b->scaleX(), 1.0f) << name;
        // 1.40625 / 1.875 = 0.75, so the height ends up at 1.875 x 0.75 = 1.40625, the same as the
        // width.
        EXPECT_FLOAT_EQ(b->scaleY(), 0.75f) << name;
        EXPECT_FLOAT_EQ(ui->scaleX() * b->scaleX(), ui->scaleY() * b->scaleY()) << name;
    }
    Node* core = button(view, "core");
    RenderTarget* picture = manager()->getScreenTexture();
    ASSERT_EQ(picture->parent(), button(view, "png"));
    // The capture is as wide as the window, so the frame's scaled width over the window's gives
    // its scale; a frame 540 wide would need 540 / 1080 = 0.5.
    EXPECT_FLOAT_EQ(picture->scaleX(), core->contentSize().width * core->scaleX() / kWidth);
    EXPECT_FLOAT_EQ(picture->scaleY(), core->contentSize().height * core->scaleY() / kHeight);
}

// Opens the view twice, with the banner showing and then hidden. The view remembers which it was,
// and closing asks the host for the banner only in the first case.
TEST_F(PrintScreenTest, TheViewIsModalAndCloseRestoresTheBannerOnlyIfItWasShowing)
{
    enter(SCENE_SHOW1); // the banner is only shown past the map
    // A view under the photo view that would take any touch that reached it.
    Ref<TouchProbe> probe = TouchProbe::create();
    probe->setContentSize({kWidth, kHeight});
    TeskMainLayer::getInstance()->addChild(probe);

    TeskData::getInstance()->setBannerVisible(true);
    Ref<PrintScreenView> view = open();
    EXPECT_TRUE(view->getBannerWasVisible());
    EXPECT_FALSE(TeskData::getInstance()->getBannerVisible()) << "hidden while the view is open";
    // Emptied after the opening, so that whatever is recorded from here on comes from the touch
    // alone.
    host->clear();
    tap(Vec2{5, kHeight * 0.5f}); // clear of the bar's buttons, which fold in from the corner
    EXPECT_EQ(probe->began, 0);
    EXPECT_TRUE(host->calls().empty());
    ASSERT_NE(view->parent(), nullptr);
    tap(button(view, "close"));
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_EQ(host->count("showBanner"), 1u) << "the banner comes back";

    TeskData::getInstance()->setBannerVisible(false);
    view = open();
    EXPECT_FALSE(view->getBannerWasVisible());
    host->clear();
    tap(button(view, "close"));
    EXPECT_EQ(host->count("showBanner"), 0u);
}

// The icon lists listen ahead of every view ordered by the drawing. The photo view over them is
// modal all the same: no touch reaches a list under it, and its buttons work where they cover one.
class PhotoOverListTest : public PrintScreenTest {
protected:
    // Looks at direct children only and returns the first of type T, or null if there is none.
    template <class T> static T* childOf(Node* parent)
    {
        for (auto& child : parent->children()) {
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        }
        return nullptr;
    }
    // A bounding box is given in the parent's space, so it is the parent's transform that takes it
    // to world space; the node must have a parent.
    static Rect boxOf(const Node* node)
    {
        return node->parent()->worldTransform().applyToRect(node->boundingBox());
    }
    // The icon being dragged, which hangs in the effect layer under its own tag; null while
    // nothing is dragged.
    static Node* floating()
    {
        return TeskEffectLayer::getInstance()->childByTag(TeskEffectLayer::kDraggedTag);
    }

    // The dressing scene with the rings' list slid in.
    TeskListView* openRingList()
    {
        enter(SCENE_DRESS);
        auto* dress = childOf<DressView>(TeskMainLayer::getInstance());
        if (!dress) return nullptr;
        auto* bar = childOf<DressToolView>(dress);
        tap(bar->getUINode()->childByName("tool")->childByName("jiezhi"));
        step(0.6f);
        return dress->getListView();
    }
    // The polish scene's drawing view of nail 4 with its list in, the nail painted.
    TeskListView* openPolishList()
    {
        enter(SCENE_MAKEUP);
        auto* scene = childOf<MakeUpView>(TeskMainLayer::getInstance());
        if (!scene) return nullptr;
        // The nails are tapped only once the scene's opening time has run out, with a little to
        // spare.
        step(MakeUpView::kStartSeconds + 0.05f);
        tap(centreOf(scene->getUINode()->childByName("zhijia")->childByName("zhijia4")));
        drawing = childOf<MakeUpDrawView>(scene);
        if (!drawing) return nullptr;
        step(0.6f); // the list's opening scroll
        return childOf<MakeUpListView>(drawing);
    }

    // Taps, and pulls up and sideways, every icon of the list on screen.
    void touchEveryIcon(TeskListView* list)
    {
        for (const auto& icon : list->getIconViews()) {
            // Skips icons that are detached or scrolled out of the list's box: a touch there would
            // prove nothing about the list.
            if (!icon->parent() || !boxOf(list->getScrollList()).contains(centreOf(icon.get()))) continue;
            const Vec2 at = centreOf(icon.get());
            tap(at);
            for (Vec2 pull : {Vec2{0, 120}, Vec2{-120, 0}}) {
                touchDown(at);
                frames(1);
                touchMove(at + pull);
                frames(1);
                // Checked while the finger is still down, since a dragged icon need not outlast
                // the release.
                EXPECT_EQ(floating(), nullptr) << "an icon was pulled out from under the photo view";
                touchUp(at + pull);
                frames(1);
            }
            // Counted so that the tests can demand more than two icons; with none on screen the
            // loop would pass without touching anything.
            ++touched;
        }
    }
    // Taps the part of the button that lies over the list.
    void tapWhereItCovers(Node* button, TeskListView* list)
    {
        // The overlap runs from the larger minimum to the smaller maximum. A button over x 100 to
        // 300 and a list over 250 to 500 share 250 to 300: width 50, tapped at 275. Boxes that do
        // not meet give a negative size, which the asserts catch.
        const Rect b = boxOf(button), l = boxOf(list->getScrollList());
        const Rect over{std::max(b.minX(), l.minX()), std::max(b.minY(), l.minY()),
                        std::min(b.maxX(), l.maxX()) - std::max(b.minX(), l.minX()),
                        std::min(b.maxY(), l.maxY()) - std::max(b.minY(), l.minY())};
        ASSERT_GT(over.size.width, 0) << button->name() << " does not cover the list";
        ASSERT_GT(over.size.height, 0) << button->name() << " does not cover the list";
        tap(Vec2{over.midX(), over.midY()});
        step(0.3f);
    }

    // Set by openPolishList and not owned here; it stays null in tests that use the ring list.
    MakeUpDrawView* drawing = nullptr;
    int touched = 0;
};

TEST_F(PhotoOverListTest, TheDressingListUnderThePhotoViewTakesNoTouchAndTheButtonsOverItWork)
{
    TeskListView* list = openRingList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    TeskData::getInstance()->JieZhiList[0] = 1; // a ring the clear icon would take off
    Ref<PrintScreenView> view = open();
    ASSERT_NE(view, nullptr);
    host->clear();

    touchEveryIcon(list);
    EXPECT_GT(touched, 2);
    EXPECT_EQ(TeskData::getInstance()->JieZhiList[0], 1) << "the clear icon was tapped through the view";
    EXPECT_TRUE(host->calls().empty());

    tapWhereItCovers(button(view, "photo"), list);
    EXPECT_EQ(host->count("savePrintScreen"), 1u);
    tapWhereItCovers(button(view, "email"), list);
    EXPECT_EQ(host->count("sendEmailPrintScreen"), 1u);
}

TEST_F(PhotoOverListTest, ThePolishListUnderThePhotoViewTakesNoTouch)
{
    TeskListView* list = openPolishList();
    ASSERT_NE(list, nullptr);
    // A known choice to compare with afterwards; picking any other item through the view would
    // replace it.
    TeskData::getInstance()->setDrawZhiJiaNum(20);
    auto* canvas = dynamic_cast<Sprite*>(drawing->getUINode()->childByName("zhijia")->childByName("zhitou"));
    ASSERT_NE(canvas, nullptr);
    // Stands for the painted nail: the clear icon would put the bare nail's picture back.
    Ref<Image> paintedImage = Image::create(8, 8);
    Ref<Texture> painted = Texture::create(paintedImage.get());
    canvas->setTexture(painted);
    Ref<PrintScreenView> view = open();
    ASSERT_NE(view, nullptr);
    host->clear();

    touchEveryIcon(list);
    EXPECT_GT(touched, 2);
    EXPECT_EQ(TeskData::getInstance()->getDrawZhiJiaNum(), 20) << "an item was picked through the view";
    // Compares the texture's identity, not its pixels, so swapping in another picture is noticed
    // whatever it looks like.
    EXPECT_EQ(canvas->texture(), painted.get()) << "the nail was wiped through the view";
    EXPECT_TRUE(host->calls().empty());
}

} // namespace
