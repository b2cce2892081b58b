// The title screen: backdrop, reception counter, two clients who blink, the title and start.
#include "Art.h"
#include "Makers.h"

namespace assetgen {

namespace {

void counter(Pack& pack)
{
    Canvas c(768, 340);
    cairo_t* cr = c.cr();
    // The body runs to y 360, past the 340 high picture, so its bottom edge is cut away.
    c.roundRect(20, 40, 728, 320, 40);
    c.softShadow(0, -4, 10, hex(0x7A4A55, 0.25));
    c.fillLinear(0, 40, 0, 340, {{0, pal::rose}, {1, pal::deepRose}});
    // Scalloped front with a cream top.
    c.roundRect(0, 10, 768, 56, 28);
    c.fillLinear(0, 10, 0, 66, {{0, hex(0xFFFFFF)}, {1, pal::cream2}});
    // Drawn over the cream top, whose lower edge is at y 66: the circles reach from 54 to 106, and
    // the row spans x 4 to 764 of the 768 wide picture.
    for (int i = 0; i < 13; ++i) {
        c.circle(30 + i * 59, 80, 26);
        c.fill(pal::cream);
    }
    for (int i = 0; i < 6; ++i) {
        c.roundRect(60 + i * 110, 130, 90, 190, 30);
        c.fill(withAlpha(pal::white, 0.14));
    }
    for (double x : {110.0, 658.0}) {
        c.heart(x, 205, 60);
        c.fill(pal::cream, true);
        c.stroke(pal::gold, 4);
    }
    cairo_new_path(cr);
    // A row of little polish bottles on the counter top.
    const Rgba colors[] = {pal::teal, pal::gold, pal::lavender, hex(0xE0577A), hex(0x8FD3C9)};
    for (int i = 0; i < 5; ++i) {
        double x = 540 + i * 36;
        c.roundRect(x - 12, 0, 24, 30, 8);
        c.fill(colors[i]);
    }
    pack.picture("home/counter.png", c);
}

void title(Pack& pack)
{
    Canvas c(900, 340);
    drawSparkles(c, 14, 9, pal::gold, 6, 16);
    // The same text is drawn twice at one spot: the first pass brings the 14 wide outline, the
    // second lays the pink face over it.
    c.label("闪闪美甲屋", 450, 130, 150, pal::white, 860, 14, pal::deepRose);
    c.label("闪闪美甲屋", 450, 130, 150, hex(0xFFE2EC), 860, 0, {});
    drawRibbon(c, 450, 270, 560, 86, pal::teal, "Glimmer Parlour", 56);
    c.star(95, 60, 40, 16, 5, 10);
    c.fill(pal::gold, true);
    c.stroke(pal::goldDark, 4);
    c.star(815, 70, 30, 12, 5, -10);
    c.fill(pal::gold, true);
    c.stroke(pal::goldDark, 4);
    pack.picture("home/title.png", c);
}

void startButton(Pack& pack)
{
    Canvas c(320, 130);
    drawButton(c, 10, 10, 300, 112, hex(0x62C86A), "开始", "START");
    pack.picture("home/start.png", c);
}

void backdrop(Pack& pack)
{
    Canvas c(768, 1024);
    drawSalonBackdrop(c, 0);
    pack.picture("home/bg.png", c);
    Layout l = makeLayout();
    l.root.add(sprite("bg", "home/bg.png", 384, 512));
    pack.layout("home_bg.csb", l);
}

} // namespace

void makeHome(Pack& pack)
{
    backdrop(pack);
    counter(pack);
    title(pack);
    startButton(pack);

    Layout l = makeLayout();
    LNode& r = l.root;
    const double s = 0.95;
    // The last two members are node names for the eye sprites; both people share the same two eye
    // pictures.
    struct Person {
        const char* file;
        double x, y;
        const char* closed;
        const char* open;
    };
    const Person people[2] = {{"kehu/client.png", 236, 520, "yanpi1", "yanjing1"},
                              {"kehu/friend.png", 532, 526, "yanpi2", "yanjing2"}};
    // The people are added before the counter so that it stands in front of them.
    for (const Person& p : people) {
        r.add(sprite("", p.file, p.x, p.y).sc(s));
        // Computed from the person's own position and scale, so the eyes follow when a person is
        // moved or resized.
        V2 e = eyesAt(p.x, p.y, s);
        r.add(sprite(p.open, "kehu/yanjing.png", e.x, e.y).sc(s));
        r.add(sprite(p.closed, "kehu/yanpi.png", e.x, e.y).sc(s).hidden());
    }
    r.add(sprite("counter", "home/counter.png", 384, 0).anch(0.5, 0));
    // The title flies in to 100 right and 80 above this point; start rises 230 in all.
    r.add(sprite("title", "home/title.png", 284, 740).sc(0.7));
    // Begins on the bottom edge, so the rise brings it to y 230.
    r.add(sprite("start", "home/start.png", 384, 0));
    r.add(sprite("common", "common/mainbtn_common.png", 700, 960));
    pack.layout("home.csb", l);
}

} // namespace assetgen
