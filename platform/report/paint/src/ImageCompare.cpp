/*
 * Loads two PNG files as cairo image surfaces and counts the pixels that differ clearly in colour,
 * as a share of the whole picture.
 */
#include "PaintKit/ImageCompare.h"

#include <cairo.h>

#include <cstdlib>

namespace paint {

double DifferingShare(const std::string& pngA, const std::string& pngB)
{
    cairo_surface_t* a = cairo_image_surface_create_from_png(pngA.c_str());
    cairo_surface_t* b = cairo_image_surface_create_from_png(pngB.c_str());
    // Stays 1 unless both files load with the same size, neither side being zero.
    double share = 1;
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (cairo_surface_status(a) == CAIRO_STATUS_SUCCESS && cairo_surface_status(b) == CAIRO_STATUS_SUCCESS &&
        w == cairo_image_surface_get_width(b) && h == cairo_image_surface_get_height(b) && w > 0 && h > 0) {
        const unsigned char* pa = cairo_image_surface_get_data(a);
        const unsigned char* pb = cairo_image_surface_get_data(b);
        const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
        long differing = 0;
        // A pixel takes four bytes, of which the first three are compared. A difference of 48
        // passes and 49 counts; the break counts a pixel once however many channels differ.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(pa[y * sa + x * 4 + c] - pb[y * sb + x * 4 + c]) > 48) {
                        ++differing;
                        break;
                    }
        share = static_cast<double>(differing) / (static_cast<double>(w) * h);
    }
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    return share;
}

}  // namespace paint
