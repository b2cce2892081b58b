#pragma once

#include "engine/services/Audio.h"

#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// The audio service over SDL2_mixer. Decoded files stay cached until the object goes.
// Without a usable audio device every call is a silent no-op (one log line at start), and the
// answers (effect ids, music state) stay what they would be with sound, so the game cannot tell.
// SDL_mixer is process-global: have one MixerAudio at a time.
class MixerAudio : public Audio {
public:
    // Without `openDevice` (a muted run) no audio device is touched at all.
    explicit MixerAudio(bool openDevice = true);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool hasDevice() const { return open_; }

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop = true) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;

    void preloadEffect(const std::string& file) override;
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // The channel an effect id is playing on, or -1 when it has ended or was stopped.
    int channelOf(int id) const;

protected:
    void applyMute(bool muted) override;

private:
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    int freeChannel();

    bool subsystem_ = false;
    bool open_ = false;
    std::unordered_map<std::string, Mix_Music*> musics_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channelIds_; // the effect id each channel was last started for
    std::unordered_map<int, int> idChannels_;
    int nextId_ = 1;
    // What the music is doing as far as callers are concerned (also kept without a device).
    bool musicStarted_ = false;
    bool musicLooping_ = false;
    bool musicPaused_ = false;
};

} // namespace engine
