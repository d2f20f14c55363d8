#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/SceneKitTestScene.h"
#include "SceneKit/ScenePainter.h"
#include "SceneKit/ViewState.h"
#include "ScenePaint/PixelCanvas.h"
#include "ScenePaint/SceneDrawing.h"
#include "ScenePaintText/CairoDrawing.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using scene::PixelCanvas;

namespace {

constexpr int kWidth = 160, kHeight = 120;

struct Face {
    double x[3], y[3];
    double r, g, b;
};
struct Stroke {
    std::vector<double> xy;  // x0 y0 x1 y1 ...
    double r, g, b;
};
struct Shapes {
    std::vector<Face> triangles;
    std::vector<Stroke> strokes;
};

// An RGB24 picture, one word a pixel.
struct Surface {
    explicit Surface(cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight))
        : surface(s), width(cairo_image_surface_get_width(s)), height(cairo_image_surface_get_height(s))
    {}
    ~Surface() { cairo_surface_destroy(surface); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    uint32_t at(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] & 0xffffffu;
    }
    cairo_surface_t* surface;
    int width, height;
};

void ByCairo(const Shapes& d, Surface& p)
{
    cairo_t* cr = cairo_create(p.surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Face& t : d.triangles) {
        cairo_move_to(cr, t.x[0], t.y[0]);
        cairo_line_to(cr, t.x[1], t.y[1]);
        cairo_line_to(cr, t.x[2], t.y[2]);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, t.r, t.g, t.b);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 1);
    for (const Stroke& s : d.strokes) {
        for (size_t i = 0; i + 3 < s.xy.size(); i += 4) {
            cairo_move_to(cr, s.xy[i], s.xy[i + 1]);
            cairo_line_to(cr, s.xy[i + 2], s.xy[i + 3]);
        }
        cairo_set_source_rgb(cr, s.r, s.g, s.b);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(p.surface);
}

// The drawing on a canvas of band `band` of `bands`; with `partRows`, its shapes drawn again for each part of
// that many rows, the canvas set to the part's rows (a row drawn twice would be blended twice).
void ByCanvas(const Shapes& d, Surface& p, int band = 0, int bands = 1, int partRows = 0)
{
    PixelCanvas canvas(cairo_image_surface_get_data(p.surface), kWidth, kHeight,
                       cairo_image_surface_get_stride(p.surface), band, bands);
    canvas.Fill(PixelCanvas::Colour(1, 1, 1));
    for (int from = 0; from < kHeight; from += partRows ? partRows : kHeight) {
        if (partRows) canvas.SetRows(from, from + partRows);
        for (const Face& t : d.triangles) canvas.Triangle(t.x, t.y, PixelCanvas::Colour(t.r, t.g, t.b));
        for (const Stroke& s : d.strokes) canvas.Lines(s.xy, 1, PixelCanvas::Colour(s.r, s.g, s.b));
    }
}

int Difference(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)));
    return most;
}

// The same picture: a pixel inside a shape (cairo's pixel and its neighbours the same colour, not the
// background's) the same colour, every pixel within 24 levels (cairo samples 15 lines a pixel, so where two
// edges cross a pixel it may be more than a line's worth off the area), as much ink all in all.
void ExpectAsCairo(const Surface& cairo, const Surface& canvas)
{
    ASSERT_EQ(cairo.width, canvas.width);
    ASSERT_EQ(cairo.height, canvas.height);
    int worst = 0, inside = 0, insideChanged = 0;
    double inkCairo = 0, inkCanvas = 0;
    for (int y = 0; y < cairo.height; ++y)
        for (int x = 0; x < cairo.width; ++x) {
            worst = std::max(worst, Difference(cairo.at(x, y), canvas.at(x, y)));
            inkCairo += Difference(cairo.at(x, y), 0xffffffu), inkCanvas += Difference(canvas.at(x, y), 0xffffffu);
            bool flat = x > 0 && y > 0 && x + 1 < cairo.width && y + 1 < cairo.height && cairo.at(x, y) != 0xffffffu;
            for (int dy = -1; flat && dy <= 1; ++dy)
                for (int dx = -1; flat && dx <= 1; ++dx) flat = cairo.at(x + dx, y + dy) == cairo.at(x, y);
            if (!flat) continue;
            ++inside;
            if (canvas.at(x, y) != cairo.at(x, y)) ++insideChanged;
        }
    EXPECT_LE(worst, 24);
    EXPECT_EQ(insideChanged, 0) << "of " << inside;
    EXPECT_NEAR(inkCanvas, inkCairo, inkCairo * 0.01 + 1e-9);
}

Shapes Fan(double cx, double cy, double radius, int n)
{
    Shapes d;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
        d.triangles.push_back({{cx, cx + radius * std::cos(a0), cx + radius * std::cos(a1)},
                               {cy, cy + radius * std::sin(a0), cy + radius * std::sin(a1)},
                               (i % 3) / 2.0,
                               (i % 5) / 4.0,
                               (i % 7) / 6.0});
    }
    return d;
}

Shapes Rays(int n, bool oneStroke)
{
    Shapes d;
    d.strokes.push_back({{}, 0.1, 0.1, 0.15});
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n + 0.01;
        const std::vector<double> ray = {80 + 8 * std::cos(a), 60 + 8 * std::sin(a), 80 + 55 * std::cos(a),
                                         60 + 55 * std::sin(a)};
        if (!oneStroke) d.strokes.push_back({{}, (i % 2) * 0.8, 0.2, (i % 3) / 3.0});
        d.strokes.back().xy.insert(d.strokes.back().xy.end(), ray.begin(), ray.end());
    }
    return d;
}

// A box as the painter draws a model's: its twelve edges in one stroke, three meeting at each corner.
Shapes Box()
{
    const double corner[8][2] = {{40, 70}, {90, 95}, {130, 75}, {80, 50}, {40, 30}, {90, 55}, {130, 35}, {80, 10}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    Shapes d;
    d.triangles.push_back({{40, 90, 130}, {30, 55, 35}, 0.7, 0.45, 0.3});
    d.triangles.push_back({{40, 130, 80}, {30, 35, 10}, 0.7, 0.45, 0.3});
    d.strokes.push_back({{}, 0.05, 0.05, 0.05});
    for (const auto& e : edges)
        d.strokes.back().xy.insert(d.strokes.back().xy.end(),
                                   {corner[e[0]][0], corner[e[0]][1], corner[e[1]][0], corner[e[1]][1]});
    return d;
}

struct Case {
    const char* name;
    Shapes drawing;
};

// Faces and lines of every kind the canvas meets.
std::vector<Case> Drawings()
{
    return {
        {"a fan of faces at every slope", Fan(80, 60, 50, 37)},
        {"faces over faces",
         [] {
             Shapes d = Fan(70, 55, 45, 9);
             const Shapes more = Fan(95, 70, 30, 7);
             d.triangles.insert(d.triangles.end(), more.triangles.begin(), more.triangles.end());
             return d;
         }()},
        {"slivers thinner than a pixel", Shapes{{{{5, 150, 5.4}, {3, 110, 4}, 0.2, 0.3, 0.9},
                                                 {{10, 10.6, 11}, {2, 118, 5}, 0.9, 0.3, 0.1},
                                                 {{20, 140, 141}, {50.2, 50.5, 50.9}, 0, 0.6, 0}},
                                                {}}},
        {"faces beyond the picture's edges",
         Shapes{{{{-50, kWidth + 40.5, 20}, {-30, 10, kHeight + 60}, 0.5, 0.25, 0.75},
                 {{-1e6, 1e6, 80}, {100, 100.5, 119.3}, 0.1, 0.8, 0.4}},
                {{{-20, 5, kWidth + 30, 90, 150, -10, 170, 130}, 0, 0, 0}}}},
        {"lines at every slope, a stroke each", Rays(41, false)},
        {"lines at every slope in one stroke, meeting near the middle", Rays(29, true)},
        {"a box's edges in one stroke", Box()},
        {"lines of one stroke through one point",
         [] {
             Shapes d;
             d.strokes.push_back({{}, 0.1, 0.1, 0.1});
             for (int i = 0; i < 9; ++i) {
                 const double a = M_PI * i / 9 + 0.05;
                 d.strokes.back().xy.insert(d.strokes.back().xy.end(),
                                            {80.3 - 40 * std::cos(a), 60.6 - 40 * std::sin(a), 80.3 + 40 * std::cos(a),
                                             60.6 + 40 * std::sin(a)});
             }
             return d;
         }()},
        {"lines along and between the pixels' edges",
         Shapes{{},
                {{{10, 10, 150, 10, 10.5, 20, 10.5, 110, 20.25, 30.75, 140.5, 30.75, 30, 5, 30, 115}, 0.3, 0.2, 0.1}}}},
        {"nothing of no area or out of sight",
         Shapes{{{{10, 50, 90}, {10, 50, 90}, 0, 0, 0},
                 {{10, 50, 90}, {-40, -30, -1}, 0, 0, 0},
                 {{kWidth + 1.0, kWidth + 9.0, kWidth + 5.0}, {10, 20, 90}, 0, 0, 0}},
                {{{30, 30, 30, 30, 20, -5, 60, -3}, 0, 0, 0}}}},
    };
}

}  // namespace

// The canvas draws what cairo draws: a pixel inside a shape its colour exactly, an edge's pixels within a few
// levels (exact areas where cairo samples 15 lines a pixel), where lines of one stroke meet their common
// part once.
TEST(PixelCanvas, DrawsAsCairoDoes)
{
    const std::vector<Case> cases = Drawings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface cairo, canvas;
        ByCairo(c.drawing, cairo);
        ByCanvas(c.drawing, canvas);
        ExpectAsCairo(cairo, canvas);
    }
}

// A shape whose points are not all numbers draws nothing (cairo's own drawing of one is undefined).
TEST(PixelCanvas, NoShapeOfPointsThatAreNoNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Surface p;
    PixelCanvas canvas(cairo_image_surface_get_data(p.surface), kWidth, kHeight,
                       cairo_image_surface_get_stride(p.surface));
    canvas.Fill(PixelCanvas::Colour(1, 1, 1));
    const double x[3] = {nan, 50, 90}, y[3] = {10, 20, 90}, far[3] = {10, inf, 90};
    canvas.Triangle(x, y, 0);
    canvas.Triangle(far, y, 0);
    canvas.Lines({10, 10, nan, 50, 20, 20, 90, -inf}, 1, 0);
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column) ASSERT_EQ(p.at(column, row), 0xffffffu) << column << "," << row;
}

// A pixel a shape covers in part is its colour by the share and what was there by the rest, each channel
// rounded to the nearest level and held at 255, as cairo's compositor blends an opaque colour: every share
// of 255 a pixel takes, over pictures of dark, light and mixed channels.
TEST(PixelCanvas, APixelInPartIsBothByTheirShares)
{
    const struct {
        uint32_t colour, under;
    } cases[] = {{0x000000, 0xffffff}, {0xffffff, 0xffffff}, {0xff8000, 0x80ff40},
                 {0x102030, 0xf0e0d0}, {0x7f7f7f, 0x808080}, {0x01fe00, 0xfe01ff}};
    auto level = [](uint32_t c, int shift, int a) { return std::lround(double((c >> shift) & 0xff) * a / 255); };
    for (const auto& c : cases)
        for (int a = 1; a < 255; ++a) {
            uint32_t pixel = 0;
            PixelCanvas canvas(reinterpret_cast<unsigned char*>(&pixel), 1, 1, 4);
            canvas.Fill(0xff000000u | c.under);
            canvas.Lines({0, 0.5, 1, 0.5}, a / 255.0, 0xff000000u | c.colour);  // a band of the pixel, a / 255 of it
            uint32_t expected = 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8)
                expected |= uint32_t(std::min(255L, level(c.colour, shift, a) + level(c.under, shift, 255 - a)))
                            << shift;
            ASSERT_EQ(pixel, expected) << std::hex << c.colour << " over " << c.under << std::dec << " by " << a;
        }
}

// A model's picture as the painter writes it (the pixel canvas) and as its PDF draws it (cairo).
TEST(PixelCanvas, AModelsPictureAsCairoDrawsIt)
{
    const scene::Scene building = MakeBuilding();
    const TestKit::TempFolder folder("kvx-pixelcanvas");
    const std::string png = folder.Path() + "/building.png";
    for (const int view : {scene::kViewSouthWestIso, scene::kViewFront}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(scene::RenderScenePng(building, png, 440, 266, view));
        const Surface written(cairo_image_surface_create_from_png(png.c_str()));
        ASSERT_EQ(cairo_surface_status(written.surface), CAIRO_STATUS_SUCCESS);
        const Surface drawn(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 440, 266));
        cairo_t* cr = cairo_create(drawn.surface);
        ASSERT_TRUE(scene::DrawSceneOnCairo(cr, building, 440, 266, view, 1.0));
        cairo_destroy(cr);
        cairo_surface_flush(drawn.surface);
        ExpectAsCairo(drawn, written);
    }
}

// A face whose edges' slopes are beyond a double's range ends (its pieces there are left out).
TEST(PixelCanvas, AFaceOfSlopesBeyondTheNumbersEnds)
{
    Surface p;
    PixelCanvas canvas(cairo_image_surface_get_data(p.surface), kWidth, kHeight,
                       cairo_image_surface_get_stride(p.surface));
    const double x[3] = {-1e308, 1e308, 80}, y[3] = {10, 10.5, 100};
    canvas.Triangle(x, y, 0);
    SUCCEED();
}

// Thousands of lines of one stroke through one point (a hostile model's fan) end in bounded time, drawn.
TEST(PixelCanvas, AFanOfLinesInOneStrokeEnds)
{
    std::vector<double> fan;
    for (int i = 0; i < 3000; ++i) {
        const double a = M_PI * i / 3000;
        fan.insert(fan.end(),
                   {80 - 70 * std::cos(a), 60 - 50 * std::sin(a), 80 + 70 * std::cos(a), 60 + 50 * std::sin(a)});
    }
    Surface p;
    PixelCanvas canvas(cairo_image_surface_get_data(p.surface), kWidth, kHeight,
                       cairo_image_surface_get_stride(p.surface));
    canvas.Fill(PixelCanvas::Colour(1, 1, 1));
    canvas.Lines(fan, 1, PixelCanvas::Colour(0, 0, 0));
    EXPECT_EQ(p.at(80, 60), 0u);
    EXPECT_EQ(p.at(2, 2), 0xffffffu);
}

// A canvas of one band draws that band's rows as the whole picture's canvas draws them and no others: the
// bands of a picture, drawn each on a canvas of its own over a picture of another colour, are the whole
// picture's drawing, pixel for pixel (faces and strokes across the bands' edges, where lines meet, a crowd
// of them, shapes beyond the picture); so are they when each band draws the drawing again for each part of
// its rows (parts across the bands' blocks, of one row, of the bands' blocks, past the picture's end).
TEST(PixelCanvas, ItsBandsDrawThePictureTheWholeCanvasDraws)
{
    std::vector<Case> cases = Drawings();
    cases.push_back({"a box's edges and faces and rays through one point", [] {
                         Shapes d = Box();
                         const Shapes rays = Rays(23, true);
                         d.strokes.insert(d.strokes.end(), rays.strokes.begin(), rays.strokes.end());
                         return d;
                     }()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface whole;
        ByCanvas(c.drawing, whole);
        const struct {
            int bands, partRows;
        } ways[] = {{2, 0}, {3, 0}, {7, 0}, {1, 7}, {1, 1}, {3, 13}, {3, 96}, {2, 100}};
        for (const auto& way : ways) {
            SCOPED_TRACE(testing::Message() << way.bands << " bands, parts of " << way.partRows << " rows");
            Surface banded;
            std::fill_n(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(banded.surface)),
                        size_t(cairo_image_surface_get_stride(banded.surface) / 4 * kHeight), 0xff123456u);
            for (int band = 0; band < way.bands; ++band) ByCanvas(c.drawing, banded, band, way.bands, way.partRows);
            int differing = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) differing += banded.at(x, y) != whole.at(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}

// A model's faces and lines on one canvas of the whole picture, its labels left out.
class WholeCanvas : public scene::DrawTarget {
public:
    WholeCanvas(Surface& p)
        : canvas_(cairo_image_surface_get_data(p.surface), p.width, p.height, cairo_image_surface_get_stride(p.surface))
    {}
    void Background() override { canvas_.Fill(PixelCanvas::Colour(1, 1, 1)); }
    void Triangle(const double x[3], const double y[3], const scene::Rgb& c) override
    {
        canvas_.Triangle(x, y, PixelCanvas::Colour(c.r, c.g, c.b));
    }
    void Segments(const std::vector<double>& xy, const scene::Rgb& c) override
    {
        canvas_.Lines(xy, 1.0, PixelCanvas::Colour(c.r, c.g, c.b));
    }
    bool Label(double, double, const std::string&, const scene::Rgb&) override { return true; }

private:
    PixelCanvas canvas_;
};

// A picture big enough to be drawn in bands (the big snapshot's size) is the one canvas's drawing of the whole
// picture, pixel for pixel, also where level lines end a little above or below the rows of a part that the
// bands draw and the file is written from before the next (lines every 0.37 pixels or so up the front view);
// a picture whose scene has a label is drawn whole, the label with it (as cairo draws it).
TEST(PixelCanvas, ABigPictureInBandsIsTheWholePicture)
{
    constexpr int kBigWidth = 960, kBigHeight = 1350;
    const TestKit::TempFolder folder("kvx-pixelcanvas");
    const std::string png = folder.Path() + "/building.png";
    scene::Scene unlabelled = MakeBuilding();
    unlabelled.Get(unlabelled.Find("/include library/model/0/axis/A"))->labels.clear();
    scene::Scene levels = unlabelled;
    const scene::Key rungs = levels.Create("/include library/model/1/rungs/R");
    for (int i = 0; i < 1300; ++i) {
        const float z = 6.0f * float(i) / 1300;
        levels.Get(rungs)->lines.push_back({{1, -0.5f, z, 11, -0.5f, z}});
    }
    const struct {
        const scene::Scene& scene;
        int view;
    } pictures[] = {
        {unlabelled, scene::kViewSouthWestIso}, {unlabelled, scene::kViewFront}, {levels, scene::kViewFront}};
    for (const auto& [model, view] : pictures) {
        SCOPED_TRACE(testing::Message() << "view " << view << (&model == &levels ? ", level lines" : ""));
        ASSERT_TRUE(scene::RenderScenePng(model, png, kBigWidth, kBigHeight, view));
        const Surface banded(cairo_image_surface_create_from_png(png.c_str()));
        ASSERT_EQ(cairo_surface_status(banded.surface), CAIRO_STATUS_SUCCESS);
        Surface whole(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBigWidth, kBigHeight));
        WholeCanvas target(whole);
        ASSERT_TRUE(scene::DrawScene(target, model, kBigWidth, kBigHeight, view));
        int differing = 0;
        for (int y = 0; y < kBigHeight; ++y)
            for (int x = 0; x < kBigWidth; ++x) differing += banded.at(x, y) != whole.at(x, y);
        EXPECT_EQ(differing, 0);
    }
    const scene::Scene labelled = MakeBuilding();
    ASSERT_TRUE(scene::RenderScenePng(labelled, png, kBigWidth, kBigHeight, scene::kViewSouthWestIso));
    const Surface written(cairo_image_surface_create_from_png(png.c_str()));
    const Surface drawn(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBigWidth, kBigHeight));
    cairo_t* cr = cairo_create(drawn.surface);
    ASSERT_TRUE(scene::DrawSceneOnCairo(cr, labelled, kBigWidth, kBigHeight, scene::kViewSouthWestIso, 1.0));
    cairo_destroy(cr);
    cairo_surface_flush(drawn.surface);
    int worst = 0, labelPixels = 0;
    Surface plain(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBigWidth, kBigHeight));
    WholeCanvas target(plain);
    ASSERT_TRUE(scene::DrawScene(target, labelled, kBigWidth, kBigHeight, scene::kViewSouthWestIso));
    for (int y = 0; y < kBigHeight; ++y)
        for (int x = 0; x < kBigWidth; ++x)
            if (written.at(x, y) != plain.at(x, y)) {
                ++labelPixels;
                worst = std::max(worst, Difference(written.at(x, y), drawn.at(x, y)));
            }
    EXPECT_GT(labelPixels, 10) << "the label is drawn";
    EXPECT_LE(worst, 24) << "where cairo draws it";
}

// Pixels made ready ahead are taken by the next picture of their size, which is then the same file as without
// them: prepared before, being prepared on another thread as the picture comes (it waits for them), prepared for
// another size, and prepared twice.
TEST(PixelCanvas, APicturePreparedAheadIsThePictureDrawnWithout)
{
    const TestKit::TempFolder folder("kvx-pixelcanvas-ready");
    const std::string png = folder.Path() + "/ready.png";
    const scene::Scene building = MakeBuilding();
    const struct {
        int width, height;
    } sizes[] = {{960, 1350}, {440, 266}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        ASSERT_TRUE(scene::RenderScenePng(building, png, width, height, scene::kViewSouthWestIso));
        std::string drawn;
        ASSERT_TRUE(os::ReadFile(os::text::FromUtf8(png), drawn));
        ASSERT_FALSE(drawn.empty());
        const auto same = [&](const char* how) {
            SCOPED_TRACE(how);
            ASSERT_TRUE(scene::RenderScenePng(building, png, width, height, scene::kViewSouthWestIso));
            std::string again;
            ASSERT_TRUE(os::ReadFile(os::text::FromUtf8(png), again));
            EXPECT_TRUE(again == drawn);
        };
        scene::PreparePicture(width, height);
        same("prepared before");
        std::thread preparing(scene::PreparePicture, width, height);
        same("prepared beside");
        preparing.join();
        same("what that preparing made, or none");
        scene::PreparePicture(width, height - 1);
        scene::PreparePicture(width, height);
        scene::PreparePicture(width, height);
        same("prepared twice, and for another size");
        same("none prepared");
    }
}
