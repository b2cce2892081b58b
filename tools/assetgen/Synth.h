#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

enum class Wave { Sine, Triangle, Square, Saw, Voice };

// A small additive/noise synthesiser for the game's effects. Mono, fixed seed: the same call
// sequence always yields the same samples.
class Synth {
public:
    static constexpr int kRate = 22050;

    explicit Synth(double seconds, uint32_t seed = 12345);

    // From now on, whatever is written past the end goes on at the start: the buffer played over and
    // over then sounds like one piece, with the tails of the last notes over the first ones.
    void wrapAround() { wrap_ = true; }

    // A note from f0 to f1 (exponential glide) starting at t0, with a linear attack and an
    // exponential-ish release that ends at t0 + dur. vibrato: depth in semitones at 6 Hz.
    void tone(double t0, double dur, double f0, double f1, double amp, Wave wave = Wave::Sine,
              double attack = 0.005, double vibrato = 0);
    // A bell: inharmonic partials that ring down over dur.
    void bell(double t0, double dur, double f, double amp);
    // Noise through a one-pole low-pass (cut 0..1, 1 = open), shaped by attack and decay.
    void noise(double t0, double dur, double amp, double cut, double attack = 0.005, bool decay = true);
    // Noise through the same filter over the whole buffer at a steady level, its end leading into its
    // start as any two neighbouring samples do: a sound to loop.
    void steadyNoise(double amp, double cut);

    void normalize(double peak);
    const std::vector<float>& samples() const { return buf_; }

private:
    float rnd();
    // The sample i after `start`, or null past the end of a buffer that does not wrap around.
    float* at(size_t start, size_t i);

    std::vector<float> buf_;
    uint32_t state_;
    bool wrap_ = false;
};

} // namespace assetgen
