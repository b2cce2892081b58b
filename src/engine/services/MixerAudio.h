#pragma once

#include "engine/services/Audio.h"

#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// The audio service over SDL2_mixer. Decoded files stay cached until the object goes.
// Every source plays below full scale (kMusicVolume, kEffectVolume), so the music's peaks and a few
// effects at once add up without clipping. Stopping an effect and pausing the music fade out over
// kFadeMs instead of cutting the wave mid-swing, which clicks; stopMusic and stopAllEffects still cut
// at once. Every play, pause, resume and stop is logged at debug level (tag "Audio"), with or
// without a device, so a scripted run shows what would be heard.
// Without a usable audio device every call is a silent no-op (one log line at start), and the
// answers (effect ids, music state) stay what they would be with sound, so the game cannot tell.
// SDL_mixer is process-global: have one MixerAudio at a time.
class MixerAudio : public Audio {
public:
    // Mixer volumes out of 128 (MIX_MAX_VOLUME); an effect's gain scales kEffectVolume.
    static constexpr int kMusicVolume = 64;
    static constexpr int kEffectVolume = 80;
    static constexpr int kFadeMs = 30;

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
    void fadeOutChannel(int ch);
    // Starts the current track at `seconds`, fading in over kFadeMs unless it starts from the top.
    bool startMusic(double seconds);

    bool subsystem_ = false;
    bool open_ = false;
    std::unordered_map<std::string, Mix_Music*> musics_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channelIds_; // the effect id each channel was last started for
    std::unordered_map<int, int> idChannels_;
    int nextId_ = 1;
    std::unordered_map<int, std::string> loopFiles_; // the file of each looping play not yet stopped
    int outRate_ = 44100;
    int outChannels_ = 2;
    bool s16_ = true;       // the mixer works in 16-bit samples, which the fade-out effect scales
    std::string musicFile_; // as the caller named it, for the log
    Mix_Music* current_ = nullptr;
    double heldAt_ = -1; // where a paused track faded out, to go on from there; -1 when not held
    // What the music is doing as far as callers are concerned (also kept without a device).
    bool musicStarted_ = false;
    bool musicLooping_ = false;
    bool musicPaused_ = false;
};

} // namespace engine
