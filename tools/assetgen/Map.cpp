// The salon map: a garden with four station booths along a path, drifting clouds and bobbing
// step badges (both layouts carry looping timelines).
#include "Art.h"
#include "Makers.h"

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The name field does several jobs: "mask" gives the picture map/mask.png, the sprite "mask" and,
// for a covered station, the sprite name with "hui" appended, so names must stay unique. The
// position is the booth's centre in layout coordinates, with y counted up from the bottom, while
// the pictures are drawn with y counted down from the top.
struct Station {
    const char* name;
    const char* zh;
    const char* en;
    Rgba roof;
    V2 at;
    std::function<void(Canvas&)> icon; // drawn centred at (0, 0), about 150 wide
};

// Paints back to front on a canvas that must be 300 by 320, because the coordinates are fixed. The
// trim takes its shades from the roof colour, so a new station needs only one colour.
void booth(Canvas& c, const Station& s)
{
    cairo_t* cr = c.cr();
    // Building body.
    c.roundRect(30, 90, 240, 190, 26);
    // The shadow, the fill and the stroke share one path. The shadow comes first to lie
    // underneath, and the closing true on the fill keeps the path for the stroke.
    c.softShadow(0, 8, 10, hex(0x3F5A40, 0.3));
    c.fillLinear(0, 90, 0, 280, {{0, pal::cream}, {1, pal::cream2}}, true);
    c.stroke(darker(s.roof, 0.3), 4);
    // Roof with an awning.
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 110);
    cairo_line_to(cr, 150, 12);
    cairo_line_to(cr, 286, 110);
    cairo_close_path(cr);
    c.fillLinear(0, 12, 0, 110, {{0, lighter(s.roof, 0.2)}, {1, s.roof}}, true);
    c.stroke(darker(s.roof, 0.3), 4);
    // Six scallops of radius 22 stand 44 apart, so they touch without gaps: centres 40 to 260
    // cover x 18 to 282, just inside the roof's base of 14 to 286.
    for (int i = 0; i < 6; ++i) {
        c.circle(40 + i * 44, 112, 22);
        c.fill(i % 2 ? pal::white : lighter(s.roof, 0.1));
    }
    c.circle(150, 66, 20);
    c.fill(pal::white, true);
    c.stroke(darker(s.roof, 0.3), 3);
    c.heart(150, 68, 22);
    c.fill(s.roof);
    // The icon in the window.
    c.roundRect(70, 140, 160, 112, 24);
    c.fill(hex(0xFFFFFF, 0.9), true);
    c.stroke(lighter(s.roof, 0.3), 3);
    // The window spans x 70 to 230 and y 140 to 252, so its centre is (150, 196). Moving the
    // origin there lets an icon draw around (0, 0), and the restore puts the name plate back in
    // booth coordinates.
    c.save();
    c.translate(150, 196);
    s.icon(c);
    c.restore();
    // Name plate.
    c.roundRect(34, 248, 232, 62, 30);
    c.fillLinear(0, 248, 0, 310, {{0, lighter(s.roof, 0.15)}, {1, darker(s.roof, 0.1)}}, true);
    c.stroke(pal::white, 3);
    c.label(s.zh, 150, 270, 30, pal::white, 210, 3, darker(s.roof, 0.4));
    c.label(s.en, 150, 296, 18, pal::white, 210, 2, darker(s.roof, 0.4));
}

void iconHand(Canvas& c)
{
    c.capsule(-20, 40, -20, -30, 16);
    c.fill(pal::skin, true);
    c.stroke(pal::skinLine, 3);
    // Each finger starts 16 further right, leans 3 more and ends 6 lower than the one before: the
    // last runs from (28, 20) to (34, -24).
    for (int i = 0; i < 3; ++i) {
        c.capsule(-4 + i * 16, 20, -4 + i * 16 + i * 3, -36 + i * 6, 9);
        c.fill(pal::skin, true);
        c.stroke(pal::skinLine, 3);
    }
    // The palm is painted after the fingers and without an outline, so it hides their rounded
    // lower ends and the lines around them.
    c.roundRect(-40, 0, 76, 50, 22);
    c.fill(pal::skin);
    // The first entry is written with decimals because it fixes the tuple type as three doubles;
    // the whole numbers in the later entries then convert to it.
    for (auto [x, y, r] : {std::tuple{40.0, -30.0, 12.0}, {52, 0, 8}, {-48, -26, 9}}) {
        c.circle(x, y, r);
        c.fill(hex(0xDFF6FF), true);
        c.stroke(hex(0x8FD0E8), 2);
    }
}

void iconPolish(Canvas& c)
{
    c.roundRect(-28, -4, 56, 50, 14);
    c.fillLinear(-28, 0, 28, 0, {{0, lighter(pal::rose, 0.3)}, {1, pal::deepRose}}, true);
    c.stroke(darker(pal::deepRose, 0.2), 2);
    c.roundRect(-12, -44, 24, 42, 6);
    c.fill(hex(0x4A3440));
    c.roundRect(-20, 2, 8, 34, 4);
    c.fill(withAlpha(pal::white, 0.5));
    c.star(46, -30, 14, 6, 5);
    c.fill(pal::gold);
}

void iconRing(Canvas& c)
{
    // The same circle is stroked twice, 12 wide in dark gold and then 7 wide in gold, which leaves
    // a dark rim of 2.5 on either side of the band.
    c.circle(0, 14, 30);
    c.stroke(pal::goldDark, 12);
    c.circle(0, 14, 30);
    c.stroke(pal::gold, 7);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -20, -24);
    cairo_line_to(cr, 20, -24);
    cairo_line_to(cr, 28, -14);
    cairo_line_to(cr, 0, 12);
    cairo_line_to(cr, -28, -14);
    cairo_close_path(cr);
    c.fillLinear(-28, -24, 28, 12, {{0, hex(0xE9FBFF)}, {0.5, hex(0x9FE3F0)}, {1, pal::teal}}, true);
    c.stroke(pal::tealDark, 2);
}

void iconCamera(Canvas& c)
{
    c.roundRect(-46, -22, 92, 64, 14);
    c.fill(hex(0x6F5A66), true);
    c.stroke(hex(0x3F2A36), 2);
    c.roundRect(-18, -36, 36, 18, 6);
    c.fill(hex(0x6F5A66));
    c.circle(0, 10, 22);
    c.fill(pal::white);
    c.circle(0, 10, 15);
    c.fill(pal::teal);
    c.circle(-5, 5, 5);
    c.fill(pal::white);
    c.star(44, -36, 14, 6, 5);
    c.fill(pal::gold);
}

// The order matters: makeMap() turns the index into the step number and leaves only the first
// entry without a lock cover, and the path in backdrop() follows the same sequence.
const Station kStations[4] = {
    {"mask", "护手护理", "Hand Care", pal::teal, {214, 700}, iconHand},
    {"makeup", "美甲涂色", "Nail Polish", pal::rose, {556, 590}, iconPolish},
    {"dressup", "精美饰品", "Accessories", hex(0xA78BD4), {214, 372}, iconRing},
    {"show", "美美展示", "Show Time", pal::gold, {556, 250}, iconCamera},
};

void backdrop(Pack& pack)
{
    Canvas c(768, 1024);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 768, 1024);
    // The sky turns to grass between stops 0.22 and 0.26, about y 225 to 266. The hills, with
    // crests at 210 and 240, are painted over that band.
    c.fillLinear(0, 0, 0, 1024,
                 {{0, hex(0xBFE9F7)}, {0.22, hex(0xE6F7FB)}, {0.26, hex(0xBDE7B3)}, {1, hex(0x8ED39A)}});
    // Soft hills.
    for (auto [cx, cy, rx, col] :
         {std::tuple{150.0, 300.0, 380.0, hex(0xA9DFA4)}, {640, 330, 360, hex(0x9CD89A)}}) {
        c.ellipse(cx, cy, rx, 90);
        c.fill(col);
    }
    // The winding path between the stations.
    cairo_new_path(cr);
    // It runs past the stations in their order: hand care, polish, accessories, show.
    cairo_move_to(cr, 120, 300);
    // The curve ends sit close to the booth centres once y is flipped: "makeup" at layout y 590 is
    // canvas y 434, against 440 here. Moving a station in kStations therefore means moving its
    // curve point too. The last curve ends at 1060, below the 1024 edge, so the path runs out of
    // the picture.
    cairo_curve_to(cr, 300, 330, 420, 430, 556, 440);
    cairo_curve_to(cr, 700, 450, 400, 560, 214, 655);
    cairo_curve_to(cr, 60, 740, 420, 760, 556, 780);
    cairo_curve_to(cr, 660, 800, 520, 960, 384, 1060);
    // The path is kept so that the dashed centre line can follow exactly the same curve. The save
    // and restore around that second stroke stop the dash pattern from reaching later strokes.
    c.stroke(hex(0xF7E3C6), 80, true);
    c.save();
    cairo_set_dash(cr, std::vector<double>{4, 30}.data(), 2, 0);
    c.stroke(hex(0xE8C9A2), 10);
    c.restore();
    // Flowers, trees and bushes scattered (seeded, so always the same).
    Rng rng(31);
    for (int i = 0; i < 70; ++i) {
        // Every flower takes its numbers from the one generator, x first and then y. An extra draw
        // here, or another loop count, would change what follows in the sequence.
        double x = rng.range(0, 768), y = rng.range(300, 1024);
        Rgba petals[] = {pal::pink, pal::white, pal::gold, pal::lavender};
        Rgba p = petals[i % 4];
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * kPi / 5;
            c.circle(x + 6 * std::cos(a), y + 6 * std::sin(a), 5);
            c.fill(p);
        }
        c.circle(x, y, 3.5);
        c.fill(pal::gold);
    }
    for (auto [x, y, s] : {std::tuple{60.0, 560.0, 1.0},
                           {720, 470, 1.1},
                           {400, 900, 0.9},
                           {700, 960, 1.0},
                           {40, 960, 0.8},
                           {380, 330, 0.8}}) {
        // All sizes scale with s around (x, y). For s = 1 and y = 560 the trunk runs from 550 to
        // 610 and the main crown from 476 to 564, so the crown, drawn later, covers the trunk's
        // top.
        c.roundRect(x - 8 * s, y - 10 * s, 16 * s, 60 * s, 6 * s);
        c.fill(hex(0x9C6E55));
        c.circle(x, y - 40 * s, 44 * s);
        c.fill(hex(0x6CC487));
        c.circle(x - 24 * s, y - 20 * s, 30 * s);
        c.fill(hex(0x5DB37A));
        c.circle(x + 22 * s, y - 22 * s, 28 * s);
        c.fill(hex(0x79CE92));
        c.circle(x - 12 * s, y - 56 * s, 10 * s);
        c.fill(hex(0xA6E6B5, 0.8));
    }
    // Sun.
    c.circle(660, 90, 56);
    c.fillRadial(660, 90, 10, 56, {{0, hex(0xFFF6C2)}, {1, hex(0xFFD66E)}});
    pack.picture("map/bg.png", c);

    Canvas cloud(200, 100);
    for (auto [x, y, r] : {std::tuple{60.0, 60.0, 34.0}, {100, 44, 40}, {142, 60, 32}, {100, 68, 30}}) {
        cloud.circle(x, y, r);
        cloud.fill(pal::white);
    }
    pack.picture("map/cloud.png", cloud);

    Layout l = makeLayout();
    l.root.add(sprite("bg", "map/bg.png", 384, 512));
    LNode& clouds = l.root.add(group("cloud"));
    const double ys[3] = {940, 860, 980};
    for (int i = 0; i < 3; ++i)
        clouds.add(
            sprite("cloud" + std::to_string(i + 1), "map/cloud.png", 120 + i * 260, ys[i]).sc(0.8 + 0.2 * i));
    l.duration = 480;
    for (int i = 0; i < 3; ++i) {
        Track t;
        t.target = "cloud/cloud" + std::to_string(i + 1);
        // The start must equal the sprite's own x above. The middle cloud drifts left and the
        // others right: the second goes from 380 to 290 at frame 240 and back by 480. Equal first
        // and last keys let the loop restart without a jump.
        double x0 = 120 + i * 260, d = i % 2 ? -90 : 90;
        t.keys = {{0, V2{x0, ys[i]}, {}, {}, {}, {}},
                  {240, V2{x0 + d, ys[i]}, {}, {}, {}, {}},
                  {480, V2{x0, ys[i]}, {}, {}, {}, {}}};
        l.tracks.push_back(t);
    }
    pack.layout("map_bg.csb", l);
}

void lockCover(Pack& pack)
{
    // The canvas has the booth's size, so placing both at the same point lines the cover up with
    // the booth.
    Canvas c(300, 320);
    c.roundRect(24, 16, 252, 296, 30);
    c.fill(hex(0x5A4A55, 0.55));
    c.roundRect(110, 120, 80, 70, 14);
    c.fill(hex(0xEDE6EA));
    // The shackle is a full ring in the colour of the lock's body, so its lower half merges with
    // the body and only the upper arch stands out.
    c.circle(150, 120, 28);
    c.stroke(hex(0xEDE6EA), 10);
    c.circle(150, 152, 9);
    c.fill(hex(0x5A4A55));
    pack.picture("map/hui.png", c);
}

// A booth's step badge sits on its upper-right corner: on the left the unfolded button bar runs
// down the window's edge and would cover it.
V2 badgeAt(const Station& s) { return {s.at.x + 120, s.at.y + 140}; }

void badge(Pack& pack, int n)
{
    Canvas c(72, 72);
    c.circle(36, 36, 32);
    c.fill(pal::white, true);
    c.stroke(pal::rose, 5);
    c.label(std::to_string(n), 36, 37, 40, pal::rose);
    pack.picture("map/step" + std::to_string(n) + ".png", c);
}

} // namespace

void makeMap(Pack& pack)
{
    backdrop(pack);
    lockCover(pack);
    Canvas rib(560, 110);
    drawRibbon(rib, 280, 50, 460, 80, pal::rose, "美甲之旅  Salon Map", 42);
    pack.picture("map/title.png", rib);

    Layout l = makeLayout();
    l.root.add(sprite("title", "map/title.png", 384, 955));
    for (int i = 0; i < 4; ++i) {
        const Station& s = kStations[i];
        Canvas c(300, 320);
        booth(c, s);
        std::string file = std::string("map/") + s.name + ".png";
        pack.picture(file, c);
        badge(pack, i + 1);
        l.root.add(sprite(s.name, file, s.at.x, s.at.y));
        // The first station gets no cover. For the others it is added between the booth and the
        // badge, at the booth's own position.
        if (i > 0) l.root.add(sprite(std::string(s.name) + "hui", "map/hui.png", s.at.x, s.at.y));
        l.root.add(sprite("step" + std::to_string(i + 1), "map/step" + std::to_string(i + 1) + ".png",
                          badgeAt(s).x, badgeAt(s).y));
    }
    // The step badges bob one after another.
    l.duration = 120;
    for (int i = 0; i < 4; ++i) {
        const Station& s = kStations[i];
        V2 p = badgeAt(s);
        Track t;
        t.target = "step" + std::to_string(i + 1);
        int o = i * 15;
        // The peaks fall at frames 15, 30, 45 and 60, and each badge is home 15 frames later, the
        // last at 75. All then rest until 120, where the key matches frame 0 so the loop closes
        // smoothly.
        t.keys = {{0, p, V2{1, 1}, {}, {}, {}},
                  {o + 15, V2{p.x, p.y + 14}, V2{1.12, 1.12}, {}, {}, {}},
                  {o + 30, p, V2{1, 1}, {}, {}, {}},
                  {120, p, V2{1, 1}, {}, {}, {}}};
        l.tracks.push_back(t);
    }
    pack.layout("map.csb", l);
}

} // namespace assetgen
