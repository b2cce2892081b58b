// Every sound of the game, synthesised: short effects and one gentle looping tune.
#include "Makers.h"
#include "Synth.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr int kEffectKbps = 32;

// Equal temperament: twelve semitones double the frequency. note(3) is 440 * 2^(3/12), about 523
// Hz, and note(-12) is 220 Hz.
double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Normalising makes the loudest sample equal to peak, so the amplitudes inside an effect only set
// its layers against each other; peak alone sets how loud it ends up. The buffer is scaled in
// place.
void put(Pack& pack, const std::string& name, Synth& s, double peak = 0.8, int kbps = kEffectKbps)
{
    s.normalize(peak);
    pack.sound(name, s.samples(), Synth::kRate, kbps);
}

// A falling tone carries the click, and 12 ms of noise at the front gives it a hard edge.
void click(Pack& pack)
{
    Synth s(0.12);
    s.tone(0, 0.07, 1200, 600, 1.0, Wave::Sine, 0.002);
    s.noise(0, 0.012, 0.4, 0.8);
    put(pack, "sound/click_btn.mp3", s, 0.7);
}

void cheer(Pack& pack)
{
    Synth s(1.8);
    // A crowd's "yay": many voices gliding up, under a bright fanfare.
    const double starts[] = {0.0, 0.03, 0.07, 0.1, 0.12, 0.16};
    const double pitch[] = {330, 392, 440, 494, 523, 587};
    // Each voice rises by a factor of 1.35, about five semitones. The staggered starts keep the
    // voices from sounding like one.
    for (int i = 0; i < 6; ++i)
        s.tone(starts[i], 1.1, pitch[i], pitch[i] * 1.35, 0.18, Wave::Voice, 0.08, 0.4);
    s.noise(0, 1.3, 0.25, 0.25, 0.1);
    // Semitones from A4, giving C5, E5, G5 and C6. The last note is held for 0.9 s and ends at
    // 1.36 s, inside the 1.8 s buffer.
    const int fanfare[] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i)
        s.tone(0.1 + i * 0.12, i == 3 ? 0.9 : 0.25, note(fanfare[i]), note(fanfare[i]), 0.35, Wave::Triangle,
               0.005);
    put(pack, "sound/hecai.mp3", s);
}

void chime(Pack& pack)
{
    Synth s(0.9);
    s.bell(0, 0.8, 1568, 0.6);
    s.bell(0.08, 0.8, 2093, 0.5);
    put(pack, "sound/lingling.mp3", s, 0.6);
}

void spray(Pack& pack)
{
    // Played looping for as long as the shower is held: no fade at either end.
    Synth s(1.0);
    s.steadyNoise(1.0, 0.55);
    s.steadyNoise(0.4, 0.12);
    put(pack, "sound/pentou.mp3", s, 0.45);
}

void swish(Pack& pack)
{
    Synth s(0.4);
    // Attack and decay multiply, so the noise is loudest after about 0.12 s, a third of its
    // length, and not at the end of the 0.15 s attack.
    s.noise(0, 0.35, 1.0, 0.3, 0.15);
    put(pack, "sound/shua.mp3", s, 0.6);
}

// Six short blips, each gliding up by a factor of 1.6 at uneven times, pop over a faint hiss.
void foam(Pack& pack)
{
    Synth s(0.45);
    const double at[] = {0, 0.06, 0.11, 0.19, 0.24, 0.31};
    const double f[] = {520, 700, 430, 610, 800, 480};
    for (int i = 0; i < 6; ++i)
        s.tone(at[i], 0.07, f[i], f[i] * 1.6, 0.5, Wave::Sine, 0.004);
    s.noise(0, 0.4, 0.15, 0.2, 0.05);
    put(pack, "sound/tumo.mp3", s, 0.6);
}

// Two bursts of noise 50 ms apart are the blades, with a thin high ring over both.
void snip(Pack& pack)
{
    Synth s(0.2);
    s.noise(0, 0.02, 1.0, 0.9);
    s.tone(0, 0.12, 3200, 2800, 0.4, Wave::Sine, 0.001);
    s.noise(0.05, 0.02, 0.7, 0.9);
    put(pack, "sound/jiandao.mp3", s, 0.7);
}

// Two clacks 90 ms apart, the second softer and lower; each pairs noise with a falling square
// tone.
void shutter(Pack& pack)
{
    Synth s(0.35);
    s.noise(0, 0.03, 1.0, 0.85);
    s.tone(0, 0.05, 900, 400, 0.4, Wave::Square, 0.001);
    s.noise(0.09, 0.05, 0.8, 0.6);
    s.tone(0.09, 0.06, 700, 300, 0.3, Wave::Square, 0.001);
    put(pack, "sound/xiangji.mp3", s, 0.7);
}

void steam(Pack& pack)
{
    Synth s(1.2);
    s.noise(0, 1.2, 1.0, 0.4, 0.2);
    put(pack, "sound/zhenglianqi.mp3", s, 0.4);
}

// The client's remarks: pitched chirps with a voice-like timbre.
void remarks(Pack& pack)
{
    {
        Synth s(0.6); // "wow!"
        s.tone(0, 0.45, 420, 760, 0.8, Wave::Voice, 0.04, 0.3);
        put(pack, "sound/dialog1.mp3", s);
    }
    {
        Synth s(0.7); // "mm-hmm"
        s.tone(0, 0.25, 360, 330, 0.7, Wave::Voice, 0.03);
        s.tone(0.3, 0.35, 400, 520, 0.7, Wave::Voice, 0.03);
        put(pack, "sound/dialog2.mp3", s);
    }
    {
        Synth s(0.8); // "ooh la la"
        s.tone(0, 0.3, 620, 560, 0.7, Wave::Voice, 0.03, 0.5);
        s.tone(0.3, 0.18, 560, 520, 0.7, Wave::Voice, 0.02);
        s.tone(0.5, 0.25, 520, 470, 0.7, Wave::Voice, 0.02);
        put(pack, "sound/dialog3.mp3", s);
    }
    {
        Synth s(0.5); // "yay!"
        s.tone(0, 0.38, 480, 900, 0.8, Wave::Voice, 0.02, 0.6);
        put(pack, "sound/dialog4.mp3", s);
    }
}

// The pitch triples from 220 to 660 Hz while the vibrato makes it wobble.
void boing(Pack& pack)
{
    Synth s(0.4);
    s.tone(0, 0.35, 220, 660, 0.8, Wave::Sine, 0.005, 0.8);
    put(pack, "sound/doudou.mp3", s, 0.7);
}

void popups(Pack& pack)
{
    {
        Synth s(0.3);
        s.tone(0, 0.18, 500, 1100, 0.7, Wave::Sine, 0.005);
        s.bell(0.1, 0.2, 1760, 0.3);
        put(pack, "yinsizhengce_res/tanchukuang.mp3", s, 0.6);
    }
    {
        Synth s(0.45);
        // Doubling the frequency lifts a note by an octave, so these bells ring near 1047 and 1568
        // Hz.
        s.bell(0, 0.3, note(3) * 2, 0.5);
        s.bell(0.12, 0.33, note(10) * 2, 0.5);
        put(pack, "yinsizhengce_res/tanjinkuang.mp3", s, 0.6);
    }
}

// A gentle loop: 8 bars at 96 bpm in F major, music-box melody over soft bass and pads.
void tune(Pack& pack)
{
    const double beat = 60.0 / 96.0;
    const int bars = 8;
    Synth s(bars * 4 * beat);
    // It loops: the last notes ring on over the first bar instead of being cut at the end.
    s.wrapAround();
    // Chords per bar as semitones from A4: F, Dm, Bb, C, F, Am, Bb/C, C.
    const int roots[bars] = {-16, -19, -11, -9, -16, -12, -11, -9};
    const int thirds[bars] = {4, 3, 4, 4, 4, 3, 4, 4};
    for (int b = 0; b < bars; ++b) {
        double t = b * 4 * beat;
        s.tone(t, beat * 1.9, note(roots[b] - 12), note(roots[b] - 12), 0.22, Wave::Triangle, 0.02);
        s.tone(t + 2 * beat, beat * 1.9, note(roots[b] - 5), note(roots[b] - 5), 0.16, Wave::Triangle, 0.02);
        for (int v : {0, thirds[b], 7})
            s.tone(t, 4 * beat, note(roots[b] + 12 + v), note(roots[b] + 12 + v), 0.045, Wave::Sine, 0.3);
    }
    // Melody: (bar, beat offset, length in beats, semitones from A4).
    struct N {
        double at, len;
        int pitch;
    };
    const N melody[] = {
        {0, 1, 8},   {1, 1, 12},    {2, 1, 15},      {3, 1, 12},     {4, 1.5, 10}, {5.5, 0.5, 8},
        {6, 1, 7},   {7, 1, 5},     {8, 1, 3},       {9, 1, 5},      {10, 1, 7},   {11, 1, 8},
        {12, 2, 10}, {14, 1, 8},    {15, 1, 7},      {16, 1, 8},     {17, 1, 12},  {18, 1, 15},
        {19, 1, 17}, {20, 1.5, 15}, {21.5, 0.5, 12}, {22, 2, 15},    {24, 1, 13},  {25, 1, 12},
        {26, 1, 10}, {27, 1, 7},    {28, 1.5, 10},   {29.5, 0.5, 7}, {30, 2, 8},
    };
    for (const N& n : melody) {
        double f = note(n.pitch);
        s.bell(n.at * beat, n.len * beat + 0.35, f, 0.30);
        s.tone(n.at * beat, n.len * beat * 0.95, f, f, 0.06, Wave::Triangle, 0.01);
    }
    s.normalize(0.7);
    pack.sound("sound/bg.mp3", s.samples(), Synth::kRate, 40);
}

} // namespace

// Each sound has its own Synth with the default seed, so reordering these calls leaves the samples
// unchanged.
void makeSounds(Pack& pack)
{
    click(pack);
    cheer(pack);
    chime(pack);
    spray(pack);
    swish(pack);
    foam(pack);
    snip(pack);
    shutter(pack);
    steam(pack);
    remarks(pack);
    boing(pack);
    popups(pack);
    tune(pack);
}

} // namespace assetgen
