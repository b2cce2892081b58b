// assetgen --preview <asset root> <layout> <out.png> [w h]: draws a layout the way the game will
// (anchors, scales, rotations, hidden nodes skipped) to check the art in place.
#include "Canvas.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace assetgen {

namespace {

// Walks the node tree of a JSON layout and paints it with cairo on one canvas, which ends up as a
// PNG. previewLayout points the y axis upwards, parses the comma-separated layouts in turn and
// hands their roots to node, which recurses into the children while cairo's matrix stack carries
// the parent transforms. Pictures come through the cache in Ctx, so one used by several nodes is
// loaded once. Later layouts are painted over earlier ones.
struct Ctx {
    std::string root;
    std::map<std::string, cairo_surface_t*> pics;
    Canvas* c;
};

// Takes the first folder where the file opens. Opening it beforehand matters because cairo returns
// an error surface, not null, for a missing file.
cairo_surface_t* picture(Ctx& ctx, const std::string& name)
{
    auto it = ctx.pics.find(name);
    if (it != ctx.pics.end()) return it->second;
    cairo_surface_t* s = nullptr;
    for (const char* dir : {"", "common/", "sound/", "particle/"}) {
        std::string p = ctx.root + "/" + dir + name;
        std::ifstream f(p);
        if (!f) continue;
        s = cairo_image_surface_create_from_png(p.c_str());
        break;
    }
    if (!s) std::fprintf(stderr, "preview: missing picture %s\n", name.c_str());
    // A miss is stored as null too, so the warning comes once per name.
    ctx.pics[name] = s;
    return s;
}

double num(const rapidjson::Value& v, int i) { return v[i].GetDouble(); }

void node(Ctx& ctx, const rapidjson::Value& n)
{
    if (n.HasMember("visible") && !n["visible"].GetBool()) return;
    cairo_t* cr = ctx.c->cr();
    std::string type = n.HasMember("type") ? n["type"].GetString() : "node";
    double w = 0, h = 0;
    cairo_surface_t* pic = nullptr;
    if (type == "sprite" && n.HasMember("file")) {
        pic = picture(ctx, n["file"].GetString());
        if (pic) {
            w = cairo_image_surface_get_width(pic);
            h = cairo_image_surface_get_height(pic);
        }
    }
    if (n.HasMember("size")) {
        w = num(n["size"], 0);
        h = num(n["size"], 1);
    }
    // Plain nodes default to their lower left corner as anchor, other types to their centre.
    double ax = type == "node" ? 0 : 0.5, ay = ax;
    if (n.HasMember("anchor")) {
        ax = num(n["anchor"], 0);
        ay = num(n["anchor"], 1);
    }
    cairo_save(cr);
    if (n.HasMember("position")) cairo_translate(cr, num(n["position"], 0), num(n["position"], 1));
    // Layout angles are clockwise degrees, while a positive cairo angle turns counter-clockwise
    // once y points up, hence the minus.
    if (n.HasMember("rotation")) cairo_rotate(cr, -n["rotation"].GetDouble() * 3.14159265358979 / 180);
    if (n.HasMember("scale")) cairo_scale(cr, num(n["scale"], 0), num(n["scale"], 1));
    // Applies to this node's own picture or text; it is not passed on to the children.
    double alpha = n.HasMember("opacity") ? n["opacity"].GetInt() / 255.0 : 1.0;
    std::string text = n.HasMember("text") ? n["text"].GetString() : "";
    if (type == "label" && w == 0) {
        double size = n.HasMember("fontSize") ? n["fontSize"].GetDouble() : 24;
        w = ctx.c->textWidth(text, size);
        h = size * 1.2;
    }
    // Coming after rotation and scale, this shift keeps the anchor as their pivot. It also makes
    // the lower left corner the children's origin: a centred 100 by 40 sprite shifts by -50, -20.
    cairo_translate(cr, -ax * w, -ay * h);
    if (pic) {
        cairo_save(cr);
        // Image rows run downwards, so y is flipped back here or the picture would stand on its
        // head.
        cairo_translate(cr, 0, h);
        cairo_scale(cr, w / cairo_image_surface_get_width(pic), -h / cairo_image_surface_get_height(pic));
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    if (type == "label") {
        double size = n.HasMember("fontSize") ? n["fontSize"].GetDouble() : 24;
        Rgba col{1, 1, 1, alpha};
        if (n.HasMember("color"))
            col = {n["color"][0].GetInt() / 255.0, n["color"][1].GetInt() / 255.0,
                   n["color"][2].GetInt() / 255.0, alpha};
        cairo_save(cr);
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
        std::istringstream lines(text);
        std::string line;
        // y now counts down from the top of the box: at size 20 the lines go to 20, 46 and 72.
        double y = size;
        while (std::getline(lines, line)) {
            ctx.c->text(line, w / 2, y, size, col);
            y += size * 1.3;
        }
        cairo_restore(cr);
    }
    if (n.HasMember("children"))
        for (const auto& child : n["children"].GetArray())
            node(ctx, child);
    cairo_restore(cr);
}

} // namespace

int previewLayout(int argc, char** argv)
{
    if (argc < 5) return 2;
    int w = argc > 5 ? std::atoi(argv[5]) : 768, h = argc > 6 ? std::atoi(argv[6]) : 1024;
    Canvas c(w, h);
    Ctx ctx{argv[2], {}, &c};
    cairo_translate(c.cr(), 0, h);
    cairo_scale(c.cr(), 1, -1);
    std::stringstream names(argv[3]);
    for (std::string name; std::getline(names, name, ',');) {
        std::ifstream in(std::string(argv[2]) + "/" + name);
        std::stringstream ss;
        ss << in.rdbuf();
        rapidjson::Document d;
        d.Parse(ss.str().c_str());
        // An unreadable file arrives here as empty text, which counts as a parse error.
        if (d.HasParseError() || !d.HasMember("root")) return 1;
        node(ctx, d["root"]);
    }
    for (auto& [k, s] : ctx.pics)
        if (s) cairo_surface_destroy(s);
    return cairo_surface_write_to_png(c.surface(), argv[4]) == CAIRO_STATUS_SUCCESS ? 0 : 1;
}

} // namespace assetgen
