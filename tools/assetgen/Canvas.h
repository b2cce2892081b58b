#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

// A colour with components 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};
// From 0xRRGGBB.
Rgba hex(unsigned rgb, double alpha = 1.0);
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighter(Rgba c, double t); // toward white
Rgba darker(Rgba c, double t);  // toward black
Rgba withAlpha(Rgba c, double alpha);

struct Stop {
    double at;
    Rgba color;
};

enum class Align { Left, Center, Right };

// A picture being drawn: a cairo ARGB32 surface in picture coordinates (origin top-left, y down,
// as the picture is stored). Helpers build paths; fill/stroke finish them.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Paths (each starts a new path).
    void roundRect(double x, double y, double w, double h, double r);
    void circle(double cx, double cy, double r);
    void ellipse(double cx, double cy, double rx, double ry);
    void star(double cx, double cy, double outer, double inner, int points, double turnDeg = 0);
    void heart(double cx, double cy, double size);
    void capsule(double x0, double y0, double x1, double y1, double radius);

    // Painting the current path.
    void fill(Rgba c, bool keepPath = false);
    void fillLinear(double x0, double y0, double x1, double y1, const std::vector<Stop>& stops,
                    bool keepPath = false);
    void fillRadial(double cx, double cy, double r0, double r1, const std::vector<Stop>& stops,
                    bool keepPath = false);
    void stroke(Rgba c, double width, bool keepPath = false);
    void paint(Rgba c); // the whole picture

    // A soft drop shadow of the current path, blurred by stacking widened strokes.
    void softShadow(double dx, double dy, double spread, Rgba c);

    // Text in WenQuanYi Micro Hei. (x, y) is the baseline point for the chosen alignment.
    // An outline > 0 is stroked under the fill (the game-button look).
    void text(const std::string& s, double x, double y, double size, Rgba fillColor,
              Align align = Align::Center, double outline = 0, Rgba outlineColor = {});
    // Width of a text at a size.
    double textWidth(const std::string& s, double size);
    // Text centred on (cx, cy) vertically and horizontally, shrunk to fit maxWidth.
    void label(const std::string& s, double cx, double cy, double size, Rgba fillColor, double maxWidth = 0,
               double outline = 0, Rgba outlineColor = {});

    void save() { cairo_save(cr_); }
    void restore() { cairo_restore(cr_); }
    void translate(double x, double y) { cairo_translate(cr_, x, y); }
    void rotate(double degrees);
    void scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }
    void clipPath() { cairo_clip(cr_); }
    void resetClip() { cairo_reset_clip(cr_); }

    // Straight-alpha RGBA bytes, top row first (for checks on what was drawn).
    std::vector<unsigned char> rgba() const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace assetgen
