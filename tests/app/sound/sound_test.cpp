/*
 * Checks what the sound manager asks of the audio service, by swapping in a recorder that writes
 * each call down as a line of text. The fixture installs the recorder and then a new manager, so
 * every test starts with the switch on and no loops. Tests call the manager, often clear the log
 * after their preparation, and compare the remaining lines in order. The ids in those lines come
 * from one counter shared by effects and loops, which is how a stop is matched to the start it
 * belongs to.
 */
#include "app/TeskSoundManager.h"

#include "engine/base/Random.h"
#include "engine/services/RecordingAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ownership passes to the audio service with the move, so the raw pointer is taken first
        // and stays usable only until TearDown replaces the service.
        auto recording = std::make_unique<engine::RecordingAudio>();
        audio = recording.get();
        engine::Audio::set(std::move(recording));
        // The manager is a singleton, so without this the switch state and the loop list of the
        // previous test would carry over.
        TeskSoundManager::destroyInstance();
        sound = TeskSoundManager::getInstance();
    }
    void TearDown() override
    {
        // The manager goes first, while the recorder is still installed.
        TeskSoundManager::destroyInstance();
        engine::Audio::set(nullptr);
    }

    engine::RecordingAudio* audio = nullptr;
    TeskSoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, StartsWithSoundOnAndNothingLooping)
{
    EXPECT_TRUE(sound->SoundOn);
    EXPECT_TRUE(sound->getLoopEffects().empty());
    EXPECT_TRUE(audio->entries().empty());
}

struct SwitchCase {
    const char* what;
    bool soundOn;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // manager as their argument.
    void (*run)(TeskSoundManager*);
    Lines expected;
};

// GoogleTest finds this overload by its name and prints the row's label in place of the raw bytes
// of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << "'" << c.what << "'"; }

class SoundSwitchTest : public SoundManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitchTest, PlaysOnlyWhatTheSwitchAllows)
{
    const SwitchCase& c = GetParam();
    if (!c.soundOn) sound->onStopSound();
    // Switching off writes a line of its own, so the log is emptied after the preparation and
    // holds just what the row's call produces.
    audio->clear();
    c.run(sound);
    EXPECT_EQ(audio->entries(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoundSwitchTest,
    ::testing::Values(
        SwitchCase{"effect, on",
                   true,
                   [](TeskSoundManager* s) { s->onPlayEffect("click_btn.mp3"); },
                   {"playEffect click_btn.mp3 id=1"}},
        SwitchCase{"effect, off", false, [](TeskSoundManager* s) { s->onPlayEffect("click_btn.mp3"); }, {}},
        SwitchCase{"preload, on",
                   true,
                   [](TeskSoundManager* s) { s->onPreloadEffect("a.mp3"); },
                   {"preloadEffect a.mp3"}},
        SwitchCase{"preload, off",
                   false,
                   [](TeskSoundManager* s) { s->onPreloadEffect("a.mp3"); },
                   {"preloadEffect a.mp3"}},
        SwitchCase{"loop, on",
                   true,
                   [](TeskSoundManager* s) { s->onPlayLoopEffect("soap.mp3"); },
                   {"playEffect soap.mp3 loop id=1"}},
        SwitchCase{"loop, off", false, [](TeskSoundManager* s) { s->onPlayLoopEffect("soap.mp3"); }, {}},
        SwitchCase{"music, on",
                   true,
                   [](TeskSoundManager* s) { s->onPlayBgSound("sound/bg.mp3"); },
                   {"playMusic sound/bg.mp3 loop"}},
        SwitchCase{"music, off",
                   false,
                   [](TeskSoundManager* s) { s->onPlayBgSound("sound/bg.mp3"); },
                   {"playMusic sound/bg.mp3 loop", "stopMusic"}},
        SwitchCase{"switch off", true, [](TeskSoundManager* s) { s->onStopSound(); }, {"pauseMusic"}},
        SwitchCase{"switch on", false, [](TeskSoundManager* s) { s->onPlaySound(); }, {"resumeMusic"}}));

TEST_F(SoundManagerTest, SameLoopTwiceStopsTheOlderFirst)
{
    sound->onPlayLoopEffect("shower.mp3");
    sound->onPlayLoopEffect("soap.mp3");
    sound->onPlayLoopEffect("shower.mp3");
    ASSERT_EQ(sound->getLoopEffects().size(), 3u);

    // The list is now shower 1, soap 2, shower 3. The stop takes the first entry with the name, id
    // 1, and leaves soap 2 and shower 3 in their order.
    sound->onStopLoopEffect("shower.mp3");
    ASSERT_EQ(sound->getLoopEffects().size(), 2u);
    EXPECT_EQ(sound->getLoopEffects()[0].name, "soap.mp3");
    EXPECT_EQ(sound->getLoopEffects()[1].id, 3u);

    // The first of these calls stops id 3. The second finds no entry of that name and must add no
    // line to the log.
    sound->onStopLoopEffect("shower.mp3");
    sound->onStopLoopEffect("shower.mp3");
    EXPECT_EQ(audio->entries(), (Lines{"playEffect shower.mp3 loop id=1", "playEffect soap.mp3 loop id=2",
                                       "playEffect shower.mp3 loop id=3", "stopEffect 1", "stopEffect 3"}));
    ASSERT_EQ(sound->getLoopEffects().size(), 1u);
    EXPECT_EQ(sound->getLoopEffects()[0].name, "soap.mp3");
}

TEST_F(SoundManagerTest, LoopNameIsKeptEvenWhenTheCallersTextGoes)
{
    {
        std::string built = std::string("towel") + ".mp3";
        sound->onPlayLoopEffect(built);
        // Overwriting the text and then leaving the block destroys what the caller passed in. A
        // manager that kept only a pointer to it would no longer find "towel.mp3".
        built.assign("something else entirely, long enough to move the buffer");
    }
    sound->onStopLoopEffect("towel.mp3");
    EXPECT_TRUE(sound->getLoopEffects().empty());
    EXPECT_EQ(audio->entries().back(), "stopEffect 1");
}

TEST_F(SoundManagerTest, SwitchingOffForgetsLoopsSoLaterStopsFindNothing)
{
    sound->onPlayLoopEffect("clipper.mp3");
    sound->onStopSound();
    EXPECT_TRUE(sound->getLoopEffects().empty());
    sound->onPlaySound();
    audio->clear();
    sound->onStopLoopEffect("clipper.mp3");
    EXPECT_TRUE(audio->entries().empty());
}

TEST_F(SoundManagerTest, LoopStartedWhileOffLeavesNothingToStop)
{
    sound->onStopSound();
    sound->onPlayLoopEffect("file.mp3");
    sound->onPlaySound();
    audio->clear();
    sound->onStopLoopEffect("file.mp3");
    EXPECT_TRUE(sound->getLoopEffects().empty());
    EXPECT_TRUE(audio->entries().empty());
}

TEST_F(SoundManagerTest, SwitchingOnPlaysTheTrackAskedForWhileOff)
{
    // Music off, then home entered (the track is started and stopped at once), then music on.
    sound->onStopSound();
    sound->onPlayBgSound("sound/bg.mp3");
    // With the switch off the track is started and then stopped, not paused. There is nothing to
    // resume, so switching on has to start the track again from its remembered name.
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->clear();
    sound->onPlaySound();
    EXPECT_EQ(audio->entries(), Lines{"playMusic sound/bg.mp3 loop"});
    EXPECT_TRUE(audio->isMusicPlaying());
    // Held music (switched off while playing) is resumed where it was, not restarted.
    sound->onStopSound();
    audio->clear();
    sound->onPlaySound();
    EXPECT_EQ(audio->entries(), Lines{"resumeMusic"});
}

TEST_F(SoundManagerTest, SwitchingOffStopsLoopsButNotTheClickJustStarted)
{
    sound->onPlayBgSound("sound/bg.mp3");
    sound->onPlayLoopEffect("shower.mp3");
    sound->onPlayLoopEffect("soap.mp3");
    audio->clear();
    sound->onPlayEffect("click_btn.mp3");
    sound->onStopSound();
    // The loops took ids 1 and 2, so the click is 3. The missing "stopEffect 3" is the point:
    // one-shot effects are not in the loop list and play to their end.
    EXPECT_EQ(audio->entries(),
              (Lines{"playEffect click_btn.mp3 id=3", "stopEffect 1", "stopEffect 2", "pauseMusic"}));
    EXPECT_TRUE(sound->getLoopEffects().empty());
}

// What onRandomEffect should have played for the generator's next numbers, drawing them as it does.
std::vector<std::string> expectedReactions(unsigned seed, int calls, int& drawsOut)
{
    // The second number is drawn only when the first leaves remainder 2 on division by 3. With 5
    // and then 6, 5 % 3 is 2 and 6 % 4 + 1 is 3, which gives "dialog3.mp3". A first number of 6
    // ends the call after one draw.
    engine::random::seed(seed);
    std::vector<std::string> plays;
    drawsOut = 0;
    for (int i = 0; i < calls; ++i) {
        int r = engine::random::next();
        ++drawsOut;
        if (r % 3 != 2) continue;
        int r2 = engine::random::next();
        ++drawsOut;
        plays.push_back("dialog" + std::to_string(r2 % 4 + 1) + ".mp3");
    }
    return plays;
}

TEST_F(SoundManagerTest, RandomReactionPlaysAboutOneTimeInThree)
{
    constexpr unsigned kSeed = 12345;
    constexpr int kCalls = 300;
    int draws = 0;
    auto expected = expectedReactions(kSeed, kCalls, draws);

    // Working out the expectation used up numbers, so the generator is set back to the same start
    // before the manager draws.
    engine::random::seed(kSeed);
    for (int i = 0; i < kCalls; ++i)
        sound->onRandomEffect();
    std::vector<std::string> played;
    for (const auto& line : audio->entries()) {
        // A line such as "playEffect dialog3.mp3 id=7" loses its first 11 characters and is then
        // cut at the next space, leaving the bare file name.
        auto name = line.substr(std::string("playEffect ").size());
        played.push_back(name.substr(0, name.find(' ')));
    }
    EXPECT_EQ(played, expected);
    // One in three of 300 calls is about 100. The bounds of 60 and 150 leave room for chance,
    // while the exact list is already compared above.
    EXPECT_GT(played.size(), kCalls / 5u);
    EXPECT_LT(played.size(), kCalls / 2u);
    for (const auto& name : played)
        EXPECT_TRUE(name >= "dialog1.mp3" && name <= "dialog4.mp3") << name;
}

TEST_F(SoundManagerTest, RandomReactionWithSoundOffDrawsButPlaysNothing)
{
    constexpr unsigned kSeed = 777;
    constexpr int kCalls = 50;
    int draws = 0;
    expectedReactions(kSeed, kCalls, draws);
    // The number that follows the predicted draws marks the generator's position. If the manager
    // skipped the second draw while the sound is off, the number read at the end would come from
    // an earlier place in the sequence.
    int next = engine::random::next();

    sound->onStopSound();
    audio->clear();
    engine::random::seed(kSeed);
    for (int i = 0; i < kCalls; ++i)
        sound->onRandomEffect();
    EXPECT_TRUE(audio->entries().empty());
    EXPECT_EQ(engine::random::next(), next) << "the manager drew a different count of numbers";
}

} // namespace
