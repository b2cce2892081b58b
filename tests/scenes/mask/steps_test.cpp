/*
 * Drives the hand-care scene headless with simulated touches and checks what the tools do to their
 * marks, to sounds and to the tray's current step. The tests lean on the table in rows(): a row
 * gives the wait, the marks and the working point, and a drag is pickUp, then visit, then drop.
 * Completion is decided at the release, so step checks follow drop. Effects are timed, so a test
 * steps the clock to a chosen moment in a fade or slide before it looks. Tests about later tools
 * first play through the earlier steps, because the marks they need appear as those steps
 * complete.
 */
#include "scenes/mask/MaskSteps.h"

#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

// Adds nothing of its own; TEST_F bodies derive from it and so reach the protected helpers. gtest
// builds a fresh fixture for each test, so a test starts at the soap with an emptied audio log.
class MaskStepsTest : public masktest::MaskSteps {};

// False does not prove that a mark was treated: one still fading in is below 255 and gives false
// too. Callers therefore wait out the row's settle time first.
bool untreated(const Node* mark, MASK_STEP step)
{
    // The shower's marks are of two kinds that run in opposite directions: bubbles start opaque
    // and are rinsed away, while wet areas start at opacity 0 or 1 and fade in once sprayed.
    if (step == MASK_STEP_SHOWER)
        return mark->name() == "paopao" ? mark->opacity() == 255 : mark->opacity() <= 1;
    // A cream spot is hidden the moment it is treated, so visibility tells, not opacity.
    if (step == MASK_STEP_CREAM) return mark->isVisible();
    // The comparison is exact because soap and file mark a treated area with 254, which looks the
    // same as 255 but must count as done.
    return mark->opacity() == 255;
}

// Each row gets two drags, all marks but the last and then the last one, so a step that completes
// early and one that never completes both fail. Rows build on each other: a row's marks are on the
// hand only because the row before it was finished.
TEST_F(MaskStepsTest, EachToolTreatsItsMarksAndItsStepCompletesOnlyWhenAllAreDone)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(MaskToolView::toolName(row.step));
        ASSERT_EQ(tray->getCurrentStep(), row.step);
        step(row.settle);
        std::vector<Node*> marks = row.marks(*this);
        // With a single mark the first drag would visit nothing and the check that the step stays
        // would prove little.
        ASSERT_GE(marks.size(), 2u);
        for (Node* mark : marks)
            EXPECT_TRUE(untreated(mark, row.step)) << mark->name();

        // Everything but the last mark: the step stays.
        std::vector<Node*> most(marks.begin(), marks.end() - 1);
        pickUp();
        ASSERT_NE(floating(), nullptr);
        // The guide hand must appear with the pick-up and be gone once marks have been worked on,
        // still within the same drag.
        if (row.guideHand) {
            EXPECT_NE(TeskEffectLayer::getInstance()->getInstructHead(), nullptr);
        }
        visit(most, row.fx, row.fy, row.moves);
        if (row.guideHand) {
            EXPECT_EQ(TeskEffectLayer::getInstance()->getInstructHead(), nullptr);
        }
        drop();
        // If a neighbour's visit also reached the last mark, the first drag would finish the step.
        // Stopping here names the cause instead of leaving a puzzling step number below.
        ASSERT_TRUE(untreated(marks.back(), row.step)) << "the layout overlaps the last mark with another";
        EXPECT_EQ(tray->getCurrentStep(), row.step);
        EXPECT_EQ(floating(), nullptr);
        EXPECT_TRUE(toolItem(MaskToolView::toolName(row.step))->isVisible()) << "back on the tray";
        for (Node* mark : most)
            EXPECT_FALSE(untreated(mark, row.step)) << mark->name();

        // The last one, in a second drag.
        pickUp();
        visit({marks.back()}, row.fx, row.fy, row.moves);
        drop();
        EXPECT_EQ(tray->getCurrentStep(), row.step + 1);
        // The next tool must already be opaque two frames after the release, while it is still on
        // its way in.
        EXPECT_EQ(toolItem(MaskToolView::toolName(row.step + 1))->opacity(), 255);
    }
    // The perfume: any release ends the scene, once.
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_PERFUME);
    EXPECT_FALSE(tray->getEndShown());
    // The second round shows that the perfume can still be lifted after the end is shown, and that
    // its release adds neither a second end view nor a second sound.
    for (int i = 0; i < 2; ++i) {
        pickUp();
        ASSERT_NE(floating(), nullptr);
        const Size size = floating()->contentSize();
        ASSERT_FALSE(floating()->children().empty());
        // The first child must sit at the middle of the sprite's top edge: half the width, full
        // height.
        EXPECT_EQ(floating()->children()[0]->position(), (Vec2{0.5f * size.width, size.height}))
            << "the spray";
        drop();
    }
    EXPECT_TRUE(tray->getEndShown());
    const auto ends = std::count_if(tray->children().begin(), tray->children().end(),
                                    [](auto& c) { return std::string(c->typeName()) == "StepEndView"; });
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(played("hecai.mp3"), 1u);
    EXPECT_EQ(tray->getCurrentStep(), MASK_STEP_PERFUME);
}

// Bubbles join the same group as the areas to be soaped, so the group's child count tells when one
// is made, and the areas have to be picked out by not being named "paopao".
TEST_F(MaskStepsTest, TheSoapFoamsOnEveryThirdMoveAndHoldsStillWhenItDoes)
{
    Node* area = childrenNotNamed(wholePart("paopao"), "paopao")[0];
    const size_t before = wholePart("paopao")->children().size();
    pickUp();
    // Two moves over the area bring nothing; the third, below, brings the bubble. The move inside
    // pickUp is not one of the three.
    visit({area}, -0.3f, -0.4f, 2);
    EXPECT_EQ(wholePart("paopao")->children().size(), before);
    const Vec2 held = floating()->position();
    // The extra 5 pixels matter: a soap that followed the finger would end up somewhere else, so
    // an unchanged position proves that it held still.
    touchMove(touchFor(centreOf(area), -0.3f, -0.4f) + Vec2{5, 5});
    frames(1);
    EXPECT_EQ(wholePart("paopao")->children().size(), before + 1);
    EXPECT_EQ(floating()->position(), held) << "the soap does not move on the bubble's event";
    EXPECT_EQ(area->opacity(), 254);
    Node* bubble = wholePart("paopao")->children().back().get();
    EXPECT_EQ(bubble->name(), "paopao");
    EXPECT_EQ(bubble->scaleX(), 0);
    step(0.5f);
    // The bubble grows from 0 to a size between 0.7 and 1.1; the small margins only absorb float
    // rounding.
    EXPECT_GE(bubble->scaleX(), 0.7f - 1e-4f);
    EXPECT_LE(bubble->scaleX(), 1.1f + 1e-4f);
    EXPECT_EQ(played("tumo.mp3"), 1u);
    drop();
}

TEST_F(MaskStepsTest, TheShowerWetsAndDripsAndItsRinseFadesTheStainsThenStopsTheWater)
{
    playUpTo(MASK_STEP_SHOWER);
    step(0.6f);
    pickUp();
    ASSERT_NE(floating(), nullptr);
    const auto sprays =
        std::count_if(floating()->children().begin(), floating()->children().end(),
                      [](auto& c) { return dynamic_cast<ParticleSystem*>(c.get()) != nullptr; });
    EXPECT_EQ(sprays, 1);
    for (const auto& c : floating()->children()) {
        if (!dynamic_cast<ParticleSystem*>(c.get())) continue;
        const Size size = floating()->contentSize();
        EXPECT_EQ(c->position(), (Vec2{0.2f * size.width, 0.4f * size.height})) << "at the shower's head";
    }
    // One looping sound runs while the shower is held; the release must end it even though the
    // step is not complete.
    EXPECT_EQ(TeskSoundManager::getInstance()->getLoopEffects().size(), 1u);
    // Rinsing every bubble is not enough.
    visit(childrenNamed(wholePart("paopao"), "paopao"), -0.5f, -0.5f);
    drop();
    EXPECT_EQ(tray->getCurrentStep(), MASK_STEP_SHOWER);
    EXPECT_TRUE(TeskSoundManager::getInstance()->getLoopEffects().empty()) << "stopped at every release";
    step(0.5f);
    EXPECT_TRUE(childrenNamed(wholePart("paopao"), "paopao").empty()) << "rinsed bubbles shrink away";

    pickUp();
    Node* dripping = childrenNamed(wholePart("shi"), "shi")[0];
    // An empty name matches every child of the group, so this sprays the areas that drip and any
    // others. Together with the bubbles rinsed in the earlier drag that completes the step, so
    // progress carries over between drags.
    visit(childrenNamed(wholePart("shi"), ""), -0.5f, -0.5f);
    EXPECT_EQ(dripping->children().size(), 1u) << "a drip";
    EXPECT_GT(dripping->opacity(), 1);
    EXPECT_TRUE(dripping->scaleX() == 0.5f || dripping->scaleX() == 0.6f || dripping->scaleX() == 0.7f);
    drop();
    EXPECT_EQ(tray->getCurrentStep(), MASK_STEP_TOWEL);
    Node* stains = wholePart("wuzei");
    step(0.25f);
    // Half of a 0.5 s fade: 255 * 0.25 / 0.5 is 127.5. The margin of 10 equals about 0.02 s of
    // that fade.
    EXPECT_NEAR(stains->opacity(), 127, 10);
    EXPECT_TRUE(stains->isVisible());
    step(0.3f);
    EXPECT_FALSE(stains->isVisible());
    EXPECT_EQ(dripping->opacity(), 255);
    // The suds went with them, so the whole hand comes back at the cream without them.
    const std::vector<Node*> foam = childrenNotNamed(wholePart("paopao"), "paopao");
    ASSERT_FALSE(foam.empty());
    for (Node* area : foam)
        EXPECT_FALSE(area->isVisible()) << area->name();
}

// Drying must not count while an area is still appearing, or a quick player would pass the step
// with the hand still getting wet.
TEST_F(MaskStepsTest, TheTowelSkipsAWetAreaStillFadingInAndTheStepWaitsForIt)
{
    playUpTo(MASK_STEP_SHOWER);
    step(0.6f);
    std::vector<Node*> wet = childrenNamed(wholePart("shi"), "");
    pickUp();
    visit(childrenNamed(wholePart("paopao"), "paopao"), -0.5f, -0.5f);
    visit(wet, -0.5f, -0.5f);
    drop();
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_TOWEL);
    // At once, while every wet area is still fading in.
    step(0.2f);
    // The same marks are visited by both drags; only the 0.4 s wait between them makes the second
    // one count.
    pickUp();
    visit(wet, 0, 0);
    drop();
    for (Node* area : wet)
        EXPECT_TRUE(area->isVisible() && area->opacity() > 1) << "not dried while fading in";
    EXPECT_EQ(tray->getCurrentStep(), MASK_STEP_TOWEL) << "a wet area half faded in is not dry";
    step(0.4f);
    // Cleared here so that the rubbing sound counted below comes from the second drag alone.
    audio->clear();
    pickUp();
    visit(wet, 0, 0);
    drop();
    EXPECT_EQ(tray->getCurrentStep(), MASK_STEP_NEEDLE);
    EXPECT_GE(played("tumo.mp3"), 1u) << "the towel rubs the hand";
    EXPECT_TRUE(wet[0]->children().empty()) << "the drips go with the water";
}

TEST_F(MaskStepsTest, ScissorsAndClipperSoundOncePerMarkAndWorkTheirBlade)
{
    playUpTo(MASK_STEP_SCISSORS);
    for (MASK_STEP s : {MASK_STEP_SCISSORS, MASK_STEP_CLIPPER}) {
        SCOPED_TRACE(MaskToolView::toolName(s));
        audio->clear();
        const char* group = s == MASK_STEP_SCISSORS ? "sipi" : "dazhijia";
        // Matches the working points in rows(): the scissors cut at their upper left corner, the
        // clipper at the middle of its top edge.
        const float fx = s == MASK_STEP_SCISSORS ? -0.5f : 0;
        Node* mark = closeUpGroup(group)->children()[0].get();
        pickUp();
        Node* blade = floating()->childByTag(MaskToolView::kBladeTag);
        ASSERT_NE(blade, nullptr);
        // Three moves on one mark: only the first treats it, so the sound must not repeat.
        visit({mark, mark, mark}, fx, 0.5f);
        EXPECT_EQ(played("jiandao.mp3"), 1u);
        if (s == MASK_STEP_CLIPPER) {
            // The expected angle is -16 + 16 * 2 / 6, about -10.7, two sixths of the way from -16
            // back to 0. Had the later moves restarted the turn, the blade would lag outside the
            // half degree allowed.
            EXPECT_NEAR(blade->rotation(), -16 + 16 * 2.0f / 6.0f, 0.5f);
        } else {
            EXPECT_LT(blade->rotation(), 0);
        }
        step(0.25f);
        EXPECT_NEAR(blade->rotation(), 0, 1e-3f);
        drop();
        // Treats the remaining marks so that the tray moves on; the second round needs the clipper
        // as current tool.
        finishCurrentStep();
    }
}

TEST_F(MaskStepsTest, TheFileWorksWhereverItCoversACrackAndOiledNailsStay)
{
    playUpTo(MASK_STEP_FILE);
    Node* crack = closeUpGroup("liewen")->children()[1].get();
    pickUp();
    // The finger off to the side; the file's far end over the crack.
    const Size s = floating()->contentSize();
    // 0.45 of the height from the centre is just inside the end, which lies at 0.5. A file 200
    // high on screen, for example, puts the finger 90 below the crack.
    const float reach = 0.45f * s.height * floating()->scaleY();
    // The file is tested where it is before it follows the finger: two moves to the same place.
    for (int i = 0; i < 2; ++i) {
        touchMove(centreOf(crack) - Vec2{0, reach});
        frames(1);
    }
    EXPECT_EQ(crack->opacity(), 254);
    drop();
    step(0.5f);
    EXPECT_FALSE(crack->isVisible());
    // Visits the hidden crack again as well, which does no harm: reachable() works from a mark's
    // box, not from its visibility.
    finishCurrentStep();
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_OIL);
    finishCurrentStep();
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_CREAM);
    for (Node* nail : childrenNamed(closeUpGroup("zhijia"), ""))
        EXPECT_TRUE(nail->isVisible());
}

// Follows cream from spot to blob to sheen: treating a spot hides it and fades in the blob with
// the same tag, and rubbing that blob in adds 51 to the sheen's opacity.
TEST_F(MaskStepsTest, CreamShowsItsBlobsAndRubbingBrightensTheSheenUpToFullAndNoFurther)
{
    playUpTo(MASK_STEP_CREAM);
    step(1.05f);
    Node* cream = wholePart("hushoushuangpos");
    Node* spot = childrenNamed(cream, "hushoushuangflag")[0];
    pickUp();
    visit({spot}, -0.45f, 0.05f);
    EXPECT_FALSE(spot->isVisible());
    Node* blob = nullptr;
    for (Node* b : childrenNamed(cream, "hushoushuang"))
        if (b->tag() == spot->tag()) blob = b;
    ASSERT_NE(blob, nullptr);
    EXPECT_TRUE(blob->isVisible());
    step(0.25f);
    EXPECT_NEAR(blob->opacity(), 127, 10);
    drop();
    finishCurrentStep();
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_MASSAGE);
    step(0.6f);

    // Two more blobs than the layout has, so the sheen's target would pass full opacity; below the
    // lowest blob of each hand, clear of every other.
    std::vector<Node*> blobs = childrenNamed(cream, "hushoushuang");
    const size_t inLayout = blobs.size();
    for (int i = 0; i < 2; ++i) {
        Ref<Sprite> extra = Sprite::create("3/hushoushuang.png");
        extra->setName("hushoushuang");
        // Tags 100 and 101 keep the extra blobs apart from each other, while the shared name makes
        // them blobs like the rest.
        extra->setTag(100 + i);
        extra->setPosition(blobs[i * 3]->position() + Vec2{0, -150});
        cream->addChild(extra);
        blobs.push_back(extra.get());
    }
    ASSERT_EQ(blobs.size(), inLayout + 2);
    Node* sheen = wholePart("hushoushuang");
    pickUp();
    for (size_t i = 0; i < blobs.size(); ++i) {
        visit({blobs[i]}, 0, 0);
        // Lets the brightening and the blob's own fade finish, so the next line can compare exact
        // values.
        step(0.55f);
        // The targets run 51, 102, 153, 204, 255; a sixth blob would give 306 and has to stay at
        // 255.
        EXPECT_EQ(sheen->opacity(), std::min<int>(255, 51 * static_cast<int>(i + 1))) << "blob " << i + 1;
        EXPECT_EQ(blobs[i]->opacity(), 0);
        // A blob that is rubbed in ends at opacity 0 but stays visible, unlike a treated cream
        // spot.
        EXPECT_TRUE(blobs[i]->isVisible());
    }
    drop();
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_PERFUME);
    step(0.55f);
    EXPECT_EQ(sheen->opacity(), 0) << "the sheen fades out when the massage completes";
}

// No time is stepped between the two drags beyond the frames of the touches themselves, so the
// blobs are still far from opaque when the hand passes over them.
TEST_F(MaskStepsTest, AMassageRightAfterTheCreamWaitsForTheLastBlobToFadeIn)
{
    playUpTo(MASK_STEP_CREAM);
    step(1.05f);
    pickUp();
    visit(childrenNamed(wholePart("hushoushuangpos"), "hushoushuangflag"), -0.45f, 0.05f);
    drop();
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_MASSAGE);
    pickUp();
    visit(childrenNamed(wholePart("hushoushuangpos"), "hushoushuang"), 0, 0);
    drop();
    EXPECT_EQ(tray->getCurrentStep(), MASK_STEP_MASSAGE) << "blobs still fading in are not rubbed in";
}

// Down and up without a move in between is a tap, so no drag starts and the step stays at the
// soap.
TEST_F(MaskStepsTest, ATapMakesTheToolHopOnceWhileItsShadowVanishes)
{
    Node* soap = toolItem("xishouye");
    Node* shadow = shadowOf(soap);
    const Vec2 home = soap->position();
    touchDown(centreOf(soap));
    frames(1);
    touchUp(centreOf(soap));
    frames(1);
    frames(1);
    EXPECT_FALSE(shadow->isVisible());
    step(0.2f);
    EXPECT_GT(soap->position().y, home.y + 20);
    step(0.3f);
    EXPECT_EQ(soap->position(), home);
    EXPECT_TRUE(shadow->isVisible());
    // Read after the hop has ended; a pulse that started again would change the scale within the
    // next half second.
    const float scale = soap->scaleX();
    step(0.5f);
    EXPECT_EQ(soap->scaleX(), scale) << "the pulse stays stopped";
    EXPECT_EQ(tray->getCurrentStep(), MASK_STEP_SOAP);
}

// Calls the handlers directly, since ordinary touch input would not deliver a move or release
// without a touch before it. The log is empty because SetUp cleared it.
TEST_F(MaskStepsTest, MovesAndReleasesWithoutADragAreIgnored)
{
    tray->onToolDropMoved(Touch{});
    tray->onToolDropEnded(Touch{});
    EXPECT_EQ(tray->getCurrentStep(), MASK_STEP_SOAP);
    EXPECT_TRUE(audio->entries().empty());
}

} // namespace

namespace {

TEST_F(MaskStepsTest, TheOutgoingToolNeitherCatchesTheTouchNorStaysWhenTheNewOneIsTakenAtOnce)
{
    finishCurrentStep();
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_SHOWER);
    Node* soap = toolItem("xishouye");
    ASSERT_EQ(soap->opacity(), 255) << "still sliding out over the shared home";
    touchDown(centreOf(soap));
    frames(1);
    touchMove(centreOf(soap) + Vec2{1, 1});
    frames(1);
    EXPECT_EQ(tray->getDropNode(), nullptr) << "the old tool is not picked up again";
    touchUp(centreOf(soap));
    frames(1);

    step(0.2f); // the shower is nearly home, the soap still on its way out
    ASSERT_EQ(soap->opacity(), 255);
    pickUp();
    EXPECT_EQ(tray->getDropNode(), toolItem("pentou"));
    // Taking the new tool must bring the old one straight to its end state, hidden along with its
    // shadow, rather than leave it stranded halfway.
    EXPECT_EQ(soap->opacity(), 0) << "its cut-short slide ends as it would have";
    EXPECT_EQ(shadowOf(soap)->opacity(), 0);
    drop();
    // Half a second later nothing left over from the slide may have brought the soap back.
    step(0.5f);
    EXPECT_EQ(soap->opacity(), 0);
    EXPECT_EQ(toolItem("pentou")->opacity(), 255);
}

} // namespace

namespace {

TEST_F(MaskStepsTest, LeavingTheSceneMidShowerStopsTheRunningWater)
{
    finishCurrentStep();
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_SHOWER);
    step(0.4f);
    pickUp();
    ASSERT_EQ(TeskSoundManager::getInstance()->getLoopEffects().size(), 1u);
    // The touch is never released, so the sound has to be stopped by the scene's removal. The
    // fixture's scene and tray are plain pointers and must not be used after this.
    TeskMainLayer::getInstance()->removeAllChildren();
    frames(1);
    EXPECT_TRUE(TeskSoundManager::getInstance()->getLoopEffects().empty());
}

} // namespace

namespace {

// Which close-up tools sparkle over the mark they treat, and which ring the chime with it.
TEST_F(MaskStepsTest, CloseUpToolsSparkleAndChimeOncePerMarkAsEachToolDoes)
{
    struct Case {
        MASK_STEP step;
        const char* group;
        bool sparkles, chimes;
    };
    const Case cases[] = {
        {MASK_STEP_NEEDLE, "wugou", true, true},       {MASK_STEP_SCISSORS, "sipi", true, false},
        {MASK_STEP_CLIPPER, "dazhijia", false, false}, {MASK_STEP_FILE, "liewen", true, true},
        {MASK_STEP_OIL, "zhijia", true, true},
    };
    // Counts only direct children of the effect layer; a particle system attached to the floating
    // tool is one level deeper and does not disturb the count.
    auto sparkles = [] {
        const auto& kids = TeskEffectLayer::getInstance()->children();
        return std::count_if(kids.begin(), kids.end(),
                             [](auto& c) { return dynamic_cast<ParticleSystem*>(c.get()) != nullptr; });
    };
    playUpTo(MASK_STEP_NEEDLE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        ASSERT_EQ(tray->getCurrentStep(), c.step);
        // Works because the rows stand in step order and the soap, at index 0, is step 1. A row
        // inserted or moved breaks this lookup.
        const Row& row = rows()[c.step - 1];
        step(row.settle + 2.0f); // earlier sparkles have burnt out
        const auto before = sparkles();
        audio->clear();
        Node* mark = closeUpGroup(c.group)->children()[0].get();
        pickUp();
        // Visiting the mark twice shows that sparkle and chime come once per mark, not once per
        // move.
        visit({mark, mark}, row.fx, row.fy, row.moves);
        EXPECT_NE(mark->opacity(), 255);
        EXPECT_EQ(sparkles() - before, c.sparkles ? 1 : 0);
        EXPECT_EQ(played("lingling.mp3"), c.chimes ? 1u : 0u);
        drop();
        finishCurrentStep();
    }
}

// One release in three, on the game's seed, brings one of the client's remarks.
TEST_F(MaskStepsTest, ReleasesSometimesBringARemarkFromTheClient)
{
    for (int i = 0; i < 30; ++i) {
        pickUp();
        drop();
    }
    size_t remarks = 0;
    for (const char* line : {"dialog1.mp3", "dialog2.mp3", "dialog3.mp3", "dialog4.mp3"})
        remarks += played(line);
    // Nothing is treated in these 30 drags, so remarks depend on releases alone. About ten are to
    // be expected, but the bounds only rule out none and one every time.
    EXPECT_GT(remarks, 0u);
    EXPECT_LT(remarks, 30u);
}

} // namespace

namespace {

// Blobs rubbed a frame apart, while the sheen is still brightening from the one before: each
// still adds its 51, so one stroke over every blob ends at full opacity.
TEST_F(MaskStepsTest, AQuickStrokeOverEveryBlobBrightensTheSheenAllTheWay)
{
    playUpTo(MASK_STEP_MASSAGE);
    step(0.6f);
    Node* sheen = wholePart("hushoushuang");
    const std::vector<Node*> blobs = childrenNamed(wholePart("hushoushuangpos"), "hushoushuang");
    ASSERT_GE(blobs.size(), 5u) << "five blobs bring the sheen to full";
    pickUp();
    visit({blobs[0], blobs[1]}, 0, 0);
    EXPECT_LT(sheen->opacity(), 51) << "still on its way";
    // A blob must add to the value the sheen is heading for, not to the opacity it has reached.
    // Otherwise a fast stroke would lose part of each 51 and end short of 255.
    visit({blobs.begin() + 2, blobs.end()}, 0, 0);
    step(0.55f);
    EXPECT_EQ(sheen->opacity(), 255);
    drop();
    ASSERT_EQ(tray->getCurrentStep(), MASK_STEP_PERFUME);
    step(0.55f);
    EXPECT_EQ(sheen->opacity(), 0) << "and the completion's fade out is not fought by a brightening";
}

} // namespace

namespace {

// The close-up fades in over a second when the towel's step ends. Its marks are below full
// opacity all that time, which is neither untreated nor treated: a release then passes no step,
// and once the marks are there the same tool treats them. Steps after the needle are brought in
// while the close-up is still coming, as a player who hurried through the steps before would.
class CloseUpFadeInTest : public masktest::MaskSteps, public ::testing::WithParamInterface<MASK_STEP> {};

TEST_P(CloseUpFadeInTest, AReleaseWhileTheCloseUpFadesInPassesNothingAndTheMarksWaitForTheTool)
{
    const MASK_STEP target = GetParam();
    const Row& row = rows()[target - 1];
    playUpTo(MASK_STEP_NEEDLE); // the fade-in starts now
    // Jumps straight to the tool without playing the steps between, because playing them would use
    // up the fade-in being tested. The needle is current already.
    if (target != MASK_STEP_NEEDLE) tray->setCurrentStep(target);
    step(0.35f); // the tool has slid in; the marks are a third of the way in
    std::vector<Node*> marks = row.marks(*this);
    ASSERT_FALSE(marks.empty());
    ASSERT_LT(marks[0]->opacity(), 255);
    ASSERT_GT(marks[0]->opacity(), 0);

    pickUp();
    visit(marks, row.fx, row.fy, row.moves);
    step(0.4f); // released 0.85 s after the towel's step ended
    drop();
    EXPECT_EQ(tray->getCurrentStep(), target) << "passed with nothing treated";
    step(0.3f);
    // Exactly 255 shows that the early pass left no trace; a mark it had treated would be at 254,
    // fading or gone.
    for (Node* mark : marks)
        EXPECT_EQ(mark->opacity(), 255) << "still to be treated once it is there";

    treat(row, marks);
    EXPECT_EQ(tray->getCurrentStep(), target + 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, CloseUpFadeInTest,
                         ::testing::Values(MASK_STEP_NEEDLE, MASK_STEP_SCISSORS, MASK_STEP_CLIPPER,
                                           MASK_STEP_FILE, MASK_STEP_OIL),
                         [](const ::testing::TestParamInfo<MASK_STEP>& info) {
                             // gtest accepts only letters, digits and underscores here and needs
                             // the names to be unique, so the tools' names have to meet that.
                             return std::string(MaskToolView::toolName(info.param));
                         });

} // namespace
