/*
 * Records audio calls as text lines and mimics just enough state for callers to carry on. The
 * music calls also update two flags, from which the header derives the playing state, and effect
 * calls draw their ids from one counter. Clearing the entries resets neither the flags nor the
 * counter.
 */
#include "engine/services/RecordingAudio.h"

#include <cstdio>

namespace engine {

namespace {

std::string number(float v)
{
    // Six significant digits hide float noise: 0.1f is logged as "0.1". The longest such text fits
    // easily in 32 characters.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

} // namespace

void RecordingAudio::preloadMusic(const std::string& file) { entries_.push_back("preloadMusic " + file); }

void RecordingAudio::playMusic(const std::string& file, bool loop)
{
    entries_.push_back("playMusic " + file + (loop ? " loop" : " once"));
    musicStarted_ = true;
    // A pause left over from an earlier track must not silence this one.
    musicPaused_ = false;
}

void RecordingAudio::pauseMusic()
{
    entries_.push_back("pauseMusic");
    musicPaused_ = true;
}

void RecordingAudio::resumeMusic()
{
    entries_.push_back("resumeMusic");
    // Only the pause is lifted, so resuming after a stop still reports no music.
    musicPaused_ = false;
}

void RecordingAudio::stopMusic()
{
    entries_.push_back("stopMusic");
    musicStarted_ = false;
    musicPaused_ = false;
}

void RecordingAudio::preloadEffect(const std::string& file) { entries_.push_back("preloadEffect " + file); }

int RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    int id = nextId_++;
    std::string line = "playEffect " + file;
    if (loop) line += " loop";
    // For a first call with pitch 1.5 and the other defaults, the line is "playEffect a.mp3
    // pitch=1.5 id=1".
    if (pitch != 1.0f) line += " pitch=" + number(pitch);
    if (pan != 0.0f) line += " pan=" + number(pan);
    if (gain != 1.0f) line += " gain=" + number(gain);
    entries_.push_back(line + " id=" + std::to_string(id));
    return id;
}

void RecordingAudio::stopEffect(int id) { entries_.push_back("stopEffect " + std::to_string(id)); }
void RecordingAudio::stopAllEffects() { entries_.push_back("stopAllEffects"); }
void RecordingAudio::pauseAllEffects() { entries_.push_back("pauseAllEffects"); }
void RecordingAudio::resumeAllEffects() { entries_.push_back("resumeAllEffects"); }
void RecordingAudio::applyMute(bool muted) { entries_.push_back(muted ? "mute on" : "mute off"); }

} // namespace engine
