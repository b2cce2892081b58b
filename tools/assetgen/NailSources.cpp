// The nail painting pictures: the four canvases, the 180 source pictures the brush copies from
// (18 polish colours and 12 patterns for each of the three nail shapes, thumb and finger), and
// the polish list's icons.
#include "Art.h"
#include "Hands.h"
#include "Makers.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Polish colours for item numbers 13..30.
const unsigned kPolish[18] = {0xD7263D, 0xEE7FA3, 0xF9C4D2, 0xFF7F6B, 0xFFB38A, 0xF2C14E,
                              0xFFE66D, 0x9DE0C8, 0x3FB8AF, 0x8CCBF0, 0x2E4A8B, 0xC3A6E8,
                              0x8E4FBF, 0x7A2E5A, 0xE8C1A8, 0xFAFAFA, 0x2B2B33, 0xC9CED6};

// Valid only for items 13 to 30: the subtraction maps 13 to index 0 and 30 to index 17, with no
// range check. The callers keep items 1 to 12, the patterns, on a separate branch.
Rgba polish(int item) { return hex(kPolish[item - 13]); }

// Pads with zeros to at least four digits, so 7 gives "0007" and 94 gives "0094". A longer number
// keeps its digits.
std::string four(int n)
{
    char buf[16]; // room for any int, so the compiler sees no truncation
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

// A patterned fill over a w × h box (picture coordinates); leaves transparent gaps so the polish
// below shows through. Item numbers 1..12.
void pattern(Canvas& c, int item, double w, double h)
{
    cairo_t* cr = c.cr();
    // Motif sizes and spacing follow the width alone, so a taller box gets more rows instead of
    // stretched motifs. The 72-wide icon box gives u = 7.2.
    double u = w / 10; // pattern unit
    // The seed depends only on the item number (item 4 gives 388), not on the nail shape or on
    // what was drawn before. Adding or reordering rng calls within a case changes that pattern's
    // picture.
    Rng rng(static_cast<unsigned>(item) * 97);
    switch (item) {
    case 1: // polka dots
        // Odd rows start half a step to the left of even ones. Row y = u has index 0 and starts at
        // x = 1.1u; row y = 3.2u has index 1 and starts at 0. Running to w + u also draws dots
        // that are cut by the right edge.
        for (double y = u; y < h; y += 2.2 * u)
            for (double x = (static_cast<int>(y / (2.2 * u)) % 2) ? 0 : 1.1 * u; x < w + u; x += 2.2 * u) {
                c.circle(x, y, 0.6 * u);
                c.fill(pal::white);
            }
        break;
    case 2: // diagonal stripes
        // Each line climbs h while moving h to the right, so the one starting at k = -h reaches
        // the top at x = 0. Starting any later would leave the upper left corner bare. The gold
        // line sits half a pitch, 1.2u, after the white one.
        for (double k = -h; k < w + h; k += 2.4 * u) {
            cairo_new_path(cr);
            cairo_move_to(cr, k, h);
            cairo_line_to(cr, k + h, 0);
            c.stroke(pal::white, 0.8 * u);
            cairo_new_path(cr);
            cairo_move_to(cr, k + 1.2 * u, h);
            cairo_line_to(cr, k + 1.2 * u + h, 0);
            c.stroke(pal::gold, 0.25 * u);
        }
        break;
    case 3: // hearts
        for (double y = 1.6 * u; y < h; y += 3 * u)
            for (double x = (static_cast<int>(y / (3 * u)) % 2) ? 1.5 * u : 3 * u; x < w + u; x += 3 * u) {
                c.heart(x, y, 1.6 * u);
                // Passing true keeps the path after filling, so the stroke below outlines the same
                // heart. After a plain fill the shape has to be built again.
                c.fill(hex(0xE0304F), true);
                c.stroke(pal::white, 0.15 * u);
            }
        break;
    case 4: // stars
        for (double y = 1.8 * u; y < h; y += 3.2 * u)
            for (double x = (static_cast<int>(y / (3.2 * u)) % 2) ? 1.6 * u : 3.2 * u; x < w + u;
                 x += 3.2 * u) {
                c.star(x, y, 1.1 * u, 0.45 * u, 5, rng.range(-15, 15));
                c.fill(pal::gold, true);
                c.stroke(pal::goldDark, 0.12 * u);
            }
        break;
    case 5: // daisies
        for (double y = 2 * u; y < h; y += 3.6 * u)
            for (double x = (static_cast<int>(y / (3.6 * u)) % 2) ? 1.8 * u : 3.6 * u; x < w + u;
                 x += 3.6 * u) {
                for (int k = 0; k < 6; ++k) {
                    double a = k * kPi / 3;
                    // Petal centres lie 0.8u from the middle and 60 degrees apart. A petal of
                    // radius 0.5u reaches inward to 0.3u, so the gold disc of radius 0.45u, drawn
                    // last, covers the hole left in the centre.
                    c.ellipse(x + std::cos(a) * 0.8 * u, y + std::sin(a) * 0.8 * u, 0.5 * u, 0.5 * u);
                    c.fill(pal::white);
                }
                c.circle(x, y, 0.45 * u);
                c.fill(pal::gold);
            }
        break;
    case 6: { // French tip
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, 0);
        cairo_line_to(cr, w, h * 0.2);
        // The tip is at y = 0. The lower edge starts at 0.2h on both sides and sags to 0.25 * 0.2h
        // + 0.75 * 0.34h = 0.305h in the middle.
        cairo_curve_to(cr, w * 0.7, h * 0.34, w * 0.3, h * 0.34, 0, h * 0.2);
        cairo_close_path(cr);
        c.fill(hex(0xFFFDF8));
        // The curve is built again as an open path so that gold follows only the lower edge, not
        // the top and sides of the white area. Both curves need the same numbers.
        cairo_new_path(cr);
        cairo_move_to(cr, w, h * 0.2);
        cairo_curve_to(cr, w * 0.7, h * 0.34, w * 0.3, h * 0.34, 0, h * 0.2);
        c.stroke(pal::gold, 0.2 * u);
        break;
    }
    case 7: // glitter
        for (int i = 0; i < 140; ++i) {
            double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(0.12, 0.38) * u;
            c.star(x, y, r * 1.6, r * 0.5, 4, rng.range(0, 45));
            c.fill(i % 3 ? hex(0xFFF2B0) : hex(0xE9F3FF));
        }
        break;
    case 8: // checks
        for (double y = 0; y < h; y += 1.6 * u)
            for (double x = 0; x < w; x += 1.6 * u)
                if ((static_cast<int>(x / (1.6 * u)) + static_cast<int>(y / (1.6 * u))) % 2 == 0) {
                    cairo_rectangle(cr, x, y, 1.6 * u, 1.6 * u);
                    c.fill(hex(0xFFFFFF, 0.92));
                }
        break;
    case 9: // chevrons
        for (double y = 1.5 * u; y < h + u; y += 2.6 * u) {
            cairo_new_path(cr);
            cairo_move_to(cr, -u, y);
            for (double x = 0; x <= w + u; x += 1.6 * u)
                cairo_line_to(cr, x, y + ((static_cast<int>(x / (1.6 * u)) % 2) ? -0.9 * u : 0.9 * u));
            c.stroke(pal::white, 0.55 * u);
        }
        break;
    case 10: // leopard
        for (int i = 0; i < 26; ++i) {
            double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(0.6, 1.0) * u;
            // Saving and restoring around each spot stops its shift, turn and dash setting from
            // carrying over to the next one.
            c.save();
            c.translate(x, y);
            c.rotate(rng.range(0, 180));
            c.ellipse(0, 0, r, r * 0.7);
            c.fill(hex(0xC98F4E));
            c.ellipse(0, 0, r, r * 0.7);
            // Cairo copies the dash array during the call, so a temporary vector is enough. The
            // 0.9u dashes with 0.5u gaps break the outline into separate marks.
            cairo_set_dash(cr, std::vector<double>{0.9 * u, 0.5 * u}.data(), 2, 0);
            c.stroke(hex(0x3B2A22), 0.3 * u);
            c.restore();
        }
        break;
    case 11: { // rainbow bands
        const unsigned bands[] = {0xF47C8F, 0xF9B46B, 0xF8E27A, 0x9EDC9A, 0x8CCBF0, 0xB9A0E6};
        for (int i = 0; i < 6; ++i) {
            // Each band is one unit taller than its share, and the next is painted over the
            // excess, which hides seams between them. With h = 72, the first covers 0 to 13 and
            // the second starts at 12.
            cairo_rectangle(cr, 0, h * i / 6.0, w, h / 6.0 + 1);
            c.fill(hex(bands[i]));
        }
        break;
    }
    // Item 12 lands here, as would any number without a case of its own. One wave is 2 * pi / 1.4,
    // about 4.5u long, so a little over two fit across the width.
    default: // waves
        for (double y = u; y < h + u; y += 2.2 * u) {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, y);
            for (double x = 0; x <= w; x += 2)
                cairo_line_to(cr, x, y + std::sin(x / u * 1.4) * 0.5 * u);
            c.stroke(hex(0xFFFFFF, 0.95), 0.45 * u);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, y + 0.8 * u);
            for (double x = 0; x <= w; x += 2)
                cairo_line_to(cr, x, y + 0.8 * u + std::sin(x / u * 1.4) * 0.5 * u);
            c.stroke(pal::teal, 0.3 * u);
        }
        break;
    }
}

// A polish coat: the colour with a soft top-to-bottom falloff and a deeper rim.
void coat(Canvas& c, Rgba col, double w, double h)
{
    // Fills the whole box and relies on the caller's clip for the nail outline. The deeper rim is
    // not drawn here; source() strokes it afterwards.
    cairo_rectangle(c.cr(), 0, 0, w, h);
    c.fillLinear(0, 0, w * 0.3, h, {{0, lighter(col, 0.18)}, {0.5, col}, {1, darker(col, 0.12)}});
}

// Draws the fill inside a clip of the nail outline, then drops the clip before the rim. The
// outline is built a second time for the rim, whose 3-wide line straddles the edge and would lose
// its outer half under the clip. Patterns get no rim because they lie over a polish.
void source(Pack& pack, const std::string& name, int variant, int item, double w, double h)
{
    Canvas c(static_cast<int>(w), static_cast<int>(h));
    nailPath(c, variant, w, h);
    c.save();
    c.clipPath();
    if (item >= 13)
        coat(c, polish(item), w, h);
    else
        pattern(c, item, w, h);
    c.restore();
    if (item >= 13) {
        nailPath(c, variant, w, h);
        c.stroke(withAlpha(darker(polish(item), 0.25), 0.6), 3);
    }
    pack.picture(name, c);
}

void icons(Pack& pack)
{
    // Items 1 to 12 become round pattern swatches and 13 to 30 bottles. File numbers are shifted
    // by 16, so item 1 is written as 4/_0017_1.png and item 30 as 4/_0046_1.png.
    for (int item = 1; item <= 30; ++item) {
        Canvas c(96, 96);
        if (item <= 12) {
            c.circle(48, 48, 42);
            c.softShadow(0, 2, 3, hex(0x7A4A55, 0.3));
            c.fill(pal::white);
            // This smaller circle becomes the clip, leaving a white ring 6 wide around the swatch.
            c.circle(48, 48, 36);
            c.save();
            c.clipPath();
            cairo_rectangle(c.cr(), 0, 0, 96, 96);
            // Patterns have transparent gaps and many are mostly white, so they need a coloured
            // ground to be visible in the list.
            c.fill(item == 6    ? pal::pink
                   : item == 8  ? pal::rose
                   : item == 10 ? hex(0xE9C08A)
                   : item == 12 ? pal::sky
                                : pal::pink);
            // Moves the origin to 48 - 36 = 12, so the 72 by 72 pattern box exactly encloses the
            // clip circle.
            c.translate(12, 12);
            pattern(c, item, 72, 72);
            c.restore();
            c.circle(48, 48, 36);
            c.stroke(pal::rose, 3);
        } else {
            Rgba col = polish(item);
            c.roundRect(22, 40, 52, 50, 16);
            c.softShadow(0, 2, 3, hex(0x7A4A55, 0.3));
            c.fillLinear(22, 0, 74, 0, {{0, lighter(col, 0.3)}, {0.55, col}, {1, darker(col, 0.2)}}, true);
            c.stroke(darker(col, 0.35), 2);
            c.roundRect(29, 47, 9, 34, 4);
            c.fill(withAlpha(pal::white, 0.55));
            // The cap runs from y = 8 to 42 and overlaps the bottle, which starts at 40. The gold
            // collar from 36 to 44 must come last to cover the join.
            c.roundRect(36, 8, 24, 34, 6);
            c.fillLinear(36, 0, 60, 0, {{0, hex(0x8A7080)}, {1, hex(0x3F2A36)}});
            c.roundRect(33, 36, 30, 8, 3);
            c.fill(pal::gold);
        }
        pack.picture("4/_" + four(item + 16) + "_1.png", c);
    }
}

void canvases(Pack& pack)
{
    // Sizes use the same constants as the source pictures made in makeNailSources, so a canvas and
    // its sources match pixel for pixel. Change them together.
    const struct {
        const char* name;
        int w, h;
    } list[4] = {
        {"4-1/muzhi.png", kThumbCanvasW, kThumbCanvasH},
        {"4-1/muzhi_huawen.png", kThumbCanvasW, kThumbCanvasH},
        {"4-1/zhitou.png", kFingerCanvasW, kFingerCanvasH},
        {"4-1/zhitou_huawen.png", kFingerCanvasW, kFingerCanvasH},
    };
    for (const auto& e : list) {
        Canvas c(e.w, e.h); // unpainted: fully transparent, the bare nail shows through
        pack.picture(e.name, c);
    }
}

} // namespace

void makeNailSources(Pack& pack)
{
    canvases(pack);
    icons(pack);
    for (int item = 1; item <= 30; ++item) {
        // Thumb: one series, 1..30 for shape 1, 33..62 for shape 3, 65..94 for shape 2.
        source(pack, "4-1/A_" + four(item) + "_1.png", 1, item, kThumbCanvasW, kThumbCanvasH);
        // Shape 2 takes the offset 64 and shape 3 takes 32, not the other way round. Item 13
        // therefore becomes A_0013, A_0077 and A_0045 for shapes 1, 2 and 3.
        source(pack, "4-1/A_" + four(item + 64) + "_1.png", 2, item, kThumbCanvasW, kThumbCanvasH);
        source(pack, "4-1/A_" + four(item + 32) + "_1.png", 3, item, kThumbCanvasW, kThumbCanvasH);
        // Finger names carry the shape in the prefix instead of an offset, so item 13 gives
        // B1_0013, B2_0013 and B3_0013.
        for (int variant = 1; variant <= 3; ++variant)
            source(pack, "4-1/B" + std::to_string(variant) + "_" + four(item) + "_1.png", variant, item,
                   kFingerCanvasW, kFingerCanvasH);
    }
}

} // namespace assetgen
