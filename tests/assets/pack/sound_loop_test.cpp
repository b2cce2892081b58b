// The looping sounds of the pack, played by the game's own audio service and caught at the mixer's
// output: where a loop comes round, the level must not drop out.
#include "engine/services/Files.h"
#include "engine/services/MixerAudio.h"
#include "support/MixCapture.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct LoopCase {
    const char* name;
    const char* file;
    bool music;     // played as the music track, streamed; otherwise a looping effect, decoded whole
    double seconds; // how much to hear: a few times round the loop
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.file; }

class SoundLoop : public ::testing::TestWithParam<LoopCase> {
protected:
    void SetUp() override
    {
        engine::Files& files = engine::Files::get();
        files.setAssetRoot(std::string(GP_BINARY_DIR) + "/assets");
        files.clearSearchPaths();
        for (const char* dir : {"common", "sound", "particle"})
            files.addSearchPath(dir);
    }
};

// The quiet stretches of a recording: runs of 1 ms windows more than 20 dB under the level of the
// whole, as (start, length) in ms.
std::vector<std::pair<int, int>> dropouts(const std::vector<float>& s, int rate)
{
    const double whole = MixCapture::levelDb(s, 0, s.size());
    const auto window = static_cast<size_t>(rate / 1000);
    std::vector<std::pair<int, int>> runs;
    for (size_t at = 0; at + window <= s.size(); at += window) {
        int ms = static_cast<int>(at / window);
        if (MixCapture::levelDb(s, at, window) >= whole - 20) continue;
        if (!runs.empty() && runs.back().first + runs.back().second == ms)
            ++runs.back().second;
        else
            runs.emplace_back(ms, 1);
    }
    return runs;
}

TEST_P(SoundLoop, NeverDropsOutWhereItComesRound)
{
    const LoopCase& c = GetParam();
    MixCapture capture;
    engine::MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    const int rate = capture.rate();
    std::vector<float> heard = capture.record(static_cast<size_t>(c.seconds * rate), [&] {
        if (c.music)
            audio.playMusic(c.file);
        else
            ASSERT_GT(audio.playEffect(c.file, true), 0);
    });
    ASSERT_FALSE(heard.empty()) << "the mixer gave nothing";

    std::string found;
    int longest = 0;
    for (auto [at, ms] : dropouts(heard, rate)) {
        longest = std::max(longest, ms);
        found += " " + std::to_string(ms) + " ms at " + std::to_string(at / 1000.0) + " s;";
    }
    EXPECT_LE(longest, 5) << c.file << " drops more than 20 dB under its level for:" << found;
}

INSTANTIATE_TEST_SUITE_P(Pack, SoundLoop,
                         ::testing::Values(LoopCase{"shower", "pentou.mp3", false, 3.5},
                                           LoopCase{"music", "sound/bg.mp3", true, 21.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
