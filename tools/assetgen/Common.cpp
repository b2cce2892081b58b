// Pictures of the shell: banner placeholders, the dimmer, the button bar, hint hands, stars,
// balloons, the maker's logo and the loading cover.
#include "Art.h"
#include "Makers.h"

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

namespace assetgen {

namespace {

// Draws the pictures that several scenes share and stores each one in the Pack under a fixed file
// name. The small icon functions build paths in a space about one unit to each side of the origin,
// and barButtons() hands them to drawRoundButton() as callbacks through a table of name, colour
// and icon. The other functions work in pixels on canvases of their own. makeCommon() runs them
// all, and none of them reads a picture that another has made.
constexpr double kPi = 3.14159265358979323846;

// Expects the caller to have left a closed path, and uses it up. The ink line is stroked first and
// the white fill then covers its inner half, so of the 0.16 width only 0.08 shows, outside the
// shape. The width is in icon units, so it grows with the scale in force.
void iconStroke(Canvas& c, Rgba ink)
{
    cairo_set_line_width(c.cr(), 0.16);
    cairo_set_source_rgba(c.cr(), ink.r, ink.g, ink.b, ink.a);
    cairo_stroke_preserve(c.cr());
    cairo_set_source_rgba(c.cr(), 1, 1, 1, 1);
    cairo_fill(c.cr());
}

void gear(Canvas& c, Rgba ink)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        // Sixteen arcs of 22.5 degrees alternate between radius 1.0 and 0.72, giving eight teeth.
        // Each arc begins at the angle where the last one ended, and cairo_arc joins them with a
        // straight line, which forms the side of a tooth.
        double a0 = i * kPi / 8, r = i % 2 ? 0.72 : 1.0;
        cairo_arc(cr, 0, 0, r, a0 - kPi / 16, a0 + kPi / 16);
    }
    cairo_close_path(cr);
    iconStroke(c, ink);
    c.circle(0, 0, 0.32);
    c.fill(ink);
}

void house(Canvas& c, Rgba ink)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -0.95);
    cairo_line_to(cr, 1.0, -0.05);
    cairo_line_to(cr, 0.72, -0.05);
    cairo_line_to(cr, 0.72, 0.85);
    cairo_line_to(cr, -0.72, 0.85);
    cairo_line_to(cr, -0.72, -0.05);
    cairo_line_to(cr, -1.0, -0.05);
    cairo_close_path(cr);
    iconStroke(c, ink);
    // The door ends at 0.3 + 0.55 = 0.85, level with the bottom of the walls.
    c.roundRect(-0.22, 0.3, 0.44, 0.55, 0.1);
    c.fill(ink);
}

void noteIcon(Canvas& c, Rgba ink)
{
    cairo_t* cr = c.cr();
    c.ellipse(-0.38, 0.55, 0.3, 0.24);
    iconStroke(c, ink);
    c.ellipse(0.52, 0.35, 0.3, 0.24);
    iconStroke(c, ink);
    // Stems and beam are one open line, so iconStroke() can't outline them. A 0.34 ink stroke
    // under a 0.16 white one leaves (0.34 - 0.16) / 2 = 0.09 of ink on each side, close to the
    // 0.08 around the note heads. The path is built twice because the first stroke consumes it.
    cairo_new_path(cr);
    cairo_move_to(cr, -0.12, 0.55);
    cairo_line_to(cr, -0.12, -0.75);
    cairo_line_to(cr, 0.78, -0.95);
    cairo_line_to(cr, 0.78, 0.35);
    c.stroke(ink, 0.34);
    cairo_new_path(cr);
    cairo_move_to(cr, -0.12, 0.55);
    cairo_line_to(cr, -0.12, -0.75);
    cairo_line_to(cr, 0.78, -0.95);
    cairo_line_to(cr, 0.78, 0.35);
    c.stroke(pal::white, 0.16);
}

void camera(Canvas& c, Rgba ink)
{
    c.roundRect(-1.0, -0.55, 2.0, 1.4, 0.25);
    iconStroke(c, ink);
    // The top bump reaches down to -0.45, past the body's top edge at -0.55, so that no gap opens
    // between the two.
    c.roundRect(-0.4, -0.85, 0.8, 0.4, 0.12);
    iconStroke(c, ink);
    c.circle(0, 0.15, 0.42);
    c.fill(ink);
    c.circle(0, 0.15, 0.24);
    c.fill(pal::white);
}

void starIcon(Canvas& c, Rgba ink)
{
    c.star(0, 0.05, 1.0, 0.45, 5);
    iconStroke(c, ink);
}

void mapIcon(Canvas& c, Rgba ink)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0.95);
    cairo_curve_to(cr, -0.3, 0.5, -0.75, 0.05, -0.75, -0.25);
    // With y pointing down, the angles from pi to 2 pi pass over the top. The arc starts at
    // (-0.75, -0.25), just where the left curve ends, and finishes where the right curve begins.
    cairo_arc(cr, 0, -0.25, 0.75, kPi, 2 * kPi);
    cairo_curve_to(cr, 0.75, 0.05, 0.3, 0.5, 0, 0.95);
    cairo_close_path(cr);
    iconStroke(c, ink);
    c.circle(0, -0.25, 0.3);
    c.fill(ink);
}

void arrow(Canvas& c, Rgba ink)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -0.85, -0.3);
    cairo_line_to(cr, 0.05, -0.3);
    cairo_line_to(cr, 0.05, -0.8);
    cairo_line_to(cr, 0.95, 0);
    cairo_line_to(cr, 0.05, 0.8);
    cairo_line_to(cr, 0.05, 0.3);
    cairo_line_to(cr, -0.85, 0.3);
    cairo_close_path(cr);
    iconStroke(c, ink);
}

void barButtons(Pack& pack)
{
    struct B {
        const char* name;
        Rgba base;
        std::function<void(Canvas&, Rgba)> icon;
    };
    // Takes an ink argument only to match the icon signature; the bar is red on every button.
    auto slash = [](Canvas& c, Rgba) {
        cairo_new_path(c.cr());
        cairo_move_to(c.cr(), -0.9, -0.9);
        cairo_line_to(c.cr(), 0.9, 0.9);
        c.stroke(hex(0xD6455F), 0.26);
    };
    const std::vector<B> buttons = {
        {"mainbtn_set_on.png", pal::rose, gear},
        {"mainbtn_set_off.png", pal::teal,
         [](Canvas& c, Rgba ink) {
             c.save();
             // Angles here are in degrees. 11.25 is half of one 22.5-degree arc, so the "off" gear
             // looks slightly turned beside the "on" gear.
             c.rotate(11.25);
             gear(c, ink);
             c.restore();
         }},
        {"mainbtn_home.png", pal::rose, house},
        {"mainbtn_music_on.png", pal::teal, noteIcon},
        {"mainbtn_music_off.png", hex(0xB7A9B5),
         [&](Canvas& c, Rgba ink) {
             noteIcon(c, ink);
             slash(c, ink);
         }},
        {"mainbtn_save.png", pal::gold, camera},
        {"mainbtn_common.png", pal::gold, starIcon},
        {"mainbtn_map.png", pal::teal, mapIcon},
        {"mainbtn_next.png", hex(0x6CCB6A), arrow},
    };
    for (const B& b : buttons) {
        Canvas c(100, 100);
        // The ink is derived from the button's own colour, so a new table row needs just a base
        // colour.
        Rgba ink = darker(b.base, 0.4);
        drawRoundButton(c, 50, 48, 44, b.base, [&](Canvas& cc) { b.icon(cc, ink); });
        pack.picture(std::string("common/") + b.name, c);
    }
}

// A cartoon glove hand. Drawn pointing up with the fingertip at (0, 0) in a unit where the
// finger is 1 long; callers rotate it.
void gloveHand(Canvas& c, double s, bool pressed)
{
    cairo_t* cr = c.cr();
    Rgba ink = hex(0x5B3B47);
    // Strokes first and fills second, so the white hides the inner half of the 5-wide line and 2.5
    // remains outside. The stroke has to keep the path for the fill to use.
    auto part = [&](const std::function<void()>& path) {
        path();
        c.stroke(ink, 5, true);
        c.fill(pal::white);
    };
    double fl = pressed ? 0.85 : 1.0;
    // Folded fingers.
    for (int i = 0; i < 3; ++i)
        part([&] { c.roundRect((8 + i * 22) * s, (52 + i * 4) * s, 26 * s, 34 * s, 12 * s); });
    part([&] { c.roundRect(-30 * s, 62 * s, 104 * s, 70 * s, 30 * s); });
    // Thumb.
    part([&] {
        cairo_new_path(cr);
        c.capsule(-22 * s, 96 * s, -40 * s, 70 * s, 13 * s);
    });
    // Pointing finger.
    part([&] { c.capsule(0, (12 + (1 - fl) * 40) * s, 0, 80 * s, 13 * s); });
    // Cuff.
    part([&] { c.roundRect(-26 * s, 126 * s, 96 * s, 24 * s, 8 * s); });
    cairo_new_path(cr);
    cairo_move_to(cr, -20 * s, 136 * s);
    cairo_line_to(cr, 64 * s, 136 * s);
    c.stroke(withAlpha(pal::rose, 0.8), 4);
}

void hintHands(Pack& pack)
{
    {
        // Drag hint: fingertip at the bottom edge, 35 % from the left.
        Canvas c(130, 160);
        c.save();
        c.translate(45.5, 158);
        // Mirrors the hand vertically instead of turning it, so the finger points down while the
        // thumb stays on the left. 45.5 is 35 % of the width of 130.
        c.scale(1, -1);
        gloveHand(c, 0.8, false);
        c.restore();
        pack.picture("common/head1.png", c);
    }
    for (int frame = 0; frame < 2; ++frame) {
        // Tap hint: fingertip at 25 % from the left and 30 % from the top.
        Canvas c(180, 160);
        if (frame == 1) {
            // The rings are drawn before the hand so that they lie behind it. The outer one is
            // fainter, as if spreading.
            for (double r : {18.0, 30.0}) {
                c.circle(45, 48, r);
                c.stroke(withAlpha(pal::gold, r < 20 ? 0.9 : 0.5), 4);
            }
        }
        c.save();
        // Both frames use the same origin, so the hand stays still when they are swapped. The
        // thumb reaches (-40 - 13) * 0.8 - 2.5 = -44.9, which just fits in the 45 pixels to the
        // left; a larger scale would cut it off.
        c.translate(45, 48);
        gloveHand(c, 0.8, frame == 1);
        c.restore();
        pack.picture(frame == 0 ? "common/head3.png" : "common/head4.png", c);
    }
}

void stars(Pack& pack)
{
    Canvas c(64, 64);
    c.circle(32, 32, 30);
    c.fillRadial(32, 32, 0, 30, {{0, hex(0xFFF6C8, 0.9)}, {1, hex(0xFFE07A, 0)}});
    c.star(32, 32, 30, 5, 4);
    c.fill(hex(0xFFFBE6));
    // A smaller four-pointed star, turned by 45 degrees, fills the gaps between the long rays.
    c.star(32, 32, 16, 3, 4, 45);
    c.fill(hex(0xFFFFFF, 0.9));
    pack.picture("common/xingxing.png", c);
}

void balloons(Pack& pack)
{
    const Rgba colors[4] = {pal::rose, pal::teal, pal::gold, pal::lavender};
    for (int i = 0; i < 4; ++i) {
        Canvas c(120, 210);
        cairo_t* cr = c.cr();
        // The string goes first so that the balloon and its knot cover its upper end at (60, 150).
        cairo_new_path(cr);
        cairo_move_to(cr, 60, 150);
        cairo_curve_to(cr, 50, 170, 72, 185, 58, 208);
        c.stroke(hex(0x9B7C86), 2);
        cairo_new_path(cr);
        cairo_move_to(cr, 60, 150);
        // The left and right halves mirror each other about x 60, as with control points 10 and
        // 110. Move them in pairs to keep the balloon even.
        cairo_curve_to(cr, 10, 120, 4, 70, 8, 56);
        cairo_curve_to(cr, 14, 14, 40, 2, 60, 2);
        cairo_curve_to(cr, 80, 2, 106, 14, 112, 56);
        cairo_curve_to(cr, 116, 70, 110, 120, 60, 150);
        cairo_close_path(cr);
        c.fillRadial(44, 44, 4, 110,
                     {{0, lighter(colors[i], 0.5)}, {0.5, colors[i]}, {1, darker(colors[i], 0.2)}}, true);
        c.stroke(darker(colors[i], 0.3), 2.5);
        cairo_new_path(cr);
        cairo_move_to(cr, 52, 150);
        cairo_line_to(cr, 68, 150);
        cairo_line_to(cr, 64, 160);
        cairo_line_to(cr, 56, 160);
        cairo_close_path(cr);
        c.fill(darker(colors[i], 0.25));
        c.ellipse(38, 40, 10, 20);
        c.fill(withAlpha(pal::white, 0.6));
        if (i % 2 == 0) {
            c.heart(60, 80, 30);
            c.fill(withAlpha(pal::white, 0.35));
        } else {
            c.star(60, 78, 20, 9, 5);
            c.fill(withAlpha(pal::white, 0.35));
        }
        pack.picture("common/qiu" + std::to_string(i + 1) + ".png", c);
    }
}

void placeholders(Pack& pack)
{
    {
        Canvas c(10, 10);
        c.paint(hex(0x000000));
        pack.picture("common/hei.png", c);
    }
    {
        Canvas c(16, 16);
        c.paint(hex(0x2A1B24, 0.6));
        pack.picture("common/hui.png", c);
    }
    {
        Canvas c(768, 100);
        cairo_rectangle(c.cr(), 0, 0, 768, 100);
        c.fillLinear(0, 0, 768, 0, {{0, pal::tealDark}, {1, pal::teal}});
        drawSparkles(c, 14, 5, pal::white, 3, 8);
        c.label("广告位  ADVERTISEMENT", 384, 50, 34, pal::white, 700, 3, pal::tealDark);
        pack.picture("common/ads.png", c);
    }
    {
        Canvas c(96, 96);
        drawRoundButton(c, 48, 46, 42, hex(0xF4F0F2), [](Canvas& cc) {
            cc.circle(0, 0, 0.85);
            cc.stroke(hex(0xE0556F), 0.22);
            cairo_new_path(cc.cr());
            // The bar's ends lie 0.6 * 1.414 = 0.85 from the centre, on the middle line of the
            // ring, so the two strokes join.
            cairo_move_to(cc.cr(), -0.6, -0.6);
            cairo_line_to(cc.cr(), 0.6, 0.6);
            cc.stroke(hex(0xE0556F), 0.22);
        });
        pack.picture("common/clear.png", c);
    }
}

void characters(Pack& pack)
{
    // The first look repeats the values of the comic's client in Comic.cpp; change both to keep
    // her the same person.
    const Look looks[2] = {{hex(0x8A5A44), pal::teal, pal::rose, 0},
                           {hex(0x3E2B35), pal::lavender, pal::gold, 1}};
    const char* names[2] = {"kehu/client.png", "kehu/friend.png"};
    for (int i = 0; i < 2; ++i) {
        Canvas c(kClientW, kClientH);
        drawClient(c, 0, 0, 1, looks[i]);
        pack.picture(names[i], c);
    }
    // Open and closed eyes share one canvas size and centre, so one can replace the other without
    // a shift.
    Canvas open(kEyesW, kEyesH), closed(kEyesW, kEyesH);
    drawEyesOpen(open, kEyesW / 2.0, kEyesH / 2.0, 1);
    drawEyesClosed(closed, kEyesW / 2.0, kEyesH / 2.0, 1);
    pack.picture("kehu/yanjing.png", open);
    pack.picture("kehu/yanpi.png", closed);
}

void logoAndLoading(Pack& pack)
{
    {
        Canvas c(768, 1024);
        c.paint(pal::cream);
        c.circle(384, 440, 170);
        c.fillRadial(384, 440, 20, 170, {{0, hex(0xFFFFFF)}, {1, pal::mint}});
        // The gradient fill has used up the circle, so the path is made again for the outline.
        c.circle(384, 440, 170);
        c.stroke(pal::teal, 10);
        // A birch twig with three leaves.
        cairo_new_path(c.cr());
        cairo_move_to(c.cr(), 330, 540);
        cairo_curve_to(c.cr(), 360, 470, 380, 420, 430, 350);
        c.stroke(hex(0x8C6B5D), 10);
        for (auto [x, y, a] : {std::tuple{360.0, 470.0, -40.0}, {395, 410, 30}, {425, 360, -20}}) {
            c.save();
            c.translate(x, y);
            c.rotate(a);
            // Each leaf is drawn upright at the twig point and turned by the transform. It spans y
            // -74 to 6, the range of its gradient, and the 6 units below the origin overlap the
            // twig.
            c.ellipse(0, -34, 22, 40);
            c.fillLinear(0, -74, 0, 6, {{0, hex(0x7DD3C0)}, {1, pal::tealDark}});
            c.restore();
        }
        c.label("OXBIRCH", 384, 690, 86, pal::tealDark);
        c.label("G A M E S", 384, 770, 40, pal::rose);
        pack.picture("common/logo.png", c);
    }
    {
        Canvas c(768, 1024);
        cairo_rectangle(c.cr(), 0, 0, 768, 1024);
        c.fillLinear(0, 0, 0, 1024, {{0, hex(0xFFE3EC)}, {1, hex(0xF6B7CA)}});
        // Twelve discs, with radii from 700 down to 150, each add 5 % white. They pile up towards
        // the centre, where 1 - 0.95^12 gives about 46 % white behind the bottle.
        for (int i = 0; i < 12; ++i) {
            c.circle(384, 460, 700 - i * 50);
            c.fill(withAlpha(pal::white, 0.05));
        }
        drawSparkles(c, 40, 3, pal::white, 4, 12);
        // A big polish bottle.
        c.roundRect(300, 380, 168, 210, 50);
        c.softShadow(0, 8, 12, hex(0x7A4A55, 0.3));
        c.fillLinear(300, 0, 468, 0, {{0, lighter(pal::rose, 0.3)}, {0.5, pal::rose}, {1, pal::deepRose}});
        c.roundRect(320, 400, 34, 150, 17);
        c.fill(withAlpha(pal::white, 0.45));
        // The cap ends at y 390, 10 pixels below the top of the bottle, and is drawn later so that
        // it overlaps the body.
        c.roundRect(346, 270, 76, 120, 18);
        c.fillLinear(346, 0, 422, 0, {{0, hex(0x6F5563)}, {1, hex(0x3F2A36)}});
        c.heart(384, 490, 70);
        c.fill(withAlpha(pal::white, 0.8));
        c.label("闪闪美甲屋", 384, 700, 78, pal::white, 700, 7, pal::deepRose);
        c.label("Glimmer Parlour", 384, 790, 46, pal::white, 700, 4, pal::deepRose);
        c.label("加载中… Loading…", 384, 880, 34, pal::deepRose);
        pack.picture("common/loading.png", c);
    }
}

} // namespace

void makeCommon(Pack& pack)
{
    placeholders(pack);
    barButtons(pack);
    hintHands(pack);
    stars(pack);
    balloons(pack);
    logoAndLoading(pack);
    characters(pack);
}

} // namespace assetgen
