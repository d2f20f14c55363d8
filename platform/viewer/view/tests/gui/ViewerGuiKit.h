#pragma once

// What the viewer's on-screen tests share (QVIMViewer's and Viewer3D's): the display, with a toolkit
// assertion failing the running test; settling the event queue; where screenshots go; reading a PNG.
#include <gtest/gtest.h>

#include <cairo.h>
#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "KvxTestPaths.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"

namespace viewer_gui {

using TestKit::Settle;

class UiEnvironment : public TestKit::ScreenTestEnvironment {
public:
    UiEnvironment() : TestKit::ScreenTestEnvironment("ViewerGuiTests") {}
};

// In the build folder beside the other programs' screenshots.
inline std::string Shot(const char* name) { return std::string(KVX_BIN_DIR) + "/../" + name; }

// A PNG's pixels as 0xRRGGBB, row by row.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    explicit Image(const std::string& png)
    {
        cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            w = cairo_image_surface_get_width(s);
            h = cairo_image_surface_get_height(s);
            const int stride = cairo_image_surface_get_stride(s);
            const unsigned char* d = cairo_image_surface_get_data(s);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    px.push_back(*reinterpret_cast<const uint32_t*>(d + y * stride + x * 4) & 0xffffff);
        }
        cairo_surface_destroy(s);
    }
    bool White(int x, int y) const { return px[size_t(y) * w + x] == 0xffffff; }
    double DrawnShare() const
    {
        size_t drawn = 0;
        for (uint32_t p : px) drawn += p != 0xffffff;
        return px.empty() ? 0 : double(drawn) / double(px.size());
    }
    // Pixels of the playback's pure green and pure red (early and late components).
    size_t GreenPixels() const
    {
        return Count([](int r, int g, int b) { return g > 100 && r < 60 && b < 60; });
    }
    size_t RedPixels() const
    {
        return Count([](int r, int g, int b) { return r > 100 && g < 60 && b < 60; });
    }
    template <typename Pick>
    size_t Count(Pick pick) const
    {
        size_t n = 0;
        for (uint32_t p : px) n += pick(int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff));
        return n;
    }
};

}  // namespace viewer_gui
