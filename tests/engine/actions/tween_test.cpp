/*
 * Runs actions on nodes and checks what a node shows after a known number of frames. In the large
 * table, a row builds its action, gives a new node its start values, steps the clock and reads
 * back one property. The later tests take the easing curves by themselves, picture sequences
 * through a node that records the files it is told to show, null parts and reported durations.
 * Time is counted in frames of 1/60 s, so a 1 s action is halfway after step(30).
 */
#include "engine/scene/core_fixture.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

using TweenTest = CoreTest;

namespace {

// Rows fill this by position: {{}, 1, 0, 0} means the origin, scale 1, no rotation and opacity 0.
// Reordering the fields would silently change what those rows set up.
struct Start {
    Vec2 position;
    float scale = 1, rotation = 0;
    uint8_t opacity = 255;
    bool visible = true;
};

// make is a function rather than a finished action, so an action is built only when its row runs
// and no two rows share one. read turns the checked property into a float, which lets one table
// cover positions, angles, opacity and visibility.
struct Row {
    const char* name;
    std::function<Ref<Action>()> make;
    Start start;
    int frames; // steps of 1/60 s after the frame the action was run in
    std::function<float(const Node&)> read;
    float expected;
    float tolerance = 1e-3f;
};

float px(const Node& n) { return n.position().x; }
float py(const Node& n) { return n.position().y; }
float sx(const Node& n) { return n.scaleX(); }
float sy(const Node& n) { return n.scaleY(); }
float rot(const Node& n) { return n.rotation(); }
float alpha(const Node& n) { return n.opacity(); }
// Visibility becomes 1 or 0 so that it fits the same float comparison as the other readers.
float shown(const Node& n) { return n.isVisible() ? 1.f : 0.f; }
float red(const Node& n) { return n.color().r; }

} // namespace

// One row per (action, elapsed, expected value): the value the player sees after that many frames.
TEST_F(TweenTest, ValuesAfterElapsedFrames)
{
    // With overshoot s = 1.70158, back-in at t = 0.5 is t*t*((s+1)*t - s) = 0.25 * (1.35079 -
    // 1.70158) = -0.0876975. Back-out is 1 - backIn(1 - t), hence 1.0876975 at the same point.
    const float backIn05 = -0.0876975f, backOut05 = 1.0876975f;
    // Unless a row eases or jumps, a value partway is start + (end - start) * elapsed / duration:
    // FadeOut after 12 of 60 frames gives 255 * 0.8 = 204. Angles are blended as plain numbers, so
    // RotateTo from 350 to 0 reads 175 halfway instead of taking the shorter way through 360.
    const Row rows[] = {
        {"MoveTo halfway",
         [] {
             return MoveTo::create(1, {60, 0});
         },
         {},
         30,
         px,
         30},
        {"MoveTo done",
         [] {
             return MoveTo::create(1, {60, 0});
         },
         {},
         60,
         px,
         60},
        {"MoveTo stays at the end",
         [] {
             // 90 frames is half a second past the end, so x must hold at 60 and not run on to 90.
             return MoveTo::create(1, {60, 0});
         },
         {},
         90,
         px,
         60},
        {"MoveTo from elsewhere",
         [] {
             // The blend starts from the node's own position: y goes from 8 to 0, so halfway is 4.
             return MoveTo::create(1, {60, 0});
         },
         {{-60, 8}},
         30,
         py,
         4},
        {"MoveTo of zero time is at once",
         [] {
             // A zero duration leaves no time to divide by, so the first step has to land on the
             // target.
             return MoveTo::create(0, {9, 9});
         },
         {},
         1,
         px,
         9},
        {"MoveBy",
         [] {
             // 15 frames are half of 0.5 s, and the offset is added to the start: 5 + 20 / 2 = 15.
             return MoveBy::create(0.5f, {10, 20});
         },
         {{5, 5}},
         15,
         py,
         15},
        {"MoveBy done",
         [] {
             return MoveBy::create(0.5f, {10, 20});
         },
         {{5, 5}},
         40,
         px,
         15},
        {"JumpBy top of first arc",
         [] {
             // Two jumps split the second into arcs of 30 frames, so frame 15 is the top of the
             // first arc and y is the full 40.
             return JumpBy::create(1, {60, 0}, 40, 2);
         },
         {},
         15,
         py,
         40},
        {"JumpBy between arcs",
         [] {
             // Frame 30 is where one arc lands and the next takes off. Height changes fastest
             // there, so a tiny rounding error in time shows more, hence the wider tolerance.
             return JumpBy::create(1, {60, 0}, 40, 2);
         },
         {},
         30,
         py,
         0,
         1e-2f},
        {"JumpBy travels",
         [] {
             return JumpBy::create(1, {60, 0}, 40, 2);
         },
         {},
         15,
         px,
         15},
        {"JumpBy lands",
         [] {
             return JumpBy::create(1, {60, 30}, 40, 2);
         },
         {},
         60,
         py,
         30},
        {"JumpTo midway",
         [] {
             // Half of the climb gives 50 and the top of the single arc adds another 50, so y
             // already reads 100.
             return JumpTo::create(1, {100, 100}, 50, 1);
         },
         {},
         30,
         py,
         100},
        {"JumpTo lands",
         [] {
             return JumpTo::create(1, {100, 100}, 50, 1);
         },
         {{20, 0}},
         60,
         px,
         100},
        {"ScaleTo uniform", [] { return ScaleTo::create(1, 3); }, {}, 30, sy, 2},
        {"ScaleTo x", [] { return ScaleTo::create(1, 2, 0); }, {}, 30, sx, 1.5f},
        {"ScaleTo y", [] { return ScaleTo::create(1, 2, 0); }, {}, 30, sy, 0.5f},
        {"RotateTo", [] { return RotateTo::create(1, 180); }, {}, 30, rot, 90},
        {"RotateTo the second half turn",
         [] { return RotateTo::create(1, 360); },
         {{}, 1, 180},
         30,
         rot,
         270},
        {"RotateTo takes the plain way back",
         [] { return RotateTo::create(1, 0); },
         {{}, 1, 350},
         30,
         rot,
         175},
        {"RotateBy", [] { return RotateBy::create(1, 360); }, {{}, 1, 10}, 15, rot, 100},
        {"FadeTo", [] { return FadeTo::create(1, 55); }, {}, 30, alpha, 155},
        {"FadeIn", [] { return FadeIn::create(1); }, {{}, 1, 0, 0}, 20, alpha, 85, 1},
        {"FadeOut", [] { return FadeOut::create(1); }, {}, 12, alpha, 204, 1},
        {"FadeOut done", [] { return FadeOut::create(1); }, {}, 60, alpha, 0},
        {"TintTo", [] { return TintTo::create(1, Color3::black()); }, {}, 20, red, 170, 1},
        {"Delay changes nothing", [] { return Delay::create(0.5f); }, {{3, 4}}, 20, px, 3},
        {"Place",
         [] {
             return Place::create({7, 8});
         },
         {},
         1,
         py,
         8},
        {"Hide", [] { return Hide::create(); }, {}, 1, shown, 0},
        {"Show", [] { return Show::create(); }, {{}, 1, 0, 255, false}, 1, shown, 1},
        {"back-in pulls back first",
         [] {
             return easeBackIn(MoveTo::create(1, {100, 0}));
         },
         {},
         30,
         px,
         100 * backIn05},
        {"back-in ends exactly",
         [] {
             return easeBackIn(MoveTo::create(1, {100, 0}));
         },
         {},
         60,
         px,
         100},
        {"back-out overshoots",
         [] {
             return easeBackOut(MoveTo::create(1, {100, 0}));
         },
         {},
         30,
         px,
         100 * backOut05},
        {"back-out ends exactly", [] { return easeBackOut(ScaleTo::create(0.5f, 2)); }, {}, 30, sx, 2},
        {"Spawn moves",
         [] {
             // The parts run side by side: the move ends at frame 30 while the fade goes on to 60,
             // and x must stay at 30 meanwhile.
             return Spawn::create({MoveBy::create(0.5f, {30, 0}), FadeTo::create(1, 0)});
         },
         {},
         45,
         px,
         30},
        {"Spawn fades",
         [] {
             // The fade is three quarters done: 255 * 0.25 = 63.75, which a tolerance of 1 lets
             // round either way.
             return Spawn::create({MoveBy::create(0.5f, {30, 0}), FadeTo::create(1, 0)});
         },
         {},
         45,
         alpha,
         64,
         1},
        {"Sequence second step",
         [] {
             // The first move uses up 30 frames, which leaves 15 for the second, half of its 0.5
             // s: 30 / 2 = 15.
             return Sequence::create({MoveBy::create(0.5f, {30, 0}), MoveBy::create(0.5f, {0, 30})});
         },
         {},
         45,
         py,
         15},
        {"Repeat twice",
         [] {
             // Two passes take 30 frames; the remaining 30 must not add a third.
             return Repeat::create(MoveBy::create(0.25f, {10, 0}), 2);
         },
         {},
         60,
         px,
         20},
        {"RepeatForever keeps going",
         [] {
             // 60 frames hold four passes of 15, and a pass goes on from where the one before it
             // ended: 4 * 10 = 40.
             return RepeatForever::create(MoveBy::create(0.25f, {10, 0}));
         },
         {},
         60,
         px,
         40},
    };
    for (auto& r : rows) {
        auto n = Node::create();
        // The start values must be in place before the action runs, as the actions blend from what
        // the node has.
        n->setPosition(r.start.position);
        n->setScale(r.start.scale);
        n->setRotation(r.start.rotation);
        n->setOpacity(r.start.opacity);
        n->setVisible(r.start.visible);
        scene->addChild(n);
        n->runAction(r.make());
        step(r.frames);
        EXPECT_NEAR(r.read(*n), r.expected, r.tolerance) << r.name;
        // A row may leave its action unfinished, as RepeatForever does, so the node goes before
        // the next row steps the scene.
        n->removeFromParent();
    }
}

// Checks the curves without nodes or time. The back-out numbers follow from back-in: backOut(0.25)
// = 1 - backIn(0.75) = 1 - 0.1825903 = 0.8174097. The sine curve is (1 - cos(pi * t)) / 2, so t =
// 0.25 gives (1 - 0.7071068) / 2 = 0.1464466.
TEST(Ease, CurveValuesAtKnownPoints)
{
    struct Row {
        const char* name;
        float (*curve)(float);
        float t, expected;
    } rows[] = {
        {"linear", ease::linear, 0.3f, 0.3f},
        {"backIn 0", ease::backIn, 0, 0},
        {"backIn 0.25", ease::backIn, 0.25f, -0.0641366f},
        {"backIn 0.5", ease::backIn, 0.5f, -0.0876975f},
        {"backIn 0.75", ease::backIn, 0.75f, 0.1825903f},
        {"backIn 1", ease::backIn, 1, 1},
        {"backOut 0", ease::backOut, 0, 0},
        {"backOut 0.25", ease::backOut, 0.25f, 0.8174097f},
        {"backOut 0.5", ease::backOut, 0.5f, 1.0876975f},
        {"backOut 0.75", ease::backOut, 0.75f, 1.0641366f},
        {"backOut 1", ease::backOut, 1, 1},
        {"sineInOut 0.25", ease::sineInOut, 0.25f, 0.1464466f},
        {"sineInOut 0.5", ease::sineInOut, 0.5f, 0.5f},
        {"sineInOut 1", ease::sineInOut, 1, 1},
    };
    for (auto& r : rows)
        EXPECT_NEAR(r.curve(r.t), r.expected, 1e-5) << r.name;
    EXPECT_FLOAT_EQ(ease::kBackOvershoot, 1.70158f);
    // The overshoot dips to about -0.1 on the way in and mirrors on the way out.
    for (float t = 0; t <= 1; t += 0.01f) {
        // The lowest point lies near t = 0.42 at about -0.10001, so the bound leaves only a narrow
        // margin.
        EXPECT_GT(ease::backIn(t), -0.101f);
        EXPECT_NEAR(ease::backOut(t), 1 - ease::backIn(1 - t), 1e-5);
    }
}

// Both halves must turn the same way, at 6 degrees a frame. The strict comparison also covers the
// hand-over at frame 30, where a repeated angle or a jump back would fail, and the turn has to end
// at 360 without being wrapped to 0.
TEST_F(TweenTest, RotateToZeroHalfThenFullIsOneTurn)
{
    Node* n = addNode();
    std::vector<float> angles;
    n->runAction(Sequence::create({RotateTo::create(0.5f, 180), RotateTo::create(0.5f, 360)}));
    for (int i = 0; i < 60; ++i) {
        step(1);
        angles.push_back(n->rotation());
    }
    for (size_t i = 1; i < angles.size(); ++i)
        EXPECT_GT(angles[i], angles[i - 1]) << "frame " << i;
    EXPECT_NEAR(angles.back(), 360, 1e-3);
}

namespace {

// Being a FrameTarget as well as a Node is what lets Animate hand it pictures. It only records the
// names, so no image files are needed.
class Flipbook : public Node, public FrameTarget {
public:
    static Ref<Flipbook> create() { return make<Flipbook>(); }
    void showFrame(const std::string& file) override { shown.push_back(file); }
    std::vector<std::string> shown;
};

} // namespace

// At 0.1 s a picture lasts 6 frames, so the starts fall at frames 0, 6 and 12 and the action ends
// at 18. Stepping on to 24 shows that it finishes and leaves no running action behind.
TEST_F(TweenTest, AnimateShowsEachFrameForItsTime)
{
    auto book = Flipbook::create();
    scene->addChild(book);
    book->runAction(Animate::create({"a.png", "b.png", "c.png"}, 0.1f));
    std::vector<std::pair<int, std::string>> changes;
    for (int f = 1; f <= 24; ++f) {
        const size_t before = book->shown.size();
        step(1);
        // A growing list marks a change, so a picture shown again would be recorded too and break
        // the comparison.
        if (book->shown.size() != before) changes.push_back({f, book->shown.back()});
    }
    // Each picture from the first frame at or past its start; no picture shown twice in a row.
    EXPECT_EQ(changes, (std::vector<std::pair<int, std::string>>{{1, "a.png"}, {6, "b.png"}, {12, "c.png"}}));
    EXPECT_EQ(book->runningActionCount(), 0u);
}

// A picture takes 3 frames and a pass 6, so 12 frames are exactly two passes. The second pass must
// show "a" again, and no third one may begin.
TEST_F(TweenTest, RepeatedAnimateStartsOverAtTheFirstFrame)
{
    auto book = Flipbook::create();
    scene->addChild(book);
    book->runAction(Repeat::create(Animate::create({"a", "b"}, 0.05f), 2));
    step(12);
    EXPECT_EQ(book->shown, (std::vector<std::string>{"a", "b", "a", "b"}));
}

// A plain Node is no FrameTarget, so there is nothing to show on, yet the two pictures still fill
// 0.2 s, or 12 frames. The call that follows must therefore come on frame 12 and not on 11.
TEST_F(TweenTest, AnimateOnAPlainNodeOnlyTakesItsTime)
{
    Node* n = addNode();
    int done = 0;
    n->runAction(Sequence::create({Animate::create({"a", "b"}, 0.1f), Call::create([&] { ++done; })}));
    step(11);
    EXPECT_EQ(done, 0);
    step(1);
    EXPECT_EQ(done, 1);
    n->runAction(Animate::create({}, 0.1f)); // no frames: done at once, nothing shown
    step(1);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

// A wrapper around a single action has nothing to run when that action is null, so create gives
// null. Lists skip their null entries and keep the rest, and a list left empty finishes instead of
// staying among the running actions.
TEST_F(TweenTest, NullPartsAreDroppedNotFollowed)
{
    Node* n = addNode();
    EXPECT_EQ(n->runAction(nullptr), nullptr);
    EXPECT_FALSE(Repeat::create(nullptr, 3));
    EXPECT_FALSE(easeBackIn(nullptr));
    int calls = 0;
    n->runAction(Sequence::create({nullptr, Call::create([&] { ++calls; }), nullptr}));
    n->runAction(Spawn::create({nullptr}));
    n->runAction(Sequence::create(std::vector<Ref<Action>>{}));
    step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

// A sequence adds its parts, with the instant call counting 0; a spawn takes its longest part; a
// repeat multiplies; easing leaves the time alone. Animate multiplies pictures by time, 3 * 0.2 =
// 0.6, and a negative delay is raised to 0.
TEST_F(TweenTest, DurationsAddUp)
{
    EXPECT_FLOAT_EQ(
        Sequence::create({Delay::create(0.2f), Call::create([] {}), MoveBy::create(0.3f, {})})->duration(),
        0.5f);
    EXPECT_FLOAT_EQ(Spawn::create({Delay::create(0.2f), MoveBy::create(0.3f, {})})->duration(), 0.3f);
    EXPECT_FLOAT_EQ(Repeat::create(Delay::create(0.25f), 4)->duration(), 1.0f);
    EXPECT_EQ(RepeatForever::create(Delay::create(0.25f))->duration(), Action::kEndless);
    EXPECT_FLOAT_EQ(easeBackOut(MoveBy::create(0.7f, {}))->duration(), 0.7f);
    EXPECT_FLOAT_EQ(Animate::create({"a", "b", "c"}, 0.2f)->duration(), 0.6f);
    EXPECT_EQ(Delay::create(-1)->duration(), 0);
}
