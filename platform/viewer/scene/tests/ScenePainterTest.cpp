/*
 * Checks the picture made from a scene, first through the library call and then through the
 * command-line tool. The first test renders a PNG, reads it back with cairo and looks up pixels at
 * a point projected by a ViewState set up like the render. The second writes a scene file, runs
 * the tool on it in a shell, and judges it by its exit status and the picture it leaves.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include "SceneKit/SceneFile.h"
#include "SceneKit/ScenePainter.h"
#include "SceneKit/ViewState.h"
#include "SceneKitTestScene.h"
#include "TestKit/TempFolder.h"

using namespace scene;

TEST(ScenePainter, DrawsTheModelOnWhite)
{
    const Scene s = MakeSmallScene();
    const std::string png = TestKit::ProgramTempFolder() + "/ScenePainterTest.png";
    ASSERT_TRUE(RenderScenePng(s, png, 320, 240, kViewFront));
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    auto pixel = [&](double sx, double sy) {
        // Screen coordinates run from -1 to 1 with y upwards, but image rows run downwards, hence
        // 1 - sy. At 320 by 240, (0.98, 0.98) is column 316, row 2; sx = 1 would already be one
        // column outside.
        const int x = int((sx + 1) / 2 * w), y = int((1 - sy) / 2 * h);
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xffffff;
    };
    ViewState v;
    // The aspect has to match the PNG's size, or the projected point would land on a different
    // pixel from the one painted.
    v.SetAspect(320.0f / 240.0f);
    v.SetExtents(s.BoundsOf(s.Find("/object")));
    v.SetViewMode(kViewFront);
    const ScreenPoint wall = v.Project({4, 0, 2});
    const uint32_t c = pixel(wall.x, wall.y);
    EXPECT_NE(c, 0xffffffu);
    EXPECT_GT((c >> 16) & 0xff, c & 0xff) << std::hex << c;  // the wall's own orange-brown
    EXPECT_EQ(pixel(0.98, 0.98), 0xffffffu);
    cairo_surface_destroy(img);

    EXPECT_FALSE(RenderScenePng(s, png, 320, 240, 99));
    EXPECT_FALSE(RenderScenePng(s, png, 0, 240, kViewFront));
}

TEST(SceneRender, HelpAndAFile)
{
    const std::string tool = std::string(KVX_BIN_DIR) + "/scene-render";
    EXPECT_EQ(std::system((tool + " --help > /dev/null").c_str()), 0);
    const std::string file = TestKit::ProgramTempFolder() + "/SceneRenderTest.hsf";
    const std::string png = TestKit::ProgramTempFolder() + "/SceneRenderTest.png";
    // A picture left by an earlier run would satisfy the exists check below.
    std::remove(png.c_str());
    ASSERT_TRUE(WriteSceneFile(MakeSmallScene(), file));
    EXPECT_EQ(std::system((tool + " --file " + file + " --png " + png + " --size 200x100 --view 2").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_NE(std::system((tool + " --file " + file + ".none --png " + png + " 2>/dev/null").c_str()), 0);
}
