#pragma once

#include <list>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct V2 {
    double x = 0, y = 0;
};

// One node of a layout (docs/layout-format.md). Members left unset are not written, so the
// reader's defaults apply. Children live in a list so references to them stay valid.
struct LNode {
    std::string type = "node";
    std::string name, file, text, id, align;
    std::optional<int> tag, opacity, z;
    std::optional<V2> position, anchor, size, scale;
    std::optional<double> rotation, fontSize, width;
    std::optional<bool> visible;
    std::optional<std::vector<int>> color;
    std::list<LNode> children;

    LNode& add(LNode child);

    // Fluent setters for building trees in one expression.
    LNode& at(double x, double y)
    {
        position = V2{x, y};
        return *this;
    }
    LNode& anch(double x, double y)
    {
        anchor = V2{x, y};
        return *this;
    }
    LNode& sz(double w, double h)
    {
        size = V2{w, h};
        return *this;
    }
    LNode& sc(double s)
    {
        scale = V2{s, s};
        return *this;
    }
    LNode& sc(double sx, double sy)
    {
        scale = V2{sx, sy};
        return *this;
    }
    LNode& rot(double deg)
    {
        rotation = deg;
        return *this;
    }
    LNode& tg(int t)
    {
        tag = t;
        return *this;
    }
    LNode& hidden()
    {
        visible = false;
        return *this;
    }
    LNode& alpha(int o)
    {
        opacity = o;
        return *this;
    }
    LNode& tint(int r, int g, int b)
    {
        color = std::vector<int>{r, g, b};
        return *this;
    }
    LNode& zo(int order)
    {
        z = order;
        return *this;
    }
    LNode& ident(std::string i)
    {
        id = std::move(i);
        return *this;
    }
    LNode* find(const std::string& childName);
};

LNode group(const std::string& name, double x = 0, double y = 0);
LNode sprite(const std::string& name, const std::string& file, double x, double y);
LNode label(const std::string& name, const std::string& text, double fontSize, double x, double y,
            int r = 255, int g = 255, int b = 255);

struct Key {
    int frame = 0;
    std::optional<V2> position, scale;
    std::optional<double> rotation;
    std::optional<int> opacity;
    std::optional<bool> visible;
};

struct Track {
    std::string target; // path of names from the root
    std::string id;     // or a node id
    std::vector<Key> keys;
};

struct Layout {
    V2 design{768, 1024};
    LNode root;
    std::optional<int> duration;
    std::vector<Track> tracks;
};

// A root node of the design size, anchored at its lower-left corner.
Layout makeLayout(double w = 768, double h = 1024);

// The JSON text of a layout (deterministic: fixed member order, 3 decimals at most).
std::string layoutJson(const Layout& layout);

} // namespace assetgen
