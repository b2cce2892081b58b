// Cross-promotion: the app wall, the exit dialog, the you-may-like popup, the add-more cluster,
// the more-games buttons, and the support and rating prompts.
#include "Art.h"
#include "Makers.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgba kInk = pal::brown;
constexpr int kBubble = 80; // the add-more cluster's icon plate

// The wall's four columns, centred on the page with a margin for the last column's badges.
constexpr double kColumn0 = 100, kColumnStep = 160;

// An icon slot: a node the size of the frame plus its name, holding "kuang" and "name".
LNode slot(const std::string& name, double x, double y)
{
    // x and y give the centre of the 150 by 190 box, while the children count from its lower left
    // corner. The 130 pixel frame at (75, 118) thus covers 10 to 140 across and 53 to 183 up, with
    // the name below it.
    LNode s = group(name, x, y).anch(0.5, 0.5).sz(150, 190);
    s.add(sprite("kuang", "apps/kuang.png", 75, 118));
    LNode n = label("name", "", 20, 75, 26, 122, 74, 85);
    n.width = 150;
    s.add(n);
    return s;
}

void pictures(Pack& pack)
{
    {
        Canvas c(130, 130);
        drawFrame(c, 130, pal::rose);
        pack.picture("apps/kuang.png", c);
    }
    {
        // The wall puts the badge on the slot's upper right corner, centred there: small enough that
        // the last column's badges stay on the page.
        Canvas c(52, 52);
        c.star(26, 26, 24, 17, 12);
        c.fill(hex(0xE8345A), true);
        c.stroke(pal::white, 3);
        c.label("NEW", 26, 27, 14, pal::white);
        pack.picture("apps/more_new.png", c);
    }
    {
        Canvas c(80, 80);
        for (int i = 0; i < 10; ++i) {
            double a = i * 2 * kPi / 10;
            c.circle(40 + 28 * std::cos(a), 40 + 28 * std::sin(a), 4 + i * 0.5);
            c.fill(withAlpha(pal::rose, 0.2 + i * 0.08));
        }
        pack.picture("yinsizhengcekuang/video_loading.png", c);
    }
    {
        Canvas c(680, 1024);
        cairo_rectangle(c.cr(), 0, 0, 680, 1024);
        c.fillLinear(0, 0, 0, 1024, {{0, hex(0xE4F7F4)}, {1, hex(0xFFE6EE)}});
        for (int y = 0; y < 1024; y += 40)
            for (int x = (y / 40) % 2 ? 0 : 20; x < 680; x += 40) {
                c.star(x, y, 5, 2, 4);
                c.fill(withAlpha(pal::white, 0.8));
            }
        pack.picture("apps/bg.png", c);
    }
    {
        // Cut close to the ribbon, tails included, so the picture's box is what shows.
        Canvas c(420, 82);
        drawRibbon(c, 210, 36, 320, 66, pal::rose, "新游推荐  New", 32);
        pack.picture("apps/title_new.png", c);
        Canvas d(420, 82);
        drawRibbon(d, 210, 36, 320, 66, pal::teal, "热门游戏  Hot", 32);
        pack.picture("apps/title_hot.png", d);
    }
    {
        Canvas c(130, 56);
        drawButton(c, 4, 4, 122, 48, hex(0x62C86A), "玩 Play");
        pack.picture("apps/wan.png", c);
        Canvas g(96, 44);
        drawButton(g, 3, 3, 90, 38, hex(0x62C86A), "安装");
        pack.picture("apps/anzhuang.png", g);
    }
    {
        // The cluster's icon plate. The game's icon is stretched over the whole picture behind it,
        // so the plate is a rounded square as large as the icons' own (their corners stay under it)
        // with a round window where the icon shows through.
        Canvas c(kBubble, kBubble);
        const double mid = kBubble / 2.0;
        c.roundRect(0, 0, kBubble, kBubble, kBubble * 0.17);
        c.fill(pal::cream);
        c.roundRect(1.5, 1.5, kBubble - 3, kBubble - 3, kBubble * 0.17 - 1.5);
        c.stroke(pal::rose, 3);
        c.circle(mid, mid, kBubble * 0.46);
        c.fill(pal::gold);
        c.save();
        cairo_set_operator(c.cr(), CAIRO_OPERATOR_CLEAR);
        c.circle(mid, mid, kBubble * 0.38);
        c.fill(pal::white);
        c.restore();
        c.circle(mid, mid, kBubble * 0.38);
        c.stroke(withAlpha(pal::white, 0.9), 2);
        pack.picture("apps/bubble.png", c);
    }
}

void wall(Pack& pack)
{
    {
        Layout l = makeLayout(680, 1024);
        l.root.add(sprite("bg", "apps/bg.png", 340, 512));
        pack.layout("apps/apps_bj_shu.csb", l);
    }
    {
        Layout l = makeLayout(680, 1024);
        LNode& r = l.root;
        r.add(sprite("title_new", "apps/title_new.png", 340, 960));
        LNode& g = r.add(group("gundong"));
        LNode& xin = g.add(group("xin"));
        for (int i = 0; i < 16; ++i)
            xin.add(
                slot("slot" + std::to_string(i + 1), kColumn0 + (i % 4) * kColumnStep, 820 - (i / 4) * 200));
        // Below the last new row's names (two lines reach down to 126); the first hot row's frames
        // start as far under it as the first new row's under the title above.
        r.add(sprite("title_hot", "apps/title_hot.png", 340, 82));
        g.add(group("gengduo", 0, 94));
        r.add(group("end", 340, 0));
        r.add(sprite("close", "common/close.png", 620, 964).hidden());
        pack.layout("apps/apps_shu.csb", l);
    }
    {
        Layout l = makeLayout(680, 1024);
        l.root.add(sprite("close", "common/close.png", 60, 964));
        pack.layout("apps/apps_shu_close.csb", l);
    }
    {
        // One hot row: its slots hang below the row's origin.
        Layout l = makeLayout();
        LNode& g = l.root.add(group("gengduo"));
        for (int i = 0; i < 4; ++i)
            g.add(slot("slot" + std::to_string(i + 1), kColumn0 + i * kColumnStep, -150));
        pack.layout("apps/apps_1ceng_shu.csb", l);
    }
}

// Unlike youMayLike, this dialog hangs its contents on the page root rather than on the panel, so
// the positions are page coordinates and moving the panel does not carry them along.
void exitDialog(Pack& pack)
{
    Canvas c(600, 720);
    drawPanel(c, 10, 10, 580, 700, 44, pal::rose, pal::cream);
    pack.picture("apps/tuichu_bg.png", c);
    Canvas q(220, 100), m(220, 100);
    drawButton(q, 6, 6, 208, 88, hex(0xB7A9B5), "退出", "QUIT");
    drawButton(m, 6, 6, 208, 88, pal::teal, "更多游戏", "MORE GAMES");
    pack.picture("apps/tuichu.png", q);
    pack.picture("apps/more_apps.png", m);

    Layout l = makeLayout(680, 1024);
    LNode& r = l.root;
    r.add(sprite("di", "apps/tuichu_bg.png", 340, 512));
    LNode t = label("title", "真的要离开吗？\nLeaving the salon already?", 30, 340, 780, 122, 74, 85);
    t.width = 520;
    r.add(t);
    LNode& g = r.add(group("gengduo"));
    // Here the frame sprite itself is the slot, without the inner "kuang" node that slot() makes.
    // Its children count from the corner of the 130 pixel frame: x 65 is its middle, and negative
    // y puts the name and the play button below it.
    for (int i = 0; i < 3; ++i) {
        LNode& s =
            g.add(sprite("slot" + std::to_string(i + 1), "apps/kuang.png", 160 + i * 180, 590).tg(i + 1));
        LNode n = label("name", "", 20, 65, -22, 122, 74, 85);
        n.width = 170;
        s.add(n);
        s.add(sprite("wan", "apps/wan.png", 65, -74).sc(0.9));
    }
    r.add(sprite("close", "common/close.png", 606, 842));
    r.add(sprite("tuichu", "apps/tuichu.png", 210, 250));
    r.add(sprite("more_apps", "apps/more_apps.png", 470, 250));
    pack.layout("apps/tuichu_shu.csb", l);
}

void youMayLike(Pack& pack)
{
    Canvas c(620, 760);
    drawPanel(c, 10, 10, 600, 740, 44, pal::teal, pal::cream);
    pack.picture("apps/zhanshi_bg.png", c);
    Canvas more(240, 100);
    drawButton(more, 6, 6, 228, 88, pal::rose, "更多游戏", "MORE GAMES");
    pack.picture("apps/btn_more.png", more);
    Canvas rib(420, 90);
    drawRibbon(rib, 210, 42, 330, 66, pal::rose, "猜你喜欢  You may like", 30);
    pack.picture("apps/title_like.png", rib);

    Layout l = makeLayout(680, 1024);
    // Everything else is a child of the panel and moves with it. The 620 by 760 picture has its
    // lower left corner at page point (30, 132), so the close button at (578, 716) shows at (608,
    // 848).
    LNode& bg = l.root.add(sprite("bg", "apps/zhanshi_bg.png", 340, 512));
    bg.add(sprite("title", "apps/title_like.png", 310, 700));
    LNode& k = bg.add(group("kuang_root"));
    // Three columns by two rows: for i = 4, slot5 goes to x = 130 + 180 = 310, y = 520 - 220 =
    // 300, in the middle of the lower row.
    for (int i = 0; i < 6; ++i)
        k.add(slot("slot" + std::to_string(i + 1), 130 + (i % 3) * 180, 520 - (i / 3) * 220));
    bg.add(sprite("btn_more", "apps/btn_more.png", 310, 90));
    bg.add(sprite("btn_close", "common/close.png", 578, 716));
    pack.layout("apps/app_zhanshi_shu.csb", l);
}

void addMore(Pack& pack)
{
    Layout l = makeLayout();
    LNode& root = l.root.add(group("root"));
    LNode& names = l.root.add(group("name_root"));
    LNode& buttons = l.root.add(group("anzhuang_root"));
    // A column up the screen's left edge, above the more-games button (the origin is its centre)
    // and left of the client's face: each game's plate, its install button just under it, and its
    // name, two lines at most, under the button.
    const V2 at[3] = {{-32, 192}, {-32, 348}, {-32, 504}};
    for (int i = 0; i < 3; ++i) {
        root.add(sprite("slot" + std::to_string(i + 1), "apps/bubble.png", at[i].x, at[i].y).tg(i + 1));
        LNode n = label("name" + std::to_string(i + 1), "", 16, at[i].x, at[i].y - 88, 122, 74, 85);
        n.width = 100;
        names.add(n.tg(i + 1));
        buttons.add(sprite("anzhuang" + std::to_string(i + 1), "apps/anzhuang.png", at[i].x, at[i].y - 46)
                        .sc(0.8)
                        .tg(i + 1));
    }
    // Played once: the bubbles pop up one after another, then names and buttons appear.
    l.duration = 70;
    for (int i = 0; i < 3; ++i) {
        int o = i * 8;
        std::string k = std::to_string(i + 1);
        Track pop{"root/slot" + k, "", {}};
        pop.keys = {{0, {}, V2{0, 0}, {}, {}, {}}};
        if (o > 0) pop.keys.push_back({o, {}, V2{0, 0}, {}, {}, {}});
        pop.keys.insert(pop.keys.end(),
                        {{o + 12, {}, V2{1.15, 1.15}, {}, {}, {}}, {o + 20, {}, V2{1, 1}, {}, {}, {}}});
        Track name{"name_root/name" + k, "", {}};
        name.keys = {{0, {}, {}, {}, 0, {}}, {30 + o, {}, {}, {}, 0, {}}, {44 + o, {}, {}, {}, 255, {}}};
        Track button{"anzhuang_root/anzhuang" + k, "", {}};
        button.keys = {{0, {}, V2{0, 0}, {}, {}, {}},
                       {36 + o, {}, V2{0, 0}, {}, {}, {}},
                       {44 + o, {}, V2{0.9, 0.9}, {}, {}, {}},
                       {52 + o, {}, V2{0.8, 0.8}, {}, {}, {}}};
        l.tracks.push_back(pop);
        l.tracks.push_back(name);
        l.tracks.push_back(button);
    }
    pack.layout("apps/add_more_anim_node.csb", l);
}

void moreGames(Pack& pack)
{
    {
        // The face has a round window; the animated icon behind it shows through.
        // The window is centred on the picture, where the code puts the icon.
        Canvas c(150, 150);
        c.circle(75, 72, 66);
        c.softShadow(0, 4, 5, hex(0x7A4A55, 0.35));
        c.fill(pal::gold);
        c.circle(75, 72, 60);
        c.fillLinear(0, 12, 0, 132, {{0, lighter(pal::rose, 0.3)}, {1, pal::deepRose}});
        c.save();
        cairo_set_operator(c.cr(), CAIRO_OPERATOR_CLEAR);
        c.circle(75, 75, 46);
        c.fill(pal::white);
        c.restore();
        c.circle(75, 75, 46);
        c.stroke(pal::white, 4);
        c.roundRect(10, 108, 130, 40, 20);
        c.fill(pal::teal, true);
        c.stroke(pal::white, 3);
        c.label("更多游戏", 75, 128, 24, pal::white, 116, 2.5, pal::tealDark);
        pack.picture("moregames/mainbtn_more_zh.png", c);
    }
    const Rgba hues[7] = {pal::rose,     pal::gold,     pal::teal, pal::lavender,
                          hex(0xF9B46B), hex(0x9EDC9A), pal::sky};
    for (int f = 0; f < 7; ++f) {
        // Round, and at the button's scale (1.85) wider than the face's window yet inside its
        // gold rim, so no corner shows past the frame.
        Canvas c(64, 64);
        c.circle(32, 32, 31);
        c.fill(lighter(hues[(f + 3) % 7], 0.55));
        double bounce = std::sin(f * kPi / 3.5) * 4;
        c.star(32, 33 - bounce, 24, 11, 5, f * 72.0 / 7);
        c.fill(hues[f], true);
        c.stroke(pal::white, 2.5);
        c.circle(27, 31 - bounce, 2.2);
        c.fill(kInk);
        c.circle(37, 31 - bounce, 2.2);
        c.fill(kInk);
        pack.picture("moregames/" + std::to_string(f + 1) + ".png", c);
    }
    Layout a = makeLayout(680, 1024);
    a.root.add(sprite("moregames", "moregames/mainbtn_more_zh.png", 92, 100));
    pack.layout("moregames/moregames.csb", a);
    Layout b = makeLayout();
    b.root.add(sprite("moregames", "moregames/mainbtn_more_zh.png", 0, 0));
    pack.layout("moregames/moregames_btn.csb", b);
}

void support(Pack& pack)
{
    {
        Canvas c(120, 120);
        // The callback draws around the origin within one unit either way, so its line widths are
        // fractions too: a band over the top and two ear pads, mirrored about x = 0.
        drawRoundButton(c, 60, 58, 54, pal::teal, [](Canvas& cc) {
            cairo_t* cr = cc.cr();
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0.1, 0.75, 3.14159, 2 * 3.14159);
            cc.stroke(pal::white, 0.2);
            cc.roundRect(-0.95, 0, 0.4, 0.7, 0.15);
            cc.fill(pal::white);
            cc.roundRect(0.55, 0, 0.4, 0.7, 0.15);
            cc.fill(pal::white);
        });
        c.label("客服", 60, 104, 22, pal::white, 100, 2.5, pal::tealDark);
        pack.picture("kefu/kefu.png", c);
        Layout l = makeLayout(680, 1024);
        l.root.add(sprite("kefu", "kefu/kefu.png", 64, 960));
        pack.layout("kefu/kefu_shu_btn.csb", l);
    }
    {
        Canvas c(600, 640);
        drawPanel(c, 10, 10, 580, 620, 44, pal::teal, pal::cream);
        c.label("客服中心", 300, 90, 44, pal::tealDark);
        c.label("Customer Service", 300, 140, 26, pal::brown);
        const char* lines[] = {"遇到问题或有好的建议？",           "欢迎写信告诉我们！",
                               "Questions or ideas? Write to us:", "service@oxbirch-games.example",
                               "工作时间 周一至周五 9:00-18:00",   "Mon–Fri 9:00–18:00"};
        for (int i = 0; i < 6; ++i)
            c.label(lines[i], 300, 230 + i * 56, i == 3 ? 26 : 24, i == 3 ? pal::deepRose : pal::brown, 520);
        pack.picture("kefu/bg.png", c);
        Layout l = makeLayout(680, 1024);
        l.root.add(sprite("di", "kefu/bg.png", 340, 512));
        l.root.add(sprite("close", "common/close.png", 606, 800));
        pack.layout("kefu/kefu_shu.csb", l);
    }
    {
        Canvas c(170, 120);
        drawButton(c, 6, 10, 158, 78, pal::gold, "评价", "", 34);
        // The third star is at 29 + 2 * 28 = 85, the middle of the 170 wide picture.
        for (int i = 0; i < 5; ++i) {
            c.star(29 + i * 28, 104, 12, 5, 5);
            c.fill(pal::gold, true);
            c.stroke(pal::goldDark, 2);
        }
        pack.picture("rateus/pingjia_zhongwen.png", c);
        Layout l = makeLayout(680, 1024);
        l.root.add(sprite("common", "rateus/pingjia_zhongwen.png", 590, 70));
        pack.layout("rateus/rateus_shu.csb", l);
    }
    {
        Canvas c(560, 470);
        drawPanel(c, 10, 10, 540, 450, 44, pal::rose, pal::cream);
        c.label("喜欢闪闪美甲屋吗？", 280, 80, 36, pal::deepRose, 480);
        c.label("Enjoying Glimmer Parlour?", 280, 126, 24, pal::brown, 480);
        for (int i = 0; i < 5; ++i) {
            c.star(160 + i * 60, 192, 26, 11, 5);
            c.fill(pal::gold, true);
            c.stroke(pal::goldDark, 3);
        }
        pack.picture("pingfen/bg.png", c);
        Canvas ok(300, 96), later(300, 84);
        drawButton(ok, 6, 6, 288, 84, hex(0x62C86A), "五星好评", "RATE US");
        drawButton(later, 6, 6, 288, 72, hex(0xB7A9B5), "以后再说", "LATER");
        pack.picture("pingfen/queren.png", ok);
        pack.picture("pingfen/quxiao.png", later);
        // Centred on the origin: the prompt is placed at the window's centre.
        Layout l = makeLayout();
        LNode& bg = l.root.add(sprite("bg", "pingfen/bg.png", 0, 0));
        // Positions count from the panel's corner, not from the layout's origin: 280 is half of
        // the panel's 560, and the close button at (522, 436) ends up at (242, 201) from the
        // origin.
        bg.add(sprite("queren", "pingfen/queren.png", 280, 170));
        bg.add(sprite("quxiao", "pingfen/quxiao.png", 280, 74));
        bg.add(sprite("close", "common/close.png", 522, 436).sc(0.8));
        pack.layout("pingfen_res/PingFen_node.csb", l);
    }
}

} // namespace

// The order follows the dependency on pictures(): without that call, wall, exitDialog, youMayLike
// and addMore would name pictures that nothing here adds.
void makePromo(Pack& pack)
{
    pictures(pack);
    wall(pack);
    exitDialog(pack);
    youMayLike(pack);
    addMore(pack);
    moreGames(pack);
    support(pack);
}

} // namespace assetgen
