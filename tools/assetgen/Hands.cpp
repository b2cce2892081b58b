/*
 * Places the nails, rings, tattoos and jewellery on a pair of hands and paints the matching
 * picture. One finger table, in hand units with y up, feeds both jobs: handSet turns it into
 * design coordinates for layouts, and drawHands paints the same fingers through a flipped canvas
 * transform. Both go through along, nailSize and nailDistance, so a change to the table moves
 * picture and places together. drawBareNail fills and strokes the outline that nailPath leaves on
 * the canvas.
 */
#include "Hands.h"

#include "Art.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfSpan = 194; // wrist centre to the middle of the two hands

struct Finger {
    V2 base;
    double lean; // degrees clockwise from up
    double width, length;
    bool thumb;
};

// The left hand, its wrist at the origin, y up. Pinky first.
const Finger kFingers[5] = {
    {{-86, 246}, -13, 40, 142, false}, {{-40, 268}, -5, 46, 180, false}, {{7, 276}, 1, 48, 198, false},
    {{54, 264}, 8, 46, 178, false},    {{90, 118}, 34, 54, 150, true},
};

// The point d units up the finger's middle line. Lean is measured from the y axis, so the sine
// goes to x and the cosine to y: lean 0 goes straight up, a positive lean toward positive x.
V2 along(const Finger& f, double d)
{
    double a = f.lean * kPi / 180;
    return {f.base.x + std::sin(a) * d, f.base.y + std::cos(a) * d};
}

// The height follows from the width by the drawing canvas' aspect, so a painted nail fits
// undistorted. The middle finger, 48 wide, gets 0.74 * 48 = 35.52 by 35.52 * 300 / 220 = 48.4.
V2 nailSize(const Finger& f)
{
    if (f.thumb) {
        double w = 0.78 * f.width;
        return {w, w * kThumbCanvasH / kThumbCanvasW};
    }
    double w = 0.74 * f.width;
    return {w, w * kFingerCanvasH / kFingerCanvasW};
}

// From the finger's base to the nail's centre, leaving 5 units beyond the nail's box. For the
// pinky: 142 - 5 - 40.4 / 2 = 116.8.
double nailDistance(const Finger& f) { return f.length - 5 - nailSize(f).y / 2; }

} // namespace

HandSet handSet(V2 origin, double s)
{
    HandSet h{};
    h.scale = s;
    for (int hand = 0; hand < 2; ++hand) {
        double mirror = hand == 0 ? 1 : -1;
        V2 wrist{origin.x + (hand == 0 ? -kHalfSpan : kHalfSpan) * s, origin.y};
        auto toDesign = [&](V2 p) { return V2{wrist.x + mirror * p.x * s, wrist.y + p.y * s}; };
        for (int i = 0; i < 5; ++i) {
            const Finger& f = kFingers[i];
            // The table runs from pinky to thumb, which is right to left on the mirrored hand, so
            // 9 - i puts the right thumb (i = 4) at index 5 and the right pinky at 9.
            int index = hand == 0 ? i : 9 - i;
            V2 ns = nailSize(f);
            h.nails[index] = {
                toDesign(along(f, nailDistance(f))), mirror * f.lean, {ns.x * s, ns.y * s}, f.thumb};
            h.fingers[index] = {toDesign(along(f, f.thumb ? f.length * 0.42 : f.length * 0.24)),
                                mirror * f.lean, f.width * s};
        }
        h.backOfHand[hand] = toDesign({-4, 170});
        h.wrist[hand] = toDesign({2, 62});
        h.wristRotation[hand] = 0;
    }
    return h;
}

void nailPath(Canvas& c, int variant, double w, double h)
{
    cairo_t* cr = c.cr();
    double mx = w * 0.09, top = h * 0.05, bottom = h * 0.95;
    double l = mx, r = w - mx, cx = w / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, l, bottom - h * 0.16);
    if (variant == 1) { // square with soft corners
        double k = w * 0.16;
        cairo_line_to(cr, l, top + k);
        cairo_curve_to(cr, l, top + k * 0.3, l + k * 0.3, top, l + k, top);
        cairo_line_to(cr, r - k, top);
        cairo_curve_to(cr, r - k * 0.3, top, r, top + k * 0.3, r, top + k);
    } else if (variant == 2) { // oval
        // The control points lie above top, but the curve stops short of them: it peaks at top +
        // 0.07 * h.
        cairo_line_to(cr, l, top + h * 0.34);
        cairo_curve_to(cr, l, top - h * 0.02, r, top - h * 0.02, r, top + h * 0.34);
    } else { // almond
        cairo_line_to(cr, l, top + h * 0.42);
        cairo_curve_to(cr, l, top + h * 0.16, cx - w * 0.12, top + h * 0.02, cx, top);
        cairo_curve_to(cr, cx + w * 0.12, top + h * 0.02, r, top + h * 0.16, r, top + h * 0.42);
    }
    cairo_line_to(cr, r, bottom - h * 0.16);
    // The cuticle end: a gentle round base.
    cairo_curve_to(cr, r, bottom + h * 0.02, l, bottom + h * 0.02, l, bottom - h * 0.16);
    cairo_close_path(cr);
}

void drawBareNail(Canvas& c, int variant, double w, double h)
{
    nailPath(c, variant, w, h);
    c.fillLinear(0, 0, 0, h, {{0, hex(0xFFF1F1)}, {0.18, pal::nail}, {1, hex(0xF4C4CB)}}, true);
    c.stroke(pal::nailEdge, std::max(1.5, w * 0.03));
    // The lunula and a soft shine.
    c.ellipse(w / 2, h * 0.83, w * 0.26, h * 0.07);
    c.fill(hex(0xFFFFFF, 0.45));
    c.ellipse(w * 0.34, h * 0.42, w * 0.08, h * 0.2);
    c.fill(hex(0xFFFFFF, 0.5));
}

namespace {

// Builds the hand from eight overlapping shapes and runs the callback after each, so a caller can
// make a whole pass of strokes or of fills. The callback is expected to consume the path it finds.
void handShapes(Canvas& c, const std::function<void()>& each)
{
    cairo_t* cr = c.cr();
    // Forearm.
    cairo_new_path(cr);
    cairo_move_to(cr, -74, 10);
    cairo_line_to(cr, -90, -260);
    cairo_line_to(cr, 96, -260);
    cairo_line_to(cr, 80, 10);
    cairo_close_path(cr);
    each();
    // Palm.
    cairo_new_path(cr);
    cairo_move_to(cr, -74, 0);
    cairo_curve_to(cr, -84, 50, -104, 100, -104, 150);
    cairo_curve_to(cr, -106, 200, -110, 230, -96, 250);
    cairo_curve_to(cr, -80, 275, -50, 290, -20, 290);
    cairo_curve_to(cr, 20, 290, 50, 285, 70, 270);
    cairo_curve_to(cr, 90, 255, 104, 220, 104, 180);
    cairo_curve_to(cr, 104, 110, 86, 60, 80, 0);
    cairo_close_path(cr);
    each();
    // The ball of the thumb.
    c.save();
    c.translate(70, 100);
    c.rotate(-20);
    c.ellipse(0, 0, 40, 62);
    c.restore();
    each();
    for (const Finger& f : kFingers) {
        V2 tip = along(f, f.length - f.width / 2);
        c.capsule(f.base.x, f.base.y, tip.x, tip.y, f.width / 2);
        each();
    }
}

void drawOneHand(Canvas& c, V2 wristPx, double mirror, double s, bool withNails)
{
    cairo_t* cr = c.cr();
    c.save();
    c.translate(wristPx.x, wristPx.y);
    c.scale(mirror * s, -s);
    // Strokes for the whole hand come first, then the fills cover the lines inside it and leave
    // the outer contour. Finishing shape by shape would show seams where the fingers meet the
    // palm.
    handShapes(c, [&] { c.stroke(pal::skinLine, 6); });
    handShapes(c, [&] { c.fill(pal::skin); });
    // Soft light on the back of the hand, shade toward the wrist.
    c.ellipse(0, 170, 90, 80);
    c.fillRadial(0, 170, 0, 90, {{0, hex(0xFFFFFF, 0.28)}, {1, hex(0xFFFFFF, 0)}});
    // Knuckles and joint creases.
    for (const Finger& f : kFingers) {
        double a = f.lean * kPi / 180;
        V2 n{std::cos(a), -std::sin(a)};
        for (double t : {0.30, 0.58}) {
            if (f.thumb && t < 0.5) continue;
            V2 p = along(f, f.length * t);
            double hw = f.width * 0.22;
            cairo_new_path(cr);
            cairo_move_to(cr, p.x - n.x * hw, p.y - n.y * hw);
            cairo_curve_to(cr, p.x - n.x * hw * 0.3, p.y - n.y * hw * 0.3 - 4, p.x + n.x * hw * 0.3,
                           p.y + n.y * hw * 0.3 - 4, p.x + n.x * hw, p.y + n.y * hw);
            c.stroke(withAlpha(pal::skinLine, 0.55), 2.2);
        }
        if (!f.thumb) {
            V2 k = along(f, 8);
            c.ellipse(k.x, k.y, f.width * 0.22, 6);
            c.fill(withAlpha(pal::skinShade, 0.7));
        }
    }
    // Sleeve and cuff.
    c.roundRect(-104, -270, 214, 170, 30);
    c.fillLinear(0, -270, 0, -100, {{0, pal::deepRose}, {1, pal::rose}}, true);
    c.stroke(darker(pal::rose, 0.25), 4);
    c.roundRect(-108, -128, 222, 34, 17);
    c.fill(pal::white, true);
    c.stroke(pal::blush, 3);
    for (int i = 0; i < 6; ++i) {
        c.circle(-80 + i * 34, -111, 5);
        c.fill(pal::pink);
    }
    if (withNails)
        for (const Finger& f : kFingers) {
            V2 ns = nailSize(f);
            V2 p = along(f, nailDistance(f));
            c.save();
            // drawBareNail works with y down from its box's top-left corner. So go to the nail's
            // centre, turn by the lean (negative because y is up here), flip y back, then step
            // half a box to the corner. The order matters.
            c.translate(p.x, p.y);
            c.rotate(-f.lean);
            c.scale(1, -1);
            c.translate(-ns.x / 2, -ns.y / 2);
            drawBareNail(c, 2, ns.x, ns.y);
            c.restore();
        }
    c.restore();
}

} // namespace

void drawHands(Canvas& c, bool withNails, V2 origin, double scale)
{
    for (int hand = 0; hand < 2; ++hand) {
        double mirror = hand == 0 ? 1 : -1;
        // Has to match the placement in handSet, or the nail places drift off the painted hands.
        // With the default origin and scale the wrists are at x 190 and 578, and in the 720 high
        // picture y 150 becomes row 570.
        V2 design{origin.x + (hand == 0 ? -kHalfSpan : kHalfSpan) * scale, origin.y};
        drawOneHand(c, {design.x, c.height() - design.y}, mirror, scale, withNails);
    }
}

} // namespace assetgen
