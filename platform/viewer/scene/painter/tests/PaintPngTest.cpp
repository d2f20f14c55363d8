#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SceneKit/Scene.h"
#include "SceneKit/ViewState.h"
#include "ScenePaint/PngWrite.h"
#include "ScenePaint/SceneDrawing.h"
#include "TestKit/TempFolder.h"

extern "C" bool ScenePaintPng(const scene::Scene& scene, const std::string& pngPath, int width, int height,
                              int viewMode);

using namespace scene;

namespace {

// Boxes of sloped faces and their edges, in a row across the picture and rising along it, so faces and
// edges cross many of the bands a big picture is drawn in; no labels.
Scene Boxes()
{
    Scene s;
    const std::vector<uint32_t> triangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                             1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    for (int i = 0; i < 12; ++i) {
        const float x = float(i) * 1.3f, z = float(i) * 0.9f, w = 1 + float(i % 3) * 0.4f, h = 2 + float(i % 4);
        const Key box = s.Create("/include library/model/0/墙/Q" + std::to_string(i));
        s.Get(box)->shells.push_back(s.AddShell(
            {x, 0, z, x + w, 0, z, x + w, 1, z, x, 1, z, x, 0, z + h, x + w, 0, z + h, x + w, 1, z + h, x, 1, z + h},
            triangles));
        s.Get(box)->attrs.colour[kFace] = Rgb{0.2f + 0.05f * float(i), 0.6f, 0.9f - 0.06f * float(i)};
        s.Get(box)->attrs.visible[kEdge] = true;
    }
    const Key object = s.Create("/object");
    s.Get(object)->includes.push_back(s.Find("/include library/model"));
    return s;
}

std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The painter draws a picture a band of rows at a time into a small buffer: the same file as the whole
// drawing on one surface, at a snapshot's sizes and the views it is drawn in.
TEST(PaintPng, BandsDrawTheWholeDrawingsPixels)
{
    const Scene s = Boxes();
    const std::string whole = TestKit::ProgramTempFolder() + "/PaintPngWhole.png";
    const std::string banded = TestKit::ProgramTempFolder() + "/PaintPngBanded.png";
    struct Case {
        int width, height, view;
    };
    for (const Case c : {Case{960, 1350, kViewSouthWestIso}, Case{440, 266, kViewSouthWestIso},
                         Case{960, 1350, kViewFront}, Case{300, 4000, kViewNorthEastIso}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " view " + std::to_string(c.view));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height);
        cairo_t* cr = cairo_create(surface);
        ASSERT_TRUE(DrawScene(cr, s, c.width, c.height, c.view, 1.0));
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        ASSERT_TRUE(WriteRgbPng(cairo_image_surface_get_data(surface), c.width, c.height,
                                cairo_image_surface_get_stride(surface), whole));
        cairo_surface_destroy(surface);
        ASSERT_TRUE(ScenePaintPng(s, banded, c.width, c.height, c.view));
        const std::vector<char> want = Bytes(whole);
        EXPECT_GT(want.size(), 2000u);  // a drawing, not a blank picture
        EXPECT_EQ(Bytes(banded), want);
    }
}
