/*
 * Builds trees of layout nodes and turns a finished layout into JSON text. Makers start from
 * makeLayout, hang sprite, group and label nodes under the root with add, and pass the result on;
 * layoutJson then walks the tree depth first through node. Optional members that are unset are
 * left out of the text. Numbers with fractions go through tidy, so tiny rounding differences do
 * not show up in the output.
 */
#include "Layout.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>

namespace assetgen {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Takes the child by value and returns the stored one. Later changes must go through that
// reference, since changing the node that was passed in has no effect on the tree. The reference
// outlives further adds because children is a list.
LNode& LNode::add(LNode child)
{
    children.push_back(std::move(child));
    return children.back();
}

// Looks at direct children, not deeper ones, and returns the first match or null.
LNode* LNode::find(const std::string& childName)
{
    for (LNode& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

// A group at (0, 0) keeps its position unset, so none is written for it, whereas sprite and label
// set theirs even at the origin.
LNode group(const std::string& name, double x, double y)
{
    LNode n;
    n.name = name;
    if (x != 0 || y != 0) n.position = V2{x, y};
    return n;
}

LNode sprite(const std::string& name, const std::string& file, double x, double y)
{
    LNode n;
    n.type = "sprite";
    n.name = name;
    n.file = file;
    n.position = V2{x, y};
    return n;
}

LNode label(const std::string& name, const std::string& text, double fontSize, double x, double y, int r,
            int g, int b)
{
    LNode n;
    n.type = "label";
    n.name = name;
    n.text = text;
    n.fontSize = fontSize;
    n.position = V2{x, y};
    n.color = std::vector<int>{r, g, b};
    return n;
}

Layout makeLayout(double w, double h)
{
    Layout l;
    l.design = {w, h};
    l.root.name = "root";
    l.root.anchor = V2{0, 0};
    l.root.size = V2{w, h};
    return l;
}

namespace {

// Rounds to three decimals: 1.9996 becomes 2, and -0.0004 becomes a negative zero, which the
// comparison below turns into plain 0.
double tidy(double v)
{
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0 : r; // no "-0"
}

void number(Writer& w, double v)
{
    v = tidy(v);
    // Whole values are written without a decimal point, 384.0 as 384. The bound of 1e9 keeps the
    // cast within the range of int.
    if (v == std::floor(v) && std::fabs(v) < 1e9)
        w.Int(static_cast<int>(v));
    else
        w.Double(v);
}

void pair(Writer& w, const char* key, const V2& v)
{
    w.Key(key);
    w.StartArray();
    number(w, v.x);
    number(w, v.y);
    w.EndArray();
}

// Writes a node and, by recursion, its subtree. Text, font size, width and alignment count for
// labels alone and are dropped on other types. An optional set to zero or false is still written:
// what decides is whether it is set, not its value.
void node(Writer& w, const LNode& n)
{
    w.StartObject();
    w.Key("type");
    w.String(n.type.c_str());
    if (!n.name.empty()) {
        w.Key("name");
        w.String(n.name.c_str());
    }
    if (!n.id.empty()) {
        w.Key("id");
        w.String(n.id.c_str());
    }
    if (n.tag) {
        w.Key("tag");
        w.Int(*n.tag);
    }
    if (!n.file.empty()) {
        w.Key("file");
        w.String(n.file.c_str());
    }
    if (n.type == "label") {
        w.Key("text");
        w.String(n.text.c_str());
        if (n.fontSize) {
            w.Key("fontSize");
            number(w, *n.fontSize);
        }
        if (n.width) {
            w.Key("width");
            number(w, *n.width);
        }
        if (!n.align.empty()) {
            w.Key("align");
            w.String(n.align.c_str());
        }
    }
    if (n.position) pair(w, "position", *n.position);
    if (n.anchor) pair(w, "anchor", *n.anchor);
    if (n.size) pair(w, "size", *n.size);
    if (n.scale) pair(w, "scale", *n.scale);
    if (n.rotation) {
        w.Key("rotation");
        number(w, *n.rotation);
    }
    if (n.visible) {
        w.Key("visible");
        w.Bool(*n.visible);
    }
    if (n.opacity) {
        w.Key("opacity");
        w.Int(*n.opacity);
    }
    if (n.color) {
        w.Key("color");
        w.StartArray();
        for (int c : *n.color)
            w.Int(c);
        w.EndArray();
    }
    if (n.z) {
        w.Key("z");
        w.Int(*n.z);
    }
    if (!n.children.empty()) {
        w.Key("children");
        w.StartArray();
        for (const LNode& c : n.children)
            node(w, c);
        w.EndArray();
    }
    w.EndObject();
}

void key(Writer& w, const Key& k)
{
    w.StartObject();
    w.Key("frame");
    w.Int(k.frame);
    if (k.position) pair(w, "position", *k.position);
    if (k.scale) pair(w, "scale", *k.scale);
    if (k.rotation) {
        w.Key("rotation");
        number(w, *k.rotation);
    }
    if (k.opacity) {
        w.Key("opacity");
        w.Int(*k.opacity);
    }
    if (k.visible) {
        w.Key("visible");
        w.Bool(*k.visible);
    }
    w.EndObject();
}

} // namespace

std::string layoutJson(const Layout& layout)
{
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.SetIndent(' ', 1);
    w.SetMaxDecimalPlaces(3);
    w.StartObject();
    w.Key("version");
    w.Int(1);
    pair(w, "designSize", layout.design);
    w.Key("root");
    node(w, layout.root);
    // A duration without tracks still gives a timeline, with an empty tracks array; with neither,
    // the key is absent.
    if (!layout.tracks.empty() || layout.duration) {
        w.Key("timeline");
        w.StartObject();
        if (layout.duration) {
            w.Key("duration");
            w.Int(*layout.duration);
        }
        w.Key("tracks");
        w.StartArray();
        for (const Track& t : layout.tracks) {
            w.StartObject();
            // The id wins: when a track has both, its target is not written.
            if (!t.id.empty()) {
                w.Key("id");
                w.String(t.id.c_str());
            } else {
                w.Key("target");
                w.String(t.target.c_str());
            }
            w.Key("keys");
            w.StartArray();
            for (const Key& k : t.keys)
                key(w, k);
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
}

} // namespace assetgen
