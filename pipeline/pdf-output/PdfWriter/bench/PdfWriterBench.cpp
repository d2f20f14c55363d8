// A full batch of 40 generated floors (20,000 lines and 500 texts each) through PdfWriter, beside the
// same floors read and their lines and texts drawn with plain cairo into one PDF a floor, in the same
// run. Prints both and the ratio; the metafile and its MD5 are PdfWriter's extra work. Rounds of the
// two sides take turns; each figure is the best of its rounds.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PdfWriter/PdfWriterAPI.h"
#include "SceneKit/SceneFile.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFloors = 40, kLines = 20000, kTexts = 500, kRounds = 3;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

void WriteFloor(const std::string& path, int floor)
{
    scene::Scene s;
    s.Get(s.Create("/object"))->attrs.options["type"] = "土建";
    for (int i = 0; i < kLines; ++i) {
        const float x = float((i * 37 + floor) % 600), y = float((i * 53) % 800);
        s.Get(s.Create("/object/wall/w" + std::to_string(i % 50)))
            ->lines.push_back({{x, y, 0, x + 3.5f, y + 1.25f, 0}});
    }
    scene::Segment* axes = s.Get(s.Create("/object/axis/axis/axis"));
    for (int i = 0; i < kTexts; ++i)
        axes->labels.push_back({float(i % 25) * 24, float(i / 25) * 40, 0, "轴" + std::to_string(i)});
    scene::WriteSceneFile(s, path);
}

// The plain side: the floor read, its lines and texts drawn with cairo's own calls.
void PlainFloor(const std::string& hsf, const std::string& pdf)
{
    scene::Scene s;
    scene::LoadSceneFile(hsf, s);
    const scene::Bounds b = s.BoundsOf(s.Root());
    const double scale = std::min(572 / std::max(1.0f, b.max[0] - b.min[0]), 752 / std::max(1.0f, b.max[1] - b.min[1]));
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.5);
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 9);
    const auto at = [&](float x, float y, double& px, double& py) {
        px = 20 + (x - b.min[0]) * scale;
        py = 772 - (y - b.min[1]) * scale;
    };
    for (scene::Key k : s.Subtree(s.Root())) {
        const scene::Segment& seg = *s.Get(k);
        for (const scene::Polyline& l : seg.lines) {
            double x, y;
            at(l.points[0], l.points[1], x, y);
            cairo_move_to(cr, x, y);
            for (size_t i = 3; i + 2 < l.points.size(); i += 3) {
                at(l.points[i], l.points[i + 1], x, y);
                cairo_line_to(cr, x, y);
            }
            cairo_stroke(cr);
        }
        for (const scene::Label& t : seg.labels) {
            double x, y;
            at(t.x, t.y, x, y);
            cairo_move_to(cr, x, y);
            cairo_show_text(cr, t.text.c_str());
        }
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

}  // namespace

int main()
{
    TestKit::TempFolder temp("kvx-pdfwriter-bench");
    const std::string src = temp.Path() + "src", ours = temp.Path() + "ours", plain = temp.Path() + "plain";
    for (const auto& d : {src, ours, plain}) std::filesystem::create_directories(d);
    for (int f = 0; f < kFloors; ++f) WriteFloor(src + "/F" + std::to_string(f) + ".hsf", f);
    const std::string gbkSrc = os::text::ToGbk(os::text::FromUtf8(src)),
                      gbkOut = os::text::ToGbk(os::text::FromUtf8(ours));
    double best = 1e300, bestPlain = 1e300;
    size_t written = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t = Clock::now();
        std::vector<std::shared_ptr<OutputPdfInf>> results;
        PdfWriterAPI::TransformAllHsfTo2dPdf(gbkSrc, gbkOut, results);
        best = std::min(best, Ms(t));
        written = size_t(std::count_if(results.begin(), results.end(), [](const auto& r) { return r->handled; }));
        t = Clock::now();
        for (int f = 0; f < kFloors; ++f)
            PlainFloor(src + "/F" + std::to_string(f) + ".hsf", plain + "/F" + std::to_string(f) + ".pdf");
        bestPlain = std::min(bestPlain, Ms(t));
    }
    std::printf("PdfWriter full batch, %d floors of %d lines and %d texts: %.1f ms (%zu written)\n", kFloors, kLines,
                kTexts, best, written);
    std::printf("plain cairo, the same floors read and drawn:             %.1f ms\n", bestPlain);
    std::printf("ratio: %.2f (goal: at most 2)\n", best / bestPlain);
    TestKit::PrintGoalRow("PdfWriter full batch beside plain cairo drawing the same floors (best)", best, bestPlain,
                          "ms", "<= 2x", best <= 2 * bestPlain);
    return 0;
}
