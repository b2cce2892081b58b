#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// What the mixer really puts out, caught as it mixes: SDL's disk driver writing nowhere with no
// pause between buffers (so the mixer runs as fast as it can, not in real time), and a post-mix hook
// that keeps the frames asked for. The mixer stands still between recordings. Make one before the mixer is
// opened (it names the driver), open the mixer (a MixerAudio, or Mix_OpenAudio), then record.
class MixCapture {
public:
    MixCapture();
    ~MixCapture();
    MixCapture(const MixCapture&) = delete;
    MixCapture& operator=(const MixCapture&) = delete;

    // Runs `start` with the mixer locked, so it takes effect from the next buffer on, then keeps that
    // buffer and the ones after it: `frames` frames, each the mean of its channels, -1 .. 1. Empty when
    // the mixer is not open or gives nothing for ten seconds.
    std::vector<float> record(size_t frames, const std::function<void()>& start = {});
    int rate() const;

    // The level of `count` samples from `from`, in dB under full scale (-200 for silence).
    static double levelDb(const std::vector<float>& s, size_t from, size_t count);

private:
    static void SDLCALL onMix(void* self, Uint8* stream, int len);

    std::vector<std::pair<std::string, std::string>> savedEnv_;
    SDL_sem* done_ = nullptr;
    std::vector<float> frames_;
    size_t wanted_ = 0;
    bool armed_ = false;
    int channels_ = 2;
    SDL_AudioDeviceID device_ = 0;
};
