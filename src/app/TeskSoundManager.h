#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A looping effect that is playing: the file it was started with (the key for stopping it) and
// the play id the audio service returned.
struct LOOPEFFECT {
    std::string name;
    uint32_t id = 0;
};

// Every sound of the game goes through here, over the engine's audio service. While the music
// switch is off no effect starts and the music is held; switching it on plays the background
// track last asked for. Main thread only.
class TeskSoundManager {
public:
    static TeskSoundManager* getInstance();
    // For tests: the next getInstance() starts with sound on and no looping effects.
    static void destroyInstance();

    void onPlaySound();
    void onStopSound();
    void onPlayEffect(const std::string& file);
    void onPreloadEffect(const std::string& file);
    void onPlayBgSound(const std::string& file);
    void onPlayLoopEffect(const std::string& file);
    void onStopLoopEffect(const std::string& file);
    // About one call in three plays one of "dialog1.mp3" to "dialog4.mp3".
    void onRandomEffect();

    // Oldest first.
    const std::vector<LOOPEFFECT>& getLoopEffects() const { return loopList_; }

    // The music switch; the button bar reads it to pick its music button.
    bool SoundOn = true;

private:
    TeskSoundManager() = default;

    std::vector<LOOPEFFECT> loopList_;
    std::string musicFile_;     // the background track asked for last
    bool musicStopped_ = false; // it was asked for while sound was off, so it was stopped, not held
};
