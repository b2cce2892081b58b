// Privacy: the home screen's policy button, the first-launch consent dialog and the policy page.
#include "Art.h"
#include "Makers.h"

namespace assetgen {

// Draws the pictures for three privacy screens and packs them with the layouts that place them by
// path. The blocks are independent of one another and share nothing but the pack. Pictures are
// drawn with y running down, whereas layout positions count up from the lower left corner. The
// policy page is split into three layouts, for backdrop, text and title bar, which use the same
// 680 by 1024 page so that they line up when stacked.
void makePrivacy(Pack& pack)
{
    {
        Canvas zh(190, 70), en(190, 70);
        drawButton(zh, 5, 5, 180, 60, pal::teal, "隐私政策", "PRIVACY");
        drawButton(en, 5, 5, 180, 60, pal::teal, "Privacy", "");
        pack.picture("yinsizhengce/btn_zh.png", zh);
        pack.picture("yinsizhengce/btn_en.png", en);
        Layout l = makeLayout(680, 1024);
        LNode& g = l.root.add(group("yinsizhengce"));
        g.add(sprite("btn_zh", "yinsizhengce/btn_zh.png", 340, 60).tg(1));
        // Shares its spot with the Chinese button and starts hidden; the tags 1 and 2 tell the two
        // apart.
        g.add(sprite("btn_en", "yinsizhengce/btn_en.png", 340, 60).tg(2).hidden());
        pack.layout("yinsizhengce/yinsizhengce_shuping.csb", l);
    }
    {
        Canvas di(600, 760);
        drawPanel(di, 10, 10, 580, 740, 44, pal::rose, pal::cream);
        pack.picture("yinsizhengce_res/di.png", di);
        Canvas agree(250, 96), disagree(250, 96), link(330, 56);
        drawButton(agree, 6, 6, 238, 84, hex(0x62C86A), "同意", "AGREE");
        drawButton(disagree, 6, 6, 238, 84, hex(0xB7A9B5), "不同意", "DISAGREE");
        link.label("《隐私政策》Privacy Policy", 165, 26, 26, pal::tealDark, 320);
        // Drops whatever the label left in the path, so that the stroke draws the underline alone.
        cairo_new_path(link.cr());
        cairo_move_to(link.cr(), 10, 48);
        cairo_line_to(link.cr(), 320, 48);
        link.stroke(pal::teal, 2);
        pack.picture("yinsizhengce_res/agree.png", agree);
        pack.picture("yinsizhengce_res/disagree.png", disagree);
        pack.picture("yinsizhengce_res/yinsi_lianjie.png", link);

        Layout l = makeLayout(680, 1024);
        // A reference into the layout, so the adds below reach it. Child positions count from the
        // panel's lower left corner, page point (40, 132): "agree" at (440, 110) lands at (480,
        // 242).
        LNode& d = l.root.add(sprite("di", "yinsizhengce_res/di.png", 340, 512));
        d.add(label("title", "用户协议与隐私政策", 36, 300, 680, 201, 76, 124));
        d.add(label("title_en", "Terms and Privacy", 24, 300, 636, 122, 74, 85));
        LNode body = label("text",
                           "欢迎来到闪闪美甲屋！我们非常重视\n您的隐私。开始游戏前，请阅读并同意\n"
                           "我们的隐私政策，了解我们如何收集\n和使用信息。\n\n"
                           "Welcome to Glimmer Parlour! Please\nread and accept our privacy policy\n"
                           "to learn how we collect and use\ninformation.",
                           22, 300, 420, 122, 74, 85);
        // Centred on x 300, the text block runs from 50 to 550 inside the 600 wide panel.
        body.width = 500;
        body.align = "left";
        d.add(body);
        d.add(sprite("yinsi_lianjie", "yinsizhengce_res/yinsi_lianjie.png", 300, 230));
        d.add(sprite("agree", "yinsizhengce_res/agree.png", 440, 110));
        d.add(sprite("disagree", "yinsizhengce_res/disagree.png", 160, 110));
        pack.layout("yinsizhengce_res/yinsi_view_shu.csb", l);
    }
    {
        Canvas bg(680, 1024);
        bg.paint(pal::cream);
        drawSparkles(bg, 30, 41, pal::blush, 4, 10);
        pack.picture("yinsizhengcekuang/bg.png", bg);
        Layout b = makeLayout(680, 1024);
        b.root.add(sprite("bg", "yinsizhengcekuang/bg.png", 340, 512));
        pack.layout("yinsizhengcekuang/yinsizhengcekuang_shu_bj.csb", b);

        Layout page = makeLayout(680, 1024);
        LNode info = label("info", "", 24, 340, 900, 122, 74, 85);
        // Anchored at its top edge, the text grows downwards from y 900, just below the bar, which
        // ends at 914.
        info.anchor = V2{0.5, 1};
        info.width = 640;
        info.align = "left";
        page.root.add(info);
        pack.layout("yinsizhengcekuang/yinsizhengcekuang_shu.csb", page);

        Canvas bar(680, 110);
        cairo_rectangle(bar.cr(), 0, 0, 680, 110);
        bar.fillLinear(0, 0, 0, 110, {{0, lighter(pal::rose, 0.2)}, {1, pal::rose}});
        bar.label("隐私政策  Privacy Policy", 340, 55, 34, pal::white, 520, 3, pal::deepRose);
        pack.picture("yinsizhengcekuang/tiao.png", bar);
        Layout c = makeLayout(680, 1024);
        c.root.add(sprite("tiao", "yinsizhengcekuang/tiao.png", 340, 1024).anch(0.5, 1));
        // The bar covers y 914 to 1024, so 969 is its middle.
        c.root.add(sprite("close", "common/close.png", 626, 969).sc(0.85));
        pack.layout("yinsizhengcekuang/yinsizhengcekuang_shu_close.csb", c);
    }
}

} // namespace assetgen
