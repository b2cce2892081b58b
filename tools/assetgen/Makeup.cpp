// The polish scene: the shared hand pictures, the table, the scene layout with the ten nail
// places, the polish list panel and the nail drawing view.
#include "Art.h"
#include "Hands.h"
#include "Makers.h"
#include "Scenes.h"

#include <cmath>

namespace assetgen {

namespace {

// Bare nails for the hand's places, drawn in the canvas' frame so a painted nail covers exactly.
constexpr int kBareFingerW = 66, kBareFingerH = 90, kBareThumbW = 78, kBareThumbH = 90;

// The hands are drawn without nails because nailPlaces puts a separate nail sprite over each
// finger, which can then be swapped for a painted one.
void handPictures(Pack& pack)
{
    {
        // The canvas' bottom-left corner is design point (0, 0), which is why addHands can place a
        // picture of this kind at (0, 0) with a lower-left anchor and have the nail places line
        // up.
        Canvas c(kHandsPictureW, kHandsPictureH);
        drawHands(c, false);
        pack.picture("hand/hands.png", c);
    }
    {
        // The bare sizes are 0.3 of the drawing view's canvases: 220 × 300 gives 66 × 90 here, and
        // 260 × 300 gives the thumb's 78 × 90. Change them together, or the outline gets a
        // different aspect from the painted nail.
        Canvas c(kBareFingerW, kBareFingerH);
        drawBareNail(c, 2, kBareFingerW, kBareFingerH);
        pack.picture("hand/nail_finger.png", c);
    }
    {
        Canvas c(kBareThumbW, kBareThumbH);
        drawBareNail(c, 2, kBareThumbW, kBareThumbH);
        pack.picture("hand/nail_thumb.png", c);
    }
    {
        // The table the hands rest on, with a folded towel.
        Canvas c(768, 620);
        cairo_t* cr = c.cr();
        // The table top runs from x = -40 to 808 and down to y = 660, past the 768 × 620 canvas,
        // so its sides and bottom edge are cut off and it seems to go on beyond the screen.
        c.roundRect(-40, 60, 848, 600, 60);
        c.softShadow(0, -6, 12, hex(0x7A4A55, 0.25));
        c.fillLinear(0, 60, 0, 620, {{0, hex(0xFFFFFF)}, {0.08, pal::cream}, {1, pal::cream2}});
        cairo_rectangle(cr, 0, 40, 768, 34);
        c.fillLinear(0, 40, 0, 74, {{0, pal::rose}, {1, pal::deepRose}});
        c.roundRect(60, 150, 648, 480, 40);
        c.fill(pal::mint, true);
        c.stroke(pal::teal, 4);
        // Nine stripes from x = 90 to 90 + 8 * 74 = 682, inside the towel's 60..708. They start at
        // y = 170, so the fold painted afterwards (150..190) covers their upper ends.
        for (int i = 0; i < 9; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 90 + i * 74, 170);
            cairo_line_to(cr, 90 + i * 74, 620);
            c.stroke(withAlpha(pal::white, 0.6), 6);
        }
        c.roundRect(60, 150, 648, 40, 20);
        c.fill(withAlpha(pal::teal, 0.35));
        pack.picture("hand/table.png", c);
    }
}

} // namespace

// The ten nail places over the hands: plain nodes sized like the nail, centred, turned with the
// finger, each holding the bare nail until a painted one replaces it.
LNode nailPlaces(const HandSet& hands)
{
    // The group stays at (0, 0), so the hand set's design coordinates serve unchanged as child
    // positions.
    LNode g = group("zhijia");
    for (int i = 0; i < 10; ++i) {
        const NailPlace& n = hands.nails[i];
        LNode& p = g.add(group("zhijia" + std::to_string(i + 1), n.center.x, n.center.y)
                             .anch(0.5, 0.5)
                             .sz(n.size.x, n.size.y)
                             .rot(n.rotation));
        // The place has the nail's size on the hand, while the sprite has its picture's size.
        // Dividing one by the other fits it: a place 33 wide would scale the 66 wide finger
        // picture by 0.5. Half the place's size puts the sprite in its middle.
        double bw = n.thumb ? kBareThumbW : kBareFingerW, bh = n.thumb ? kBareThumbH : kBareFingerH;
        p.add(sprite("nail", n.thumb ? "hand/nail_thumb.png" : "hand/nail_finger.png", n.size.x / 2,
                     n.size.y / 2)
                  .sc(n.size.x / bw, n.size.y / bh));
    }
    return g;
}

// The client behind the table, with the eye pair the scenes blink.
void addClient(LNode& root, const char* closed, const char* open)
{
    // A null `open` leaves out the open eyes; `closed` must be a real name, as it is always turned
    // into a string. The lids go in last, over the eyes, and start hidden.
    const double x = 384, y = 800, s = 1.0;
    root.add(sprite("kehu", "kehu/client.png", x, y).sc(s));
    V2 e = eyesAt(x, y, s);
    if (open) root.add(sprite(open, "kehu/yanjing.png", e.x, e.y).sc(s));
    root.add(sprite(closed, "kehu/yanpi.png", e.x, e.y).sc(s).hidden());
}

// The scene name builds both paths: "makeup" gives makeup/bg.png and makeup_bg.csb. The sprite's
// file must stay equal to the path the picture was packed under.
void backdrop(Pack& pack, const std::string& scene, int variant)
{
    Canvas c(768, 1024);
    drawSalonBackdrop(c, variant);
    pack.picture(scene + "/bg.png", c);
    Layout l = makeLayout();
    l.root.add(sprite("bg", scene + "/bg.png", 384, 512));
    pack.layout(scene + "_bg.csb", l);
}

// Returns the layout unwritten so that a scene can still add to it: makeMakeup puts hands on top,
// makeMaskScene packs it as it is. The table comes after the client to cover her lower part.
Layout clientAtTable()
{
    Layout l = makeLayout();
    addClient(l.root, "yanpi", "yanjing");
    l.root.add(sprite("table", "hand/table.png", 384, 0).anch(0.5, 0));
    return l;
}

// `hands` must have the origin and scale the picture was drawn with, or the nails drift off the
// fingers.
void addHands(LNode& root, const HandSet& hands, const std::string& picture)
{
    root.add(sprite("shou", picture, 0, 0).anch(0, 0));
    root.add(nailPlaces(hands));
}

namespace {

constexpr int kCaptionW = 250, kCaptionH = 50;

void drawView(Pack& pack)
{
    const V2 nailAt{300, 560};
    // Nail shapes and the gloss overlay, per kind (thumb/finger) and shape.
    for (int kind = 0; kind < 2; ++kind) {
        int w = kind == 0 ? kThumbCanvasW : kFingerCanvasW, h = kind == 0 ? kThumbCanvasH : kFingerCanvasH;
        std::string k = kind == 0 ? "thumb" : "finger";
        for (int v = 1; v <= 3; ++v) {
            Canvas c(w, h);
            drawBareNail(c, v, w, h);
            pack.picture("makeup/shape_" + k + std::to_string(v) + ".png", c);
        }
        // Successive clips intersect, so the gloss is confined to the area common to all three
        // outlines, and one overlay per kind fits whichever shape is showing.
        Canvas g(w, h);
        for (int v = 1; v <= 3; ++v) {
            nailPath(g, v, w, h);
            g.clipPath();
        }
        g.ellipse(w * 0.3, h * 0.5, w * 0.07, h * 0.28);
        g.fill(hex(0xFFFFFF, 0.5));
        g.ellipse(w * 0.62, h * 0.24, w * 0.05, h * 0.05);
        g.fill(hex(0xFFFFFF, 0.55));
        pack.picture("makeup/lianpian_" + k + ".png", g);
        // The big fingertip the nail sits on.
        double fw = kind == 0 ? 360 : 300;
        Canvas f(static_cast<int>(fw) + 20, 820);
        // The lower end lies at y = 900, below the 820 high canvas, so the finger is cut off at
        // the bottom instead of ending in a second round cap.
        f.capsule(fw / 2 + 10, fw / 2 + 10, fw / 2 + 10, 900, fw / 2);
        // The outline goes first and keeps its path; the fill then hides its inner half, leaving
        // about 4 px around the finger.
        f.stroke(pal::skinLine, 8, true);
        f.fillLinear(10, 0, fw + 10, 0,
                     {{0, pal::skinShade}, {0.25, pal::skin}, {0.75, pal::skin}, {1, pal::skinShade}});
        f.ellipse(fw / 2 + 10, 560, fw * 0.32, 16);
        f.fill(withAlpha(pal::skinLine, 0.35));
        pack.picture("makeup/fingertip_" + k + ".png", f);
    }
    {
        // Bristles at the top-left corner: the stroke is painted at the brush picture's corner.
        Canvas c(180, 290);
        cairo_t* cr = c.cr();
        c.save();
        // The brush is drawn upright about this point and then turned. Its tip at (0, -138) lands
        // near (2, 18), which is the corner the stroke is painted from; moving or turning the
        // brush moves that point.
        c.translate(75, 135);
        c.rotate(-32);
        c.roundRect(-16, -20, 32, 170, 16);
        c.fillLinear(-16, 0, 16, 0, {{0, pal::rose}, {1, pal::deepRose}}, true);
        c.stroke(darker(pal::deepRose, 0.3), 3);
        c.roundRect(-14, -46, 28, 34, 6);
        c.fill(pal::gold, true);
        c.stroke(pal::goldDark, 2);
        cairo_new_path(cr);
        cairo_move_to(cr, -13, -44);
        cairo_curve_to(cr, -16, -90, -6, -128, 0, -138);
        cairo_curve_to(cr, 6, -128, 16, -90, 13, -44);
        cairo_close_path(cr);
        c.fillLinear(0, -138, 0, -44, {{0, pal::rose}, {0.4, hex(0x9A4A66)}, {1, hex(0x8A6A58)}}, true);
        c.stroke(hex(0x3A2430), 2);
        c.restore();
        pack.picture("makeup/shuazi.png", c);
    }
    {
        Canvas c(200, 110);
        drawButton(c, 6, 6, 188, 98, hex(0x62C86A), "完成", "DONE");
        pack.picture("makeup/sure.png", c);
    }
    for (int v = 1; v <= 3; ++v) {
        Canvas c(110, 110);
        c.circle(55, 55, 50);
        c.softShadow(0, 3, 4, hex(0x7A4A55, 0.3));
        c.fill(pal::white, true);
        c.stroke(pal::rose, 5);
        c.save();
        c.translate(30, 14);
        // The uneven scale squeezes the 220 × 300 outline into a 50 × 80 box at (30, 14), about
        // the middle of the disc. It is undone before the next picture is packed.
        c.scale(50.0 / kFingerCanvasW, 80.0 / kFingerCanvasH);
        nailPath(c, v, kFingerCanvasW, kFingerCanvasH);
        c.fill(pal::rose);
        c.restore();
        pack.picture("makeup/xing" + std::to_string(v) + ".png", c);
    }

    Layout l = makeLayout();
    LNode& r = l.root;
    // The finger group shows first and the thumb group is hidden; in both, shape 3 is the visible
    // one.
    for (int kind = 0; kind < 2; ++kind) {
        std::string k = kind == 0 ? "thumb" : "finger";
        // At the origin with scale 1: a nail's place in its group is its place on the design screen.
        LNode& g = r.add(group(kind == 0 ? "muzhijia" : "zhijia"));
        if (kind == 0) g.hidden();
        // The 820 high picture centred at 340 reaches y = 750, less a 10 px margin: the fingertip
        // ends at 740, 30 above the nail's top at 560 + 150 = 710.
        g.add(sprite("zhiduan", "makeup/fingertip_" + k + ".png", nailAt.x, 340));
        for (int v = 1; v <= 3; ++v) {
            LNode& s = g.add(sprite("zhijia" + std::to_string(v),
                                    "makeup/shape_" + k + std::to_string(v) + ".png", nailAt.x, nailAt.y));
            if (v != 3) s.hidden();
        }
        // These share the nail's centre and are stacked in order: shape, this sprite, its
        // "_huawen" partner, then the gloss over them all.
        g.add(sprite(kind == 0 ? "muzhi" : "zhitou", kind == 0 ? "4-1/muzhi.png" : "4-1/zhitou.png", nailAt.x,
                     nailAt.y));
        g.add(sprite(kind == 0 ? "muzhi_huawen" : "zhitou_huawen",
                     kind == 0 ? "4-1/muzhi_huawen.png" : "4-1/zhitou_huawen.png", nailAt.x, nailAt.y));
        g.add(sprite("lianpian", "makeup/lianpian_" + k + ".png", nailAt.x, nailAt.y));
    }
    // These root sprites, at x = 150, 280 and 410, carry the same names as the shapes inside the
    // two groups, so a lookup has to say which parent it means.
    for (int v = 1; v <= 3; ++v)
        r.add(sprite("zhijia" + std::to_string(v), "makeup/xing" + std::to_string(v) + ".png",
                     150 + (v - 1) * 130, 905));
    // The caption sits on a cream plate of its own: the view dims everything behind it.
    Canvas plate(kCaptionW, kCaptionH);
    plate.roundRect(3, 3, kCaptionW - 6, kCaptionH - 6, (kCaptionH - 6) / 2.0);
    plate.softShadow(0, 2, 3, hex(0x7A4A55, 0.3));
    plate.fill(pal::cream, true);
    plate.stroke(pal::rose, 3);
    pack.picture("makeup/caption_bg.png", plate);
    r.add(sprite("caption_bg", "makeup/caption_bg.png", 280, 828));
    r.add(label("caption", "甲型 Nail shape", 26, 280, 828, 122, 74, 85));
    r.add(sprite("shuazi", "makeup/shuazi.png", 528, 520));
    r.add(sprite("sure", "makeup/sure.png", 520, 140));
    pack.layout("makeup_draw.csb", l);
}

void polishList(Pack& pack)
{
    Canvas c(150, 860);
    drawPanel(c, 4, 4, 142, 852, 40, pal::rose, pal::cream);
    pack.picture("makeup/list_bg.png", c);
    Layout l = makeLayout();
    // The 150 × 860 panel covers x 618..768 and y 20..880. The area below it, 130 × 820 from (628,
    // 40), leaves 10 px at the sides and 20 above and below.
    l.root.add(sprite("bg", "makeup/list_bg.png", 768 - 75, 20 + 430));
    l.root.add(group("quyu", 768 - 140, 40).sz(130, 820));
    pack.layout("makeup_list.csb", l);
}

} // namespace

void makeMakeup(Pack& pack)
{
    handPictures(pack);
    backdrop(pack, "makeup", 2);
    // These values must match the defaults of drawHands, which handPictures relies on for the
    // hands picture.
    HandSet hands = handSet(kHandsOrigin, 1.0);
    Layout l = clientAtTable();
    addHands(l.root, hands);
    pack.layout("makeup.csb", l);
    polishList(pack);
    drawView(pack);
}

} // namespace assetgen
