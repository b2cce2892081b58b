/*
 * Plays short scripts against the live Director and checks which events arrived, where and in
 * which frame. The text goes through ScriptParser into a ScriptRunner, play() alternates the
 * runner with director steps, and the fixture's listeners append what they receive to seen. The
 * runner stays in the fixture after play(), so a test can read its status and current line. Each
 * step is a fixed 1/60 s, so frame counts follow from the script's times and not from the speed of
 * the machine.
 */
#include "desktop/ScriptRunner.h"

#include "engine/input/Listener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::Director;
using engine::Ref;
using engine::Vec2;

namespace {

struct Seen {
    std::string what;
    uint64_t frame;
    Vec2 at;
};

// A running scene with one button-like node and a listener that records every touch and key with
// the frame it arrived in.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The director is one object shared by the whole test program, so each test starts by
        // clearing what earlier ones left in it.
        Director::get().reset();
        scene = engine::Scene::create();
        Ref<engine::Node> button = engine::Node::create();
        button->setName("button");
        button->setContentSize({100, 40});
        // The position is the box's lower corner, not its middle: the centre is (200 + 100/2, 300
        // + 40/2) = (250, 320), which the node tests expect.
        button->setPosition(200, 300);
        scene->addChild(button.get());
        Director::get().runScene(scene);

        touches = engine::TouchListener::create();
        touches->onBegan = [this](const engine::Touch& t) {
            seen.push_back({"down", Director::get().frame(), t.location});
            return true;
        };
        touches->onMoved = [this](const engine::Touch& t) {
            seen.push_back({"move", Director::get().frame(), t.location});
        };
        touches->onEnded = [this](const engine::Touch& t) {
            seen.push_back({"up", Director::get().frame(), t.location});
        };
        Director::get().input().addTouchListener(touches, 0);
        keys = engine::KeyListener::create();
        keys->onReleased = [this](int code) {
            seen.push_back({"key" + std::to_string(code), Director::get().frame(), {}});
        };
        Director::get().input().addKeyListener(keys, 0);
    }
    // The listeners capture this, and the director outlives the fixture, so it is reset while the
    // fixture still exists.
    void TearDown() override { Director::get().reset(); }

    // Plays the script the way the executable does; returns the frames stepped.
    int play(const std::string& text, ScriptRunner::Hooks hooks = {}, int limit = 1000)
    {
        ParsedScript parsed = ScriptParser::parse(text);
        // ASSERT_TRUE would not compile here, as gtest's fatal checks need a function that returns
        // void.
        EXPECT_TRUE(parsed.ok());
        runner = std::make_unique<ScriptRunner>("test.txt", parsed.commands, std::move(hooks));
        int frames = 0;
        while (frames < limit) {
            // The runner acts before the step and is asked right away whether it has finished, so
            // the call that ends the script adds no frame to the count. The limit ends the loop
            // for a script that never finishes. A second play() in the same test replaces the
            // runner but keeps the scene, the clock and seen.
            runner->beforeStep();
            if (runner->isFinished()) break;
            Director::get().step(1 / 60.f);
            ++frames;
        }
        return frames;
    }

    Ref<engine::Scene> scene;
    Ref<engine::TouchListener> touches;
    Ref<engine::KeyListener> keys;
    std::vector<Seen> seen;
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, WaitAdvancesWholeFramesOfGameTime)
{
    // 60 frames for the first wait, 30 for the second and none for "wait 0".
    EXPECT_EQ(play("wait 1\nwait 0.5\nwait 0\n"), 90);
    EXPECT_EQ(runner->status(), ScriptRunner::Done);
    EXPECT_NEAR(Director::get().time(), 1.5, 1e-4);
}

TEST_F(ScriptRunnerTest, TapIsDownThenUpOneFrameLater)
{
    // The wait keeps six more frames running after the tap, so a stray extra event would be
    // recorded and break the count of two.
    play("tap 10 20\nwait 0.1\n");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].what, "down");
    EXPECT_EQ(seen[1].what, "up");
    EXPECT_EQ(seen[1].frame, seen[0].frame + 1);
    EXPECT_EQ(seen[1].at, Vec2(10, 20));
}

TEST_F(ScriptRunnerTest, DragMovesEveryFrameAlongTheLineAndEndsAtTheSecondPoint)
{
    play("drag 0 0 60 30 0.5\nwait 0.1\n");
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().what, "down");
    EXPECT_EQ(seen.front().at, Vec2(0, 0));
    EXPECT_EQ(seen.back().what, "up");
    EXPECT_EQ(seen.back().at, Vec2(60, 30));
    EXPECT_EQ(seen.back().frame - seen.front().frame, 30u); // 0.5 s of frames from down to up
    float lastX = 0;
    // Skips the first and last entries, the down and the up. The line runs from (0, 0) to (60,
    // 30), so y is half of x at every point.
    for (size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].what, "move");
        EXPECT_GE(seen[i].at.x, lastX);
        EXPECT_NEAR(seen[i].at.y, seen[i].at.x * 0.5f, 1e-3); // on the line
        lastX = seen[i].at.x;
    }
    // The last move already reaches the end point, so the up does not jump.
    EXPECT_EQ(seen[seen.size() - 2].at, Vec2(60, 30));
}

TEST_F(ScriptRunnerTest, TapNodeHitsTheCentreOfItsBox)
{
    play("tapnode button\nwait 0.1\n");
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].at, Vec2(250, 320));
    EXPECT_EQ(seen[1].at, Vec2(250, 320));
}

TEST_F(ScriptRunnerTest, BackSendsTheReleasedBackKey)
{
    play("back\nwait 0.02\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "key6");
}

TEST_F(ScriptRunnerTest, QuitEndsBeforeTheRest)
{
    // 0.1 s is 6 frames. Had quit been ignored, the last wait would have added 600 more, still
    // below play()'s limit and so visible here.
    EXPECT_EQ(play("wait 0.1\nquit\nwait 10\n"), 6);
    EXPECT_EQ(runner->status(), ScriptRunner::Done);
}

TEST_F(ScriptRunnerTest, UnknownNodeIsAScriptFaultOnItsLine)
{
    play("wait 0.1\n\ntapnode nothing/here\nwait 5\n");
    EXPECT_EQ(runner->status(), ScriptRunner::ScriptFault);
    // The blank second line counts, as it does in the parser.
    EXPECT_EQ(runner->currentLine(), 3);
    EXPECT_TRUE(seen.empty());
    // The first node exists and only the second is missing, so both must be looked up before the
    // touch goes down.
    play("dragnode button missing 1\n");
    EXPECT_EQ(runner->status(), ScriptRunner::ScriptFault);
    EXPECT_TRUE(seen.empty()); // no half-started drag
}

TEST_F(ScriptRunnerTest, FailedCapturesAreFailuresNotScriptFaults)
{
    // No screenshot hook is set, so the capture cannot succeed.
    play("screenshot x.png\n");
    EXPECT_EQ(runner->status(), ScriptRunner::Failed);
    ScriptRunner::Hooks hooks;
    std::vector<std::string> shots;
    hooks.screenshot = [&](const std::string& p) {
        shots.push_back(p);
        return true;
    };
    play("screenshot a b.png\n", hooks);
    EXPECT_EQ(runner->status(), ScriptRunner::Done);
    EXPECT_EQ(shots, std::vector<std::string>{"a b.png"});
    play("dump /nonexistent-dir/d.json\n");
    EXPECT_EQ(runner->status(), ScriptRunner::Failed);
}

TEST_F(ScriptRunnerTest, DumpRecordsTimeAndScene)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time from sharing one file.
    fs::path file = fs::temp_directory_path() / ("gp_runner_" + std::to_string(::getpid()) + ".json");
    ScriptRunner::Hooks hooks;
    hooks.currentScene = [] { return 3; };
    play("wait 0.5\ndump " + file.string() + "\n", hooks);
    EXPECT_EQ(runner->status(), ScriptRunner::Done);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    EXPECT_NE(text.find("\"scene\":3"), std::string::npos) << text;
    EXPECT_NE(text.find("\"name\":\"button\""), std::string::npos) << text;
    // A substring match, so further digits may follow the 0.5.
    EXPECT_NE(text.find("\"time\":0.5"), std::string::npos) << text;
}

} // namespace

namespace {

TEST_F(ScriptRunnerTest, SweepRunsRowByRowInOneDragAtAnEvenSpeed)
{
    // From the node's centre to the first corner (100), then rows of 100 joined by steps of 20:
    // 100 + 100 + 20 + 100 + 20 + 100 = 440 px in 4.4 s, 100 px a second.
    play("sweepnode button 0 100 100 60 3 4.4\nwait 0.1\n");
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().what, "down");
    EXPECT_EQ(seen.front().at, Vec2(250, 320)) << "the node's centre";
    EXPECT_EQ(seen.back().what, "up");
    // The rows lie at y = 100, 80 and 60 and alternate in direction: right, left, right.
    EXPECT_EQ(seen.back().at, Vec2(100, 60)) << "three rows end on the right";
    // 4.4 s at 60 frames a second is 264 frames, the approach from the node included.
    EXPECT_EQ(seen.back().frame - seen.front().frame, 264u);
    size_t downs = 0, ups = 0;
    bool visitedMiddleRow = false;
    for (const Seen& s : seen) {
        downs += s.what == "down";
        ups += s.what == "up";
        // Only the middle row can match: the approach stays at y = 100 or above, and the joins
        // between rows run along x = 100 and x = 0, outside this band.
        if (s.what == "move" && std::abs(s.at.y - 80) < 1e-3f && s.at.x > 40 && s.at.x < 60)
            visitedMiddleRow = true;
    }
    EXPECT_EQ(downs, 1u);
    EXPECT_EQ(ups, 1u);
    EXPECT_TRUE(visitedMiddleRow);
}

TEST_F(ScriptRunnerTest, SweepFromAPointWithOneRowIsAStraightPass)
{
    // One row is the edge case for the spacing: three rows share the height over two gaps, a
    // single row has none.
    play("sweep 5 5 10 50 90 50 1 1\nwait 0.1\n");
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().at, Vec2(5, 5));
    EXPECT_EQ(seen.back().at, Vec2(90, 50));
}

} // namespace
