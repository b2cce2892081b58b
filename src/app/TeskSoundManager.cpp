/*
 * Puts the music switch in front of the audio service. SoundOn decides whether effects start,
 * loopList_ remembers the play ids needed to stop looping ones, and musicStopped_ tells
 * onPlaySound whether to start the recorded track afresh or resume the paused one. Looping effects
 * are forgotten when sound goes off and do not come back with it.
 */
#include "app/TeskSoundManager.h"

#include "engine/base/Random.h"
#include "engine/base/Singleton.h"
#include "engine/services/Audio.h"

#include <algorithm>
#include <memory>

namespace {

engine::Audio& audio() { return engine::Audio::get(); }

} // namespace

TeskSoundManager* TeskSoundManager::getInstance()
{
    return engine::Singleton<TeskSoundManager>::get(
        [] { return std::unique_ptr<TeskSoundManager>(new TeskSoundManager()); });
}

void TeskSoundManager::destroyInstance() { engine::Singleton<TeskSoundManager>::drop(); }

void TeskSoundManager::onPlaySound()
{
    SoundOn = true;
    // A track asked for while sound was off was stopped, not held: start it, or nothing would play
    // until the next arrival at home.
    if (musicStopped_ && !musicFile_.empty()) {
        musicStopped_ = false;
        audio().playMusic(musicFile_, true);
    } else {
        audio().resumeMusic();
    }
}

void TeskSoundManager::onStopSound()
{
    SoundOn = false;
    // Only the looping effects: a one-shot that just started (the switch's own click) plays out.
    for (const LOOPEFFECT& loop : loopList_)
        audio().stopEffect(static_cast<int>(loop.id));
    loopList_.clear();
    audio().pauseMusic();
}

void TeskSoundManager::onPlayEffect(const std::string& file)
{
    if (SoundOn) audio().playEffect(file);
}

void TeskSoundManager::onPreloadEffect(const std::string& file) { audio().preloadEffect(file); }

void TeskSoundManager::onPlayBgSound(const std::string& file)
{
    musicFile_ = file;
    audio().playMusic(file, true);
    // Tells onPlaySound that there is nothing to resume for this track.
    musicStopped_ = !SoundOn;
    if (musicStopped_) audio().stopMusic();
}

void TeskSoundManager::onPlayLoopEffect(const std::string& file)
{
    if (!SoundOn) return;
    int id = audio().playEffect(file, true);
    loopList_.push_back({file, static_cast<uint32_t>(id)});
}

void TeskSoundManager::onStopLoopEffect(const std::string& file)
{
    // Nothing can be left to stop here: onStopSound has emptied the list.
    if (!SoundOn) return;
    // If a file was started twice, this stops the older play and leaves the other running.
    auto it =
        std::find_if(loopList_.begin(), loopList_.end(), [&](const LOOPEFFECT& e) { return e.name == file; });
    if (it == loopList_.end()) return;
    audio().stopEffect(static_cast<int>(it->id));
    loopList_.erase(it);
}

void TeskSoundManager::onRandomEffect()
{
    int r = engine::random::next();
    // Only a remainder of 2 goes on. A second draw of 6 then gives 6 % 4 + 1 = 3, so
    // "dialog3.mp3".
    if (r % 3 == 0 || r % 3 == 1) return;
    int r2 = engine::random::next();
    onPlayEffect("dialog" + std::to_string(r2 % 4 + 1) + ".mp3");
}
