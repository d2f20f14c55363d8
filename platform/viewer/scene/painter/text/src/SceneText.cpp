// The painter's text part (SceneKit/PainterEntries.h): the labels of a drawing through the paint kit, and
// the one-page PDF, whose drawing is the painter's.
#include <cairo.h>

#include <string>

#include "PaintKit/Painter.h"
#include "PaintKit/PdfFile.h"
#include "SceneKit/PainterEntries.h"
#include "SceneKit/ViewState.h"
#include "ScenePaint/SceneDrawing.h"
#include "os/Export.h"

namespace scene {
namespace {

bool PaintPdf(const Scene& scene, const std::string& path, double width, double height, int viewMode,
              std::string& error, os::Flush flush)
{
    if (!(width > 0 && height > 0)) {
        error = "no page size";
        return false;
    }
    if (ViewState probe; !probe.SetViewMode(viewMode)) {
        error = "unknown view mode";
        return false;
    }
    bool drawn = true;
    const bool ok = paint::WritePdfPages(
        path, width, height, 1, [&](cairo_t* cr, int) { drawn = DrawScene(cr, scene, width, height, viewMode, 0.5); },
        error, flush);
    return ok && drawn;
}

}  // namespace
}  // namespace scene

KVX_EXTERN_C bool ScenePaintPdf(const scene::Scene& scene, const std::string& path, double width, double height,
                                int viewMode, std::string& error, os::Flush flush)
{
    return scene::PaintPdf(scene, path, width, height, viewMode, error, flush);
}

KVX_EXTERN_C void* SceneLabelsBegin(void* cairoContext)
{
    return new paint::Painter(static_cast<cairo_t*>(cairoContext));
}

// A label in the 9-point text face, centred in a box of 80 x 16 units about its point.
KVX_EXTERN_C void SceneLabelDraw(void* labels, double x, double y, const std::string& utf8, const scene::Rgb& colour)
{
    paint::TextStyle style;
    style.font.size = 9;
    style.align = paint::kAlignCenter | paint::kAlignMiddle;
    style.color = {colour.r, colour.g, colour.b};
    static_cast<paint::Painter*>(labels)->DrawText({x - 40, y - 8, 80, 16}, utf8, style);
}

KVX_EXTERN_C void SceneLabelsEnd(void* labels) { delete static_cast<paint::Painter*>(labels); }

// The entries have the types the painter and SceneKit look them up as.
[[maybe_unused]] constexpr scene::PaintPdfEntry kPdfEntryType = &ScenePaintPdf;
[[maybe_unused]] constexpr scene::LabelsBeginEntry kLabelsBeginType = &SceneLabelsBegin;
[[maybe_unused]] constexpr scene::LabelDrawEntry kLabelDrawType = &SceneLabelDraw;
[[maybe_unused]] constexpr scene::LabelsEndEntry kLabelsEndType = &SceneLabelsEnd;
