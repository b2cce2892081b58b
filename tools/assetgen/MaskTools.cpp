// The hand-care tools: tray pictures, the pictures shown while a tool is dragged (with their
// working points where the gestures expect them), the scissors' and clipper's moving parts, and
// the tray layout.
#include "Art.h"
#include "Makers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace assetgen {

namespace {

const Rgba kSteel = hex(0xC9D3DC), kSteelDark = hex(0x7D8B99);

// Fills and outlines the path already set on the canvas. The gradient spans the canvas width, not
// the shape, so the same shape is shaded a little differently on a wider canvas: x 43 is the
// middle tone when the width is 86, but lies before it when the width is 100.
void steel(Canvas& c, bool keep = false)
{
    c.fillLinear(0, 0, c.width(), 0, {{0, lighter(kSteel, 0.4)}, {0.5, kSteel}, {1, kSteelDark}}, true);
    c.stroke(darker(kSteelDark, 0.2), 2, keep);
}

void soap(Pack& pack)
{
    Canvas c(150, 110);
    c.roundRect(8, 26, 134, 78, 30);
    c.softShadow(0, 3, 4, hex(0x7A4A55, 0.3));
    c.fillLinear(0, 26, 0, 104, {{0, hex(0xFFD3E0)}, {1, pal::rose}}, true);
    c.stroke(pal::deepRose, 3);
    c.roundRect(26, 40, 98, 44, 18);
    c.fill(withAlpha(pal::white, 0.35));
    c.heart(75, 64, 30);
    c.fill(withAlpha(pal::white, 0.85));
    for (auto [x, y, r] : {std::tuple{30.0, 20.0, 14.0}, {54, 12, 10}, {112, 18, 12}, {132, 34, 8}}) {
        c.circle(x, y, r);
        c.fill(hex(0xFFFFFF, 0.8), true);
        c.stroke(hex(0xA9D8EE), 1.5);
    }
    pack.picture("3/_0022_1.png", c);
}

void shower(Pack& pack)
{
    Canvas c(170, 200);
    cairo_t* cr = c.cr();
    // Hose and handle up to the right, the head at the lower left spraying down-left.
    cairo_new_path(cr);
    cairo_move_to(cr, 70, 120);
    cairo_curve_to(cr, 110, 80, 130, 40, 150, 10);
    // The hose is stroked 26 wide in dark steel and the same curve again 18 wide in light steel,
    // leaving a 4-wide edge on both sides. The curve is set twice because the first stroke uses it
    // up.
    c.stroke(kSteelDark, 26);
    cairo_new_path(cr);
    cairo_move_to(cr, 70, 120);
    cairo_curve_to(cr, 110, 80, 130, 40, 150, 10);
    c.stroke(kSteel, 18);
    c.save();
    c.translate(52, 140);
    // After the 45 degree turn, the head's own downward direction points down and to the left. The
    // plate with the holes sits on that side, so it faces the way the water goes: the middle hole,
    // (0, 17) here, lands near (40, 152) on the canvas.
    c.rotate(45);
    c.roundRect(-46, -22, 92, 44, 20);
    c.fillLinear(0, -22, 0, 22, {{0, lighter(pal::teal, 0.3)}, {1, pal::tealDark}}, true);
    c.stroke(darker(pal::tealDark, 0.2), 3);
    c.roundRect(-40, 10, 80, 14, 6);
    c.fill(kSteel);
    for (int i = 0; i < 5; ++i) {
        c.circle(-28 + i * 14, 17, 3);
        c.fill(hex(0x5F6E7B));
    }
    c.restore();
    pack.picture("3/_0026_1.png", c);
}

void towel(Pack& pack)
{
    Canvas c(170, 130);
    c.roundRect(8, 20, 154, 100, 20);
    c.softShadow(0, 3, 4, hex(0x7A4A55, 0.3));
    c.fillLinear(0, 20, 0, 120, {{0, lighter(pal::teal, 0.35)}, {1, pal::teal}}, true);
    c.stroke(pal::tealDark, 3);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(c.cr(), 8, 46 + i * 24, 154, 8);
        c.fill(withAlpha(pal::white, 0.7));
    }
    c.roundRect(8, 20, 154, 30, 14);
    c.fill(withAlpha(pal::white, 0.3));
    pack.picture("3/_0027_1.png", c);
}

void needle(Pack& pack)
{
    Canvas c(60, 200);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The point is at the top centre of the picture. The handle is drawn afterwards and starts 2
    // above the blade's base, which hides the joint.
    cairo_move_to(cr, 30, 2);
    cairo_line_to(cr, 36, 90);
    cairo_line_to(cr, 24, 90);
    cairo_close_path(cr);
    steel(c);
    c.roundRect(18, 88, 24, 106, 10);
    c.fillLinear(18, 0, 42, 0, {{0, pal::pink}, {1, pal::deepRose}}, true);
    c.stroke(darker(pal::deepRose, 0.3), 2);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, 18, 110 + i * 18, 24, 5);
        c.fill(withAlpha(pal::white, 0.5));
    }
    pack.picture("3/_0029_1.png", c);
}

// Cuticle nippers. Body: the fixed jaw (tips at the top-left corner) and handle; blade: the
// moving handle that turns about the hinge at (23, 154) from the body's bottom-left.
void scissors(Pack& pack, Canvas* combined)
{
    // The hinge is given from the bottom-left, but the canvas counts y from the top, so 154 up in
    // a picture 190 high becomes 36 down.
    const double hx = 23, hy = 190 - 154;
    auto body = [&](Canvas& c) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 2, 2);
        cairo_curve_to(cr, 14, 6, hx + 10, hy - 10, hx + 8, hy + 4);
        cairo_line_to(cr, hx - 8, hy + 4);
        cairo_curve_to(cr, 4, 22, 2, 12, 2, 2);
        cairo_close_path(cr);
        c.fillLinear(0, 0, 40, 0, {{0, lighter(kSteel, 0.4)}, {1, kSteelDark}}, true);
        c.stroke(darker(kSteelDark, 0.2), 2);
        cairo_new_path(cr);
        cairo_move_to(cr, hx, hy);
        cairo_curve_to(cr, 14, 90, 18, 130, 30, 168);
        c.stroke(kSteelDark, 14);
        cairo_new_path(cr);
        cairo_move_to(cr, hx, hy);
        cairo_curve_to(cr, 14, 90, 18, 130, 30, 168);
        c.stroke(kSteel, 8);
        c.circle(30, 172, 14);
        c.stroke(pal::rose, 8);
        c.circle(hx, hy, 7);
        c.fill(pal::gold, true);
        c.stroke(pal::goldDark, 2);
    };
    // Takes the hinge position as a parameter, so one drawing serves both its own small canvas and
    // the combined picture.
    auto blade = [&](Canvas& c, double ox, double oy) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, ox, oy);
        cairo_curve_to(cr, ox + 26, oy + 38, ox + 52, oy + 76, ox + 68, oy + 104);
        c.stroke(kSteelDark, 14);
        cairo_new_path(cr);
        cairo_move_to(cr, ox, oy);
        cairo_curve_to(cr, ox + 26, oy + 38, ox + 52, oy + 76, ox + 68, oy + 104);
        c.stroke(kSteel, 8);
        c.circle(ox + 70, oy + 110, 14);
        c.stroke(pal::rose, 8);
    };
    {
        Canvas c(130, 190);
        body(c);
        pack.picture("3/_0031_2.png", c);
    }
    {
        // Anchor (0.11, 0.78) is the hinge: 12.1 px from the left, 37.4 px from the top of 110 × 170.
        Canvas c(110, 170);
        // The ring ends near (100, 165) on this canvas, with its stroke included, so it fits
        // within 110 by 170. Moving the hinge means changing the anchor fractions along with it.
        blade(c, 12.1, 37.4);
        pack.picture("3/_0031_1.png", c);
    }
    body(*combined);
    blade(*combined, hx, hy);
    // The moving handle starts at the hinge and its 14-wide stroke runs over the gold pin, so the
    // pin is painted again on top.
    combined->circle(hx, hy, 7);
    combined->fill(pal::gold);
}

// Nail clipper seen from the side, cutting edge at the top centre; the lever turns about
// (42.62, 122) from the body's bottom-left.
void clipper(Pack& pack, Canvas* combined)
{
    // Here too the height is flipped: 122 up in a picture 200 high is 78 down.
    const double px = 42.62, py = 200 - 122;
    auto body = [&](Canvas& c) {
        cairo_t* cr = c.cr();
        // Two steel jaws meeting in a curved cutting edge at the top, tapering to the hinge end.
        cairo_new_path(cr);
        cairo_move_to(cr, 12, 14);
        cairo_curve_to(cr, 30, 2, 56, 2, 74, 14);
        cairo_line_to(cr, 62, 182);
        cairo_curve_to(cr, 60, 198, 26, 198, 24, 182);
        cairo_close_path(cr);
        steel(c);
        cairo_new_path(cr);
        cairo_move_to(cr, 14, 16);
        cairo_curve_to(cr, 30, 8, 56, 8, 72, 16);
        c.stroke(hex(0x5F6E7B), 3);
        cairo_new_path(cr);
        cairo_move_to(cr, 43, 20);
        cairo_line_to(cr, 43, 186);
        c.stroke(withAlpha(kSteelDark, 0.7), 2);
        c.circle(43, 176, 7);
        c.fill(kSteelDark);
    };
    auto lever = [&](Canvas& c, double ox, double oy) {
        c.save();
        // The lever is drawn around its pivot at (0, 0), so the two offsets alone decide where it
        // turns. Its gold pin is part of the drawing and comes last, so the combined picture needs
        // no second pin.
        c.translate(ox, oy);
        c.roundRect(-10, -4, 34, 128, 12);
        c.fillLinear(-10, 0, 24, 0, {{0, lighter(pal::rose, 0.3)}, {1, pal::deepRose}}, true);
        c.stroke(darker(pal::deepRose, 0.3), 2);
        c.circle(0, 0, 6);
        c.fill(pal::gold, true);
        c.stroke(pal::goldDark, 2);
        c.restore();
    };
    {
        Canvas c(86, 200);
        body(c);
        pack.picture("3/_0035_1.png", c);
    }
    {
        // Anchor (0.25, 0.95): the pivot is 17.5 px from the left and 7 px from the top of 70 × 140.
        Canvas c(70, 140);
        lever(c, 17.5, 7);
        pack.picture("3/_0034_1.png", c);
    }
    body(*combined);
    lever(*combined, px, py);
}

void nailFile(Pack& pack)
{
    Canvas c(60, 220);
    c.roundRect(14, 4, 32, 212, 16);
    c.fillLinear(14, 0, 46, 0, {{0, hex(0xE7C6F2)}, {1, hex(0xA886C9)}}, true);
    c.stroke(hex(0x7E5FA0), 2);
    Rng rng(4);
    for (int i = 0; i < 120; ++i) {
        // The grains stay 4 inside the file's sides of 14 and 46, and stop at y 150, where the
        // handle begins; the handle is painted later and covers any that overlap it.
        c.circle(rng.range(18, 42), rng.range(10, 150), 1.2);
        c.fill(hex(0xFFFFFF, 0.7));
    }
    c.roundRect(14, 150, 32, 66, 14);
    c.fill(pal::rose);
    pack.picture("3/_0036_1.png", c);
}

void nailOil(Pack& pack)
{
    Canvas c(90, 200);
    cairo_t* cr = c.cr();
    // The brush is at the top: the bottle hangs below it.
    cairo_new_path(cr);
    c.roundRect(37, 6, 16, 40, 8);
    c.fillLinear(0, 6, 0, 46, {{0, hex(0x9C6B4E)}, {1, hex(0xD9B48A)}}, true);
    c.stroke(hex(0x6E4A36), 2);
    c.circle(45, 8, 5);
    c.fill(hex(0xFFE9A8, 0.9));
    // From here down each part overlaps the one before: the stem reaches y 90 under a collar
    // starting at 80, and the collar reaches 116 under a bottle starting at 112. Changing the
    // order would show the hidden ends.
    c.roundRect(41, 40, 8, 50, 3);
    c.fill(hex(0x8A6A58));
    c.roundRect(30, 80, 30, 36, 6);
    c.fillLinear(30, 0, 60, 0, {{0, pal::gold}, {1, pal::goldDark}});
    c.roundRect(14, 112, 62, 84, 22);
    c.fillLinear(14, 0, 76, 0, {{0, hex(0xFFF2C2, 0.95)}, {1, hex(0xF2C14E, 0.95)}}, true);
    c.stroke(pal::goldDark, 2);
    c.roundRect(22, 122, 10, 60, 5);
    c.fill(withAlpha(pal::white, 0.6));
    c.label("OIL", 48, 162, 18, pal::goldDark);
    pack.picture("3/_0038_1.png", c);
}

void cream(Pack& pack)
{
    Canvas c(200, 90);
    cairo_t* cr = c.cr();
    // Nozzle at the left edge, the tube's crimped end at the right.
    c.roundRect(2, 36, 26, 20, 6);
    c.fill(pal::white, true);
    c.stroke(hex(0xD8C8CE), 2);
    c.roundRect(24, 28, 22, 36, 6);
    c.fill(pal::teal);
    cairo_new_path(cr);
    cairo_move_to(cr, 44, 22);
    cairo_line_to(cr, 176, 8);
    cairo_line_to(cr, 176, 84);
    cairo_line_to(cr, 44, 70);
    cairo_close_path(cr);
    c.fillLinear(0, 8, 0, 84, {{0, hex(0xFFFFFF)}, {1, pal::blush}}, true);
    c.stroke(pal::rose, 3);
    // The crimp starts 2 before the tube's right edge at 176, so it covers the outline there.
    cairo_rectangle(cr, 174, 4, 20, 84);
    c.fill(pal::rose);
    c.heart(110, 48, 32);
    c.fill(pal::pink);
    c.label("CREAM", 110, 76, 14, pal::deepRose);
    pack.picture("3/_0015_1.png", c);
}

void massageHand(Pack& pack)
{
    Canvas c(130, 150);
    cairo_t* cr = c.cr();
    Rgba ink = hex(0x5B3B47);
    // Strokes first and fills second, the reverse of the other tools. The fill hides the inner
    // half of the line, so 2 of the 4 remain outside, and a later part also covers the lines of
    // earlier parts beneath it.
    auto part = [&](const std::function<void()>& path) {
        path();
        c.stroke(ink, 4, true);
        c.fill(hex(0xFFE7EE));
    };
    for (int i = 0; i < 4; ++i)
        part(
            [&] { c.capsule(30 + i * 22, 70, 26 + i * 24 + (i - 1.5) * 4, 18 + std::abs(i - 1.5) * 8, 11); });
    part([&] { c.capsule(112, 96, 124, 66, 11); });
    // The palm comes last because it has to cover the lower ends of the fingers and the thumb.
    part([&] { c.roundRect(18, 64, 100, 70, 30); });
    c.heart(66, 100, 30);
    c.fill(pal::rose);
    cairo_new_path(cr);
    c.star(14, 20, 10, 4, 4);
    c.fill(pal::gold);
    pack.picture("3/_0060_1.png", c);
}

void perfume(Pack& pack)
{
    Canvas c(120, 170);
    c.roundRect(50, 6, 20, 22, 6);
    c.fill(pal::gold, true);
    c.stroke(pal::goldDark, 2);
    c.roundRect(44, 26, 32, 24, 6);
    c.fill(hex(0xE9E2E6), true);
    c.stroke(hex(0xB9AEB5), 2);
    c.roundRect(12, 48, 96, 116, 34);
    // The shadow is cast from the bottle's path, which is still there for the fill and the
    // outline.
    c.softShadow(0, 3, 4, hex(0x7A4A55, 0.3));
    c.fillLinear(12, 0, 108, 0,
                 {{0, hex(0xF9D9F0, 0.95)}, {0.6, hex(0xE6A9D8, 0.95)}, {1, hex(0xC77FB8, 0.95)}}, true);
    c.stroke(hex(0xA7609A), 3);
    c.roundRect(24, 60, 14, 80, 7);
    c.fill(withAlpha(pal::white, 0.6));
    c.heart(62, 110, 36);
    c.fill(withAlpha(pal::white, 0.8));
    pack.picture("3/tool_xiangshui.png", c);
}

void shadowPicture(Pack& pack)
{
    Canvas c(160, 40);
    c.ellipse(80, 20, 76, 16);
    // The alpha falls from 0.35 near the middle to zero at 76, the ellipse's half width, so the
    // shadow fades out completely at its left and right ends.
    c.fillRadial(80, 20, 4, 76, {{0, hex(0x6B4A52, 0.35)}, {1, hex(0x6B4A52, 0)}});
    pack.picture("3/yingzi.png", c);
    Canvas t(300, 110);
    t.ellipse(150, 60, 140, 44);
    t.softShadow(0, 4, 6, hex(0x7A4A55, 0.3));
    t.fillLinear(0, 16, 0, 104, {{0, pal::cream}, {1, pal::cream2}}, true);
    t.stroke(pal::rose, 5);
    t.ellipse(150, 56, 120, 32);
    t.stroke(withAlpha(pal::rose, 0.4), 3);
    pack.picture("3/tray.png", t);
}

} // namespace

void makeMaskTools(Pack& pack)
{
    soap(pack);
    shower(pack);
    towel(pack);
    needle(pack);
    // These two canvases are filled inside scissors() and clipper(), so each has to be saved after
    // its call. The tray shows these joined pictures, while the separate parts are saved under
    // their own names.
    Canvas scissorsTray(130, 190), clipperTray(100, 200);
    scissors(pack, &scissorsTray);
    pack.picture("3/tool_sipijian.png", scissorsTray);
    clipper(pack, &clipperTray);
    pack.picture("3/tool_zhijiadao.png", clipperTray);
    nailFile(pack);
    nailOil(pack);
    cream(pack);
    massageHand(pack);
    perfume(pack);
    shadowPicture(pack);

    // The width and height repeat the size of each tool's canvas by hand; nothing measures the
    // pictures. After resizing a canvas, the entry must change too, or the tool will stand too
    // high or too low.
    struct T {
        const char* name;
        const char* file;
        double w, h;
    };
    // The position in the list gives the tag, 1 to 11, so inserting or moving an entry renumbers
    // the tools after it.
    const T tools[11] = {
        {"xishouye", "3/_0022_1.png", 150, 110},
        {"pentou", "3/_0026_1.png", 170, 200},
        {"maojin", "3/_0027_1.png", 170, 130},
        {"quwuzhen", "3/_0029_1.png", 60, 200},
        {"sipijian", "3/tool_sipijian.png", 130, 190},
        {"zhijiadao", "3/tool_zhijiadao.png", 100, 200},
        {"cuodao", "3/_0036_1.png", 60, 220},
        {"zhijiayou", "3/_0038_1.png", 90, 200},
        {"hushoushuang", "3/_0015_1.png", 200, 90},
        {"xiaoshou", "3/_0060_1.png", 130, 150},
        {"xiangshui", "3/tool_xiangshui.png", 120, 170},
    };
    // All tools share one home on a cushion between the two forearms; only the current one shows.
    // Tools stand at scale 1: the tray's idle pulse scales them between 1.0 and 1.1.
    const double homeX = 384, base = 56, scale = 1.0;
    Layout l = makeLayout();
    LNode& tool = l.root.add(group("tool"));
    LNode& tray = tool.add(group("tray"));
    tray.add(sprite("noclick", "3/tray.png", homeX, base));
    LNode& g = tool.add(group("tool1"));
    for (int i = 0; i < 11; ++i) {
        const T& t = tools[i];
        // All the shadows have the same name, so the tag shared with the tool is what pairs them.
        // The width follows the tool but never drops below 0.4: the needle would give 60 / 160 =
        // 0.375 and gets 0.4, while the cream gets 1.25.
        g.add(sprite("yingzi", "3/yingzi.png", homeX, base + 6)
                  .tg(i + 1)
                  .sc(std::max(0.4, t.w / 160.0 * scale), scale));
        // Adding half the height puts every tool's lower edge at y 66 whatever its size: the soap,
        // 110 high, is centred at 56 + 10 + 55 = 121.
        g.add(sprite(t.name, t.file, homeX, base + 10 + t.h * scale / 2).tg(i + 1).sc(scale));
    }
    pack.layout("mask_tool.csb", l);
}

} // namespace assetgen
