#pragma once

#include "Canvas.h"
#include "Layout.h"

#include <functional>
#include <string>

namespace assetgen {

// The palette: soft pinks and creams with teal accents, a warm brown for lines and text.
namespace pal {
const Rgba pink = hex(0xF7B8C8);
const Rgba rose = hex(0xEE7FA3);
const Rgba deepRose = hex(0xC94C7C);
const Rgba blush = hex(0xFBD3DE);
const Rgba cream = hex(0xFFF6EA);
const Rgba cream2 = hex(0xFBE7CF);
const Rgba teal = hex(0x3FB8AF);
const Rgba tealDark = hex(0x23837C);
const Rgba mint = hex(0xC3EFE8);
const Rgba gold = hex(0xF6C56E);
const Rgba goldDark = hex(0xC98F2E);
const Rgba lavender = hex(0xCDB8E8);
const Rgba sky = hex(0xBFE6F7);
const Rgba brown = hex(0x7A4A55);
const Rgba white = hex(0xFFFFFF);
const Rgba skin = hex(0xFBDCC8);
const Rgba skinShade = hex(0xF2C1A8);
const Rgba skinLine = hex(0xD99A82);
const Rgba nail = hex(0xF9D7DA);
const Rgba nailEdge = hex(0xE9A9B3);
} // namespace pal

// A glossy pill or rounded button with a label (Chinese over English when `sub` is given).
void drawButton(Canvas& c, double x, double y, double w, double h, Rgba base, const std::string& text,
                const std::string& sub = "", double textSize = 0);
// A round glossy button with an icon drawn by `icon` in a unit box centred at (0, 0), radius 1.
void drawRoundButton(Canvas& c, double cx, double cy, double r, Rgba base,
                     const std::function<void(Canvas&)>& icon);
// A cream card with a soft shadow and a pink rim.
void drawPanel(Canvas& c, double x, double y, double w, double h, double radius = 36, Rgba rim = pal::rose,
               Rgba body = pal::cream);
// A title ribbon across (cx, cy).
void drawRibbon(Canvas& c, double cx, double cy, double w, double h, Rgba color, const std::string& text,
                double textSize);
// A rounded-square frame with a transparent window (icons are drawn behind it).
void drawFrame(Canvas& c, double size, Rgba rim);
// The salon's interior as a full 768 × 1024 backdrop; `variant` changes the colours and props.
void drawSalonBackdrop(Canvas& c, int variant);
// Scattered small sparkles over a picture, deterministic.
void drawSparkles(Canvas& c, int count, unsigned seed, Rgba color, double minR, double maxR);

// Clients: a head-and-shoulders portrait of size kClientW × kClientH whose eyes sit at kEyeY
// (picture coordinates, y down) around the centre; eye pictures are kEyesW × kEyesH.
constexpr int kClientW = 420, kClientH = 460;
constexpr double kEyeY = 212, kEyeDX = 46;
constexpr int kEyesW = 180, kEyesH = 76;
struct Look {
    Rgba hair, dress, accent;
    int style; // 0 long hair with a bow, 1 bun with a flower
};
void drawClient(Canvas& c, double ox, double oy, double s, const Look& look);
void drawEyesOpen(Canvas& c, double cx, double cy, double s);
void drawEyesClosed(Canvas& c, double cx, double cy, double s);
// The eye sprites' layout position for a client sprite centred at (x, y) with scale s.
V2 eyesAt(double x, double y, double s);

// Deterministic pseudo-random numbers for scattering decorations.
class Rng {
public:
    explicit Rng(unsigned seed) : s_(seed * 2654435761u + 1) {}
    double next()
    {
        s_ = s_ * 1664525u + 1013904223u;
        return ((s_ >> 8) & 0xffffff) / 16777216.0;
    }
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    unsigned s_;
};

} // namespace assetgen
