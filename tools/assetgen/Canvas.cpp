/*
 * Wraps a cairo image surface and its context: shape helpers replace the current path, and
 * painting helpers then colour it and normally consume it. Source colour, line width, font size
 * and transform live in the one context, so a call can leave settings behind for the next. Text is
 * measured, placed and painted as a path too, and rgba() finally converts the pixels to plain
 * bytes.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
const char* const kFont = "WenQuanYi Micro Hei";

void setSource(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void addStops(cairo_pattern_t* p, const std::vector<Stop>& stops)
{
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.at, s.color.r, s.color.g, s.color.b, s.color.a);
}
} // namespace

Rgba hex(unsigned rgb, double alpha)
{
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}
// Alpha is blended as well, and t is not clamped. lighter and darker pass a target with the
// colour's own alpha, so theirs stays unchanged: darker(c, 0.28) keeps 72% of each component.
Rgba mix(Rgba a, Rgba b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba lighter(Rgba c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Rgba darker(Rgba c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgba withAlpha(Rgba c, double alpha) { return {c.r, c.g, c.b, alpha}; }

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_))
{
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Hinting off: outlines then depend only on the font file, not on the machine's settings.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
}

Canvas::~Canvas()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::roundRect(double x, double y, double w, double h, double r)
{
    // The clamp stops opposite corners from overlapping: 200 by 40 with r = 50 gets r = 20, a
    // pill. Cairo joins the four arcs with straight edges.
    r = std::min({r, w * 0.5, h * 0.5});
    cairo_new_path(cr_);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr_, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr_, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr_);
}

void Canvas::circle(double cx, double cy, double r)
{
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr_);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry)
{
    cairo_new_path(cr_);
    cairo_save(cr_);
    // A unit circle under a stretched transform. Restoring before any stroke keeps the line width
    // even, and the path keeps its shape. Neither radius may be zero, as cairo rejects a matrix
    // that cannot be inverted and the context stays in error.
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr_);
    cairo_close_path(cr_);
}

void Canvas::star(double cx, double cy, double outer, double inner, int points, double turnDeg)
{
    cairo_new_path(cr_);
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        // Tips and inner corners alternate, starting with a tip pointing straight up. Four points
        // give eight corners 45 degrees apart.
        double a = -kPi / 2 + turnDeg * kPi / 180 + i * kPi / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr_, x, y);
        else
            cairo_line_to(cr_, x, y);
    }
    cairo_close_path(cr_);
}

void Canvas::heart(double cx, double cy, double s)
{
    cairo_new_path(cr_);
    cairo_move_to(cr_, cx, cy + s * 0.45);
    cairo_curve_to(cr_, cx - s * 0.9, cy - s * 0.1, cx - s * 0.45, cy - s * 0.75, cx, cy - s * 0.3);
    cairo_curve_to(cr_, cx + s * 0.45, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.45);
    cairo_close_path(cr_);
}

void Canvas::capsule(double x0, double y0, double x1, double y1, double radius)
{
    // The two half circles face away from each other along the line's angle. Equal end points give
    // an angle of 0 and so a full circle.
    double a = std::atan2(y1 - y0, x1 - x0);
    cairo_new_path(cr_);
    cairo_arc(cr_, x1, y1, radius, a - kPi / 2, a + kPi / 2);
    cairo_arc(cr_, x0, y0, radius, a + kPi / 2, a + 1.5 * kPi);
    cairo_close_path(cr_);
}

void Canvas::fill(Rgba c, bool keepPath)
{
    setSource(cr_, c);
    keepPath ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
}

void Canvas::fillLinear(double x0, double y0, double x1, double y1, const std::vector<Stop>& stops,
                        bool keepPath)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    cairo_set_source(cr_, p);
    keepPath ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    // The context holds its own reference to the pattern, so only ours is dropped here.
    cairo_pattern_destroy(p);
}

void Canvas::fillRadial(double cx, double cy, double r0, double r1, const std::vector<Stop>& stops,
                        bool keepPath)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    addStops(p, stops);
    cairo_set_source(cr_, p);
    keepPath ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::stroke(Rgba c, double width, bool keepPath)
{
    setSource(cr_, c);
    cairo_set_line_width(cr_, width);
    keepPath ? cairo_stroke_preserve(cr_) : cairo_stroke(cr_);
}

void Canvas::paint(Rgba c)
{
    setSource(cr_, c);
    cairo_paint(cr_);
}

void Canvas::softShadow(double dx, double dy, double spread, Rgba c)
{
    // The path is copied because the loop destroys it, and is put back after the restore so the
    // caller can still fill it in its original place.
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, dx, dy);
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        cairo_new_path(cr_);
        cairo_append_path(cr_, path);
        setSource(cr_, withAlpha(c, c.a / steps));
        // Half of each stroke lies outside the shape, so with spread 6 the layers reach out 6, 5,
        // 4, 3, 2 and 1 units. Fewer layers overlap further out, which makes the edge fade.
        cairo_set_line_width(cr_, spread * 2 * i / steps);
        cairo_stroke_preserve(cr_);
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

double Canvas::textWidth(const std::string& s, double size)
{
    // Leaves this size set on the context. The result is the advance width, not the extent of the
    // ink.
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, s.c_str(), &e);
    return e.x_advance;
}

void Canvas::text(const std::string& s, double x, double y, double size, Rgba fillColor, Align align,
                  double outline, Rgba outlineColor)
{
    cairo_set_font_size(cr_, size);
    double w = textWidth(s, size);
    double x0 = align == Align::Left ? x : align == Align::Center ? x - w / 2 : x - w;
    cairo_new_path(cr_);
    cairo_move_to(cr_, x0, y);
    cairo_text_path(cr_, s.c_str());
    if (outline > 0) {
        setSource(cr_, outlineColor);
        // Doubled because the fill then covers the inner half of the stroke, leaving the requested
        // width visible outside the letters.
        cairo_set_line_width(cr_, outline * 2);
        cairo_stroke_preserve(cr_);
    }
    setSource(cr_, fillColor);
    cairo_fill(cr_);
}

void Canvas::label(const std::string& s, double cx, double cy, double size, Rgba fillColor, double maxWidth,
                   double outline, Rgba outlineColor)
{
    if (maxWidth > 0) {
        double w = textWidth(s, size);
        // Width grows in step with size, so one scaling is enough: 300 wide at size 40 with a
        // limit of 240 becomes size 32. The outline is neither counted nor shrunk.
        if (w > maxWidth) size *= maxWidth / w;
    }
    cairo_set_font_size(cr_, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    // Uses the font's metrics rather than the string's, so labels of equal size share a baseline
    // whatever their letters.
    double baseline = cy + (fe.ascent - fe.descent) * 0.5 * 0.92;
    text(s, cx, baseline, size, fillColor, Align::Center, outline, outlineColor);
}

void Canvas::rotate(double degrees) { cairo_rotate(cr_, degrees * kPi / 180); }

std::vector<unsigned char> Canvas::rgba() const
{
    // Pending drawing must reach the pixel memory before it is read directly. Rows are then found
    // by stride, which may be larger than the width times 4.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> out(static_cast<size_t>(w_) * h_ * 4);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            unsigned a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
            unsigned char* o = &out[(static_cast<size_t>(y) * w_ + x) * 4];
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Cairo stores colour multiplied by alpha, so this divides it out, rounding to
            // nearest: 64 at alpha 128 gives 128. Alpha 0 was handled above, as it would divide by
            // zero.
            o[0] = static_cast<unsigned char>(std::min(255u, (r * 255 + a / 2) / a));
            o[1] = static_cast<unsigned char>(std::min(255u, (g * 255 + a / 2) / a));
            o[2] = static_cast<unsigned char>(std::min(255u, (b * 255 + a / 2) / a));
            o[3] = static_cast<unsigned char>(a);
        }
    return out;
}

} // namespace assetgen
