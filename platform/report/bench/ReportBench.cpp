// A report of 5,000, 50,000 and 500,000 rows to a PDF through the engine (generation, layout and
// output), beside a plain cairo+pango writer of the same rows on the same pages in the same run:
// one PangoLayout per column, the rows made as they are drawn, a page forgotten once shown. Prints
// the seconds (best and median of the rounds), the peak resident memory each adds, the pages and
// the file sizes, and the engine's ratio to the plain writer. Then report-render runs on a JSON data
// file of the same rows (written before the rounds, off the clock) taking turns with the plain writer
// in a process of its own (this program with --plain-writer), at least three rounds each: their median
// seconds and CPU seconds (less swayed by the machine's other work) and the peak resident memory of
// each whole process. report-render's goals (time, CPU time, and memory that stays flat from 5,000 to
// 500,000 rows) compare the whole processes; the writer in this process has the caches and the heap
// its earlier rounds left, which a process of its own starts without.
//
//     ReportBench [rows ...]     (default 5000 50000 500000)
//     ReportBench --plain-writer ROWS FILE.pdf   (the plain writer alone)
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "PaintKit/FontTable.h"
#include "ReportKit/Generated.h"
#include "ReportKit/Output.h"
#include "ReportKit/Report.h"
#include "TestKit/BenchRounds.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kColumns = 6;
const char* const kColumnNames[kColumns] = {"code", "name", "unit", "qty", "price", "total"};
constexpr int kGrowing = 1;  // "name" wraps and grows its row

// Row i of the data, made when asked: neither writer is handed a whole table.
std::vector<std::string> Row(int i)
{
    return {"0101010" + std::to_string(10000 + i),
            "挖沟槽土方，三类土，深度2米以内 第" + std::to_string(i) + "项",
            "m3",
            std::to_string(100 + i % 97) + ".25",
            "45.60",
            std::to_string(4560 + i) + ".00"};
}

CString TemplatePath() { return os::GetProgramFolder() + L"common/rpttempl/统计分析.grf"; }

class Sink : public report::IReportEventSink {
public:
    Sink(report::Report r, int rows) : r_(r), rows_(rows) {}
    void Invoke(int event, const report::EventArgs&) override
    {
        report::DetailGrid g = r_.DetailGrid();
        if (event == report::kEventInitialize) {
            g.Columns().RemoveAll();
            g.Recordset().Fields().RemoveAll();
            for (int i = 0; i < kColumns; ++i) {
                const CString name = os::text::FromUtf8(kColumnNames[i]);
                report::Column col = g.AddColumn(name, L"列", name, 3);
                col.ContentCell().SetCanGrow(i == kGrowing);
                g.Recordset().AddField(name, report::kFieldText);
            }
        } else if (event == report::kEventFetchRecord) {
            report::Recordset rs = g.Recordset();
            report::Fields fields = rs.Fields();
            for (int r = 0; r < rows_; ++r) {
                const std::vector<std::string> row = Row(r);
                rs.Append();
                for (int i = 0; i < kColumns; ++i) fields.At(i).SetAsString(CString(os::text::FromUtf8(row[i])));
                rs.Post();
            }
        }
    }

private:
    report::Report r_;
    int rows_;
};

// The peak resident memory since the last reset, in bytes (the kernel's high-water mark, reset by
// writing 5 to clear_refs).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double ReadStatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::string(key).size());
    return 0;
}

// The pages of a PDF file: its page objects.
int PdfPages(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

// The process's CPU seconds (user and system) so far.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMb = 0;  // above the resident memory at the start
    int pages = 0;
    long bytes = 0;
};

Run Measure(const std::function<int()>& work, const std::string& path)
{
    Run run;
    ResetPeak();
    const double before = ReadStatusKb("VmRSS:");
    const auto start = Clock::now();
    const double cpu = CpuSeconds();
    const int status = work();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = CpuSeconds() - cpu;
    run.peakMb = (ReadStatusKb("VmHWM:") - before) / 1024.0;
    run.pages = status < 0 ? -1 : PdfPages(path);
    struct stat st {};
    run.bytes = ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
    unlink(path.c_str());
    return run;
}

// The engine's whole path, as the callers' PDF export runs it (the rows drawn as they come); the
// pages are counted from the file afterwards, off the clock.
int EnginePdf(int rows, const std::string& path)
{
    report::Report r = report::Report::Create();
    if (!r.LoadFromFile(TemplatePath())) return -1;
    r.Advise(std::make_shared<Sink>(r, rows));
    report::ExportOptions pdf = r.PrepareExport(report::kExportPdf);
    pdf.SetFileName(CString(os::text::FromUtf8(path)));
    return r.Export(true) ? 0 : -1;
}

// The page geometry the engine gives this template, taken from a one-row report.
struct Geometry {
    double width = 0, height = 0, left = 0, top = 0, firstTop = 0, bottom = 0, titleHeight = 0, rowHeight = 0,
           padding = 0;
    std::vector<double> columns;
    paint::FontSpec font;
};

Geometry EngineGeometry()
{
    Geometry geo;
    report::Report r = report::Report::Create();
    if (!r.LoadFromFile(TemplatePath())) return geo;
    r.Advise(std::make_shared<Sink>(r, 1));
    if (!r.Start()) return geo;
    const report::Generated& g = *r.Result();
    const report::Layout l = report::LayOut(g);
    geo.width = l.pageWidth;
    geo.height = l.pageHeight;
    geo.left = l.left;
    geo.top = g.marginTop * report::kPointsPerCm;
    geo.bottom = l.pageHeight - g.marginBottom * report::kPointsPerCm -
                 (g.pageFooter ? g.pageFooter->height * report::kPointsPerCm : 0);
    geo.firstTop = geo.top;  // the report's headers stand on the first page only
    for (const auto& h : g.headers) geo.firstTop += h.height * report::kPointsPerCm;
    geo.titleHeight = l.captionHeight + l.titleHeight;
    geo.rowHeight = g.contentRowHeight * report::kPointsPerCm;
    geo.padding = 0.1 * report::kPointsPerCm;
    geo.columns = l.columnWidths;
    geo.font = g.font;
    return geo;
}

// The plain writer: the title row on every page, then rows, each cell framed with its text; one
// layout per column, its width and wrapping set once.
int PlainPdf(int rows, const Geometry& geo, const std::string& path)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), geo.width, geo.height);
    cairo_t* cr = cairo_create(surface);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    PangoContext* context = pango_cairo_create_context(cr);
    pango_cairo_context_set_font_options(context, options);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, paint::MapFontName(geo.font.face).c_str());
    pango_font_description_set_absolute_size(desc, geo.font.size * PANGO_SCALE);
    std::vector<PangoLayout*> layouts;
    for (size_t c = 0; c < geo.columns.size(); ++c) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, desc);
        if (static_cast<int>(c) == kGrowing) {
            pango_layout_set_width(layout, static_cast<int>((geo.columns[c] - 2 * geo.padding) * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        layouts.push_back(layout);
    }
    int pages = 0;
    double y = geo.bottom;  // a page starts with the first row
    auto cells = [&](const std::vector<std::string>& texts, double top, double height) {
        double x = geo.left;
        for (size_t c = 0; c < geo.columns.size(); ++c) {
            cairo_rectangle(cr, x, top, geo.columns[c], height);
            x += geo.columns[c];
        }
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        x = geo.left;
        for (size_t c = 0; c < geo.columns.size(); ++c) {
            pango_layout_set_text(layouts[c], texts[c].c_str(), -1);
            int w = 0, h = 0;
            pango_layout_get_size(layouts[c], &w, &h);
            cairo_move_to(cr, x + geo.padding, top + (height - h / double(PANGO_SCALE)) / 2);
            pango_cairo_show_layout(cr, layouts[c]);
            x += geo.columns[c];
        }
    };
    const std::vector<std::string> titles(kColumnNames, kColumnNames + kColumns);
    for (int i = 0; i < rows; ++i) {
        const std::vector<std::string> row = Row(i);
        pango_layout_set_text(layouts[kGrowing], row[kGrowing].c_str(), -1);
        int w = 0, h = 0;
        pango_layout_get_size(layouts[kGrowing], &w, &h);
        const double height = std::max(geo.rowHeight, h / double(PANGO_SCALE) + 2 * geo.padding);
        if (y + height > geo.bottom) {
            if (pages > 0) cairo_show_page(cr);
            y = pages == 0 ? geo.firstTop : geo.top;
            ++pages;
            cells(titles, y, geo.titleHeight);
            y += geo.titleHeight;
        }
        cells(row, y, height);
        y += height;
    }
    cairo_show_page(cr);
    for (PangoLayout* layout : layouts) g_object_unref(layout);
    pango_font_description_free(desc);
    g_object_unref(context);
    cairo_font_options_destroy(options);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pages;
}

// A JSON string of UTF-8 text (the rows hold no quote, backslash or control character but this
// keeps them right if they ever do).
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The data file report-render reads: the bench's columns and rows.
bool WriteRenderData(int rows, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "{\"columns\": [";
    for (int i = 0; i < kColumns; ++i)
        out << (i ? ", " : "") << "{\"name\": " << Quoted(kColumnNames[i]) << ", \"title\": \"列\", \"width\": 3"
            << (i == kGrowing ? ", \"grow\": true" : "") << "}";
    out << "],\n\"records\": [\n";
    for (int r = 0; r < rows; ++r) {
        const std::vector<std::string> row = Row(r);
        out << (r ? ",\n{" : "{");
        for (int i = 0; i < kColumns; ++i) out << (i ? ", " : "") << Quoted(kColumnNames[i]) << ": " << Quoted(row[i]);
        out << "}";
    }
    out << "\n]}\n";
    return bool(out);
}

struct RenderRun {
    double seconds = -1;
    double cpuSeconds = 0;
    double peakMb = 0;  // the whole process's
};

// A program of the program folder run to its end: its wall and CPU time and peak memory. The peak is
// the child's own high-water mark, read from /proc when it stops on its way out (traced for that one
// stop): the usage a wait gives counts the memory of the process it was started from (a spawn shares
// the parent's memory until the exec, a fork copies its count, and the exec keeps that mark), and a mark
// read while it runs misses a peak of its last moments (the PDF's fonts, its cross-reference table).
RenderRun RunProcess(std::vector<std::string> args)
{
    RenderRun run;
    const std::string program = os::text::ToUtf8(os::GetProgramFolder()) + args[0];
    args[0] = program;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    double peakKb = 0;
    int code = 0;
    rusage usage{};
    for (bool first = true;;) {
        const pid_t done = wait4(pid, &code, 0, &usage);
        if (done < 0 && errno == EINTR) continue;
        if (done != pid || !WIFSTOPPED(code)) break;
        int forward = 0;
        if (first) {
            // Stopped at the exec: stop again on the way out.
            first = false;
            ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
        } else if (code >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::ifstream in("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(in, line);)
                if (line.rfind("VmHWM:", 0) == 0) peakKb = std::atof(line.c_str() + 6);
        } else {
            forward = WSTOPSIG(code);  // a signal of its own goes on to it
        }
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(forward)));
    }
    if (!WIFEXITED(code) || WEXITSTATUS(code) != 0) return run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakMb = peakKb / 1024.0;
    run.cpuSeconds =
        usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

// report-render of the program folder on the data file, to a PDF.
RenderRun Render(const std::string& data, const std::string& pdf)
{
    return RunProcess({"report-render", "--template", "统计分析", "--data", data, "--pdf", pdf});
}

// The plain writer in a process of its own (this program's --plain-writer).
RenderRun PlainProcess(int rows, const std::string& pdf)
{
    return RunProcess({"ReportBench", "--plain-writer", std::to_string(rows), pdf});
}

// The median time and CPU time of report-render's runs and the highest peak; a failed run fails them all.
RenderRun MedianRun(const std::vector<RenderRun>& runs)
{
    RenderRun median;
    TestKit::BenchRounds seconds, cpu;
    for (const RenderRun& run : runs) {
        if (run.seconds < 0) return RenderRun{};
        seconds.seconds.push_back(run.seconds);
        cpu.seconds.push_back(run.cpuSeconds);
        median.peakMb = std::max(median.peakMb, run.peakMb);
    }
    if (runs.empty()) return RenderRun{};
    median.seconds = seconds.Median();
    median.cpuSeconds = cpu.Median();
    return median;
}

// The rounds of one writer at one size.
struct Rounds {
    std::vector<Run> runs;
    TestKit::BenchRounds Seconds() const
    {
        TestKit::BenchRounds r;
        for (const auto& run : runs) r.seconds.push_back(run.seconds);
        return r;
    }
    double CpuMedian() const
    {
        TestKit::BenchRounds r;
        for (const auto& run : runs) r.seconds.push_back(run.cpuSeconds);
        return r.Median();
    }
    double Peak() const
    {
        double p = 0;
        for (const auto& r : runs) p = std::max(p, r.peakMb);
        return p;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--plain-writer") {
        const Geometry geo = EngineGeometry();
        return !geo.columns.empty() && PlainPdf(std::atoi(argv[2]), geo, argv[3]) > 0 ? 0 : 1;
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {5000, 50000, 500000};
    const Geometry geo = EngineGeometry();
    if (geo.columns.empty()) {
        std::printf("the template cannot be loaded\n");
        return 1;
    }
    const std::string path = "/tmp/ReportBench-" + std::to_string(getpid()) + ".pdf";
    const std::string data = "/tmp/ReportBench-" + std::to_string(getpid()) + ".json";
    std::vector<std::string> renderLines;
    std::vector<std::function<void()>> goalRows;
    struct ProcessPeaks {
        int rows;
        double render, plain;  // MB, whole processes
    };
    std::vector<ProcessPeaks> processPeaks;
    std::printf("%8s %6s | %9s %9s %8s %10s | %9s %9s %8s %10s | %6s %6s\n", "rows", "rounds", "engine s", "median",
                "peak MB", "bytes", "plain s", "median", "peak MB", "bytes", "best", "median");
    for (int rows : sizes) {
        const int rounds = rows <= 5000 ? 5 : rows <= 50000 ? 3 : 1;
        Rounds engine, plain;
        int enginePages = 0, plainPages = 0;
        // report-render's data: the same rows.
        const bool haveData = WriteRenderData(rows, data);
        std::vector<RenderRun> renders, plainProcesses;
        for (int round = 0; round < rounds; ++round) {
            plain.runs.push_back(Measure([&] { return PlainPdf(rows, geo, path); }, path));
            engine.runs.push_back(Measure([&] { return EnginePdf(rows, path); }, path));
            enginePages = engine.runs.back().pages;
            plainPages = plain.runs.back().pages;
        }
        // report-render and the plain writer's process take turns, at least three rounds of each, so
        // their goals compare medians.
        for (int round = 0; round < std::max(rounds, 3) && haveData; ++round)
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (round % 2 == 0)) renders.push_back(Render(data, path));
                else plainProcesses.push_back(PlainProcess(rows, path));
                unlink(path.c_str());
            }
        unlink(data.c_str());
        const TestKit::BenchRounds e = engine.Seconds(), p = plain.Seconds();
        std::printf(
            "%8d %6d | %9.2f %9.2f %8.1f %10ld | %9.2f %9.2f %8.1f %10ld | %6.2f %6.2f  (pages %d and %d; CPU s median "
            "%.2f and %.2f)\n",
            rows, rounds, e.Best(), e.Median(), engine.Peak(), engine.runs.back().bytes, p.Best(), p.Median(),
            plain.Peak(), plain.runs.back().bytes, e.Best() / p.Best(), e.Median() / p.Median(), enginePages,
            plainPages, engine.CpuMedian(), plain.CpuMedian());
        std::fflush(stdout);
        // report-render's median beside the plain writer's, of the same rounds.
        char line[256];
        if (!haveData) {
            std::snprintf(line, sizeof line, "%8d | the data file cannot be written", rows);
            renderLines.push_back(line);
            continue;
        }
        const RenderRun r = MedianRun(renders), w = MedianRun(plainProcesses);
        if (r.seconds < 0 || w.seconds < 0) {
            std::snprintf(line, sizeof line, "%8d | %s failed", rows,
                          r.seconds < 0 ? "report-render" : "the plain writer");
            renderLines.push_back(line);
            continue;
        }
        std::snprintf(line, sizeof line, "%8d | %9.2f %9.2f %14.1f | %9.2f %9.2f %8.1f | %6.2f %6.2f", rows, r.seconds,
                      r.cpuSeconds, r.peakMb, w.seconds, w.cpuSeconds, w.peakMb, r.seconds / w.seconds,
                      r.cpuSeconds / w.cpuSeconds);
        renderLines.push_back(line);
        processPeaks.push_back({rows, r.peakMb, w.peakMb});
        // The goals are at 500,000 rows; the smaller sizes are printed above for what they show.
        if (rows == 500000)
            goalRows.push_back([=] {
                const std::string at = " at " + std::to_string(rows) + " rows";
                TestKit::PrintGoalRow("report-render's time, beside the plain writer's process" + at, r.seconds,
                                      w.seconds, "s", "<= 1.0x", r.seconds <= w.seconds);
                TestKit::PrintGoalRow("report-render's CPU time, beside the plain writer's process" + at, r.cpuSeconds,
                                      w.cpuSeconds, "s", "<= 1.0x", r.cpuSeconds <= w.cpuSeconds);
                TestKit::PrintGoalRow("report-render's peak memory" + at, r.peakMb, w.peakMb, "MB", "<= 64 MB",
                                      r.peakMb <= 64);
            });
    }
    // Memory flat in the number of pages: what report-render's peak grows by from the fewest rows to
    // the most, beside what the plain writer's grows by (cairo's index of the PDF's objects, some
    // 80 bytes a page, grows in both).
    if (processPeaks.size() >= 2 && processPeaks.front().rows == 5000 && processPeaks.back().rows == 500000) {
        const double ours = processPeaks.back().render - processPeaks.front().render;
        const double peer = processPeaks.back().plain - processPeaks.front().plain;
        goalRows.push_back([=] {
            TestKit::PrintGoalRow(
                "report-render's peak memory growth from 5000 to 500000 rows, beside the plain "
                "writer's process",
                ours, peer, "MB", "<= the writer's + 1 MB", ours <= peer + 1);
        });
    }
    std::printf("\n%8s | %9s %9s %14s | %9s %9s %8s | %6s %6s  (report-render beside the plain writer's process)\n",
                "rows", "render s", "CPU s", "render peak MB", "plain s", "CPU s", "peak MB", "ratio", "CPU");
    for (const std::string& line : renderLines) std::printf("%s\n", line.c_str());
    for (const auto& goal : goalRows) goal();
    return 0;
}
