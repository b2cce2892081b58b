// The four-panel comic between the title screen and the map.
#include "Art.h"
#include "Makers.h"

#include <cmath>
#include <functional>
#include <tuple>

namespace assetgen {

namespace {

// Draws the four comic panels and their dotted backdrop, and builds the two layouts that show
// them. Each panel goes through frame(), which paints the card, runs a scene callback clipped to
// the picture area and then has speech() lay the caption over its lower part. Finished canvases go
// to the Pack under numbered file names, and makeComic() builds the same numbers again when it
// adds the sprites, so both sides must change together.
constexpr int kPanelW = 340, kPanelH = 420;

void speech(Canvas& c, const std::string& zh, const std::string& en)
{
    cairo_t* cr = c.cr();
    c.roundRect(16, 318, kPanelW - 32, 86, 24);
    c.fill(pal::white, true);
    c.stroke(pal::rose, 3);
    // The tail is filled after the box outline is stroked. Its base at y 320 lies below the 3-wide
    // line centred on y 318, so the white fill wipes out the line there and the box opens into the
    // tail.
    cairo_new_path(cr);
    cairo_move_to(cr, 60, 320);
    cairo_line_to(cr, 80, 296);
    cairo_line_to(cr, 96, 320);
    cairo_close_path(cr);
    c.fill(pal::white);
    c.label(zh, kPanelW / 2.0, 348, 28, pal::deepRose, kPanelW - 60);
    c.label(en, kPanelW / 2.0, 382, 19, pal::brown, kPanelW - 60);
}

void frame(Canvas& c, Rgba sky, const std::function<void(Canvas&)>& scene, const std::string& zh,
           const std::string& en)
{
    c.roundRect(6, 6, kPanelW - 12, kPanelH - 12, 22);
    c.softShadow(0, 5, 8, hex(0x7A4A55, 0.35));
    c.fill(pal::white);
    c.roundRect(16, 16, kPanelW - 32, kPanelH - 32, 16);
    // The inner shape becomes a clip, which leaves 16 - 6 = 10 pixels of the white card as a rim.
    // The restore after the scene drops it, so a scene may draw past the edges while speech() is
    // drawn unclipped.
    c.save();
    c.clipPath();
    cairo_rectangle(c.cr(), 0, 0, kPanelW, kPanelH);
    c.fillLinear(0, 0, 0, kPanelH, {{0, lighter(sky, 0.4)}, {1, sky}});
    scene(c);
    c.restore();
    speech(c, zh, en);
}

void hand(Canvas& c, double x, double y, double s, bool dirty)
{
    c.save();
    c.translate(x, y);
    c.scale(s, s);
    for (int i = 0; i < 4; ++i) {
        // Finger bases are 20 apart but tips 22, so the fingers fan out: i = 0 runs from x -30 to
        // -34, i = 3 from 30 to 32. The middle two reach 14 higher.
        c.capsule(-30 + i * 20, 0, -34 + i * 22, -60 - (i == 1 || i == 2 ? 14 : 0), 10);
        c.fill(pal::skin, true);
        c.stroke(pal::skinLine, 3);
    }
    c.capsule(40, 30, 62, -10, 11);
    c.fill(pal::skin, true);
    c.stroke(pal::skinLine, 3);
    // The palm follows the fingers and thumb so that it covers their lower ends and outlines.
    c.roundRect(-42, -10, 84, 80, 30);
    c.fill(pal::skin, true);
    c.stroke(pal::skinLine, 3);
    if (dirty) {
        Rng rng(2);
        for (int i = 0; i < 10; ++i) {
            c.circle(rng.range(-36, 36), rng.range(-50, 50), rng.range(3, 7));
            c.fill(hex(0x8C6E5A, 0.5));
        }
    } else {
        const Rgba nails[4] = {pal::rose, pal::teal, pal::gold, hex(0xA78BD4)};
        for (int i = 0; i < 4; ++i) {
            // Repeats the tip formula of the finger loop; change both or the nails leave the
            // fingertips.
            c.ellipse(-34 + i * 22, -60 - (i == 1 || i == 2 ? 14 : 0), 7, 9);
            c.fill(nails[i]);
        }
    }
    c.restore();
}

void panels(Pack& pack)
{
    // Shared by panels 1 and 4 so that the same client appears in both.
    const Look client{hex(0x8A5A44), pal::teal, pal::rose, 0};
    {
        Canvas c(kPanelW, kPanelH);
        frame(
            c, hex(0xC9D6E8),
            [&](Canvas& cc) {
                drawClient(cc, 60, 40, 0.55, client);
                cc.ellipse(250, 120, 8, 14);
                cc.fill(hex(0x8CCBF0));
                hand(cc, 240, 250, 0.8, true);
            },
            "我的手好粗糙…", "My hands are a mess…");
        pack.picture("manhua/1.png", c);
    }
    {
        Canvas c(kPanelW, kPanelH);
        frame(
            c, pal::sky,
            [&](Canvas& cc) {
                cc.roundRect(50, 110, 240, 200, 12);
                cc.fill(pal::cream, true);
                cc.stroke(pal::rose, 4);
                for (int i = 0; i < 6; ++i) {
                    cairo_rectangle(cc.cr(), 40 + i * 43, 80, 43, 50);
                    cc.fill(i % 2 ? pal::white : pal::rose);
                }
                cc.roundRect(130, 200, 80, 110, 8);
                cc.fill(pal::teal);
                cc.roundRect(70, 140, 200, 44, 20);
                cc.fill(pal::rose);
                cc.label("闪闪美甲屋", 170, 162, 26, pal::white);
                drawSparkles(cc, 12, 4, pal::white, 4, 9);
            },
            "去美甲屋吧！", "Off to the nail salon!");
        pack.picture("manhua/2.png", c);
    }
    {
        Canvas c(kPanelW, kPanelH);
        frame(
            c, pal::mint,
            [&](Canvas& cc) {
                hand(cc, 170, 220, 1.2, false);
                // Only the first entry names its type. Its double literals make every entry a
                // tuple of doubles, and the bare braces convert to that.
                for (auto [x, y, r] : {std::tuple{90.0, 120.0, 22.0},
                                       {250, 140, 18},
                                       {120, 260, 14},
                                       {260, 250, 20},
                                       {200, 90, 12}}) {
                    cc.circle(x, y, r);
                    cc.fill(hex(0xFFFFFF, 0.85), true);
                    cc.stroke(hex(0xA9D8EE), 2);
                }
            },
            "洗手、护理、涂指甲", "Wash, care and polish");
        pack.picture("manhua/3.png", c);
    }
    {
        Canvas c(kPanelW, kPanelH);
        frame(
            c, pal::blush,
            [&](Canvas& cc) {
                drawSparkles(cc, 24, 6, pal::gold, 5, 12);
                drawClient(cc, 40, 30, 0.55, client);
                hand(cc, 250, 230, 0.8, false);
                cc.heart(270, 70, 40);
                cc.fill(pal::rose);
            },
            "好漂亮呀！", "So pretty!");
        pack.picture("manhua/4.png", c);
    }
}

} // namespace

void makeComic(Pack& pack)
{
    {
        Canvas c(768, 1024);
        cairo_rectangle(c.cr(), 0, 0, 768, 1024);
        c.fillLinear(0, 0, 0, 1024, {{0, hex(0xFFE9F0)}, {1, hex(0xF8C9D8)}});
        // Odd rows start at x 0 and even rows at 14, half the 28-pixel step, which staggers the
        // dots.
        for (int y = 0; y < 1024; y += 28)
            for (int x = (y / 28) % 2 ? 0 : 14; x < 768; x += 28) {
                c.circle(x, y, 4);
                c.fill(withAlpha(pal::white, 0.6));
            }
        drawSparkles(c, 30, 21, pal::white, 4, 10);
        pack.picture("manhua/bg.png", c);
        Layout l = makeLayout();
        l.root.add(sprite("bg", "manhua/bg.png", 384, 512));
        pack.layout("manhua_bg.csb", l);
    }
    panels(pack);
    Layout l = makeLayout();
    // Centres for 340 x 420 panels: the left column covers x 30 to 370 and the right 398 to 738.
    // The lower row ends at y 300 - 210 = 90, which leaves room for the tip at y 48.
    const V2 at[4] = {{200, 745}, {568, 745}, {200, 300}, {568, 300}};
    for (int i = 0; i < 4; ++i)
        l.root.add(sprite("manhua" + std::to_string(i + 1), "manhua/" + std::to_string(i + 1) + ".png",
                          at[i].x, at[i].y));
    l.root.add(label("tip", "点击屏幕继续  Tap to continue", 28, 384, 48, 201, 76, 124));
    pack.layout("manhua.csb", l);
}

} // namespace assetgen
