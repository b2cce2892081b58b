// The show scene's two backdrops and the photo view.
#include "Art.h"
#include "Hands.h"
#include "Makers.h"
#include "Scenes.h"

#include <cmath>
#include <utility>
#include <vector>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Paints the stage back to front: gradient, beams, curtains, valance, bunting, confetti, sparkles.
// The canvas is 768 by 1024, and the layout places its picture at 384, 512, which is its centre,
// so the two sizes have to change together.
void stage(Pack& pack)
{
    Canvas c(768, 1024);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 768, 1024);
    c.fillLinear(0, 0, 0, 1024, {{0, hex(0x5B3A6E)}, {0.6, hex(0xA45C8E)}, {1, hex(0xF1A7C0)}});
    // Spotlight beams from the top.
    for (auto [x, a] : {std::pair{200.0, 18.0}, {568, -18}, {384, 0}}) {
        // Each beam moves the origin to its lamp, so without this save and the matching restore
        // the second beam would start from the first one's shifted and turned axes.
        c.save();
        c.translate(x, -20);
        c.rotate(a);
        cairo_new_path(cr);
        cairo_move_to(cr, -30, 0);
        cairo_line_to(cr, 30, 0);
        cairo_line_to(cr, 190, 1000);
        cairo_line_to(cr, -190, 1000);
        cairo_close_path(cr);
        c.fillLinear(0, 0, 0, 1000, {{0, hex(0xFFF4D6, 0.5)}, {1, hex(0xFFF4D6, 0)}});
        c.restore();
    }
    // Curtains at both sides, with gold ties.
    for (int side = 0; side < 2; ++side) {
        double x0 = side == 0 ? 0 : 768;
        // One outline serves both curtains: dir mirrors the offsets, so the upper inner corner is
        // at 230 on the left and 768 - 230 = 538 on the right.
        double dir = side == 0 ? 1 : -1;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, 0);
        cairo_line_to(cr, x0 + dir * 230, 0);
        cairo_curve_to(cr, x0 + dir * 150, 300, x0 + dir * 60, 460, x0 + dir * 90, 560);
        cairo_curve_to(cr, x0 + dir * 110, 700, x0 + dir * 80, 900, x0 + dir * 120, 1024);
        cairo_line_to(cr, x0, 1024);
        cairo_close_path(cr);
        c.fillLinear(x0, 0, x0 + dir * 230, 0,
                     {{0, hex(0xB8234F)}, {0.5, hex(0xE0457A)}, {1, hex(0x9E1D44)}});
        // The folds gather towards the tie at y 560. Fold 3, for instance, starts 3 * 50 = 150
        // from the edge and ends 3 * 18 + 20 = 74 from it.
        for (int k = 1; k < 4; ++k) {
            cairo_new_path(cr);
            cairo_move_to(cr, x0 + dir * k * 50, 0);
            cairo_curve_to(cr, x0 + dir * k * 40, 300, x0 + dir * k * 14, 460, x0 + dir * (k * 18 + 20), 560);
            c.stroke(hex(0x8E1A3E, 0.5), 4);
        }
        c.ellipse(x0 + dir * 84, 560, 26, 16);
        // The dark rim strokes this same ellipse, so the path has to survive the fill.
        c.fill(pal::gold, true);
        c.stroke(pal::goldDark, 3);
    }
    // Valance and bunting.
    cairo_rectangle(cr, 0, 0, 768, 70);
    c.fillLinear(0, 0, 0, 70, {{0, hex(0x9E1D44)}, {1, hex(0xE0457A)}});
    // Twelve scallops of radius 32 stand 64 apart, so they just touch and span 12 * 64 = 768, the
    // full width.
    for (int i = 0; i < 12; ++i) {
        c.circle(i * 64 + 32, 70, 32);
        c.fill(hex(0xE0457A));
    }
    const Rgba flags[4] = {pal::gold, pal::teal, pal::white, pal::lavender};
    for (int i = 0; i < 14; ++i) {
        // Flags are 40 wide at a pitch of 50, which leaves gaps of 10. The sine lets the string
        // sway by up to 14 around y 150.
        double x = 40 + i * 50, y = 150 + std::sin(i * 0.45) * 14;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 20, y);
        cairo_line_to(cr, x + 20, y);
        cairo_line_to(cr, x, y + 40);
        cairo_close_path(cr);
        c.fill(flags[i % 4]);
    }
    Rng rng(77);
    for (int i = 0; i < 90; ++i) {
        // Position and angle come from one random stream, so an extra draw here moves the confetti
        // that follows. Separate declarators are evaluated in order, while two draws passed as
        // arguments of one call would have no fixed order.
        double x = rng.range(0, 768), y = rng.range(0, 1024);
        c.save();
        c.translate(x, y);
        c.rotate(rng.range(0, 180));
        cairo_rectangle(cr, -5, -2.5, 10, 5);
        c.fill(withAlpha(flags[i % 4], 0.8));
        c.restore();
    }
    drawSparkles(c, 40, 71, hex(0xFFF4D6), 4, 12);
    pack.picture("show/bg.png", c);
    Layout l = makeLayout();
    l.root.add(sprite("bg", "show/bg.png", 384, 512));
    pack.layout("show_bg.csb", l);
}

// Makes show/show.png, which the layouts of both backdrops place as their "show" node.
void swapButton(Pack& pack)
{
    Canvas c(170, 170);
    // The star's coordinates are small units around the button's centre and not canvas pixels,
    // unlike those of the labels below.
    drawRoundButton(c, 85, 82, 76, pal::gold, [](Canvas& cc) {
        cc.star(0, -0.18, 0.9, 0.4, 5);
        cc.fill(pal::white);
    });
    c.label("换景", 85, 122, 30, pal::white, 140, 3, pal::goldDark);
    c.label("SHOW", 85, 148, 18, pal::white, 140, 2, pal::goldDark);
    pack.picture("show/show.png", c);
}

// Adds the client at a and the friend at b, both at scale s, each followed by its own eyelids.
// Only the eyelid sprites get a name, and they start hidden.
void addPeople(LNode& r, V2 a, V2 b, double s)
{
    const V2 at[2] = {a, b};
    const char* files[2] = {"kehu/client.png", "kehu/friend.png"};
    for (int i = 0; i < 2; ++i) {
        r.add(sprite("", files[i], at[i].x, at[i].y).sc(s));
        // The eye position is computed from the same place and scale as the sprite, so the lids
        // follow when a caller moves or resizes a person.
        V2 e = eyesAt(at[i].x, at[i].y, s);
        r.add(sprite(i == 0 ? "yanpi1" : "yanpi2", "kehu/yanpi.png", e.x, e.y).sc(s).hidden());
    }
}

void firstBackdrop(Pack& pack)
{
    {
        // A velvet cushion with gold piping instead of the salon table.
        Canvas c(768, 620);
        cairo_t* cr = c.cr();
        // The shape runs to y 670 on a canvas 620 high, so its lower corners are cut off and the
        // cushion ends in a straight edge at the bottom.
        c.roundRect(20, 70, 728, 600, 70);
        c.softShadow(0, -6, 12, hex(0x3F1A2E, 0.35));
        c.fillLinear(0, 70, 0, 620, {{0, hex(0xB98BE0)}, {1, hex(0x7E56B0)}}, true);
        c.stroke(pal::gold, 8);
        c.roundRect(50, 100, 668, 560, 50);
        // The dash pattern is part of the cairo state, so the save and restore keep it from any
        // stroke added later. The temporary vector lives until the call ends, and cairo copies the
        // pattern.
        c.save();
        cairo_set_dash(cr, std::vector<double>{12, 10}.data(), 2, 0);
        c.stroke(hex(0xFFE9A8, 0.8), 3);
        c.restore();
        // The studs sit at x 150, 306, 462 and 618, symmetric about the centre at 384.
        for (int i = 0; i < 4; ++i) {
            c.circle(150 + i * 156, 380, 8);
            c.fill(pal::gold);
        }
        c.ellipse(384, 120, 300, 26);
        c.fill(hex(0xFFFFFF, 0.18));
        pack.picture("show/cushion.png", c);
    }
    // The hands and the accessory places are both laid out from this one HandSet, which keeps them
    // aligned.
    HandSet hands = handSet(kHandsOrigin, 1.0);
    Layout l = makeLayout();
    addPeople(l.root, {232, 812}, {536, 818}, 0.82);
    l.root.add(sprite("cushion", "show/cushion.png", 384, 0).anch(0.5, 0));
    addHands(l.root, hands);
    addAccessoryPlaces(l.root, hands, false);
    l.root.add(sprite("show", "show/show.png", 680, 640));
    pack.layout("show_1.csb", l);
}

// Backdrop 2: both friends in front, the hands shown at half size on a podium.
void secondBackdrop(Pack& pack)
{
    // Origin and scale are used twice, to paint the hands picture and to build the HandSet. With
    // different values the accessory places would no longer lie on the painted hands.
    const V2 origin{384, 96};
    const double scale = 0.5;
    {
        Canvas c(768, 440);
        c.ellipse(384, 400, 300, 40);
        c.fill(hex(0x7A3A5A, 0.35));
        c.roundRect(120, 40, 528, 380, 60);
        c.softShadow(0, 6, 10, hex(0x3F1A2E, 0.35));
        c.fillLinear(0, 40, 0, 420, {{0, pal::cream}, {1, pal::cream2}}, true);
        c.stroke(pal::gold, 6);
        c.roundRect(140, 60, 488, 60, 30);
        c.fill(withAlpha(pal::blush, 0.8));
        pack.picture("show/podium.png", c);
    }
    {
        Canvas c(768, 460);
        drawHands(c, false, origin, scale);
        pack.picture("show/hands_half.png", c);
    }
    HandSet hands = handSet(origin, scale);
    Layout l = makeLayout();
    addPeople(l.root, {232, 700}, {536, 706}, 1.0);
    l.root.add(sprite("podium", "show/podium.png", 384, 0).anch(0.5, 0));
    // The picture passed here already has the hands drawn at half size, at the position the
    // HandSet describes.
    addHands(l.root, hands, "show/hands_half.png");
    addAccessoryPlaces(l.root, hands, false);
    l.root.add(sprite("show", "show/show.png", 680, 470));
    pack.layout("show_2.csb", l);
}

// Draws the dimming layer, the frame and the three buttons, then the layout that joins the frame,
// the buttons and the two marker groups for the photo.
void photoView(Pack& pack)
{
    {
        Canvas c(768, 1024);
        // The partly transparent paint darkens what lies behind and still lets it show through.
        c.paint(hex(0x3A1F30, 0.62));
        drawSparkles(c, 50, 13, hex(0xFFF4D6, 0.8), 3, 9);
        pack.picture("printscreen/printscreen_alpha_bg.png", c);
    }
    {
        Canvas c(560, 760);
        c.roundRect(8, 8, 544, 744, 26);
        c.softShadow(0, 8, 12, hex(0x000000, 0.35));
        c.fill(pal::white);
        // The photo area covers y 20 to 700 of the card, and the caption sits in the strip left
        // below it.
        c.roundRect(20, 20, 520, 680, 14);
        c.fill(pal::blush);
        c.label("美美的照片 My lovely nails", 280, 726, 26, pal::deepRose, 500);
        // The first element spells out a pair of doubles and so fixes the list's element type; the
        // plain braces after it convert to that type.
        for (auto [x, y] : {std::pair{30.0, 30.0}, {530, 30}}) {
            c.heart(x, y, 34);
            c.fill(pal::rose);
        }
        pack.picture("printscreen/frame.png", c);
    }
    {
        Canvas c(220, 100);
        drawButton(c, 6, 6, 208, 88, pal::teal, "保存", "SAVE");
        pack.picture("printscreen/photo.png", c);
    }
    {
        Canvas c(220, 100);
        drawButton(c, 6, 6, 208, 88, pal::rose, "邮件", "E-MAIL");
        pack.picture("printscreen/email.png", c);
    }
    {
        Canvas c(96, 96);
        // As with the star button, the cross is drawn in the button's own small units, so 0.34 is
        // a thick line here.
        drawRoundButton(c, 48, 46, 42, pal::rose, [](Canvas& cc) {
            cairo_t* cr = cc.cr();
            cairo_new_path(cr);
            cairo_move_to(cr, -0.7, -0.7);
            cairo_line_to(cr, 0.7, 0.7);
            cairo_move_to(cr, 0.7, -0.7);
            cairo_line_to(cr, -0.7, 0.7);
            cc.stroke(pal::white, 0.34);
        });
        pack.picture("common/close.png", c);
    }
    Layout l = makeLayout();
    LNode& r = l.root;
    // The photo area's centre is at y 360 of a 760 high picture, 20 above the middle, so with the
    // frame at 580 the window below is centred at 600. Its 504 by 672 has the 3:4 shape of 768 by
    // 1024 and stays 8 inside the area at the sides and 4 at top and bottom.
    r.add(sprite("kuang", "printscreen/frame.png", 384, 580));
    // "core" is the window the capture is fitted to (the design's aspect), "png" its centre.
    r.add(group("core", 384, 600).anch(0.5, 0.5).sz(504, 672));
    r.add(group("png", 384, 600));
    r.add(sprite("photo", "printscreen/photo.png", 250, 120));
    r.add(sprite("email", "printscreen/email.png", 518, 120));
    r.add(sprite("close", "common/close.png", 650, 940));
    pack.layout("printscreen/printscreen.csb", l);
}

} // namespace

// Runs on one of the program's worker threads while other makers may be adding to the same pack.
// The steps share nothing but that pack, and layouts refer to pictures by path.
void makeShow(Pack& pack)
{
    stage(pack);
    swapButton(pack);
    firstBackdrop(pack);
    secondBackdrop(pack);
    photoView(pack);
}

} // namespace assetgen
