// The dressing scene: accessory pictures (bracelets, rings, tattoos, nail gems), the hand with its
// places and halos, the category tabs and the accessory list panel.
#include "Art.h"
#include "Hands.h"
#include "Makers.h"
#include "Scenes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace assetgen {

namespace {

// Draws the accessory pictures on canvases of their own and builds the layouts that place them,
// handing both to a Pack under file names. makeDress drives it: the pictures and halo come first,
// then the hand layout, the category bar and the list panel. Layouts find pictures by file name
// alone, so a renamed picture must be renamed wherever a sprite uses it. Hands and accessory
// places are computed from one HandSet, which keeps them aligned. In the drawing code a fill or
// stroke uses up the current path unless its last argument is true, hence the many
// fill-then-stroke pairs.
constexpr double kPi = 3.14159265358979323846;

// An eight-sided stone. Corners start at 22.5 degrees and step by 45, so flat edges face up, down,
// left and right. The gradient's centre and the sparkle are both shifted up and left, which puts
// the light on one side.
void gem(Canvas& c, double cx, double cy, double r, Rgba col)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4 + kPi / 8;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    c.fillRadial(cx - r * 0.3, cy - r * 0.3, r * 0.1, r * 1.2,
                 {{0, lighter(col, 0.7)}, {0.5, col}, {1, darker(col, 0.3)}}, true);
    // The outline grows with the stone but never gets thinner than 1: radius 15 gives 1.5, while
    // radius 5 would give 0.5 and is raised to 1.
    c.stroke(darker(col, 0.4), std::max(1.0, r * 0.1));
    c.star(cx - r * 0.3, cy - r * 0.35, r * 0.4, r * 0.1, 4);
    c.fill(withAlpha(pal::white, 0.9));
}

// Shared stone colours, picked by position: reordering them recolours bracelets 3 and 6, rings 0,
// 2 and 7, and nail gem 0.
const Rgba kGems[8] = {hex(0xBFEFFF), hex(0xE8345A), hex(0x3FBF7F), hex(0xFFF4E0),
                       hex(0xF7A1C4), hex(0xF6C56E), hex(0x9B7BE0), hex(0x4FB3E8)};

// Eight bracelets, each made of a base (beads, flowers or a plain band) and then an optional charm
// over its middle. Designs 0, 2 and 4 have no charm.
void bracelets(Pack& pack)
{
    for (int i = 0; i < 8; ++i) {
        Canvas c(150, 90);
        cairo_t* cr = c.cr();
        Rgba metal = i % 3 == 1 ? hex(0xD9DEE6) : pal::gold;
        // A band across the wrist, curving slightly.
        cairo_new_path(cr);
        // Only the plain-band branch strokes this curve; in the others the first circle starts a
        // new path and discards it.
        cairo_move_to(cr, 6, 40);
        cairo_curve_to(cr, 50, 56, 100, 56, 144, 40);
        if (i == 0 || i == 6) {
            for (int k = 0; k <= 12; ++k) {
                // Beads follow a sine arc close to the band's curve: at t = 0.5 the bead is at
                // (75, 53) and the band at (75, 52). Charms placed around x = 75 therefore suit
                // either base.
                double t = k / 12.0, x = 8 + t * 134, y = 40 + std::sin(t * kPi) * 13;
                c.circle(x, y, i == 0 ? 7 : 5.5);
                c.fillRadial(x - 2, y - 2, 1, 8,
                             {{0, pal::white}, {1, i == 0 ? hex(0xF3E6DC) : hex(0xCDEFFF)}}, true);
                c.stroke(i == 0 ? hex(0xCDB8A8) : hex(0x8CC6E0), 1.2);
            }
        } else if (i == 2) {
            const Rgba beads[6] = {pal::rose, pal::gold,     hex(0x9EDC9A),
                                   pal::sky,  pal::lavender, hex(0xF9B46B)};
            for (int k = 0; k <= 10; ++k) {
                double t = k / 10.0, x = 8 + t * 134, y = 40 + std::sin(t * kPi) * 13;
                c.circle(x, y, 7.5);
                c.fill(beads[k % 6], true);
                c.stroke(darker(beads[k % 6], 0.25), 1.2);
            }
        } else if (i == 4) {
            for (int k = 0; k <= 6; ++k) {
                // Seven flowers between x = 10 and 140, alternating white and pink; both end ones
                // are white, as k = 0 and 6 are even.
                double t = k / 6.0, x = 10 + t * 130, y = 40 + std::sin(t * kPi) * 13;
                for (int p = 0; p < 5; ++p) {
                    double a = p * 2 * kPi / 5;
                    c.circle(x + 6 * std::cos(a), y + 6 * std::sin(a), 5);
                    c.fill(k % 2 ? pal::pink : pal::white);
                }
                c.circle(x, y, 3.5);
                c.fill(pal::gold);
            }
        } else {
            // The wide dark stroke must come first and keep the path. The narrower one on top
            // leaves 2 of it showing on each side: (9 - 5) / 2, or (14 - 10) / 2 for design 5.
            c.stroke(darker(metal, 0.3), i == 5 ? 14 : 9, true);
            c.stroke(i == 5 ? pal::rose : metal, i == 5 ? 10 : 5);
        }
        // Charms per design.
        switch (i) {
        case 1:
            c.heart(75, 68, 30);
            c.fill(pal::rose, true);
            c.stroke(darker(pal::rose, 0.3), 2);
            break;
        case 3:
            for (int k = 0; k < 3; ++k)
                gem(c, 45 + k * 30, 50, 9, kGems[k + 1]);
            break;
        case 5:
            // One loop is drawn and mirrored by the sign of `side`. The curve ends 2 below its
            // start, and filling closes that gap.
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, 75, 52);
                cairo_curve_to(cr, 75 + side * 26, 30, 75 + side * 30, 74, 75, 54);
                c.fill(pal::rose, true);
                c.stroke(pal::deepRose, 2);
            }
            c.circle(75, 53, 6);
            c.fill(pal::deepRose);
            break;
        case 6:
            gem(c, 75, 56, 12, kGems[0]);
            break;
        case 7:
            c.star(75, 66, 18, 8, 5);
            c.fill(pal::gold, true);
            c.stroke(pal::goldDark, 2);
            break;
        default:
            break;
        }
        // The zeros are literal text, so the number must stay a single digit: i = 1 gives
        // 5/SH_0001_1.png, which the category bar also uses as an icon.
        pack.picture("5/SH_000" + std::to_string(i) + "_1.png", c);
    }
}

// Eight rings. The band is painted first, so that the setting, centred near (32, 24), covers the
// middle of its upper edge.
void rings(Pack& pack)
{
    for (int i = 0; i < 8; ++i) {
        Canvas c(64, 56);
        cairo_t* cr = c.cr();
        Rgba metal = i % 2 ? hex(0xD9DEE6) : pal::gold;
        c.roundRect(4, 30, 56, 14, 7);
        c.fillLinear(0, 30, 0, 44, {{0, lighter(metal, 0.4)}, {1, darker(metal, 0.2)}}, true);
        c.stroke(darker(metal, 0.4), 1.5);
        switch (i) {
        case 1:
            c.heart(32, 24, 30);
            c.fill(hex(0xE8345A), true);
            c.stroke(hex(0x9E1F3A), 1.5);
            break;
        case 3:
            c.circle(32, 24, 12);
            c.fillRadial(28, 20, 1, 13, {{0, pal::white}, {1, hex(0xEFE3D8)}}, true);
            c.stroke(hex(0xC8B6A6), 1.5);
            break;
        case 4:
            for (int p = 0; p < 5; ++p) {
                // Taking off a quarter turn puts the first petal straight up, since angle 0 points
                // right and y grows downward.
                double a = p * 2 * kPi / 5 - kPi / 2;
                c.circle(32 + 8 * std::cos(a), 24 + 8 * std::sin(a), 7);
                c.fill(pal::pink, true);
                c.stroke(pal::rose, 1.2);
            }
            c.circle(32, 24, 5);
            c.fill(pal::gold);
            break;
        case 5:
            c.star(32, 24, 16, 7, 5);
            c.fill(pal::gold, true);
            c.stroke(pal::goldDark, 1.5);
            break;
        case 6:
            for (int side : {-1, 1}) {
                c.ellipse(32 + side * 10, 20, 10, 8);
                c.fill(pal::lavender, true);
                c.stroke(hex(0x7E5FA0), 1.5);
                c.ellipse(32 + side * 8, 30, 7, 5);
                c.fill(pal::pink);
            }
            c.roundRect(30, 14, 4, 20, 2);
            c.fill(hex(0x5B3B47));
            break;
        case 7:
            cairo_new_path(cr);
            cairo_move_to(cr, 16, 34);
            cairo_line_to(cr, 14, 12);
            cairo_line_to(cr, 24, 22);
            cairo_line_to(cr, 32, 8);
            cairo_line_to(cr, 40, 22);
            cairo_line_to(cr, 50, 12);
            cairo_line_to(cr, 48, 34);
            cairo_close_path(cr);
            c.fill(pal::gold, true);
            c.stroke(pal::goldDark, 1.5);
            gem(c, 32, 26, 5, kGems[1]);
            break;
        default:
            // Reached by designs 0 and 2 only; both are even, so these stones sit on gold bands.
            gem(c, 32, 22, 13, kGems[i]);
            break;
        }
        pack.picture("5/JZ_000" + std::to_string(i) + "_1.png", c);
    }
}

// Eight tattoos. Every colour used here has an alpha below 1, so what lies beneath shows through
// the ink.
void tattoos(Pack& pack)
{
    for (int i = 0; i < 8; ++i) {
        Canvas c(110, 110);
        cairo_t* cr = c.cr();
        Rgba ink = i % 2 ? hex(0x8E4F6F, 0.85) : hex(0x3F8C86, 0.85);
        switch (i) {
        case 0: // rose
            for (int k = 0; k < 3; ++k) {
                // Three rings, one inside the other, with radii 30, 21 and 12.
                c.circle(55, 46, 30 - k * 9);
                c.stroke(hex(0xD9456A, 0.85), 4);
            }
            c.ellipse(36, 84, 14, 7);
            c.fill(hex(0x5DB38A, 0.85));
            c.ellipse(74, 84, 14, 7);
            c.fill(hex(0x5DB38A, 0.85));
            break;
        case 1: // butterfly
            for (int side : {-1, 1}) {
                c.ellipse(55 + side * 24, 40, 22, 26);
                c.fill(hex(0xB98BE0, 0.8), true);
                c.stroke(ink, 3);
                c.ellipse(55 + side * 18, 76, 14, 16);
                c.fill(hex(0xF7A1C4, 0.8), true);
                c.stroke(ink, 3);
            }
            c.roundRect(52, 30, 6, 56, 3);
            c.fill(ink);
            break;
        case 2: // winged heart
            c.heart(55, 58, 50);
            c.fill(hex(0xE8345A, 0.8), true);
            c.stroke(hex(0x9E1F3A, 0.8), 3);
            for (int side : {-1, 1})
                for (int k = 0; k < 3; ++k) {
                    c.ellipse(55 + side * (34 + k * 8), 44 + k * 8, 12, 6);
                    c.fill(hex(0xFFFFFF, 0.9), true);
                    c.stroke(ink, 2);
                }
            break;
        case 3: // stars
            // The first element spells out its type because bare braces have none to deduce; the
            // others then convert to it, whole numbers included.
            for (auto [x, y, r] : {std::tuple{40.0, 40.0, 22.0}, {76, 62, 15}, {46, 82, 10}, {80, 28, 8}}) {
                c.star(x, y, r, r * 0.45, 5);
                c.fill(hex(0xF6C56E, 0.85), true);
                c.stroke(ink, 2);
            }
            break;
        case 4: // moon
            cairo_new_path(cr);
            // The outer arc runs round the left side, and the inner one returns along a smaller
            // circle shifted right. The angles are chosen so that the tips nearly meet: the outer
            // arc ends at about (78.6, 25.2) and the inner starts at about (78.0, 26.1). Changing
            // a radius or centre means working them out again.
            cairo_arc(cr, 55, 55, 38, 0.9, 2 * kPi - 0.9);
            cairo_arc_negative(cr, 70, 55, 30, 2 * kPi - 1.3, 1.3);
            cairo_close_path(cr);
            c.fill(hex(0xF6C56E, 0.85), true);
            c.stroke(ink, 3);
            c.star(84, 34, 9, 3, 4);
            c.fill(ink);
            break;
        case 5: // mandala
            for (int k = 0; k < 8; ++k) {
                // Each petal is drawn upright above the origin and turned into place. Without the
                // save and restore, the shifts and turns would add up from one petal to the next.
                c.save();
                c.translate(55, 55);
                c.rotate(k * 45);
                c.ellipse(0, -28, 9, 20);
                c.stroke(ink, 2.5);
                c.restore();
            }
            c.circle(55, 55, 12);
            c.stroke(ink, 3);
            c.circle(55, 55, 4);
            c.fill(ink);
            break;
        case 6: // paw prints
            for (auto [x, y] : {std::pair{38.0, 70.0}, {72, 40.0}}) {
                c.ellipse(x, y + 6, 12, 10);
                c.fill(ink);
                for (int k = 0; k < 4; ++k) {
                    // Four toes 10 apart, from x - 15 to x + 15, with the inner two raised by 4 to
                    // form an arch.
                    c.circle(x - 15 + k * 10, y - 10 - (k == 1 || k == 2 ? 4 : 0), 5);
                    c.fill(ink);
                }
            }
            break;
        default: // feather
            cairo_new_path(cr);
            cairo_move_to(cr, 24, 94);
            cairo_curve_to(cr, 40, 60, 70, 30, 90, 14);
            c.stroke(ink, 3);
            for (int k = 0; k < 7; ++k) {
                // Barbs are spaced along the straight line between the ends of the quill, not
                // along its curve: k = 3 gives t = 0.5 and the point (57, 54).
                double t = 0.2 + k * 0.1, x = 24 + t * 66, y = 94 - t * 80;
                c.ellipse(x + 10, y + 4, 14, 5);
                c.fill(hex(0x8CCBF0, 0.7));
                c.ellipse(x - 4, y - 8, 14, 5);
                c.fill(hex(0xC3A6E8, 0.7));
            }
            break;
        }
        pack.picture("5/WS_000" + std::to_string(i) + "_1.png", c);
    }
}

// Six gems on small square canvases, numbered from 0; the faceted stone is design 0, drawn by the
// default branch.
void nailGems(Pack& pack)
{
    for (int i = 0; i < 6; ++i) {
        Canvas c(36, 36);
        switch (i) {
        case 1:
            c.heart(18, 19, 30);
            c.fill(hex(0xF7A1C4), true);
            c.stroke(hex(0xC94C7C), 1.5);
            c.circle(13, 14, 3);
            c.fill(pal::white);
            break;
        case 2:
            c.star(18, 19, 16, 7, 5);
            c.fill(pal::gold, true);
            c.stroke(pal::goldDark, 1.5);
            break;
        case 3:
            c.circle(18, 18, 14);
            c.fillRadial(14, 14, 1, 15, {{0, pal::white}, {1, hex(0xEFE3D8)}}, true);
            c.stroke(hex(0xC8B6A6), 1.5);
            break;
        case 4:
            for (int p = 0; p < 5; ++p) {
                double a = p * 2 * kPi / 5 - kPi / 2;
                c.circle(18 + 8 * std::cos(a), 18 + 8 * std::sin(a), 6);
                c.fill(hex(0xBFEFFF), true);
                c.stroke(hex(0x6FB7D6), 1.2);
            }
            c.circle(18, 18, 4);
            c.fill(pal::gold);
            break;
        case 5:
            for (int side : {-1, 1}) {
                cairo_new_path(c.cr());
                cairo_move_to(c.cr(), 18, 18);
                cairo_curve_to(c.cr(), 18 + side * 18, 4, 18 + side * 20, 32, 18, 18);
                c.fill(pal::rose, true);
                c.stroke(pal::deepRose, 1.5);
            }
            c.circle(18, 18, 4);
            c.fill(pal::deepRose);
            break;
        default:
            gem(c, 18, 18, 15, kGems[0]);
            break;
        }
        pack.picture("5/ZS_000" + std::to_string(i) + "_1.png", c);
    }
}

// The ring that marks a place on the hand. Its dashed circle is 120 across on a 140 canvas, and
// addAccessoryPlaces divides by that 120 to size it.
void halo(Pack& pack)
{
    Canvas c(140, 140);
    c.circle(70, 70, 62);
    // Fully clear out to radius 40, so the hand stays visible. The glow peaks at 40 + 0.8 * 28 =
    // 62.4, just past the circle's edge at 62, so it is cut off at its brightest.
    c.fillRadial(70, 70, 40, 68, {{0, hex(0xFFF3B0, 0)}, {0.8, hex(0xFFF3B0, 0.5)}, {1, hex(0xFFF3B0, 0)}});
    c.circle(70, 70, 60);
    // Cairo saves the dash setting but not the path, so the circle made above is still there to
    // stroke, and the restore makes later lines solid again. The temporary dash array is enough
    // because cairo copies it.
    c.save();
    cairo_set_dash(c.cr(), std::vector<double>{14, 9}.data(), 2, 0);
    c.stroke(hex(0xFFFFFF, 0.95), 5);
    c.restore();
    for (int k = 0; k < 4; ++k) {
        double a = k * kPi / 2;
        c.star(70 + 60 * std::cos(a), 70 + 60 * std::sin(a), 11, 3, 4);
        c.fill(pal::gold);
    }
    pack.picture("dressup/quan.png", c);
}

constexpr int kTabW = 120, kTabH = 130, kTabBand = 78; // a tab picture and where its caption band starts

// Builds the category bar: a panel with two rows of two tabs, and a back button added to the root
// beside the "tool" group rather than inside it.
void toolBar(Pack& pack)
{
    struct Tab {
        // Used for the tab's node, its picture file and its icon node. The same four strings name
        // the place groups in addAccessoryPlaces.
        const char* name;
        const char* zh;
        const char* en;
        // An accessory picture from the functions above, shrunk to fit the tab's white disc, which
        // is 60 * 0.9 = 54 across: the bracelet is 150 * 0.36 = 54 wide, the tattoo 110 * 0.4 =
        // 44.
        const char* icon;
        Rgba color;
    };
    const Tab tabs[4] = {{"jiezhi", "戒指", "Rings", "5/JZ_0000_1.png", pal::rose},
                         {"shoushi", "手链", "Bracelets", "5/SH_0001_1.png", pal::teal},
                         {"wenshen", "纹身", "Tattoos", "5/WS_0001_1.png", hex(0xA78BD4)},
                         {"zuanshi", "钻饰", "Gems", "5/ZS_0000_1.png", pal::gold}};
    Layout l = makeLayout();
    LNode& tool = l.root.add(group("tool"));
    // The panel and the back button keep a margin inside the design's right edge: the bar is
    // placed against the window's right edge.
    const double panelX = 647, panelY = 790, tabScale = 0.9;
    tool.add(sprite("dibu", "dressup/tabs_bg.png", panelX, panelY));
    // Centred at x = 647, this width reaches 647 + 117 = 764, just inside the 768 design.
    Canvas bg(234, 252);
    drawPanel(bg, 4, 4, 226, 244, 36, pal::rose, pal::cream);
    pack.picture("dressup/tabs_bg.png", bg);
    for (int i = 0; i < 4; ++i) {
        const Tab& t = tabs[i];
        // The captions sit on a light band at the foot of the tab, as labels of their own, in a
        // dark shade of the tab's colour.
        Canvas c(kTabW, kTabH);
        c.roundRect(6, 6, kTabW - 12, kTabH - 12, 26);
        c.softShadow(0, 3, 4, hex(0x7A4A55, 0.3));
        c.fillLinear(0, 6, 0, kTabH - 6, {{0, lighter(t.color, 0.45)}, {1, t.color}}, true);
        // Clipping to the tab's shape gives the band its rounded lower corners; the rectangle runs
        // past the picture's foot and is cut off at 124. The restore lifts the clip so that the
        // rim is not cut.
        c.save();
        c.clipPath();
        cairo_rectangle(c.cr(), 0, kTabBand, kTabW, kTabH);
        c.fill(hex(0xFFFFFF, 0.92));
        c.restore();
        // The shape is built again because clipping used up the first path. Its rim goes on last,
        // over the edge of the band.
        c.roundRect(6, 6, kTabW - 12, kTabH - 12, 26);
        c.stroke(pal::white, 4);
        c.circle(60, 44, 30);
        c.fill(hex(0xFFFFFF, 0.9));
        std::string file = std::string("dressup/tab_") + t.name + ".png";
        pack.picture(file, c);
        // Layout y grows upward, unlike picture y, so tabs 0 and 1 form the upper row and 2 and 3
        // the lower; odd ones go right. Tab 0 lands at (595, 846).
        const double tx = panelX + (i % 2 ? 52 : -52), ty = panelY + (i < 2 ? 56 : -56);
        const Rgba ink = darker(t.color, 0.5);
        // Turns a 0..1 component into 0..255, rounding to nearest: 0.5 becomes 128.
        auto channel = [](double v) { return static_cast<int>(v * 255 + 0.5); };
        LNode& tab = tool.add(sprite(t.name, file, tx, ty).sc(tabScale));
        // Heights are measured from the tab's foot. The band covers 6 to 52 there (130 - 124 and
        // 130 - 78), so both captions, at 38 and 16, fall on it.
        LNode zh =
            label("caption", t.zh, 24, kTabW / 2.0, 38, channel(ink.r), channel(ink.g), channel(ink.b));
        LNode en =
            label("caption_en", t.en, 16, kTabW / 2.0, 16, channel(ink.r), channel(ink.g), channel(ink.b));
        tab.add(zh);
        tab.add(en);
        // The icon sits on the tab's white disc, 21 above the tab's centre in the picture.
        tool.add(sprite(std::string(t.name) + "_icon", t.icon, tx, ty + 21 * tabScale)
                     .sc(i == 1   ? 0.36
                         : i == 2 ? 0.4
                                  : 0.72));
    }
    // At x = 700 and a pulse of 1.1, this width reaches 700 + 60 * 1.1 = 766, within the 768
    // design. A wider canvas would need a new position.
    Canvas back(120, 120);
    drawRoundButton(back, 60, 58, 52, pal::rose, [](Canvas& cc) {
        cairo_t* cr = cc.cr();
        cairo_new_path(cr);
        // A left-pointing arrow in the button's unit box; coordinates must stay within -1..1 to
        // remain on the button.
        cairo_move_to(cr, 0.9, -0.3);
        cairo_line_to(cr, -0.05, -0.3);
        cairo_line_to(cr, -0.05, -0.8);
        cairo_line_to(cr, -0.95, 0);
        cairo_line_to(cr, -0.05, 0.8);
        cairo_line_to(cr, -0.05, 0.3);
        cairo_line_to(cr, 0.9, 0.3);
        cairo_close_path(cr);
        cc.fill(pal::white);
    });
    pack.picture("dressup/fanhui.png", back);
    // It pulses to 1.1: its edge then stays inside the design's right edge.
    l.root.add(sprite("fanhui", "dressup/fanhui.png", 700, 790));
    pack.layout("dressup_tool.csb", l);
}

void listPanel(Pack& pack)
{
    Canvas c(768, 176);
    // The panel is taller than its canvas: it would end at 204 but the picture stops at 176. Its
    // lower rim and corners are lost, so it seems to rise from the bottom edge.
    drawPanel(c, 4, 4, 760, 200, 40, pal::teal, pal::cream);
    pack.picture("dressup/list_bg.png", c);
    Layout l = makeLayout();
    l.root.add(sprite("bg", "dressup/list_bg.png", 384, 88));
    // An empty area inside the panel, with a margin of 20 on both sides: 20 + 728 + 20 = 768.
    l.root.add(group("quyu", 20, 12).sz(728, 150));
    pack.layout("dressup_list.csb", l);
}

} // namespace

// Adds one group per category, holding an empty, tagged box for each spot that can take an
// accessory. With halos on, a "quan" group also gets a ring sprite per box, named after the
// category, so several share a name; without them that group is not created.
void addAccessoryPlaces(LNode& root, const HandSet& h, bool withHalos)
{
    // This pointer is still used after root has been given more children, so it relies on
    // LNode::add keeping earlier nodes where they are.
    LNode* quan = withHalos ? &root.add(group("quan")) : nullptr;
    auto place = [&](LNode& g, const char* category, int tag, V2 at, V2 size, double rot) {
        // Anchored at the middle, so that the box shares its centre with the halo. The halo is
        // scaled to the box's longer side: a 160 x 90 wrist box gives 160 / 120, a ring 160
        // across.
        g.add(group("place" + std::to_string(tag), at.x, at.y)
                  .anch(0.5, 0.5)
                  .sz(size.x, size.y)
                  .rot(rot)
                  .tg(tag));
        if (quan)
            quan->add(sprite(category, "dressup/quan.png", at.x, at.y).sc(std::max(size.x, size.y) / 120.0));
    };
    LNode& tattoo = root.add(group("wenshen"));
    for (int i = 0; i < 2; ++i)
        place(tattoo, "wenshen", i + 1, h.backOfHand[i], {120 * h.scale, 120 * h.scale}, 0);
    LNode& bracelet = root.add(group("shoushi"));
    for (int i = 0; i < 2; ++i)
        place(bracelet, "shoushi", i + 1, h.wrist[i], {160 * h.scale, 90 * h.scale}, h.wristRotation[i]);
    LNode& ring = root.add(group("jiezhi"));
    int tag = 0;
    for (int i = 0; i < 10; ++i) {
        // Thumbs take no ring, and the tag moves on only for the fingers kept, so ring tags have
        // no gaps. They therefore differ from gem tags: if nail 0 is a thumb, finger 1 has ring
        // tag 1 but gem tag 2. Nails and fingers must be stored in the same order.
        if (h.nails[i].thumb) continue;
        const FingerPlace& f = h.fingers[i];
        place(ring, "jiezhi", ++tag, f.ring, {f.width + 14 * h.scale, 50 * h.scale}, f.rotation);
    }
    LNode& gems = root.add(group("zuanshi"));
    for (int i = 0; i < 10; ++i) {
        const NailPlace& n = h.nails[i];
        // The nail's width serves for both sides, giving a square box whatever the nail's length.
        place(gems, "zuanshi", i + 1, n.center, {n.size.x, n.size.x}, n.rotation);
    }
}

void makeDress(Pack& pack)
{
    bracelets(pack);
    rings(pack);
    tattoos(pack);
    nailGems(pack);
    halo(pack);
    backdrop(pack, "dressup", 3);
    // Both calls below must get this same set; a different origin or scale for one would shift the
    // places off the hands.
    HandSet hands = handSet(kHandsOrigin, 1.0);
    Layout l = clientAtTable();
    addHands(l.root, hands);
    addAccessoryPlaces(l.root, hands, true);
    pack.layout("dressup.csb", l);
    toolBar(pack);
    listPanel(pack);
}

} // namespace assetgen
