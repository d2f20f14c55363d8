#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SceneKit/PainterEntries.h"
#include "SceneKit/ViewState.h"
#include "ScenePaint/PngWrite.h"
#include "ScenePaint/SceneDrawing.h"
#include "os/Export.h"
#include "os/Module.h"

namespace scene {
namespace {

struct Face {
    float depth;
    double x[3], y[3];
    Rgb colour;
    float shade;
    size_t order;  // keeps equal depths in scene order, so the picture is the same every run
};

Vec3 Point(const float* p, uint32_t i) { return {p[3 * i], p[3 * i + 1], p[3 * i + 2]}; }

struct TextPart {
    LabelsBeginEntry begin = nullptr;
    LabelDrawEntry draw = nullptr;
    LabelsEndEntry end = nullptr;
};

// The text part, loaded from beside the painter at the first label and kept for the process's life: pango
// and fontconfig cost a picture without labels (a model's snapshot) as much loading as cairo's drawing.
const TextPart& LoadedTextPart()
{
    static TextPart part;
    static std::once_flag once;
    std::call_once(once, [] {
        CString folder = os::FolderOfLoaded(reinterpret_cast<const void*>(&LoadedTextPart));
        if (folder.IsEmpty()) folder = os::GetProgramFolder();
        os::ModuleHandle module = os::LoadModule(folder + kPainterTextFile, os::Binding::OnFirstCall);
        if (!module) return;
        TextPart found;
        found.begin = reinterpret_cast<LabelsBeginEntry>(os::FindSymbol(module, kLabelsBeginEntry));
        found.draw = reinterpret_cast<LabelDrawEntry>(os::FindSymbol(module, kLabelDrawEntry));
        found.end = reinterpret_cast<LabelsEndEntry>(os::FindSymbol(module, kLabelsEndEntry));
        if (found.begin && found.draw && found.end) part = found;
    });
    return part;
}

// A drawing's labels, through one label painter of the text part made at the first of them.
class Labels {
public:
    explicit Labels(cairo_t* cr) : cr_(cr) {}
    ~Labels()
    {
        if (labels_) LoadedTextPart().end(labels_);
    }
    Labels(const Labels&) = delete;
    Labels& operator=(const Labels&) = delete;

    bool Draw(double x, double y, const std::string& utf8, const Rgb& colour)
    {
        const TextPart& part = LoadedTextPart();
        if (!part.begin) return false;
        if (!labels_) labels_ = part.begin(cr_);
        part.draw(labels_, x, y, utf8, colour);
        return true;
    }

private:
    cairo_t* cr_;
    void* labels_ = nullptr;
};

}  // namespace

namespace {

// A scene's drawing in picture units, worked out once and drawn into one band of rows at a time: a face,
// edge or line that lies outside the band is passed over, so what is drawn in the band is what drawing
// the whole picture puts there.
class Drawing {
public:
    bool Prepare(const Scene& scene, double width, double height, int viewMode);
    bool HasLabels() const { return labels_; }
    // What falls in rows [top, bottom) of the picture, background first, onto a context whose device
    // rows are those.
    bool Draw(cairo_t* cr, double top, double bottom, double lineWidth) const;

private:
    struct Edges {
        Rgb colour;
        std::vector<double> ends;  // x0, y0, x1, y1 of each edge
    };
    struct Line {
        Rgb colour;
        double x0, y0, x1, y1;
    };
    struct Label {
        double x, y;
        std::string text;
        Rgb colour;
    };
    // The lines and labels in scene order, as they are drawn over each other.
    struct Mark {
        bool label;
        size_t index;
    };

    std::vector<Face> faces_;
    std::vector<Edges> edges_;
    std::vector<Line> lines_;
    std::vector<Label> labelList_;
    std::vector<Mark> marks_;
    bool labels_ = false;
};

bool Drawing::Prepare(const Scene& scene, double width, double height, int viewMode)
{
    ViewState view;
    view.SetAspect(float(width / height));
    const Key object = scene.Find("/object");
    view.SetExtents(scene.BoundsOf(object ? object : scene.Root()));
    if (!view.SetViewMode(viewMode)) return false;
    const std::vector<DrawItem> items = CollectDrawItems(scene);

    auto toPx = [&](const Vec3& p, double& x, double& y) {
        const ScreenPoint s = view.Project(p);
        x = (s.x + 1) / 2 * width;
        y = (1 - s.y) / 2 * height;
        return s.depth;
    };
    const Vec3 light = view.Direction();
    for (const DrawItem& item : items) {
        if (!item.shell || !item.faces) continue;
        const float* p = item.geometry.points;
        const uint32_t* t = item.geometry.triangles;
        for (size_t i = 0; i + 2 < item.geometry.faces * 3; i += 3) {
            Face f{};
            f.depth = (toPx(Point(p, t[i]), f.x[0], f.y[0]) + toPx(Point(p, t[i + 1]), f.x[1], f.y[1]) +
                       toPx(Point(p, t[i + 2]), f.x[2], f.y[2])) /
                      3;
            const Vec3 n = TriangleNormal(item.geometry, i);
            f.shade = 0.55f + 0.45f * std::fabs(n.x * light.x + n.y * light.y + n.z * light.z);
            f.colour = item.face;
            f.order = faces_.size();
            faces_.push_back(f);
        }
    }
    // Far to near: depth grows away from the camera.
    std::sort(faces_.begin(), faces_.end(),
              [](const Face& a, const Face& b) { return a.depth != b.depth ? a.depth > b.depth : a.order < b.order; });

    // Edges over the faces, as the GL view draws them.
    for (const DrawItem& item : items) {
        if (!item.shell || !item.faces || !item.edges) continue;
        const std::vector<uint32_t> edges = FeatureEdges(item.geometry);
        Edges& e = edges_.emplace_back();
        e.colour = item.edge;
        for (size_t i = 0; i + 1 < edges.size(); i += 2) {
            double x0, y0, x1, y1;
            toPx(Point(item.geometry.points, edges[i]), x0, y0);
            toPx(Point(item.geometry.points, edges[i + 1]), x1, y1);
            e.ends.insert(e.ends.end(), {x0, y0, x1, y1});
        }
    }
    for (const DrawItem& item : items) {
        if (item.line && item.lines) {
            const auto& p = item.line->points;
            for (size_t i = 0; i + 5 < p.size(); i += 3) {
                Line l{item.lineColour, 0, 0, 0, 0};
                toPx(Point(p.data(), uint32_t(i / 3)), l.x0, l.y0);
                toPx(Point(p.data(), uint32_t(i / 3 + 1)), l.x1, l.y1);
                marks_.push_back({false, lines_.size()});
                lines_.push_back(l);
            }
        }
        if (item.label && item.texts) {
            Label l{0, 0, item.label->text, item.text};
            toPx({item.label->x, item.label->y, item.label->z}, l.x, l.y);
            marks_.push_back({true, labelList_.size()});
            labelList_.push_back(std::move(l));
            labels_ = true;
        }
    }
    return true;
}

bool Drawing::Draw(cairo_t* cr, double top, double bottom, double lineWidth) const
{
    // A mark's pixels lie within its bounds and the width of its line; a pixel more for the antialiasing.
    const double reach = lineWidth / 2 + 1;
    const auto outside = [&](double y0, double y1) {
        return std::max(y0, y1) < top - reach || std::min(y0, y1) > bottom + reach;
    };
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_width(cr, lineWidth);
    for (const Face& f : faces_) {
        if (outside(std::min({f.y[0], f.y[1], f.y[2]}), std::max({f.y[0], f.y[1], f.y[2]}))) continue;
        cairo_move_to(cr, f.x[0], f.y[0]);
        cairo_line_to(cr, f.x[1], f.y[1]);
        cairo_line_to(cr, f.x[2], f.y[2]);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, f.colour.r * f.shade, f.colour.g * f.shade, f.colour.b * f.shade);
        cairo_fill(cr);
    }
    // An item's edges in the band. cairo strokes a path of level and upright lines only as boxes, so the
    // band's edges go alone only when one of them is sloped (then neither path is such), else all of them.
    std::vector<size_t> inBand;
    for (const Edges& e : edges_) {
        inBand.clear();
        bool sloped = false;
        for (size_t i = 0; i + 3 < e.ends.size(); i += 4) {
            if (outside(e.ends[i + 1], e.ends[i + 3])) continue;
            inBand.push_back(i);
            // Well over cairo's 1/256 of a unit either way.
            sloped = sloped ||
                     (std::fabs(e.ends[i + 2] - e.ends[i]) > 0.01 && std::fabs(e.ends[i + 3] - e.ends[i + 1]) > 0.01);
        }
        if (inBand.empty()) continue;
        cairo_set_source_rgb(cr, e.colour.r, e.colour.g, e.colour.b);
        const auto segment = [&](size_t i) {
            cairo_move_to(cr, e.ends[i], e.ends[i + 1]);
            cairo_line_to(cr, e.ends[i + 2], e.ends[i + 3]);
        };
        if (sloped)
            for (size_t i : inBand) segment(i);
        else
            for (size_t i = 0; i + 3 < e.ends.size(); i += 4) segment(i);
        cairo_stroke(cr);
    }
    Labels labels(cr);
    for (const Mark& m : marks_) {
        if (m.label) {
            const Label& l = labelList_[m.index];
            if (!labels.Draw(l.x, l.y, l.text, l.colour)) return false;
            continue;
        }
        const Line& l = lines_[m.index];
        if (outside(l.y0, l.y1)) continue;
        cairo_set_source_rgb(cr, l.colour.r, l.colour.g, l.colour.b);
        cairo_set_line_width(cr, lineWidth);
        cairo_move_to(cr, l.x0, l.y0);
        cairo_line_to(cr, l.x1, l.y1);
        cairo_stroke(cr);
    }
    return true;
}

}  // namespace

bool DrawScene(cairo_t* cr, const Scene& scene, double width, double height, int viewMode, double lineWidth)
{
    Drawing drawing;
    return drawing.Prepare(scene, width, height, viewMode) && drawing.Draw(cr, -HUGE_VAL, HUGE_VAL, lineWidth);
}

namespace {

// The memory a picture is drawn in, a band of rows at a time. The whole picture's pixels were fresh
// memory at every run (the big snapshot's 5 MB: a page fault each 4 KB, or huge pages, which on this kind
// of virtual machine are often memory the host has taken back and cost some 13 ms to back again); a band
// and the rows the PNG writer reads back above it take 512 KiB, kept by the thread for its next picture,
// so a snapshot's two pictures fault in 128 pages.
constexpr size_t kBandBytes = size_t{512} << 10;

unsigned char* BandMemory(size_t bytes)
{
    thread_local std::unique_ptr<unsigned char[]> memory;
    thread_local size_t size = 0;
    if (bytes > size) memory.reset(), memory.reset(new unsigned char[bytes]), size = bytes;
    return memory.get();
}

bool PaintPng(const Scene& scene, const std::string& pngPath, int width, int height, int viewMode)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
    Drawing drawing;
    if (!drawing.Prepare(scene, width, height, viewMode)) return false;
    PngRowWriter writer(width, height);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    const int history = std::min(height, PngRowWriter::HistoryRows(width));
    // Labels are laid out by the text part for the whole picture: a picture with them is drawn in one band.
    const int band = drawing.HasLabels() ? height : std::clamp(int(kBandBytes / size_t(stride)) - history, 1, height);
    unsigned char* const bandPixels =
        BandMemory(std::max(kBandBytes, size_t(stride) * size_t(history + band))) + size_t(stride) * size_t(history);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(bandPixels, CAIRO_FORMAT_RGB24, width, band, stride);
    bool drawn = true;
    for (int top = 0; drawn && top < height; top += band) {
        const int rows = std::min(band, height - top);
        if (top) {  // the rows above the band the writer may read back
            const int kept = std::min(history, top);
            std::memmove(bandPixels - size_t(stride) * size_t(kept), bandPixels + size_t(stride) * size_t(band - kept),
                         size_t(stride) * size_t(kept));
        }
        cairo_surface_set_device_offset(surface, 0, -top);
        cairo_t* cr = cairo_create(surface);
        drawn = drawing.Draw(cr, top, top + rows, 1.0);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        writer.Rows(bandPixels, stride, rows);
    }
    cairo_surface_destroy(surface);
    return drawn && writer.Finish(pngPath);
}

}  // namespace
}  // namespace scene

// The entry SceneKit's RenderScenePng calls (SceneKit/PainterEntries.h).
KVX_EXTERN_C bool ScenePaintPng(const scene::Scene& scene, const std::string& pngPath, int width, int height,
                                int viewMode)
{
    return scene::PaintPng(scene, pngPath, width, height, viewMode);
}

// The entry has the type SceneKit looks it up as.
[[maybe_unused]] constexpr scene::PaintPngEntry kPngEntryType = &ScenePaintPng;
