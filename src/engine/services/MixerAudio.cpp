#include "engine/services/MixerAudio.h"

#include "engine/base/Log.h"
#include "engine/services/Files.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace engine {

namespace {

const int kFirstChannels = 16;
const int kMaxChannels = 256;
// The mixer halts a fading channel by the clock, while the fade itself counts samples; the margin
// covers the device's buffering, so the halt never lands before the fade is through.
const int kFadeHaltMarginMs = 100;

// Holds the process's standard error on /dev/null while it lives. The sound libraries SDL loads
// print several lines of their own there when a machine has no sound card; the one line that
// matters is ours, written after this is gone.
class QuietStderr {
public:
    QuietStderr()
    {
        // Text already buffered must reach the real stream before the switch.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirected only if the original could be saved, since otherwise there would be no way
        // back.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr()
    {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// A channel effect that scales the channel's sound down to silence over a number of frames, sample
// by sample (the mixer's own fades step once per buffer, which still clicks), and keeps it silent
// until the mixer halts the channel. The mixer deletes it with the channel's effects.
struct FadeOut {
    int framesLeft;
    int frames;
    int channels;
};

void SDLCALL fadeOutStep(int, void* stream, int len, void* udata)
{
    auto* fade = static_cast<FadeOut*>(udata);
    auto* samples = static_cast<Sint16*>(stream);
    int count = len / static_cast<int>(sizeof(Sint16)) / fade->channels;
    for (int i = 0; i < count; ++i) {
        float gain = static_cast<float>(fade->framesLeft) / static_cast<float>(fade->frames);
        if (fade->framesLeft > 0) --fade->framesLeft;
        for (int c = 0; c < fade->channels; ++c) {
            Sint16& s = samples[i * fade->channels + c];
            s = static_cast<Sint16>(std::lround(s * gain));
        }
    }
}

void SDLCALL fadeOutDone(int, void* udata) { delete static_cast<FadeOut*>(udata); }

} // namespace

MixerAudio::MixerAudio(bool openDevice)
{
    if (!openDevice) return;
    std::string failure;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            subsystem_ = true;
            // MIDI is not asked for: its loader only leaves a misleading error behind.
            Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) failure = Mix_GetError();
        }
    }
    if (!failure.empty()) {
        log::warn("Audio", "no audio device (%s); playing silently", failure.c_str());
        return;
    }
    open_ = true;
    // SDL_mixer stamps a paused channel with the tick count and reads 0 as "not paused", so a pause
    // in the first millisecond after SDL started counting would be lost. Start past that moment.
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    channelIds_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) && rate > 0 && channels > 0) {
        outRate_ = rate;
        outChannels_ = channels;
        s16_ = format == AUDIO_S16SYS;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    log::debug("Audio", "device open (%s, %d Hz, %d channels)", driver ? driver : "?", outRate_,
               outChannels_);
    Mix_VolumeMusic(kMusicVolume);
}

MixerAudio::~MixerAudio()
{
    if (open_) {
        // Playback stops before the data is freed, and the data is freed while the mixer is still
        // open.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, m] : musics_)
            Mix_FreeMusic(m);
        for (auto& [path, c] : chunks_)
            Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Cached under the resolved path, so names that lead to the same path share one entry. A failed
// load is not remembered: the next call tries again and logs again.
Mix_Music* MixerAudio::music(const std::string& path)
{
    auto it = musics_.find(path);
    if (it != musics_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) {
        log::warn("Audio", "cannot load music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    musics_[path] = m;
    return m;
}

// Channels playing the same file share one chunk, which is why playEffect sets gain and pan on the
// channel and not on the chunk.
Mix_Chunk* MixerAudio::chunk(const std::string& path)
{
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        log::warn("Audio", "cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

void MixerAudio::preloadMusic(const std::string& file)
{
    std::string path = Files::get().resolve(file);
    if (!path.empty() && open_) music(path);
}

bool MixerAudio::startMusic(double seconds)
{
    // A track still fading out would make the mixer wait, blocking this thread, until it is gone.
    if (Mix_FadingMusic() == MIX_FADING_OUT) Mix_HaltMusic();
    int loops = musicLooping_ ? -1 : 0;
    int fadeMs = seconds > 0 ? kFadeMs : 0;
    return Mix_FadeInMusicPos(current_, loops, fadeMs, seconds) == 0;
}

void MixerAudio::playMusic(const std::string& file, bool loop)
{
    std::string path = Files::get().resolve(file);
    if (path.empty()) return;
    if (open_) {
        Mix_Music* m = music(path);
        if (!m) return;
        current_ = m;
        musicLooping_ = loop;
        if (!startMusic(0)) {
            log::warn("Audio", "cannot play music %s: %s", path.c_str(), Mix_GetError());
            current_ = nullptr;
            return;
        }
    }
    log::debug("Audio", "playMusic %s %s", file.c_str(), loop ? "loop" : "once");
    musicFile_ = file;
    musicStarted_ = true;
    musicLooping_ = loop;
    musicPaused_ = false;
    heldAt_ = -1;
}

void MixerAudio::pauseMusic()
{
    log::debug("Audio", "pauseMusic %s", musicFile_.c_str());
    if (open_ && musicStarted_ && !musicPaused_ && Mix_PlayingMusic()) {
        // Faded out and halted rather than paused, which would cut the wave mid-swing; resuming
        // starts again from here.
        heldAt_ = std::max(0.0, Mix_GetMusicPosition(current_));
        Mix_FadeOutMusic(kFadeMs);
    }
    musicPaused_ = true;
}

void MixerAudio::resumeMusic()
{
    log::debug("Audio", "resumeMusic %s", musicFile_.c_str());
    if (open_ && musicStarted_ && musicPaused_ && heldAt_ >= 0) {
        if (!startMusic(heldAt_))
            log::warn("Audio", "cannot resume music %s: %s", musicFile_.c_str(), Mix_GetError());
        heldAt_ = -1;
    }
    musicPaused_ = false;
}

void MixerAudio::stopMusic()
{
    log::debug("Audio", "stopMusic %s", musicFile_.c_str());
    if (open_) Mix_HaltMusic();
    musicStarted_ = false;
    musicPaused_ = false;
    heldAt_ = -1;
}

bool MixerAudio::isMusicPlaying() const
{
    if (!musicStarted_ || musicPaused_) return false;
    // A track played once ends by itself; without a device there is no end to observe.
    if (open_ && !musicLooping_) return Mix_PlayingMusic() != 0;
    return true;
}

void MixerAudio::preloadEffect(const std::string& file)
{
    std::string path = Files::get().resolve(file);
    if (!path.empty() && open_) chunk(path);
}

// Returns the lowest idle channel, growing the pool when there is none, or -1 when it cannot grow.
int MixerAudio::freeChannel()
{
    int count = static_cast<int>(channelIds_.size());
    for (int ch = 0; ch < count; ++ch) {
        // A paused channel counts as taken, so a held effect is not overwritten.
        if (!Mix_Playing(ch) && !Mix_Paused(ch)) return ch;
    }
    if (count >= kMaxChannels) return -1;
    int grown = Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
    channelIds_.resize(static_cast<size_t>(grown), 0);
    // With 16 busy channels the pool grows to 32 and channel 16, the first new one, is returned.
    return grown > count ? count : -1;
}

int MixerAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    std::string path = Files::get().resolve(file);
    if (path.empty()) return 0;
    if (pitch != 1.0f)
        log::debug("Audio", "pitch %g is not supported; played at 1", static_cast<double>(pitch));
    int id = 0;
    if (!open_) {
        id = nextId_++;
    } else {
        Mix_Chunk* c = chunk(path);
        if (!c) return 0;
        int ch = freeChannel();
        if (ch < 0) {
            log::warn("Audio", "all %d channels busy; %s not played", kMaxChannels, path.c_str());
            return 0;
        }
        pan = std::clamp(pan, -1.0f, 1.0f);
        auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
        auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
        // A fade-out registered as the channel's last sound ended by itself is still there.
        Mix_UnregisterAllEffects(ch);
        Mix_SetPanning(ch, left, right); // 255/255 leaves no panning effect on a reused channel
        Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * kEffectVolume)));
        if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
            log::warn("Audio", "cannot play effect %s: %s", path.c_str(), Mix_GetError());
            return 0;
        }
        id = nextId_++;
        if (int old = channelIds_[static_cast<size_t>(ch)]) idChannels_.erase(old);
        channelIds_[static_cast<size_t>(ch)] = id;
        idChannels_[id] = ch;
    }
    log::debug("Audio", "playEffect %s%s id=%d", file.c_str(), loop ? " loop" : "", id);
    // Only a loop is ever stopped by its caller; a one-shot ends by itself and is forgotten.
    if (loop) loopFiles_[id] = file;
    return id;
}

int MixerAudio::channelOf(int id) const
{
    auto it = idChannels_.find(id);
    if (it == idChannels_.end()) return -1;
    int ch = it->second;
    // An ended effect keeps its entry until its channel is reused, so the mixer has to confirm
    // that it still plays.
    return Mix_Playing(ch) ? ch : -1;
}

void MixerAudio::fadeOutChannel(int ch)
{
    // An effect left on a channel that is done would fade out whatever plays there next.
    if (!Mix_Playing(ch)) return;
    auto* fade = new FadeOut{0, std::max(1, outRate_ * kFadeMs / 1000), outChannels_};
    fade->framesLeft = fade->frames;
    if (!s16_ || !Mix_RegisterEffect(ch, fadeOutStep, fadeOutDone, fade)) {
        delete fade;
        Mix_HaltChannel(ch);
        return;
    }
    Mix_ExpireChannel(ch, kFadeMs + kFadeHaltMarginMs);
}

void MixerAudio::stopEffect(int id)
{
    auto file = loopFiles_.find(id);
    log::debug("Audio", "stopEffect %d%s%s", id, file != loopFiles_.end() ? " " : "",
               file != loopFiles_.end() ? file->second.c_str() : "");
    if (file != loopFiles_.end()) loopFiles_.erase(file);
    auto it = idChannels_.find(id);
    if (it == idChannels_.end()) return;
    int ch = it->second;
    idChannels_.erase(it);
    // The channel may have finished and been handed to a later play: only stop our own.
    if (channelIds_[static_cast<size_t>(ch)] != id) return;
    channelIds_[static_cast<size_t>(ch)] = 0;
    fadeOutChannel(ch);
}

void MixerAudio::stopAllEffects()
{
    log::debug("Audio", "stopAllEffects");
    if (open_) Mix_HaltChannel(-1);
    idChannels_.clear();
    loopFiles_.clear();
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

void MixerAudio::pauseAllEffects()
{
    log::debug("Audio", "pauseAllEffects");
    if (open_) Mix_Pause(-1);
}

void MixerAudio::resumeAllEffects()
{
    log::debug("Audio", "resumeAllEffects");
    if (open_) Mix_Resume(-1);
}

void MixerAudio::applyMute(bool muted)
{
    if (!open_) return;
    Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    Mix_VolumeMusic(muted ? 0 : kMusicVolume);
}

} // namespace engine
