/*
 * Records what SDL_mixer plays as mono samples, without a sound card, and measures its level. The
 * constructor points SDL at its disk driver through the environment, so it must run before the
 * audio device is opened. record() then arms a post-mix hook and waits on a semaphore until the
 * audio thread has gathered enough frames; the device is left paused between recordings.
 */
#include "support/MixCapture.h"

#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>

namespace {

// Marks a variable that did not exist, so the destructor removes it instead of setting it to an
// empty value.
const char* const kUnset = "\x01";

// The mixer keeps its device to itself; it is the one open.
SDL_AudioDeviceID mixerDevice()
{
    // Playing and paused devices both count as open; 0 means none was found.
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

} // namespace

MixCapture::MixCapture()
{
    for (auto [name, value] : {std::pair<const char*, const char*>{"SDL_AUDIODRIVER", "disk"},
                               {"SDL_DISKAUDIOFILE", "/dev/null"},
                               {"SDL_DISKAUDIODELAY", "0"}}) {
        const char* old = std::getenv(name);
        savedEnv_.emplace_back(name, old ? old : kUnset);
        setenv(name, value, 1);
    }
    done_ = SDL_CreateSemaphore(0);
}

MixCapture::~MixCapture()
{
    // The hook goes before the semaphore it posts to.
    Mix_SetPostMix(nullptr, nullptr);
    SDL_DestroySemaphore(done_);
    for (const auto& [name, value] : savedEnv_)
        value == kUnset ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
}

int MixCapture::rate() const
{
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) ? rate : 0;
}

std::vector<float> MixCapture::record(size_t frames, const std::function<void()>& start)
{
    int rate = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels_) || format != AUDIO_S16SYS) return {};
    SDL_AudioDeviceID device = mixerDevice();
    if (device == 0) return {};
    // With the mixer's callback held off, sounds begun by start() fall into the first recorded
    // buffer.
    SDL_LockAudioDevice(device);
    if (start) start();
    frames_.clear();
    frames_.reserve(frames);
    wanted_ = frames;
    armed_ = true;
    device_ = device;
    Mix_SetPostMix(onMix, this);
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
    bool got = SDL_SemWaitTimeout(done_, 10000) == 0;
    SDL_PauseAudioDevice(device, 1);
    SDL_LockAudioDevice(device);
    armed_ = false;
    SDL_UnlockAudioDevice(device);
    if (!got) return {};
    return frames_;
}

void SDLCALL MixCapture::onMix(void* self, Uint8* stream, int len)
{
    auto* me = static_cast<MixCapture*>(self);
    if (!me->armed_) return;
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    // Bytes to frames: 4096 bytes of stereo are 4096 / 2 / 2 = 1024 frames.
    size_t count = static_cast<size_t>(len) / sizeof(Sint16) / static_cast<size_t>(me->channels_);
    for (size_t i = 0; i < count && me->frames_.size() < me->wanted_; ++i) {
        float sum = 0;
        for (int c = 0; c < me->channels_; ++c)
            sum += s[i * static_cast<size_t>(me->channels_) + static_cast<size_t>(c)];
        // Averages the channels and scales to -1..1: 16384 and 0 give 8192 / 32768 = 0.25.
        me->frames_.push_back(sum / static_cast<float>(me->channels_) / 32768.0f);
    }
    if (me->frames_.size() >= me->wanted_) {
        me->armed_ = false;
        // Held from the very buffer that completes the recording (the device lock is the one this
        // runs under, and it may be taken again here), so the next recording goes on from where this
        // one ended, give or take the rest of this buffer.
        SDL_PauseAudioDevice(me->device_, 1);
        SDL_SemPost(me->done_);
    }
}

// Mean power in decibels: a steady 0.5 gives 10 * log10(0.25), about -6. Silence or an empty range
// gives -200.
double MixCapture::levelDb(const std::vector<float>& s, size_t from, size_t count)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i, ++n)
        sum += static_cast<double>(s[i]) * s[i];
    if (n == 0 || sum <= 0) return -200;
    return 10 * std::log10(sum / static_cast<double>(n));
}
