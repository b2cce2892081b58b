#pragma once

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

    // A note from f0 to f1 (exponential glide) starting at t0, with a linear attack and an
    // exponential-ish release that ends at t0 + dur. vibrato: depth in semitones at 6 Hz.
    void tone(double t0, double dur, double f0, double f1, double amp, Wave wave = Wave::Sine,
              double attack = 0.005, double vibrato = 0);
    // A bell: inharmonic partials that ring down over dur.
    void bell(double t0, double dur, double f, double amp);
    // Noise through a one-pole low-pass (cut 0..1, 1 = open), shaped by attack and decay.
    void noise(double t0, double dur, double amp, double cut, double attack = 0.005, bool decay = true);

    void normalize(double peak);
    const std::vector<float>& samples() const { return buf_; }

private:
    float rnd();
    std::vector<float> buf_;
    uint32_t state_;
};

} // namespace assetgen
