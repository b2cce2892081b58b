/*
 * Checks the sound services by playing generated WAV files through MixerAudio and by reading back
 * the calls that RecordingAudio notes down. Assets are written to a temporary folder and found
 * through the process-wide Files, whose settings are saved and put back around each test. The
 * audio driver must be chosen before a MixerAudio is built, so the fixtures hold it as a member
 * and the tests build the mixer in their bodies. Some tests ask SDL_mixer directly for its
 * channels and volumes, and others measure the level of the recorded output.
 */
#include "ServiceTestSupport.h"

#include "engine/services/Audio.h"
#include "engine/services/Files.h"
#include "engine/services/MixerAudio.h"
#include "engine/services/RecordingAudio.h"
#include "support/MixCapture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

using engine::Audio;
using engine::Files;
using engine::MixerAudio;
using engine::RecordingAudio;
using services_test::LogCapture;
using services_test::ScopedEnv;
using services_test::TempDir;

namespace {

// A mono 16-bit PCM WAV with a sine tone: both the music and the effect loaders read it. A rising
// tone grows from silence to its full level over its length, so its level says where it is.
std::string wavTone(double seconds, double hz, bool rising = false)
{
    const uint32_t rate = 22050;
    // Two seconds make 44100 samples, and at two bytes each, 88200 bytes of data.
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::string out;
    // WAV numbers are stored low byte first. Shifting gives that order whatever the machine's own:
    // 16 becomes the bytes 16, 0, 0, 0.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out its own eight-byte head: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's head make 36, plus the samples.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    // The length of the fmt fields, which follow in fixed order: PCM, one channel, sample rate,
    // bytes per second, bytes per frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // A rising tone of 4 s has an amplitude of 8000 * 2.2 / 4 = 4400 at 2.2 s, so a measured
        // level can be turned back into a position.
        double amp = rising ? 8000.0 * i / samples : 8000.0;
        // The cast goes through int16_t first, because converting a negative double straight to an
        // unsigned type is undefined.
        u16(static_cast<uint16_t>(static_cast<int16_t>(amp * std::sin(2 * M_PI * hz * i / rate))));
    }
    return out;
}

// Assets laid out the way the game lays them out, with Files pointed at them.
class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp_.write("assets/sound/bg.wav", wavTone(2.0, 220));
        tmp_.write("assets/sound/click_btn.wav", wavTone(0.2, 880));
        tmp_.write("assets/sound/rising.wav", wavTone(4.0, 220, true));
        // This file is found but cannot be decoded, which is a different failure from a missing
        // one.
        tmp_.write("assets/common/broken.wav", "RIFF but not really a wave file");
        Files& files = Files::get();
        // Saved before anything is changed, so that TearDown can put it back for later tests.
        oldRoot_ = files.assetRoot();
        oldPaths_ = files.searchPaths();
        files.setAssetRoot(tmp_ / "assets");
        files.clearSearchPaths();
        // With these paths a bare "bg.wav" is found in sound and "broken.wav" in common, while
        // "sound/bg.wav" resolves from the asset root.
        files.addSearchPath("common");
        files.addSearchPath("sound");
    }
    void TearDown() override
    {
        Files& files = Files::get();
        files.setAssetRoot(oldRoot_);
        // Cleared first, since adding alone would leave this test's paths ahead of the old ones.
        files.clearSearchPaths();
        for (const auto& p : oldPaths_)
            files.addSearchPath(p);
    }

    // Said here as well as by the test runner: these cases are about the dummy device, whatever the
    // machine has.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    // Built before SetUp writes into it, and destroyed after TearDown has pointed Files elsewhere.
    TempDir tmp_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

TEST_F(AudioFiles, MusicPlaysPausesResumesAndStopsOnTheDummyDevice)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice()) << "SDL_AUDIODRIVER=dummy should open";
    audio.preloadMusic("sound/bg.wav");
    audio.playMusic("sound/bg.wav");
    EXPECT_TRUE(audio.isMusicPlaying());
    // Asks SDL_mixer itself, so the service's own flag is not the sole evidence.
    EXPECT_TRUE(Mix_PlayingMusic());
    audio.pauseMusic();
    // The service answers at once, while the mixer is still busy fading, as the next check shows.
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT) << "a pause fades out";
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    // A stop forgets the track, unlike a pause, so there is nothing left to resume.
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << "a stopped track is not resumed";
    audio.playMusic("bg.wav", false);
    EXPECT_TRUE(audio.isMusicPlaying()) << "started again from the search path";
}

TEST_F(AudioFiles, EffectsGetUniqueIdsAndStopOneByOne)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.preloadEffect("click_btn.wav");
    int once = audio.playEffect("click_btn.wav");
    int looping = audio.playEffect("click_btn.wav", true, 1.0f, -0.5f, 0.5f);
    EXPECT_GT(once, 0);
    EXPECT_GT(looping, once);
    // channelOf() gives the channel an id holds, or -1 once the id has let go of it.
    int ch = audio.channelOf(looping);
    ASSERT_GE(ch, 0);
    // A volume of -1 reads the setting without changing it. The gain of 0.5 halves the normal
    // effect volume.
    EXPECT_EQ(Mix_Volume(ch, -1), MixerAudio::kEffectVolume / 2);

    audio.stopEffect(looping);
    // The id loses its channel as soon as the stop is asked for, even though the sound itself
    // fades out.
    EXPECT_EQ(audio.channelOf(looping), -1);
    // The freed channel goes to the next play; the old id must not reach it.
    int next = audio.playEffect("click_btn.wav", true);
    ASSERT_GE(audio.channelOf(next), 0);
    audio.stopEffect(looping);
    EXPECT_GE(audio.channelOf(next), 0);
    // An id that was never handed out is ignored.
    audio.stopEffect(12345);

    audio.stopAllEffects();
    EXPECT_EQ(audio.channelOf(next), -1);
    // -1 counts over the whole mixer, so this also covers the one-shot effect and not just the
    // loops.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioFiles, ManyLoopingEffectsGetChannelsOfTheirOwn)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    std::set<int> ids, channels;
    // SDL_mixer starts with 8 channels and a loop never frees its own, so forty loops pass only if
    // the service asks for more channels.
    for (int i = 0; i < 40; ++i) {
        int id = audio.playEffect("click_btn.wav", true);
        ASSERT_GT(id, 0) << i;
        ids.insert(id);
        channels.insert(audio.channelOf(id));
    }
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(channels.size(), 40u);
    // Sets drop duplicates, so 40 entries mean no channel was shared. A single -1 would still
    // count as a distinct entry, hence this separate check.
    EXPECT_EQ(channels.count(-1), 0u);
    audio.pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 40);
    audio.resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
}

// What the mixer puts out around a stop and a pause, caught at its output.
class AudioHeard : public AudioFiles {
protected:
    // In dB, the level of `ms` milliseconds from `fromMs` of a recording.
    double level(const std::vector<float>& s, double fromMs, double ms) const
    {
        // Turns milliseconds into a frame index or a frame count, rounding down; levelDb() takes a
        // start and a length. At 44100 frames a second, 21.5 ms is frame 948.
        auto at = [&](double t) { return static_cast<size_t>(t * capture_.rate() / 1000); };
        return MixCapture::levelDb(s, at(fromMs), at(ms));
    }
    size_t frames(double ms) const { return static_cast<size_t>(ms * capture_.rate() / 1000); }

    // Base members are built first, so the capture's choice of driver comes after the fixture's
    // dummy setting and replaces it.
    MixCapture capture_; // before the mixer opens: it picks the driver
};

TEST_F(AudioHeard, StoppingALoopFadesItOutInsteadOfCuttingIt)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    int id = 0;
    std::vector<float> playing =
        capture_.record(frames(100), [&] { id = audio.playEffect("click_btn.wav", true); });
    ASSERT_FALSE(playing.empty());
    // Taken over the second half of the recording, clear of the start of the sound.
    const double steady = level(playing, 50, 50);
    // The stop happens as this recording begins, so positions in `stopping` are times since the
    // stop.
    std::vector<float> stopping = capture_.record(frames(100), [&] { audio.stopEffect(id); });
    ASSERT_FALSE(stopping.empty());
    // After 3 ms a 30 ms fade is still at 90 percent, less than 1 dB down; a hard cut would fail
    // here.
    EXPECT_GT(level(stopping, 0, 3), steady - 1) << "still sounding the moment it is stopped";
    // A straight fade over 30 ms: a quarter of the level at three quarters of the way.
    EXPECT_NEAR(level(stopping, 21.5, 2), steady - 12, 2);
    // The window starts 1 ms past the fade to allow for rounding, and ends at about 91 ms, inside
    // the 100 ms recorded.
    EXPECT_LT(level(stopping, MixerAudio::kFadeMs + 1, 60), -100) << "silent once faded";
    EXPECT_EQ(audio.channelOf(id), -1);
}

TEST_F(AudioHeard, StoppingAnEffectThatAlreadyEndedLeavesItsChannelToTheNextAtFullLevel)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    int once = 0;
    std::vector<float> first =
        capture_.record(frames(300), [&] { once = audio.playEffect("click_btn.wav"); });
    ASSERT_FALSE(first.empty());
    const double steady = level(first, 50, 50);
    EXPECT_LT(level(first, 250, 50), -100) << "the 0.2 s effect has ended";
    int next = 0;
    // The id is stopped after its sound ran out, and the next effect starts straight away. A fade
    // put on the old channel number would carry over to the new sound.
    std::vector<float> later = capture_.record(frames(150), [&] {
        audio.stopEffect(once);
        next = audio.playEffect("click_btn.wav", true);
    });
    ASSERT_FALSE(later.empty());
    // Measured from 100 ms, well past a 30 ms fade, so a channel being faded would be silent by
    // now.
    EXPECT_NEAR(level(later, 100, 50), steady, 1) << "the next effect on the channel is not faded out";
    EXPECT_GE(audio.channelOf(next), 0);
}

TEST_F(AudioHeard, PausingTheMusicFadesItOutAndResumingGoesOnWhereItWas)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    // The rising tone's level tells how far into the track the mixer is. (The mixer seeks in a WAV
    // track to whole seconds only, so the pause comes just after one.)
    std::vector<float> playing = capture_.record(frames(2200), [&] { audio.playMusic("rising.wav"); });
    ASSERT_FALSE(playing.empty());
    // The last 20 ms before the pause, where the amplitude is about 8000 * 2.19 / 4 = 4380.
    const double before = level(playing, 2180, 20);
    // In the first 100 ms the amplitude stays under 200, about 27 dB below 4380, so the 20 dB
    // margin holds.
    EXPECT_GT(before, level(playing, 0, 100) + 20) << "the tone rises";

    std::vector<float> pausing = capture_.record(frames(150), [&] { audio.pauseMusic(); });
    ASSERT_FALSE(pausing.empty());
    // The mixer fades music in steps of one buffer (23 ms here): half, then nothing.
    EXPECT_NEAR(level(pausing, 0, 10), before - 6, 2) << "a step down, not a cut";
    // Twice the fade time, because the mixer's whole-buffer steps do not end exactly at kFadeMs.
    EXPECT_LT(level(pausing, 2 * MixerAudio::kFadeMs, 80), -100) << "silent once faded";
    EXPECT_FALSE(audio.isMusicPlaying());

    // If the track restarted, its amplitude 100 ms in would be near 200 instead of about 4400, far
    // outside the 2 dB allowed below.
    std::vector<float> resumed = capture_.record(frames(150), [&] { audio.resumeMusic(); });
    ASSERT_FALSE(resumed.empty());
    EXPECT_TRUE(audio.isMusicPlaying());
    // Where it was (a little further on at most), not from the start of the track.
    EXPECT_NEAR(level(resumed, 100, 20), before, 2);
    EXPECT_LT(level(resumed, 0, 10), before - 3) << "it fades back in";
}

// Every call that makes or stops a sound is one debug line, with the file as the caller named it,
// whether or not there is a device to hear it on.
TEST_F(AudioFiles, EverySoundCallIsLoggedAtDebugLevel)
{
    for (bool device : {true, false}) {
        // The log level is shared by the process, so the old one is kept and put back after the
        // calls.
        engine::log::Level old = engine::log::level();
        engine::log::setLevel(engine::log::Level::Debug);
        // Declared outside the inner block so the lines outlive both the mixer and the log
        // capture.
        std::vector<std::string> lines;
        {
            MixerAudio audio(device);
            ASSERT_EQ(audio.hasDevice(), device);
            // Starts after the mixer is built, so lines from opening it are not part of the
            // expected list.
            LogCapture logs;
            audio.playMusic("sound/bg.wav");
            audio.pauseMusic();
            audio.resumeMusic();
            // Ids count from 1 in each MixerAudio, so both passes expect 1 and 2.
            int click = audio.playEffect("click_btn.wav");
            int loop = audio.playEffect("click_btn.wav", true);
            audio.stopEffect(loop);
            audio.stopEffect(click);
            audio.stopMusic();
            audio.stopAllEffects();
            // Other parts may log as well at debug level; the tag keeps the service's own lines.
            for (const auto& [tag, message] : logs.lines())
                if (tag == "Audio") lines.push_back(message);
        }
        engine::log::setLevel(old);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "playMusic sound/bg.wav loop",
                             "pauseMusic sound/bg.wav",
                             "resumeMusic sound/bg.wav",
                             "playEffect click_btn.wav id=1",
                             "playEffect click_btn.wav loop id=2",
                             "stopEffect 2 click_btn.wav",
                             "stopEffect 1",
                             "stopMusic sound/bg.wav",
                             "stopAllEffects",
                         }))
            << (device ? "with a device" : "without one");
    }
}

TEST_F(AudioFiles, MissingAndUndecodableFilesLogAndGiveNoId)
{
    MixerAudio audio;
    LogCapture logs;
    EXPECT_EQ(audio.playEffect("nothing.mp3"), 0);
    audio.playMusic("sound/nothing.mp3");
    EXPECT_FALSE(audio.isMusicPlaying());
    // A missing file is reported by Files, once for the effect and once for the music; the two
    // undecodable ones below are reported under Audio. In both cases 0 stands for no id.
    EXPECT_EQ(logs.count("Files"), 2u);
    EXPECT_EQ(audio.playEffect("broken.wav"), 0);
    audio.playMusic("broken.wav");
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(logs.count("Audio"), 2u);
}

TEST_F(AudioFiles, MuteSilencesWithoutStopping)
{
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    audio.playMusic("sound/bg.wav");
    int id = audio.playEffect("click_btn.wav", true);
    audio.setMuted(true);
    EXPECT_TRUE(audio.isMuted());
    // The master volume covers effect channels and not music, which has a volume of its own, so
    // both have to reach zero.
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_GE(audio.channelOf(id), 0);
    audio.setMuted(false);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    // Unmuting brings back the service's music volume, not the mixer's maximum.
    EXPECT_EQ(Mix_VolumeMusic(-1), MixerAudio::kMusicVolume);
}

TEST_F(AudioFiles, AMutedServiceTouchesNoDeviceAndSaysNothing)
{
    // Compared with its earlier value rather than with zero, because audio may already have been
    // started in this process.
    const Uint32 before = SDL_WasInit(SDL_INIT_AUDIO);
    LogCapture logs;
    MixerAudio audio(false);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), before) << "no audio driver was started";
    EXPECT_GT(audio.playEffect("click_btn.wav"), 0);
    audio.playMusic("sound/bg.wav");
    EXPECT_TRUE(audio.isMusicPlaying()) << "the game sees the same answers as with sound";
    // Asking for no device is a choice and logs nothing here, while a device that fails to open
    // logs one line.
    EXPECT_EQ(logs.count("Audio"), 0u);
}

TEST_F(AudioFiles, WithoutADeviceEverythingIsASilentNoOp)
{
    // Overrides the fixture's dummy driver for this test. It is declared before the mixer, so it
    // is undone after the mixer is gone.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture logs;
    MixerAudio audio;
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(logs.count("Audio"), 1u);
    audio.preloadMusic("sound/bg.wav");
    audio.playMusic("sound/bg.wav");
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.stopMusic();
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    int a = audio.playEffect("click_btn.wav");
    int b = audio.playEffect("click_btn.wav", true);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    // Files are still looked up without a device, so a missing one gives 0 here too.
    EXPECT_EQ(audio.playEffect("nothing.mp3"), 0);
    audio.stopEffect(b);
    audio.stopAllEffects();
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.setMuted(true);
    EXPECT_EQ(logs.count("Audio"), 1u) << "one line for the missing device, nothing more";
}

TEST(RecordingAudio, RecordsEveryCallInOrder)
{
    RecordingAudio rec;
    // Calls go through the base reference, so default arguments are the ones declared in Audio;
    // leaving out the loop flag is recorded as "loop".
    Audio& audio = rec;
    audio.preloadMusic("sound/bg.mp3");
    audio.playMusic("sound/bg.mp3");
    audio.pauseMusic();
    audio.resumeMusic();
    audio.preloadEffect("click_btn.mp3");
    int a = audio.playEffect("click_btn.mp3");
    int b = audio.playEffect("shower.mp3", true);
    // Pitch, pan and gain are written out for this call, while the plain plays above record none
    // of them.
    int c = audio.playEffect("pan.mp3", false, 1.5f, -1.0f, 0.25f);
    audio.stopEffect(b);
    audio.stopAllEffects();
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.setMuted(true);
    // Repeating the current state adds no entry, so the list holds one "mute on".
    audio.setMuted(true);
    audio.setMuted(false);
    audio.stopMusic();
    audio.playMusic("sound/bg.mp3", false);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(rec.entries(), (std::vector<std::string>{
                                 "preloadMusic sound/bg.mp3",
                                 "playMusic sound/bg.mp3 loop",
                                 "pauseMusic",
                                 "resumeMusic",
                                 "preloadEffect click_btn.mp3",
                                 "playEffect click_btn.mp3 id=1",
                                 "playEffect shower.mp3 loop id=2",
                                 "playEffect pan.mp3 pitch=1.5 pan=-1 gain=0.25 id=3",
                                 "stopEffect 2",
                                 "stopAllEffects",
                                 "pauseAllEffects",
                                 "resumeAllEffects",
                                 "mute on",
                                 "mute off",
                                 "stopMusic",
                                 "playMusic sound/bg.mp3 once",
                             }));
    // clear() empties the list but leaves the id counter alone, so a fourth play gets 4 and cannot
    // be confused with an earlier id.
    rec.clear();
    EXPECT_TRUE(rec.entries().empty());
    EXPECT_EQ(audio.playEffect("x.mp3"), 4) << "ids stay unique across clear()";
}

TEST(RecordingAudio, MusicStateFollowsTheCalls)
{
    RecordingAudio rec;
    EXPECT_FALSE(rec.isMusicPlaying());
    // With no track started, a pause followed by a resume must not make the state look like
    // playing.
    rec.pauseMusic();
    rec.resumeMusic();
    EXPECT_FALSE(rec.isMusicPlaying()) << "nothing was started";
    rec.playMusic("sound/bg.mp3");
    EXPECT_TRUE(rec.isMusicPlaying());
    rec.pauseMusic();
    EXPECT_FALSE(rec.isMusicPlaying());
    rec.resumeMusic();
    EXPECT_TRUE(rec.isMusicPlaying());
    rec.stopMusic();
    // The stop cleared the track, so this resume has no effect, unlike the one after the pause.
    rec.resumeMusic();
    EXPECT_FALSE(rec.isMusicPlaying());
}

TEST(AudioService, SetReplacesTheProcessWideService)
{
    auto rec = std::make_unique<RecordingAudio>();
    // set() takes ownership, so a plain pointer is kept to look at the recorder afterwards.
    RecordingAudio* raw = rec.get();
    Audio::set(std::move(rec));
    EXPECT_EQ(&Audio::get(), raw);
    Audio::get().playEffect("click_btn.mp3");
    EXPECT_EQ(raw->entries(), (std::vector<std::string>{"playEffect click_btn.mp3 id=1"}));
    // Takes the recorder out of the process-wide service, so later tests do not play into it;
    // `raw` must not be used past this line.
    Audio::set(nullptr);
}

} // namespace
