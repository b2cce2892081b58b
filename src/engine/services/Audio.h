#pragma once

#include <memory>
#include <string>

namespace engine {

// The audio service: one background music track and any number of sound effects.
// File names are resolved through Files. Main thread only.
//
// Music: playMusic starts a track from its beginning; pauseMusic/resumeMusic hold and continue it;
// stopMusic ends it, after which resumeMusic does nothing until the next playMusic.
// Effects: playEffect returns an id (> 0, never reused in a run) to stop that one play; 0 when the
// file cannot be played. Pitch, pan (-1 left .. 1 right) and gain (0 .. 1) default to 1, 0, 1.
//
// Muting silences everything without changing what is playing, so the game behaves the same.
class Audio {
public:
    virtual ~Audio() = default;

    // The process-wide service; a MixerAudio unless set() installed another one.
    static Audio& get();
    // Replaces the process-wide service; null goes back to a fresh default on the next get().
    static void set(std::unique_ptr<Audio> audio);

    virtual void preloadMusic(const std::string& file) = 0;
    virtual void playMusic(const std::string& file, bool loop = true) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    virtual int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                           float gain = 1.0f) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;

    void setMuted(bool muted);
    bool isMuted() const { return muted_; }

protected:
    virtual void applyMute(bool muted) = 0;

private:
    bool muted_ = false;
};

} // namespace engine
