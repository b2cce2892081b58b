#pragma once

#include "engine/services/Audio.h"

#include <string>
#include <vector>

namespace engine {

// An audio service that plays nothing and writes down every call, in order, as one line each:
//   "preloadMusic sound/bg.mp3", "playMusic sound/bg.mp3 loop" (or "once"), "pauseMusic",
//   "resumeMusic", "stopMusic", "preloadEffect click_btn.mp3", "playEffect click_btn.mp3 id=3"
//   ("playEffect a.mp3 loop id=4"; pitch/pan/gain appear only when not at their defaults),
//   "stopEffect 3", "stopAllEffects", "pauseAllEffects", "resumeAllEffects", "mute on", "mute off".
// The music state it reports follows the calls, so game logic that asks isMusicPlaying() works.
class RecordingAudio : public Audio {
public:
    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop = true) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicStarted_ && !musicPaused_; }

    void preloadEffect(const std::string& file) override;
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    const std::vector<std::string>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

protected:
    void applyMute(bool muted) override;

private:
    std::vector<std::string> entries_;
    int nextId_ = 1;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
};

} // namespace engine
