/*
 * Draws buttons, panels, ribbons, frames, the salon backdrop and client portraits onto a Canvas by
 * building a path, painting it and laying the next shape on top, so the order of calls decides
 * what covers what. A fill or stroke uses up the path unless asked to keep it, while softShadow
 * puts it back, which is why a shadow can stand between a path and its fill. Dashes and the fill
 * rule go straight to the shared cairo context and must be reset afterwards, or later shapes
 * inherit them. Scattered decorations draw their numbers from a seeded Rng.
 */
#include "Art.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The button is two stacked pills. The dark one reaches down to y + h, while the face on top is
// only h - 7 tall, so a 7-unit lip shows below it. Radii may be passed too large for the shorter
// pills because roundRect clamps them to half the height.
void drawButton(Canvas& c, double x, double y, double w, double h, Rgba base, const std::string& text,
                const std::string& sub, double textSize)
{
    double r = h * 0.5;
    c.roundRect(x, y + 4, w, h - 4, r);
    c.softShadow(0, 3, 5, hex(0x7A4A55, 0.35));
    c.fill(darker(base, 0.28));
    c.roundRect(x, y, w, h - 7, r);
    c.fillLinear(0, y, 0, y + h, {{0, lighter(base, 0.35)}, {0.55, base}, {1, darker(base, 0.1)}});
    c.roundRect(x + 3, y + 3, w - 6, h - 13, r - 3);
    c.stroke(withAlpha(pal::white, 0.55), 2.5);
    c.roundRect(x + h * 0.25, y + 6, w - h * 0.5, (h - 7) * 0.36, (h - 7) * 0.18);
    c.fill(withAlpha(pal::white, 0.35));
    Rgba ink = darker(base, 0.45);
    // A textSize of 0 or less derives the size from the height: for h = 100 that is 46 alone, or
    // 38 above a sub line of 38 * 0.55 = 20.9. label() may shrink either one to fit maxW.
    double size = textSize > 0 ? textSize : h * (sub.empty() ? 0.46 : 0.38);
    double maxW = w - h * 0.5;
    if (sub.empty()) {
        c.label(text, x + w / 2, y + (h - 7) / 2, size, pal::white, maxW, size * 0.12, ink);
    } else {
        c.label(text, x + w / 2, y + (h - 7) * 0.38, size, pal::white, maxW, size * 0.12, ink);
        c.label(sub, x + w / 2, y + (h - 7) * 0.76, size * 0.55, pal::white, maxW, size * 0.08, ink);
    }
}

void drawRoundButton(Canvas& c, double cx, double cy, double r, Rgba base,
                     const std::function<void(Canvas&)>& icon)
{
    c.circle(cx, cy + 3, r);
    c.softShadow(0, 2, 4, hex(0x7A4A55, 0.35));
    c.fill(darker(base, 0.28));
    c.circle(cx, cy, r - 1);
    c.fillRadial(cx - r * 0.3, cy - r * 0.4, r * 0.1, r * 1.3,
                 {{0, lighter(base, 0.45)}, {0.6, base}, {1, darker(base, 0.12)}});
    c.circle(cx, cy, r - 5);
    c.stroke(withAlpha(pal::white, 0.7), 3);
    c.ellipse(cx, cy - r * 0.5, r * 0.55, r * 0.25);
    c.fill(withAlpha(pal::white, 0.3));
    // The icon works in units of 0.62 r, and its line widths scale too: with r = 50, a width of
    // 0.1 comes out as 3.1. The restore stops this transform from reaching later drawing.
    c.save();
    c.translate(cx, cy);
    c.scale(r * 0.62, r * 0.62);
    icon(c);
    c.restore();
}

void drawPanel(Canvas& c, double x, double y, double w, double h, double radius, Rgba rim, Rgba body)
{
    c.roundRect(x, y, w, h, radius);
    c.softShadow(0, 6, 10, hex(0x7A4A55, 0.3));
    c.fill(rim);
    c.roundRect(x + 8, y + 8, w - 16, h - 16, radius - 6);
    c.fillLinear(0, y, 0, y + h, {{0, lighter(body, 0.3)}, {1, body}});
    c.roundRect(x + 16, y + 16, w - 32, h - 32, radius - 12);
    // The dash pattern is part of the cairo state, so save and restore confine it to this stroke.
    // The path is not part of that state and survives the save. Cairo copies the dash array, so
    // the temporary vector may go at once.
    c.save();
    cairo_set_dash(c.cr(), std::vector<double>{10, 8}.data(), 2, 0);
    c.stroke(withAlpha(rim, 0.45), 3);
    c.restore();
}

void drawRibbon(Canvas& c, double cx, double cy, double w, double h, Rgba color, const std::string& text,
                double textSize)
{
    cairo_t* cr = c.cr();
    // Tails.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        // Each tail starts 10 units inside the ribbon's end, so the ribbon drawn later hides the
        // join. With cx = 0, w = 300 and h = 60, the right tail runs from 140 to 186 and its notch
        // cuts back to 168. Multiplying by side mirrors this for the left.
        double x0 = cx + side * (w / 2 - 10), x1 = cx + side * (w / 2 + h * 0.6);
        cairo_move_to(cr, x0, cy - h * 0.3);
        cairo_line_to(cr, x1, cy - h * 0.3);
        cairo_line_to(cr, x1 - side * h * 0.3, cy + h * 0.2);
        cairo_line_to(cr, x1, cy + h * 0.7);
        cairo_line_to(cr, x0, cy + h * 0.7);
        cairo_close_path(cr);
        c.fill(darker(color, 0.2));
    }
    c.roundRect(cx - w / 2, cy - h / 2, w, h, 14);
    c.softShadow(0, 3, 5, hex(0x7A4A55, 0.3));
    c.fillLinear(0, cy - h / 2, 0, cy + h / 2, {{0, lighter(color, 0.25)}, {1, color}});
    c.roundRect(cx - w / 2 + 6, cy - h / 2 + 6, w - 12, h - 12, 10);
    c.save();
    cairo_set_dash(cr, std::vector<double>{6, 6}.data(), 2, 0);
    c.stroke(withAlpha(pal::white, 0.8), 2);
    c.restore();
    c.label(text, cx, cy, textSize, pal::white, w - 40, textSize * 0.1, darker(color, 0.45));
}

void drawFrame(Canvas& c, double size, Rgba rim)
{
    double r = size * 0.2, t = size * 0.07;
    c.roundRect(1, 1, size - 2, size - 2, r);
    // Outer and inner outlines run in the same direction, so the winding rule would fill the
    // window as well; even-odd leaves it open. The new sub-path adds the inner outline without
    // clearing the outer one or drawing a line between them.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_sub_path(c.cr());
    // For size 100 the outer edge spans 1 to 99 and the window 8 to 92, a rim 7 wide. Taking t off
    // the radius keeps both corners concentric. The shape is square, so x also serves as y.
    double x = t + 1, w = size - 2 * t - 2, rr = r - t;
    cairo_arc(c.cr(), x + w - rr, x + rr, rr, -kPi / 2, 0);
    cairo_arc(c.cr(), x + w - rr, x + w - rr, rr, 0, kPi / 2);
    cairo_arc(c.cr(), x + rr, x + w - rr, rr, kPi / 2, kPi);
    cairo_arc(c.cr(), x + rr, x + rr, rr, kPi, 1.5 * kPi);
    cairo_close_path(c.cr());
    c.fillLinear(0, 0, 0, size, {{0, lighter(rim, 0.35)}, {1, rim}});
    // Back to cairo's default rule, since the setting would otherwise apply to later fills on this
    // canvas.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    c.roundRect(t * 0.5 + 1, t * 0.5 + 1, size - t - 2, size - t - 2, r - t * 0.5);
    c.stroke(withAlpha(pal::white, 0.6), 2);
}

void drawSparkles(Canvas& c, int count, unsigned seed, Rgba color, double minR, double maxR)
{
    // Each sparkle takes five numbers in a fixed order: x, y, radius, turn and opacity. Adding or
    // reordering a draw changes the picture for every existing seed.
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, c.width()), y = rng.range(0, c.height()), r = rng.range(minR, maxR);
        c.star(x, y, r, r * 0.28, 4, rng.range(0, 45));
        c.fill(withAlpha(color, rng.range(0.45, 0.95)));
    }
}

namespace {

// (x, y) is the middle of the bottle's base, so a bottle stands on a shelf whose top is y. The cap
// overlaps the body by one scaled unit to leave no gap.
void bottle(Canvas& c, double x, double y, double s, Rgba color)
{
    c.roundRect(x - 11 * s, y - 30 * s, 22 * s, 30 * s, 7 * s);
    c.fillLinear(x - 11 * s, 0, x + 11 * s, 0,
                 {{0, lighter(color, 0.3)}, {0.5, color}, {1, darker(color, 0.2)}});
    c.roundRect(x - 5 * s, y - 46 * s, 10 * s, 17 * s, 3 * s);
    c.fill(hex(0x5C4650));
    c.roundRect(x - 7 * s, y - 26 * s, 4 * s, 18 * s, 2 * s);
    c.fill(withAlpha(pal::white, 0.5));
}

void shelf(Canvas& c, double x, double y, double w, unsigned seed)
{
    Rng rng(seed);
    const Rgba colors[] = {pal::rose,     pal::teal,     pal::gold,     pal::lavender,
                           hex(0xE0577A), hex(0x8FD3C9), hex(0xF29E6D), pal::deepRose};
    // One bottle per 34 units, rounded down: a width of 190 gives 5, at offsets 20 to 156. A shelf
    // narrower than 34 gets only its board.
    int n = static_cast<int>(w / 34);
    for (int i = 0; i < n; ++i)
        bottle(c, x + 20 + i * 34, y, rng.range(0.85, 1.1), colors[static_cast<int>(rng.next() * 8) % 8]);
    c.roundRect(x, y, w, 12, 5);
    c.fill(hex(0xD9A38F));
    c.roundRect(x, y + 10, w, 6, 3);
    c.fill(hex(0xB9826F));
}

void plant(Canvas& c, double x, double y, double s)
{
    for (int i = 0; i < 7; ++i) {
        double a = -80 + i * 27;
        c.save();
        // Moving to the pivot before rotating makes the leaves fan out around one point, from -80
        // to 82 degrees. The pot is drawn after them and hides their lower ends.
        c.translate(x, y - 30 * s);
        c.rotate(a);
        c.ellipse(0, -34 * s, 11 * s, 32 * s);
        c.fill(i % 2 ? hex(0x7CC7A0) : hex(0x5DB38A));
        c.restore();
    }
    c.roundRect(x - 30 * s, y - 36 * s, 60 * s, 50 * s, 12 * s);
    c.fillLinear(0, y - 36 * s, 0, y + 14 * s, {{0, pal::pink}, {1, pal::rose}});
}

} // namespace

void drawSalonBackdrop(Canvas& c, int variant)
{
    const Rgba wallTop[] = {hex(0xFFE9EF), hex(0xE6F7F4), hex(0xFFE6EE), hex(0xEFE6FA)};
    const Rgba wallLow[] = {hex(0xFAD0DC), hex(0xC9EDE7), hex(0xF9CDDB), hex(0xDCCDF2)};
    const Rgba stripe[] = {hex(0xFFFFFF, 0.35), hex(0xFFFFFF, 0.4), hex(0xFFFFFF, 0.3), hex(0xFFFFFF, 0.35)};
    const Rgba awning[] = {pal::rose, pal::teal, pal::rose, hex(0xA78BD4)};
    // Colours repeat every four variants, but the full number still feeds the shelf and sparkle
    // seeds, so variants 1 and 5 share colours and differ in scatter. The variant must not be
    // negative, as % would keep the sign and index before the arrays.
    int v = variant % 4;
    double W = c.width(), H = c.height();
    // Wall with soft stripes and a dotted paper.
    cairo_rectangle(c.cr(), 0, 0, W, H);
    c.fillLinear(0, 0, 0, H, {{0, wallTop[v]}, {1, wallLow[v]}});
    for (int i = 0; i < 14; ++i) {
        cairo_rectangle(c.cr(), i * 64 - 8, 0, 30, H);
        c.fill(stripe[v]);
    }
    Rng rng(7 + variant);
    // y / 46 goes up by one per row, so rows alternate between starting at 20 and 44, half of the
    // 48 step apart.
    for (int y = 130; y < 760; y += 46)
        for (int x = (y / 46) % 2 ? 20 : 44; x < W; x += 48) {
            c.heart(x, y, 9);
            c.fill(withAlpha(pal::white, 0.45));
        }
    // The arched window in the middle (kept central so tall phones still see it).
    double wx = W / 2, wy = 300, ww = 300, wh = 380;
    cairo_t* cr = c.cr();
    // Builds the window outline shrunk by inset on every side. The arc's centre stays put and only
    // its radius changes, so the frame between arch(0) and arch(14) is 14 wide all round, curve
    // included.
    auto arch = [&](double inset) {
        cairo_new_path(cr);
        cairo_move_to(cr, wx - ww / 2 + inset, wy + wh / 2 - inset);
        cairo_line_to(cr, wx - ww / 2 + inset, wy - wh / 2 + ww / 2);
        cairo_arc(cr, wx, wy - wh / 2 + ww / 2, ww / 2 - inset, kPi, 2 * kPi);
        cairo_line_to(cr, wx + ww / 2 - inset, wy + wh / 2 - inset);
        cairo_close_path(cr);
    };
    arch(0);
    c.softShadow(0, 6, 10, hex(0x7A4A55, 0.25));
    c.fill(v == 1 ? pal::tealDark : pal::teal);
    arch(14);
    c.fillLinear(0, wy - wh / 2, 0, wy + wh / 2, {{0, hex(0x9FDAF5)}, {1, hex(0xE8F8FF)}});
    for (auto [cx, cy, r] :
         {std::tuple{wx - 60, wy - 40.0, 34.0}, {wx + 50, wy + 30, 28}, {wx - 10, wy + 90, 22}}) {
        c.circle(cx, cy, r);
        c.fill(withAlpha(pal::white, 0.9));
        c.circle(cx + r * 0.8, cy + 6, r * 0.75);
        c.fill(withAlpha(pal::white, 0.9));
        c.circle(cx - r * 0.8, cy + 8, r * 0.6);
        c.fill(withAlpha(pal::white, 0.9));
    }
    // Both bars start and end at the 14-unit inset, so they meet the frame without crossing it.
    cairo_rectangle(cr, wx - 5, wy - wh / 2 + 14, 10, wh - 28);
    c.fill(v == 1 ? pal::tealDark : pal::teal);
    cairo_rectangle(cr, wx - ww / 2 + 14, wy + 20, ww - 28, 10);
    c.fill(v == 1 ? pal::tealDark : pal::teal);
    // Shelves with polish bottles on both sides.
    for (double sy : {300.0, 460.0}) {
        shelf(c, 20, sy, 190, 11 + static_cast<unsigned>(sy) + variant);
        shelf(c, W - 210, sy, 190, 23 + static_cast<unsigned>(sy) + variant);
    }
    plant(c, 90, 640, 1.1);
    plant(c, W - 90, 640, 1.1);
    // Striped awning with scallops along the top.
    for (int i = 0; i < 12; ++i) {
        cairo_rectangle(cr, i * 64, 0, 64, 80);
        c.fill(i % 2 ? pal::white : awning[v]);
    }
    // Discs of radius 32 centred on the awning's lower edge: their upper halves merge into the
    // stripe of the same colour and the lower halves hang down to y = 112.
    for (int i = 0; i < 12; ++i) {
        c.circle(i * 64 + 32, 80, 32);
        c.fill(i % 2 ? pal::white : awning[v]);
    }
    cairo_rectangle(cr, 0, 0, W, 14);
    c.fill(darker(awning[v], 0.2));
    // Floor: soft tiles from y 760 down.
    cairo_rectangle(cr, 0, 740, W, H - 740);
    c.fill(v == 1 ? hex(0xDDF3EF) : hex(0xFCEBDD));
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 13; ++col)
            if ((row + col) % 2 == 0) {
                cairo_rectangle(cr, col * 64 - (row % 2) * 32, 760 + row * 48, 64, 48);
                c.fill(v == 1 ? hex(0xC3E9E2) : hex(0xF6D6C6));
            }
    // Painted after the floor and tiles to cover the seam where the wall meets them.
    cairo_rectangle(cr, 0, 728, W, 24);
    c.fillLinear(0, 728, 0, 752, {{0, hex(0xE2A996)}, {1, hex(0xC98A78)}});
    drawSparkles(c, 26, 100 + variant, pal::white, 4, 10);
}

namespace {

void hairBack(Canvas& c, const Look& look)
{
    cairo_t* cr = c.cr();
    if (look.style == 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, 210, 70);
        cairo_curve_to(cr, 80, 70, 70, 200, 82, 300);
        cairo_curve_to(cr, 90, 380, 70, 420, 96, 440);
        cairo_line_to(cr, 324, 440);
        cairo_curve_to(cr, 350, 420, 330, 380, 338, 300);
        cairo_curve_to(cr, 350, 200, 340, 70, 210, 70);
        cairo_close_path(cr);
    } else {
        // The bun is filled at once because the next path would discard it. The path left by
        // either branch is filled by the shared call at the end.
        c.circle(210, 74, 58);
        c.fill(look.hair);
        cairo_new_path(cr);
        cairo_move_to(cr, 210, 86);
        cairo_curve_to(cr, 96, 86, 88, 200, 100, 280);
        cairo_line_to(cr, 320, 280);
        cairo_curve_to(cr, 332, 200, 324, 86, 210, 86);
        cairo_close_path(cr);
    }
    c.fill(look.hair);
}

void hairFront(Canvas& c, const Look& look)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 110, 220);
    cairo_curve_to(cr, 96, 110, 160, 84, 210, 86);
    cairo_curve_to(cr, 262, 84, 326, 110, 310, 220);
    cairo_curve_to(cr, 300, 170, 280, 150, 262, 142);
    cairo_curve_to(cr, 250, 170, 230, 176, 214, 178);
    cairo_curve_to(cr, 222, 160, 222, 150, 218, 140);
    cairo_curve_to(cr, 196, 168, 160, 178, 136, 172);
    cairo_curve_to(cr, 146, 160, 150, 150, 150, 140);
    cairo_curve_to(cr, 130, 160, 118, 190, 110, 220);
    cairo_close_path(cr);
    // Keeps the path so the same outline can be stroked; without that the stroke would have
    // nothing to draw.
    c.fill(look.hair, true);
    c.stroke(darker(look.hair, 0.2), 2);
    // Shine on the hair.
    cairo_new_path(cr);
    cairo_move_to(cr, 160, 112);
    cairo_curve_to(cr, 190, 100, 230, 100, 262, 112);
    c.stroke(withAlpha(pal::white, 0.35), 7);
    if (look.style == 0) {
        // A bow.
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, 290, 96);
            cairo_curve_to(cr, 290 + side * 40, 60, 290 + side * 52, 120, 290, 100);
            cairo_close_path(cr);
            c.fill(look.accent, true);
            c.stroke(darker(look.accent, 0.25), 2);
        }
        c.circle(290, 98, 9);
        c.fill(darker(look.accent, 0.15));
    } else {
        for (int i = 0; i < 5; ++i) {
            // Five petals 72 degrees apart, on a circle of radius 13 around the flower's centre.
            double a = i * 72 * kPi / 180;
            c.circle(262 + 13 * std::cos(a), 48 + 13 * std::sin(a), 10);
            c.fill(look.accent);
        }
        c.circle(262, 48, 7);
        c.fill(pal::gold);
    }
}

} // namespace

void drawEyesOpen(Canvas& c, double cx, double cy, double s)
{
    cairo_t* cr = c.cr();
    for (int side : {-1, 1}) {
        // The eyes sit 46 * s either side of cx. Highlights use the same offset in both eyes, so
        // the light seems to come from one side, while the lash flicks are multiplied by side to
        // point outwards.
        double ex = cx + side * kEyeDX * s, ey = cy;
        c.ellipse(ex, ey + 2 * s, 16 * s, 21 * s);
        c.fillLinear(0, ey - 20 * s, 0, ey + 22 * s,
                     {{0, hex(0x3B2230)}, {0.6, hex(0x6E3B57)}, {1, hex(0xB0678C)}});
        c.circle(ex + 5 * s, ey - 6 * s, 6 * s);
        c.fill(pal::white);
        c.circle(ex - 6 * s, ey + 9 * s, 3 * s);
        c.fill(withAlpha(pal::white, 0.85));
        cairo_new_path(cr);
        cairo_move_to(cr, ex - 20 * s, ey - 8 * s);
        cairo_curve_to(cr, ex - 12 * s, ey - 24 * s, ex + 12 * s, ey - 24 * s, ex + 21 * s, ey - 10 * s);
        c.stroke(hex(0x3B2230), 4.5 * s);
        cairo_new_path(cr);
        cairo_move_to(cr, ex + side * 18 * s, ey - 14 * s);
        cairo_line_to(cr, ex + side * 25 * s, ey - 20 * s);
        c.stroke(hex(0x3B2230), 3 * s);
    }
}

void drawEyesClosed(Canvas& c, double cx, double cy, double s)
{
    cairo_t* cr = c.cr();
    for (int side : {-1, 1}) {
        double ex = cx + side * kEyeDX * s, ey = cy;
        // This skin patch, 27 by 29, is larger than the open eye's 16 by 21 ellipse and hides it
        // when laid over a finished portrait.
        c.ellipse(ex, ey, 27 * s, 29 * s);
        c.fill(pal::skin);
        cairo_new_path(cr);
        cairo_move_to(cr, ex - 19 * s, ey + 1 * s);
        cairo_curve_to(cr, ex - 10 * s, ey + 12 * s, ex + 10 * s, ey + 12 * s, ex + 19 * s, ey + 1 * s);
        c.stroke(hex(0x3B2230), 4 * s);
        for (double t : {-0.6, 0.0, 0.6}) {
            // The outer lashes start 2.4 * s higher than the middle one to follow the curved lid,
            // and lean outwards by the same amount.
            double lx = ex + t * 16 * s, ly = ey + 9 * s - std::fabs(t) * 4 * s;
            cairo_new_path(cr);
            cairo_move_to(cr, lx, ly);
            cairo_line_to(cr, lx + t * 4 * s, ly + 7 * s);
            c.stroke(hex(0x3B2230), 2.2 * s);
        }
    }
}

V2 eyesAt(double x, double y, double s) { return {x, y + (kClientH / 2.0 - kEyeY) * s}; }

void drawClient(Canvas& c, double ox, double oy, double s, const Look& look)
{
    cairo_t* cr = c.cr();
    c.save();
    // Translating first keeps ox and oy in the caller's units; only the portrait's own 420 by 460
    // coordinates are scaled. The portrait is then built from back to front, with the front hair
    // after the face and the eyes last.
    c.translate(ox, oy);
    c.scale(s, s);
    hairBack(c, look);
    // Shoulders and dress.
    cairo_new_path(cr);
    cairo_move_to(cr, 60, 460);
    cairo_curve_to(cr, 60, 380, 110, 340, 180, 330);
    cairo_line_to(cr, 240, 330);
    cairo_curve_to(cr, 310, 340, 360, 380, 360, 460);
    cairo_close_path(cr);
    c.fillLinear(0, 330, 0, 460, {{0, lighter(look.dress, 0.2)}, {1, look.dress}}, true);
    c.stroke(darker(look.dress, 0.25), 3);
    // Neck with a collar.
    c.roundRect(186, 280, 48, 64, 20);
    c.fill(pal::skinShade);
    cairo_new_path(cr);
    cairo_move_to(cr, 168, 334);
    cairo_curve_to(cr, 190, 364, 230, 364, 252, 334);
    c.stroke(pal::white, 8);
    for (int i = 0; i < 7; ++i) {
        // The sine rises from 0 to about 1 and back over seven beads, so the string hangs 6 units
        // lower in the middle.
        c.circle(180 + i * 10, 352 + std::sin(i * 0.52) * 6, 4);
        c.fill(pal::white);
    }
    // Ears and face (flat skin so the eyelid pictures match it exactly).
    for (int side : {-1, 1}) {
        // Ears are centred on the edge of the face, which is drawn next and covers their inner
        // halves.
        c.ellipse(210 + side * 96, 214, 16, 22);
        c.fill(pal::skin, true);
        c.stroke(pal::skinLine, 2);
        c.circle(210 + side * 98, 240, 5);
        c.fill(look.accent);
    }
    c.ellipse(210, 200, 96, 104);
    c.fill(pal::skin, true);
    c.stroke(pal::skinLine, 2.5);
    hairFront(c, look);
    // Brows, cheeks, nose, mouth.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 210 + side * 30, kEyeY - 36);
        cairo_curve_to(cr, 210 + side * 40, kEyeY - 44, 210 + side * 56, kEyeY - 44, 210 + side * 64,
                       kEyeY - 38);
        c.stroke(darker(look.hair, 0.1), 4);
        c.ellipse(210 + side * 62, 252, 20, 12);
        c.fill(hex(0xF59AB0, 0.55));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 206, 238);
    cairo_curve_to(cr, 210, 244, 214, 244, 216, 240);
    c.stroke(pal::skinLine, 2.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 190, 262);
    cairo_curve_to(cr, 200, 282, 222, 282, 232, 262);
    cairo_close_path(cr);
    c.fill(hex(0xE8738F), true);
    c.stroke(hex(0xC4506E), 2);
    drawEyesOpen(c, 210, kEyeY, 1);
    c.restore();
}

} // namespace assetgen
