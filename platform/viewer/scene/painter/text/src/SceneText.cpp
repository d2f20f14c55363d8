// The painter's text part (SceneKit/PainterEntries.h): the labels of a picture through the paint kit, and
// the one-page PDF, the painter's drawing as cairo paths.
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "PaintKit/Painter.h"
#include "PaintKit/PdfFile.h"
#include "SceneKit/PainterEntries.h"
#include "SceneKit/ViewState.h"
#include "ScenePaint/SceneDrawing.h"
#include "ScenePaintText/CairoDrawing.h"
#include "os/Export.h"

namespace scene {
namespace {

// A label in the 9-point text face, centred in a box of 80 x 16 units about its point.
void DrawLabel(paint::Painter& painter, double x, double y, const std::string& utf8, const Rgb& colour)
{
    paint::TextStyle style;
    style.font.size = 9;
    style.align = paint::kAlignCenter | paint::kAlignMiddle;
    style.color = {colour.r, colour.g, colour.b};
    painter.DrawText({x - 40, y - 8, 80, 16}, utf8, style);
}

// Turns the calls of DrawScene into paths on a context it borrows: the caller keeps ownership, and
// the context has to outlive this target and the label painter built on it.
class CairoTarget : public DrawTarget {
public:
    CairoTarget(cairo_t* cr, double lineWidth) : cr_(cr), lineWidth_(lineWidth) {}
    void Background() override
    {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
    }
    void Triangle(const double x[3], const double y[3], const Rgb& colour) override
    {
        cairo_move_to(cr_, x[0], y[0]);
        cairo_line_to(cr_, x[1], y[1]);
        cairo_line_to(cr_, x[2], y[2]);
        cairo_close_path(cr_);
        cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
        cairo_fill(cr_);
    }
    void Segments(const std::vector<double>& xy, const Rgb& colour) override
    {
        cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
        cairo_set_line_width(cr_, lineWidth_);
        // Four numbers make a segment, x and y of one end and then of the other. The bound leaves
        // out an incomplete tail: 10 numbers give the segments at 0 and 4 and nothing at 8.
        for (size_t i = 0; i + 3 < xy.size(); i += 4) {
            cairo_move_to(cr_, xy[i], xy[i + 1]);
            cairo_line_to(cr_, xy[i + 2], xy[i + 3]);
        }
        // Each move starts a sub-path of its own, so one stroke draws all the segments without
        // joining them.
        cairo_stroke(cr_);
    }
    bool Label(double x, double y, const std::string& utf8, const Rgb& colour) override
    {
        // Made at the first label and kept for the later ones, so a drawing without labels builds
        // no painter.
        if (!labels_) labels_ = std::make_unique<paint::Painter>(cr_);
        DrawLabel(*labels_, x, y, utf8, colour);
        return true;
    }

private:
    cairo_t* cr_;
    double lineWidth_;
    std::unique_ptr<paint::Painter> labels_;
};

// A picture's labels: the paint kit on a cairo surface over the picture's own pixels, which the painter
// writes between labels (cairo is told before each and gives them back after it).
struct PictureLabels {
    PictureLabels(unsigned char* pixels, int width, int height, int stride)
        : surface(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height, stride)),
          cr(cairo_create(surface)), painter(cr)
    {}
    ~PictureLabels()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // A copy would destroy the same context and surface a second time.
    PictureLabels(const PictureLabels&) = delete;
    PictureLabels& operator=(const PictureLabels&) = delete;

    // Members are initialised in this order, and each needs the one before it: surface, then
    // context, then painter.
    cairo_surface_t* surface;
    cairo_t* cr;
    paint::Painter painter;
};

bool PaintPdf(const Scene& scene, const std::string& path, double width, double height, int viewMode,
              std::string& error, os::Flush flush)
{
    // Written as a negated test so that NaN is refused along with zero and negative sizes.
    if (!(width > 0 && height > 0)) {
        error = "no page size";
        return false;
    }
    // A throwaway view state tries the mode, so an unknown one is refused with a message before
    // the PDF writer is called.
    if (ViewState probe; !probe.SetViewMode(viewMode)) {
        error = "unknown view mode";
        return false;
    }
    // The page callback returns nothing, so the outcome of the drawing comes out through this
    // variable; success needs both it and the writer's result.
    bool drawn = true;
    const bool ok = paint::WritePdfPages(
        path, width, height, 1,
        [&](cairo_t* cr, int) { drawn = DrawSceneOnCairo(cr, scene, width, height, viewMode, 0.5); }, error, flush);
    return ok && drawn;
}

}  // namespace

bool DrawSceneOnCairo(cairo_t* cr, const Scene& scene, double width, double height, int viewMode, double lineWidth)
{
    CairoTarget target(cr, lineWidth);
    return DrawScene(target, scene, width, height, viewMode);
}

}  // namespace scene

KVX_EXTERN_C bool ScenePaintPdf(const scene::Scene& scene, const std::string& path, double width, double height,
                                int viewMode, std::string& error, os::Flush flush)
{
    return scene::PaintPdf(scene, path, width, height, viewMode, error, flush);
}

// The caller owns the object behind the pointer and has to hand it to SceneLabelsEnd once. The
// pixels are used in place, so they must stay valid until then.
KVX_EXTERN_C void* SceneLabelsBegin(unsigned char* pixels, int width, int height, int stride)
{
    return new scene::PictureLabels(pixels, width, height, stride);
}

KVX_EXTERN_C void SceneLabelDraw(void* labels, double x, double y, const std::string& utf8, const scene::Rgb& colour)
{
    auto* picture = static_cast<scene::PictureLabels*>(labels);
    cairo_surface_mark_dirty(picture->surface);
    scene::DrawLabel(picture->painter, x, y, utf8, colour);
    cairo_surface_flush(picture->surface);
}

KVX_EXTERN_C void SceneLabelsEnd(void* labels) { delete static_cast<scene::PictureLabels*>(labels); }

// The entries have the types the painter and SceneKit look them up as.
[[maybe_unused]] constexpr scene::PaintPdfEntry kPdfEntryType = &ScenePaintPdf;
// Assigning the address compiles only while parameters and result match the entry type; a lookup
// by name could not notice a difference.
[[maybe_unused]] constexpr scene::LabelsBeginEntry kLabelsBeginType = &SceneLabelsBegin;
[[maybe_unused]] constexpr scene::LabelDrawEntry kLabelDrawType = &SceneLabelDraw;
[[maybe_unused]] constexpr scene::LabelsEndEntry kLabelsEndType = &SceneLabelsEnd;
