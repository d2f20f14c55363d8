// A model's snapshot pictures (the civil works fixture's model without its axis grids, at SnapshotTool's two sizes) as the painter
// makes them (its pixel canvas, then its PNG writer), beside the same pictures drawn by cairo (the drawing
// of the PDF, on an image surface) and written by the same writer, and beside the writer alone, in the same
// run. Rounds of the sides take turns; each figure is the median of its rounds.
#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SceneKit/Kit.h"
#include "SceneKit/SceneFile.h"
#include "SceneKit/ScenePainter.h"
#include "SceneKit/ViewState.h"
#include "ScenePaint/PngWrite.h"
#include "ScenePaintText/CairoDrawing.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

constexpr int kRounds = 15;
constexpr int kSizes[2][2] = {{440, 266}, {960, 1350}};  // SnapshotTool's small and big pictures
const std::string kAxisGrid = "/轴网";

// Each picture drawn by `draw` into an image surface and written.
bool ByCairo(const scene::Scene& model, const std::string& folder, bool draw)
{
    bool ok = true;
    for (const auto& size : kSizes) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size[0], size[1]);
        if (draw) {
            cairo_t* cr = cairo_create(surface);
            ok = scene::DrawSceneOnCairo(cr, model, size[0], size[1], scene::kViewSouthWestIso, 1.0) && ok;
            cairo_destroy(cr);
        }
        cairo_surface_flush(surface);
        ok = scene::WriteRgbPng(cairo_image_surface_get_data(surface), size[0], size[1],
                                cairo_image_surface_get_stride(surface), folder + "/cairo.png") &&
             ok;
        cairo_surface_destroy(surface);
    }
    return ok;
}

bool ByPainter(const scene::Scene& model, const std::string& folder)
{
    bool ok = true;
    for (const auto& size : kSizes)
        ok = scene::RenderScenePng(model, folder + "/painter.png", size[0], size[1], scene::kViewSouthWestIso) && ok;
    return ok;
}

}  // namespace

int main()
{
    TestKit::TempFolder temp("kvx-scenepaint-bench");
    const std::string generator = os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen";
    if (!TestKit::RunProgram(generator, {"--kind", "tj", "--out", temp.Path() + "fx"}, {}).Succeeded()) {
        std::fprintf(stderr, "ScenePaintBench: %s made no fixture\n", generator.c_str());
        return 1;
    }
    scene::Scene model;
    if (scene::LoadSceneFile(temp.Path() + "fx/tj/tree/EngExp.hsf", model) != scene::kLoaded) {
        std::fprintf(stderr, "ScenePaintBench: the fixture's model did not load\n");
        return 1;
    }
    // The axis grids (their lines and labels) hidden, as the snapshot's component traversal hides them.
    scene::Kit kit(model);
    for (scene::Key k : model.Subtree(model.Root()))
        if (model.PathOf(k).size() >= kAxisGrid.size() &&
            model.PathOf(k).compare(model.PathOf(k).size() - kAxisGrid.size(), kAxisGrid.size(), kAxisGrid) == 0) {
            kit.OpenSegmentByKey(k);
            kit.SetVisibility("faces=off,edges=off,lines=off,markers=off,text=off");
            kit.CloseSegment();
        }
    bool ok = ByPainter(model, temp.Path()) && ByCairo(model, temp.Path(), true);  // warm: libraries loaded
    TestKit::BenchRounds painter, cairo, writer;
    for (int round = 0; round < kRounds; ++round) {
        painter.seconds.push_back(TestKit::Seconds([&] { ok = ByPainter(model, temp.Path()) && ok; }));
        cairo.seconds.push_back(TestKit::Seconds([&] { ok = ByCairo(model, temp.Path(), true) && ok; }));
        writer.seconds.push_back(TestKit::Seconds([&] { ok = ByCairo(model, temp.Path(), false) && ok; }));
    }
    if (!ok) {
        std::fprintf(stderr, "ScenePaintBench: a picture failed\n");
        return 1;
    }
    std::printf("the civil works fixture's model, both snapshot pictures (440x266, 960x1350), medians of %d rounds:\n",
                kRounds);
    std::printf("  the painter (pixel canvas, PNG writer):          %.2f ms\n", painter.Median() * 1e3);
    std::printf("  cairo's drawing on an image surface, the writer: %.2f ms\n", cairo.Median() * 1e3);
    std::printf("  a blank surface of each size and the writer:     %.2f ms\n", writer.Median() * 1e3);
    std::printf(
        "  painter / cairo %.2f; less the blank's (the drawing and its pixels' coding) %.2f ms against %.2f ms\n",
        painter.Median() / cairo.Median(), (painter.Median() - writer.Median()) * 1e3,
        (cairo.Median() - writer.Median()) * 1e3);
    return 0;
}
