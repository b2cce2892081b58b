/*
 * Adds tones, bells and filtered noise sample by sample into one float buffer, so calls mix with
 * what is already there. Tones, bells and shaped noise get each output slot from at(), which
 * decides whether a sound running past the end is cut or carried round to the start; steady noise
 * fills the whole buffer directly. Both noise methods draw from one generator state, so changing
 * the length or order of noise calls changes the noise that follows. Scaling to a peak belongs
 * last, since anything added later could exceed it.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;

double waveAt(Wave w, double phase)
{
    // Keeps the fraction of the phase, counted in cycles, so 2.25 reads the wave at 0.25.
    double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine:
        return std::sin(kTwoPi * p);
    case Wave::Triangle:
        // Rises from -1 at p = 0 to 1 at 0.5, then falls back to -1, with no jump at either joint.
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square:
        return (p < 0.5 ? 1.0 : -1.0) * 0.6;
    case Wave::Saw:
        return (2 * p - 1) * 0.6;
    case Wave::Voice: // a few harmonics with a formant bump near the 3rd
        return 0.6 * std::sin(kTwoPi * p) + 0.3 * std::sin(2 * kTwoPi * p) + 0.35 * std::sin(3 * kTwoPi * p) +
               0.12 * std::sin(4 * kTwoPi * p) + 0.05 * std::sin(6 * kTwoPi * p);
    }
    return 0;
}
} // namespace

Synth::Synth(double seconds, uint32_t seed) : buf_(static_cast<size_t>(seconds * kRate), 0.f), state_(seed) {}

float Synth::rnd()
{
    state_ = state_ * 1664525u + 1013904223u;
    // Takes 16 bits from above the lowest eight, which repeat soonest in such a generator, and
    // maps 0..65535 to -1 up to just under 1.
    return static_cast<float>((state_ >> 8) & 0xffff) / 32768.f - 1.f;
}

float* Synth::at(size_t start, size_t i)
{
    if (buf_.empty()) return nullptr;
    size_t k = start + i;
    if (k < buf_.size()) return &buf_[k];
    // A sound as long as the whole loop would only play over itself.
    if (!wrap_ || i >= buf_.size()) return nullptr;
    return &buf_[k % buf_.size()];
}

void Synth::tone(double t0, double dur, double f0, double f1, double amp, Wave wave, double attack,
                 double vibrato)
{
    size_t start = static_cast<size_t>(t0 * kRate);
    size_t n = static_cast<size_t>(dur * kRate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float* out = at(start, i);
        if (!out) break;
        double t = static_cast<double>(i) / kRate;
        double u = t / dur;
        // The glide is even in pitch, not in hertz: 200 to 800 passes 400 halfway. Both
        // frequencies must be above zero.
        double f = f0 * std::pow(f1 / f0, u);
        if (vibrato > 0) f *= std::pow(2.0, vibrato * std::sin(kTwoPi * 6 * t) / 12.0);
        // Summing the phase keeps the wave continuous while the frequency changes.
        phase += f / kRate;
        // The 1e-9 avoids dividing by zero when attack equals dur.
        double env = t < attack ? t / attack : std::pow(1.0 - (t - attack) / (dur - attack + 1e-9), 1.6);
        *out += static_cast<float>(amp * env * waveAt(wave, phase));
    }
}

void Synth::bell(double t0, double dur, double f, double amp)
{
    const double ratios[] = {1.0, 2.76, 5.4, 8.93};
    const double weights[] = {1.0, 0.45, 0.22, 0.08};
    size_t start = static_cast<size_t>(t0 * kRate);
    size_t n = static_cast<size_t>(dur * kRate);
    for (size_t i = 0; i < n; ++i) {
        float* out = at(start, i);
        if (!out) break;
        double t = static_cast<double>(i) / kRate;
        double s = 0;
        // Higher partials die faster: at dur the lowest is down to e^-3, about 5%, and the next to
        // e^-6.
        for (int k = 0; k < 4; ++k)
            s += weights[k] * std::exp(-t * (3.0 + 3.0 * k) / dur) * std::sin(kTwoPi * f * ratios[k] * t);
        double att = std::min(1.0, t / 0.002);
        *out += static_cast<float>(amp * att * s);
    }
}

void Synth::noise(double t0, double dur, double amp, double cut, double attack, bool decay)
{
    size_t start = static_cast<size_t>(t0 * kRate);
    size_t n = static_cast<size_t>(dur * kRate);
    float lp = 0;
    for (size_t i = 0; i < n; ++i) {
        float* out = at(start, i);
        if (!out) break;
        double t = static_cast<double>(i) / kRate;
        lp += static_cast<float>(cut) * (rnd() - lp);
        double env = t < attack ? t / attack : 1.0;
        if (decay)
            env *= std::pow(1.0 - t / dur, 2.0);
        else
            env *= std::min(1.0, (dur - t) / 0.02);
        *out += static_cast<float>(amp * env * lp);
    }
}

void Synth::steadyNoise(double amp, double cut)
{
    // The noise is stored because both passes must filter the same samples.
    std::vector<float> white(buf_.size());
    for (float& w : white)
        w = rnd();
    // Once round to settle the filter on the sound's own end, then again for real: the last
    // sample then leads into the first without the step a filter starting from rest would make.
    float lp = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < white.size(); ++i) {
            lp += static_cast<float>(cut) * (white[i] - lp);
            if (pass == 1) buf_[i] += static_cast<float>(amp) * lp;
        }
    }
}

void Synth::normalize(double peak)
{
    float m = 0;
    for (float s : buf_)
        m = std::max(m, std::fabs(s));
    // A silent or empty buffer has no peak to scale by and stays as it is.
    if (m <= 0) return;
    float k = static_cast<float>(peak / m);
    for (float& s : buf_)
        s *= k;
}

} // namespace assetgen
