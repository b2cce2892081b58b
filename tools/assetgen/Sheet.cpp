// assetgen --sheet out.png a.png b.png …: a contact sheet of pictures on a checkerboard, for
// looking at the art while working on it.
#include "Canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace assetgen {

// Two small tools for looking at pictures, both writing a PNG. contactSheet works in two passes:
// the first loads the pictures and assigns them places in rows, which yields the sheet's size, and
// the second paints them over the checkerboard. cropZoom enlarges a rectangle of a single picture.
int contactSheet(int argc, char** argv)
{
    if (argc < 4) return 2;
    std::vector<cairo_surface_t*> pics;
    int rowW = 0, rowH = 0, width = 0, height = 0;
    const int maxW = 1600;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    for (int i = 3; i < argc; ++i) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(argv[i]);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            continue;
        }
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        // Starts a new row past 1600 pixels. The test for rowW > 0 lets a picture wider than that
        // have a row to itself instead of leaving an empty row first.
        if (rowW + w + 8 > maxW && rowW > 0) {
            height += rowH + 8;
            rowW = 0;
            rowH = 0;
        }
        places.push_back({rowW + 8, height + 8});
        rowW += w + 8;
        rowH = std::max(rowH, h);
        width = std::max(width, rowW + 8);
        // Stored together with its place, so index i means the same picture in both lists; skipped
        // files enter neither.
        pics.push_back(s);
    }
    height += rowH + 16;
    // With no readable picture the width is still 0, so the minimum keeps the canvas valid.
    Canvas c(std::max(width, 16), std::max(height, 16));
    for (int y = 0; y < c.height(); y += 16)
        for (int x = 0; x < c.width(); x += 16) {
            cairo_rectangle(c.cr(), x, y, 16, 16);
            c.fill(((x + y) / 16) % 2 ? hex(0x9A9A9A) : hex(0x7A7A7A));
        }
    for (size_t i = 0; i < pics.size(); ++i) {
        cairo_set_source_surface(c.cr(), pics[i], places[i].x, places[i].y);
        cairo_paint(c.cr());
        cairo_surface_destroy(pics[i]);
    }
    return cairo_surface_write_to_png(c.surface(), argv[2]) == CAIRO_STATUS_SUCCESS ? 0 : 1;
}

} // namespace assetgen

namespace assetgen {

// assetgen --crop in.png x y w h zoom out.png
int cropZoom(int argc, char** argv)
{
    if (argc < 9) return 2;
    cairo_surface_t* s = cairo_image_surface_create_from_png(argv[2]);
    double x = std::atof(argv[3]), y = std::atof(argv[4]), w = std::atof(argv[5]), h = std::atof(argv[6]);
    double z = std::atof(argv[7]);
    // Fractions are cut off: 25 pixels at zoom 2.5 give 62.
    Canvas c(static_cast<int>(w * z), static_cast<int>(h * z));
    cairo_scale(c.cr(), z, z);
    // Set after the scale, so x and y are in pixels of the input, and the crop's corner lands on
    // the canvas origin.
    cairo_set_source_surface(c.cr(), s, -x, -y);
    cairo_paint(c.cr());
    cairo_surface_destroy(s);
    return cairo_surface_write_to_png(c.surface(), argv[8]) == CAIRO_STATUS_SUCCESS ? 0 : 1;
}

} // namespace assetgen
