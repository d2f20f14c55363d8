#pragma once

#include <functional>

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/image.h>

namespace uikit {

// Draws through cairo on an RGB image of the size and gives it as a bitmap for a device context:
// windows drawn with PaintKit or ChartKit show what those write to files.
inline wxBitmap PaintOnCairoImage(int width, int height, const std::function<void(cairo_t*)>& paint)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    wxImage image(width, height, false);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* px = data + y * stride + x * 4;  // B, G, R, unused
            unsigned char* out = rgb + (y * width + x) * 3;
            out[0] = px[2];
            out[1] = px[1];
            out[2] = px[0];
        }
    cairo_surface_destroy(surface);
    return wxBitmap(image);
}

}  // namespace uikit
