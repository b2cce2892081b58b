// The hand-care scene: the client at her table, the whole hands with every mark the eleven steps
// treat, and the fingertip close-up.
#include "Art.h"
#include "Hands.h"
#include "Makers.h"
#include "Scenes.h"

#include <cmath>
#include <vector>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The full-size pictures share the hands' 768 × 720 frame, so wholeHandLayout can lay them over
// each other at (0, 0). Each random picture has its own generator with a constant seed, so
// changing the draws of one does not shift another.
void wholeHandPictures(Pack& pack)
{
    {
        Canvas c(kHandsPictureW, kHandsPictureH);
        // Nails are painted in here, since this scene's layout has no separate nail nodes.
        drawHands(c, true);
        pack.picture("3/shou.png", c);
    }
    {
        // Grime on the backs of the hands and the fingers, washed off by the rinse.
        Canvas c(kHandsPictureW, kHandsPictureH);
        HandSet h = handSet(kHandsOrigin, 1.0);
        Rng rng(5);
        // Takes a design point with y up and flips it to picture rows, so design y = 150 becomes
        // row 720 - 150 = 570.
        auto blot = [&](V2 d, double r) {
            double px = d.x, py = kHandsPictureH - d.y;
            // A blob's centre strays up to 0.6 r along an axis and its radius is at most 0.8 r, so
            // the stain reaches 1.4 r: about 64 px for the 46 used on the back of the hand. The
            // clear outer stop keeps the blobs from showing hard edges.
            for (int i = 0; i < 5; ++i) {
                double bx = px + rng.range(-r, r) * 0.6, by = py + rng.range(-r, r) * 0.6,
                       br = rng.range(r * 0.4, r * 0.8);
                c.circle(bx, by, br);
                c.fillRadial(bx, by, 0, br,
                             {{0, hex(0x8C6A52, 0.32)}, {0.6, hex(0x9C7F6A, 0.18)}, {1, hex(0x9C7F6A, 0)}});
            }
            for (int i = 0; i < 6; ++i) {
                c.circle(px + rng.range(-r, r), py + rng.range(-r, r), rng.range(2, 4));
                c.fill(hex(0x7E6352, 0.35));
            }
        };
        // Hand 0 is the left one. The second, smaller stain sits 90 higher and 30 towards the
        // outer side, hence the mirrored sign.
        for (int hand = 0; hand < 2; ++hand) {
            blot(h.backOfHand[hand], 46);
            blot({h.backOfHand[hand].x + (hand ? 30 : -30), h.backOfHand[hand].y + 90}, 30);
        }
        for (int i = 0; i < 10; ++i)
            blot(h.fingers[i].ring, 14);
        pack.picture("3/wuzei.png", c);
    }
    {
        // Where the soap still has to go: a soft patch of suds, drawn as firmly as the bubbles the
        // soap leaves, so a first-time player sees each one on the skin.
        Canvas c(120, 120);
        c.circle(60, 60, 54);
        c.fillRadial(60, 60, 8, 54,
                     {{0, hex(0xF4FBFF, 0.4)}, {0.7, hex(0xDDF1FB, 0.3)}, {1, hex(0xCFE9F7, 0)}});
        Rng rng(21);
        for (int i = 0; i < 9; ++i) {
            // Polar placement keeps the suds in the patch: at most 34 from the centre plus a
            // radius of 12 makes 46, within the patch's 54.
            const double a = rng.range(0, 2 * kPi), d = rng.range(6, 34), r = rng.range(6, 12);
            const double x = 60 + d * std::cos(a), y = 60 + d * std::sin(a);
            c.circle(x, y, r);
            c.fill(hex(0xFFFFFF, 0.5), true);
            c.stroke(hex(0x8CCBE8, 0.95), 1.8);
            c.circle(x - r * 0.35, y - r * 0.35, r * 0.25);
            c.fill(pal::white);
        }
        pack.picture("3/paoqu.png", c);
    }
    {
        Canvas c(200, 200);
        c.circle(100, 100, 96);
        c.fillRadial(100, 100, 10, 96,
                     {{0, hex(0xDDF4FF, 0.55)}, {0.8, hex(0xBFE7FA, 0.4)}, {1, hex(0xBFE7FA, 0)}});
        Rng rng(8);
        for (int i = 0; i < 9; ++i) {
            // Even a bubble centred in the corner of this range, (40, 40), is about 85 from the
            // middle; with the largest radius, 11, it just stays inside the 96 px patch.
            double x = rng.range(40, 160), y = rng.range(40, 160), r = rng.range(5, 11);
            c.circle(x, y, r);
            c.fill(hex(0xFFFFFF, 0.55), true);
            c.stroke(hex(0x9AD6EE, 0.6), 1.5);
            c.circle(x - r * 0.3, y - r * 0.3, r * 0.3);
            c.fill(hex(0xFFFFFF, 0.9));
        }
        pack.picture("3/shi.png", c);
    }
    {
        Canvas c(28, 40);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 14, 2);
        cairo_curve_to(cr, 18, 12, 26, 20, 26, 27);
        cairo_curve_to(cr, 26, 34, 20, 38, 14, 38);
        cairo_curve_to(cr, 8, 38, 2, 34, 2, 27);
        cairo_curve_to(cr, 2, 20, 10, 12, 14, 2);
        cairo_close_path(cr);
        c.fillLinear(0, 0, 0, 40, {{0, hex(0xE6F7FF, 0.9)}, {1, hex(0x8FD0EE, 0.9)}}, true);
        c.stroke(hex(0x5FB7DD), 1.5);
        c.ellipse(10, 26, 2.5, 5);
        c.fill(pal::white);
        pack.picture("3/2.png", c);
    }
    {
        Canvas c(90, 90);
        Rng rng(12);
        for (int i = 0; i < 7; ++i) {
            // Centres of 22..68 with radii up to 22 span 0..90, the full canvas, so a wider range
            // or radius would cut bubbles off at the edge.
            double x = rng.range(22, 68), y = rng.range(22, 68), r = rng.range(12, 22);
            c.circle(x, y, r);
            // The gradient starts up and left of the bubble's middle, on the same side as the
            // highlight, which makes the disc look round.
            c.fillRadial(x - r * 0.3, y - r * 0.3, 1, r,
                         {{0, hex(0xFFFFFF, 0.95)}, {0.7, hex(0xF3FAFF, 0.85)}, {1, hex(0xCFE9F7, 0.9)}},
                         true);
            c.stroke(hex(0xA9D8EE, 0.9), 1.5);
            c.circle(x - r * 0.35, y - r * 0.4, r * 0.22);
            c.fill(pal::white);
        }
        pack.picture("3/pao.png", c);
    }
    {
        Canvas c(70, 70);
        c.circle(35, 35, 30);
        // The dash setting stays on the context until restored; without this pair the inner dot's
        // outline would be dashed too. Cairo copies the dash array, so the temporary vector need
        // only live through the call.
        c.save();
        cairo_set_dash(c.cr(), std::vector<double>{7, 6}.data(), 2, 0);
        c.stroke(hex(0xFFFFFF, 0.95), 4);
        c.restore();
        c.circle(35, 35, 14);
        c.fill(hex(0xFFFFFF, 0.95), true);
        c.stroke(pal::pink, 3);
        pack.picture("3/hushoushuangflag.png", c);
    }
    {
        Canvas c(110, 80);
        cairo_t* cr = c.cr();
        c.ellipse(55, 48, 48, 26);
        c.fill(hex(0xFFFDFB), true);
        c.stroke(hex(0xF1DCD6), 2);
        cairo_new_path(cr);
        cairo_move_to(cr, 24, 44);
        cairo_curve_to(cr, 40, 18, 72, 18, 86, 42);
        cairo_curve_to(cr, 70, 30, 50, 32, 40, 48);
        // The path is left open: the fill closes it by itself, but the stroke draws no line from
        // its end at (40, 48) back to (24, 44), so the swirl melts into the blob there.
        c.fill(hex(0xFFFFFF), true);
        c.stroke(hex(0xEBD3CC), 2);
        c.ellipse(40, 40, 10, 5);
        c.fill(hex(0xFFFFFF));
        pack.picture("3/hushoushuang.png", c);
    }
    {
        // The cream's sheen: a soft white glow over both hands.
        Canvas c(kHandsPictureW, kHandsPictureH);
        // This second drawing serves as a stencil. Only its alpha counts, so white at 0.45 lands
        // where the hands are and nowhere else; both canvases need the same size and placement.
        Canvas shape(kHandsPictureW, kHandsPictureH);
        drawHands(shape, false);
        cairo_set_source_rgba(c.cr(), 1, 1, 1, 0.45);
        cairo_mask_surface(c.cr(), shape.surface(), 0, 0);
        drawSparkles(c, 0, 1, pal::white, 1, 2);
        HandSet h = handSet(kHandsOrigin, 1.0);
        for (int hand = 0; hand < 2; ++hand) {
            V2 b = h.backOfHand[hand];
            // The highlight is flipped to picture rows like the grime, then moved 20 left and 20
            // up on both hands, as if lit from one side.
            c.ellipse(b.x - 20, kHandsPictureH - b.y - 20, 40, 18);
            c.fill(hex(0xFFFFFF, 0.35));
        }
        pack.picture("3/hushoushuang_guang.png", c);
    }
}

void wholeHandLayout(Pack& pack)
{
    // Must be the placement used for the pictures above, or the marks miss the hands. Nothing is
    // hidden here: all marks start visible.
    HandSet h = handSet(kHandsOrigin, 1.0);
    Layout l = makeLayout();
    LNode& r = l.root;
    r.add(sprite("shou", "3/shou.png", 0, 0).anch(0, 0));
    r.add(sprite("wuzei", "3/wuzei.png", 0, 0).anch(0, 0));
    // The counter runs on across both hands, giving pao1..pao4 on the left and pao5..pao8 on the
    // right.
    LNode& foam = r.add(group("paopao"));
    int n = 0;
    for (int hand = 0; hand < 2; ++hand) {
        V2 b = h.backOfHand[hand];
        // Mirrors the offsets: `side * 40` is 40 to the left on the left hand and 40 to the right
        // on the right hand, outwards in both cases. The fourth spot is the thumb, index 4 or 5.
        double side = hand == 0 ? -1 : 1;
        const V2 spots[4] = {{b.x, b.y - 10},
                             {b.x + side * 40, b.y + 100},
                             {b.x - side * 50, b.y + 110},
                             {h.fingers[hand == 0 ? 4 : 5].ring.x, h.fingers[hand == 0 ? 4 : 5].ring.y}};
        for (const V2& p : spots)
            foam.add(sprite("pao" + std::to_string(++n), "3/paoqu.png", p.x, p.y));
    }
    LNode& wet = r.add(group("shi"));
    n = 0;
    for (int hand = 0; hand < 2; ++hand) {
        V2 b = h.backOfHand[hand];
        double side = hand == 0 ? -1 : 1;
        // Names repeat here: "shi" occurs twice per hand and "shi_zhi" once, so a name alone does
        // not single out one patch.
        wet.add(sprite("shi", "3/shi.png", b.x, b.y));
        wet.add(sprite("shi_zhi", "3/shi.png", b.x - side * 30, b.y + 150).sc(0.9));
        wet.add(sprite("shi", "3/shi.png", b.x + side * 10, b.y - 130).sc(0.8));
    }
    LNode& cream = r.add(group("hushoushuangpos"));
    // Three spots a hand, mirrored: the back of the hand, above it, and the thumb (fingers 5 and 6).
    // The sheen is full after five blobs; the sixth keeps it there.
    const V2 creamAt[6] = {
        h.backOfHand[0], {h.backOfHand[0].x + 10, h.backOfHand[0].y + 120}, h.fingers[4].ring,
        h.backOfHand[1], {h.backOfHand[1].x - 10, h.backOfHand[1].y + 120}, h.fingers[5].ring};
    // A flag and its blob share a place and a tag from 1 to 6, so the tag pairs them but the name
    // is needed to tell them apart. The blobs follow all the flags and so cover them.
    for (int i = 0; i < 6; ++i)
        cream.add(sprite("hushoushuangflag", "3/hushoushuangflag.png", creamAt[i].x, creamAt[i].y).tg(i + 1));
    for (int i = 0; i < 6; ++i)
        cream.add(sprite("hushoushuang", "3/hushoushuang.png", creamAt[i].x, creamAt[i].y).tg(i + 1));
    // The sheen hangs on the root but has the same name as the six blobs inside the group; a
    // search has to respect the parent.
    r.add(sprite("hushoushuang", "3/hushoushuang_guang.png", 0, 0).anch(0, 0));
    pack.layout("mask_xiaoshou.csb", l);
}

// The close-up: five fingertips of the left hand rising from the bottom edge. The thumb stands far
// enough from the right edge that the scissors, which cut at their top-left corner, reach all of
// its dead skin with the finger still on the screen.
struct Tip {
    // `x` is the middle of the finger's foot, `top` the height of its tip above the bottom edge
    // before leaning, and `lean` the degrees clockwise about the foot. The pictures and the layout
    // both read these values.
    double x, top, width, lean;
};
const Tip kTips[5] = {
    {110, 560, 108, -4}, {240, 650, 120, -2}, {370, 690, 124, 0}, {500, 650, 120, 2}, {630, 530, 132, 6}};

void closeUpPictures(Pack& pack)
{
    Canvas c(768, 760);
    // All outlines are drawn before any skin. In a single pass, the outline of one finger could
    // fall on its neighbour's finished skin: fingers 4 and 5 stand just 4 px apart at the foot,
    // 560 against 564.
    for (int pass = 0; pass < 2; ++pass)
        for (const Tip& t : kTips) {
            c.save();
            // The foot lies 40 below the picture's bottom edge, which is design y = -40.
            // closeUpLayout uses the same pivot, so both must change together.
            c.translate(t.x, 760 + 40);
            c.rotate(t.lean);
            double len = t.top + 40;
            // The cap's centre is half a width below the tip, so the tip is at -len. For the
            // middle finger len = 690 + 40 = 730, which puts it at row 800 - 730 = 70, or 690
            // above the bottom. The other end runs below the picture.
            c.capsule(0, -len + t.width / 2, 0, 60, t.width / 2);
            if (pass == 0)
                c.stroke(pal::skinLine, 8);
            else {
                c.fillLinear(-t.width / 2, 0, t.width / 2, 0,
                             {{0, pal::skinShade}, {0.3, pal::skin}, {0.7, pal::skin}, {1, pal::skinShade}});
                c.ellipse(0, -len * 0.42, t.width * 0.28, 8);
                c.fill(withAlpha(pal::skinLine, 0.4));
            }
            c.restore();
        }
    pack.picture("3/zhitou_da.png", c);

    // closeUpLayout repeats this size to work out the nails' scale and height; keep the two pairs
    // equal.
    const int w = 100, h = 136;
    {
        Canvas n(w, h);
        drawBareNail(n, 2, w, h);
        pack.picture("3/zhijia_da.png", n);
    }
    {
        Canvas d(w, 70);
        cairo_t* cr = d.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 8, 70);
        cairo_curve_to(cr, 4, 20, 30, 2, 50, 2);
        cairo_curve_to(cr, 70, 2, 96, 20, 92, 70);
        cairo_close_path(cr);
        d.fillLinear(0, 0, 0, 70, {{0, hex(0xFFFBEA)}, {1, hex(0xF4E9D2)}}, true);
        d.stroke(hex(0xD9C8A8), 3);
        pack.picture("3/dazhijia.png", d);
    }
    {
        Canvas g(90, 30);
        Rng rng(3);
        for (int i = 0; i < 12; ++i) {
            g.circle(rng.range(10, 80), rng.range(8, 22), rng.range(4, 9));
            g.fill(hex(0x6E5444, 0.55));
        }
        pack.picture("3/wugou.png", g);
    }
    {
        Canvas s(96, 34);
        cairo_t* cr = s.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 4, 12);
        // Nine points 11 px apart, from x = 4 to 92, alternate between y = 14 and 4 and give the
        // torn upper edge.
        for (int i = 0; i <= 8; ++i)
            cairo_line_to(cr, 4 + i * 11, i % 2 ? 4 : 14);
        cairo_line_to(cr, 92, 26);
        cairo_curve_to(cr, 60, 34, 36, 34, 4, 26);
        cairo_close_path(cr);
        s.fill(hex(0xFFF1E6), true);
        s.stroke(hex(0xD9A88F), 2);
        pack.picture("3/sipi.png", s);
    }
    {
        Canvas k(50, 70);
        cairo_t* cr = k.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 30, 2);
        cairo_line_to(cr, 18, 20);
        cairo_line_to(cr, 30, 32);
        cairo_line_to(cr, 16, 50);
        cairo_line_to(cr, 24, 68);
        // The wide white stroke keeps the path for the thin dark one, leaving a light rim of 1.75
        // px on both sides of the crack.
        k.stroke(hex(0xFFFFFF, 0.9), 6, true);
        k.stroke(hex(0xB9878F), 2.5);
        pack.picture("3/liewen.png", k);
    }
}

// Places five sets of marks over the fingertip picture. Groups are added from back to front, nails
// first and skin last, and the number in a mark's name is its finger's, counted from the left.
void closeUpLayout(Pack& pack)
{
    const int w = 100, h = 136;
    Layout l = makeLayout();
    LNode& r = l.root;
    r.add(sprite("shouzhi", "3/zhitou_da.png", 384, 0).anch(0.5, 0));
    LNode& nails = r.add(group("zhijia"));
    LNode& cracks = r.add(group("liewen"));
    LNode& tips = r.add(group("dazhijia"));
    LNode& dirt = r.add(group("wugou"));
    LNode& skin = r.add(group("sipi"));
    for (int i = 0; i < 5; ++i) {
        const Tip& t = kTips[i];
        // The nail takes 72% of the finger's width and keeps the picture's aspect. For the middle
        // finger: 124 * 0.72 = 89.3 wide, 121.4 high, centred at 690 - 18 - 60.7 = 611.3.
        double nw = t.width * 0.72, nh = nw * h / w;
        double cy = t.top - 18 - nh / 2;
        double a = t.lean * kPi / 180;
        // The finger leans about its foot at the bottom edge (y = -40).
        auto onFinger = [&](double y) { return V2{t.x + std::tan(a) * (y + 40), y}; };
        // Follows the leaning axis up to the nail's height. The thumb's centre is at y = 447.4, so
        // tan(6°) * 487.4 moves it 51 to the right, from 630 to about 681.
        V2 nc = onFinger(cy);
        double s = nw / w;
        std::string k = std::to_string(i + 1);
        nails.add(sprite("zhijia" + k, "3/zhijia_da.png", nc.x, nc.y).sc(s).rot(t.lean));
        cracks.add(sprite("liewen" + k, "3/liewen.png", nc.x + 4, nc.y + 4).sc(s).rot(t.lean + 8));
        // The 70 high tip is centred 20 s above the nail's upper edge, so its lower 15 s overlap
        // the nail and no gap shows between them.
        V2 tp = onFinger(cy + nh / 2 + 20 * s);
        tips.add(sprite("dazhijia" + k, "3/dazhijia.png", tp.x, tp.y).sc(s).rot(t.lean));
        // Offsets within the nail are multiplied by `s`, so the dirt sits equally far under the
        // edge, in proportion, on narrow and wide fingers.
        V2 dp = onFinger(cy + nh / 2 - 10 * s);
        dirt.add(sprite("wugou" + k, "3/wugou.png", dp.x, dp.y).sc(s).rot(t.lean));
        V2 sp = onFinger(cy - nh / 2 + 2);
        skin.add(sprite("sipi" + k, "3/sipi.png", sp.x, sp.y).sc(s).rot(t.lean));
    }
    pack.layout("mask_dashou.csb", l);
}

} // namespace

// Unlike the polish scene, the base layout has no hands: the whole hands and the close-up are
// layouts of their own. Layouts name pictures by path, so these paths must match those packed.
void makeMaskScene(Pack& pack)
{
    backdrop(pack, "mask", 1);
    pack.layout("mask.csb", clientAtTable());
    wholeHandPictures(pack);
    wholeHandLayout(pack);
    closeUpPictures(pack);
    closeUpLayout(pack);
}

} // namespace assetgen
