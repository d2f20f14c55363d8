#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "SceneKit/PainterEntries.h"
#include "SceneKit/ViewState.h"
#include "ScenePaint/PixelCanvas.h"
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

// The text part, loaded from beside the painter at the first label and kept for the process's life: cairo,
// pango and fontconfig cost a picture without labels (a model's snapshot) more loading than its drawing.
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

// A picture's faces and lines drawn by the pixel canvas; its labels by the text part on the same pixels,
// through one label painter made at the first of them.
class PixelTarget : public DrawTarget {
public:
    PixelTarget(unsigned char* pixels, int width, int height, int stride)
        : pixels_(pixels), width_(width), height_(height), stride_(stride), canvas_(pixels, width, height, stride)
    {}
    ~PixelTarget() override
    {
        if (labels_) LoadedTextPart().end(labels_);
    }
    PixelTarget(const PixelTarget&) = delete;
    PixelTarget& operator=(const PixelTarget&) = delete;

    void Background() override { canvas_.Fill(PixelCanvas::Colour(1, 1, 1)); }
    void Triangle(const double x[3], const double y[3], const Rgb& colour) override
    {
        canvas_.Triangle(x, y, PixelCanvas::Colour(colour.r, colour.g, colour.b));
    }
    void Segments(const std::vector<double>& xy, const Rgb& colour) override
    {
        canvas_.Lines(xy, 1.0, PixelCanvas::Colour(colour.r, colour.g, colour.b));
    }
    bool Label(double x, double y, const std::string& utf8, const Rgb& colour) override
    {
        const TextPart& part = LoadedTextPart();
        if (!part.begin) return false;
        if (!labels_) labels_ = part.begin(pixels_, width_, height_, stride_);
        part.draw(labels_, x, y, utf8, colour);
        return true;
    }

private:
    unsigned char* pixels_;
    int width_, height_, stride_;
    PixelCanvas canvas_;
    void* labels_ = nullptr;
};

// A drawing's faces and lines as DrawScene gives them, to be drawn by several canvases: the bands of a big
// picture. A label is only noted (the text part draws a label whole, across bands).
class RecordedDrawing : public DrawTarget {
public:
    void Background() override
    {
        ops_.push_back({Op::kBackground, PixelCanvas::Colour(1, 1, 1), 0, 0, -INFINITY, INFINITY});
    }
    void Triangle(const double x[3], const double y[3], const Rgb& colour) override
    {
        ops_.push_back({Op::kTriangle, PixelCanvas::Colour(colour.r, colour.g, colour.b), numbers_.size(), 6,
                        std::min({y[0], y[1], y[2]}), std::max({y[0], y[1], y[2]})});
        numbers_.insert(numbers_.end(), {x[0], x[1], x[2], y[0], y[1], y[2]});
    }
    void Segments(const std::vector<double>& xy, const Rgb& colour) override
    {
        // A line reaches half its width (0.5) beyond its ends' rows.
        double top = INFINITY, bottom = -INFINITY;
        for (size_t i = 1; i < xy.size(); i += 2) top = std::min(top, xy[i] - 1), bottom = std::max(bottom, xy[i] + 1);
        ops_.push_back(
            {Op::kLines, PixelCanvas::Colour(colour.r, colour.g, colour.b), numbers_.size(), xy.size(), top, bottom});
        numbers_.insert(numbers_.end(), xy.begin(), xy.end());
    }
    bool Label(double, double, const std::string&, const Rgb&) override { return labelled_ = true; }
    bool Labelled() const { return labelled_; }

    // Draws the drawing on the canvas, in its order, in rows `from` to `to` alone (the canvas's rows set so):
    // a shape that reaches none of them is passed by (one with a point that is no number is the canvas's).
    void DrawOn(PixelCanvas& canvas, int from, int to) const
    {
        std::vector<double> xy;
        for (const Op& op : ops_) {
            if (op.bottom <= from || op.top >= to) continue;
            const double* n = numbers_.data() + op.first;
            if (op.kind == Op::kBackground) canvas.Fill(op.colour);
            else if (op.kind == Op::kTriangle) canvas.Triangle(n, n + 3, op.colour);
            else {
                xy.assign(n, n + op.count);
                canvas.Lines(xy, 1.0, op.colour);
            }
        }
    }

private:
    struct Op {
        enum Kind { kBackground, kTriangle, kLines } kind;
        uint32_t colour;
        size_t first, count;  // its numbers
        double top, bottom;   // the rows it may reach, or NaN
    };
    std::vector<Op> ops_;
    std::vector<double> numbers_;
    bool labelled_ = false;
};

}  // namespace

bool DrawScene(DrawTarget& target, const Scene& scene, double width, double height, int viewMode)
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
    std::vector<Face> faces;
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
            f.order = faces.size();
            faces.push_back(f);
        }
    }
    // Far to near: depth grows away from the camera.
    std::sort(faces.begin(), faces.end(),
              [](const Face& a, const Face& b) { return a.depth != b.depth ? a.depth > b.depth : a.order < b.order; });

    target.Background();
    for (const Face& f : faces)
        target.Triangle(f.x, f.y, {f.colour.r * f.shade, f.colour.g * f.shade, f.colour.b * f.shade});
    // Edges over the faces, as the GL view draws them.
    std::vector<double> xy;
    for (const DrawItem& item : items) {
        if (!item.shell || !item.faces || !item.edges) continue;
        const std::vector<uint32_t> edges = FeatureEdges(item.geometry);
        xy.assign(edges.size() / 2 * 4, 0);
        for (size_t i = 0; i + 1 < edges.size(); i += 2) {
            toPx(Point(item.geometry.points, edges[i]), xy[2 * i], xy[2 * i + 1]);
            toPx(Point(item.geometry.points, edges[i + 1]), xy[2 * i + 2], xy[2 * i + 3]);
        }
        target.Segments(xy, item.edge);
    }
    for (const DrawItem& item : items) {
        if (item.line && item.lines) {
            const auto& p = item.line->points;
            xy.assign(4, 0);
            for (size_t i = 0; i + 5 < p.size(); i += 3) {
                toPx(Point(p.data(), uint32_t(i / 3)), xy[0], xy[1]);
                toPx(Point(p.data(), uint32_t(i / 3 + 1)), xy[2], xy[3]);
                target.Segments(xy, item.lineColour);
            }
        }
        if (item.label && item.texts) {
            double x, y;
            toPx({item.label->x, item.label->y, item.label->z}, x, y);
            if (!target.Label(x, y, item.label->text, item.text)) return false;
        }
    }
    return true;
}

namespace {

// Pixels' pages backed at once (MADV_POPULATE_WRITE): a fresh mapping's pages in
// the one call instead of a fault a page as the drawing meets them; pages the heap had already backed (a
// process that draws again) stay as they are. Where the advice is unknown the pages fault as before.
void BackPages(uint32_t* pixels, size_t count)
{
#if defined(MADV_POPULATE_WRITE)
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto first = (uintptr_t(pixels) + page - 1) & ~(page - 1);
    const auto end = uintptr_t(pixels + count) & ~(page - 1);
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)pixels, (void)count;
#endif
}

// A picture of this many pixels and more (the big snapshot's 960x1350) is drawn in kBands bands at once, and its
// PNG made while they draw: the scene's drawing is made once (DrawScene into a RecordedDrawing), then each band's
// canvas draws its rows of it on a thread of its own, kPartRows rows after kPartRows (each part's shapes in their
// order), while the caller writes the rows of the parts every band has drawn. Each band's pixels are the ones the
// whole picture's canvas gives them (PixelCanvas), so the picture and its file are the same. Once the drawing is
// made, the band threads back the picture's pages (a part each: the big picture's 1,270 pages cost a new process
// more than making its drawing). The backing holds the process's memory map while it runs: backed while the
// drawing was made, the drawing's growing memory waited for it. The small snapshot (440x266) is drawn whole: in
// bands it ended sooner, but before the big one either way, for 4-7 ms more of a snapshot's CPU.
constexpr size_t kBandedPixels = 512 * 1024;
constexpr int kBands = 4;
// Two blocks of each band's rows. A stroke that reaches several parts has its lines' meetings found in each:
// parts of one block cost the rebar snapshot more than they saved, of four blocks less than two saved.
constexpr int kPartRows = PixelCanvas::kBandRows * kBands * 2;

// Pages backed on `parts` threads at once, a part each, the last on this one (and those no thread could be had
// for).
void BackPagesAtOnce(uint32_t* pixels, size_t count, int parts)
{
    const auto back = [&](int b) {
        const size_t from = count * size_t(b) / size_t(parts), to = count * size_t(b + 1) / size_t(parts);
        BackPages(pixels + from, to - from);
    };
    std::vector<std::thread> threads;
    int started = 0;
    try {
        for (; started < parts - 1; ++started) threads.emplace_back(back, started);
    } catch (const std::system_error&) {}
    for (int b = started; b < parts; ++b) back(b);
    for (std::thread& t : threads) t.join();
}

// Pixels made ready ahead (ScenePreparePng) for the next picture of their size: allocated and their pages backed
// from the caller's thread (a big picture's on kBands threads, a part each, as its bands would back them), where
// the picture would back them. Each is taken by one picture; one that comes while they are made waits for them
// (the backing is the picture's own work).
class ReadyPixels {
public:
    void Make(int width, int height)
    {
        any_ = true;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const Ready& r : ready_)
                if (r.width == width && r.height == height) return;
            ready_.push_back({width, height, nullptr, false});
        }
        const size_t count = size_t(width) * size_t(height);
        std::unique_ptr<uint32_t[]> pixels(new uint32_t[count]);
        BackPagesAtOnce(pixels.get(), count, count >= kBandedPixels ? kBands : 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (Ready& r : ready_)
                if (r.width == width && r.height == height) r.pixels = std::move(pixels), r.made = true;
        }
        madeCondition_.notify_all();
    }
    // The pixels made for this size, or none (at once where none were ever made).
    std::unique_ptr<uint32_t[]> Take(int width, int height)
    {
        if (!any_) return nullptr;
        std::unique_lock<std::mutex> lock(mutex_);
        const auto find = [&] {
            return std::find_if(ready_.begin(), ready_.end(),
                                [&](const Ready& r) { return r.width == width && r.height == height; });
        };
        madeCondition_.wait(lock, [&] {
            const auto r = find();
            return r == ready_.end() || r->made;
        });
        const auto r = find();
        if (r == ready_.end()) return nullptr;
        std::unique_ptr<uint32_t[]> pixels = std::move(r->pixels);
        ready_.erase(r);
        return pixels;
    }

private:
    struct Ready {
        int width, height;
        std::unique_ptr<uint32_t[]> pixels;
        bool made;
    };
    std::atomic<bool> any_{false};  // a Make has begun
    std::mutex mutex_;
    std::condition_variable madeCondition_;
    std::vector<Ready> ready_;  // under the mutex
};

ReadyPixels& Ready()
{
    static ReadyPixels ready;
    return ready;
}

// The sizes a picture is drawn at.
bool PictureSize(int width, int height) { return width > 0 && height > 0 && width <= 8192 && height <= 8192; }

// The picture drawn in bands into `pixels` (`count` of them, backed already where `backed`) and written to
// `pngPath` as they draw, `drawn` what the drawing answered and `written` the file; false where it is to be drawn
// whole instead: the scene has a label (the pages are backed then). A band no thread could be had for is drawn on
// this one before the file is written, and the pages its thread would have backed are backed here.
bool DrawInBands(uint32_t* pixels, size_t count, bool backed, const Scene& scene, int width, int height, int viewMode,
                 const std::string& pngPath, bool& drawn, bool& written)
{
    auto* bytes = reinterpret_cast<unsigned char*>(pixels);
    RecordedDrawing drawing;
    const int parts = (height + kPartRows - 1) / kPartRows;
    std::mutex mutex;
    std::condition_variable madeCondition, partCondition;
    bool made = false, draw = false;
    int partsDrawn[kBands] = {};  // each band's, under the mutex
    auto band = [&](int b) {
        PixelCanvas canvas(bytes, width, height, width * 4, b, kBands);
        for (int part = 0; part < parts; ++part) {
            const int from = part * kPartRows, to = std::min(height, from + kPartRows);
            canvas.SetRows(from, to);
            drawing.DrawOn(canvas, from, to);
            {
                std::lock_guard<std::mutex> lock(mutex);
                partsDrawn[b] = part + 1;
            }
            partCondition.notify_all();
        }
    };
    // Thread b, once the drawing is made, backs the b-th of kBands parts of the pages, then draws band b.
    auto back = [&](int b) {
        const size_t from = count * size_t(b) / kBands, to = count * size_t(b + 1) / kBands;
        if (!backed) BackPages(pixels + from, to - from);
    };
    std::vector<std::thread> threads;
    int started = 0;
    try {
        for (; started < kBands; ++started)
            threads.emplace_back([&, b = started] {
                std::unique_lock<std::mutex> lock(mutex);
                madeCondition.wait(lock, [&] { return made; });
                lock.unlock();
                back(b);
                if (draw) band(b);
            });
    } catch (const std::system_error&) {}
    drawn = DrawScene(drawing, scene, width, height, viewMode);
    {
        std::lock_guard<std::mutex> lock(mutex);
        made = true, draw = drawn && !drawing.Labelled();
    }
    madeCondition.notify_all();
    for (int b = started; b < kBands; ++b) back(b);
    if (draw) {
        for (int b = started; b < kBands; ++b) band(b);
        // Row y is read once every band has drawn its part.
        int readyParts = 0;
        const auto rowDrawn = [&](int y) {
            if (y / kPartRows < readyParts) return;
            std::unique_lock<std::mutex> lock(mutex);
            partCondition.wait(lock,
                               [&] { return *std::min_element(partsDrawn, partsDrawn + kBands) > y / kPartRows; });
            readyParts = *std::min_element(partsDrawn, partsDrawn + kBands);
        };
        written = drawn && WriteRgbPngAsDrawn(bytes, width, height, width * 4, pngPath, rowDrawn);
    }
    for (std::thread& t : threads) t.join();
    return !drawn || draw;
}

bool PaintPng(const Scene& scene, const std::string& pngPath, int width, int height, int viewMode)
{
    if (!PictureSize(width, height)) return false;
    // Pixels in 4 KB pages, made ready ahead (ReadyPixels) or backed before the drawing (the big snapshot's 5 MB:
    // 1,270 pages). Huge pages took two faults, but on this kind of virtual machine a fresh huge page is often
    // memory the host has taken back, and backing it again cost a snapshot 10-15 ms in two fifths of the chain's
    // runs (bench README, "SnapshotTool's fresh pages"). Every pixel is written (the background first).
    const int stride = width * 4;
    const size_t count = size_t(width) * size_t(height);
    std::unique_ptr<uint32_t[]> pixels = Ready().Take(width, height);
    const bool backed = pixels != nullptr;
    if (!backed) pixels.reset(new uint32_t[count]);
    auto* bytes = reinterpret_cast<unsigned char*>(pixels.get());
    bool drawn = false, written = false;
    const bool banded = count >= kBandedPixels;
    if (banded && DrawInBands(pixels.get(), count, backed, scene, width, height, viewMode, pngPath, drawn, written))
        return drawn && written;
    if (!banded && !backed) BackPages(pixels.get(), count);
    PixelTarget target(bytes, width, height, stride);
    drawn = DrawScene(target, scene, width, height, viewMode);
    return drawn && WriteRgbPng(bytes, width, height, stride, pngPath);
}

}  // namespace
}  // namespace scene

// The entry SceneKit's RenderScenePng calls (SceneKit/PainterEntries.h).
KVX_EXTERN_C bool ScenePaintPng(const scene::Scene& scene, const std::string& pngPath, int width, int height,
                                int viewMode)
{
    return scene::PaintPng(scene, pngPath, width, height, viewMode);
}

// The entry SceneKit's PreparePicture calls.
KVX_EXTERN_C void ScenePreparePng(int width, int height)
{
    if (scene::PictureSize(width, height)) scene::Ready().Make(width, height);
}

// The entries have the types SceneKit looks them up as.
[[maybe_unused]] constexpr scene::PaintPngEntry kPngEntryType = &ScenePaintPng;
[[maybe_unused]] constexpr scene::PreparePngEntry kPrepareEntryType = &ScenePreparePng;
