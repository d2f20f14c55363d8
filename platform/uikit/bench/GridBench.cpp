// 100,000 rows of 10 cells: the kit's grid painted and scrolled to the end on screen, beside a bare
// wxGrid over a virtual table holding the same texts, in the same run. Needs a display; without one
// the program runs itself again under xvfb-run.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/grid.h>

#include "TestKit/XvfbRerun.h"
#include "os/CString.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"
#include "uikit/Grid.h"

using namespace uikit;

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;
constexpr int kSteps = 200;

CString CellText(int row, int column) { return CString::Formatted(L"第%d行 %d", row + 1, column); }

class Table : public wxGridTableBase {
public:
    int GetNumberRows() override { return kRows; }
    int GetNumberCols() override { return kColumns; }
    wxString GetValue(int row, int col) override { return wxString(CellText(row, col).c_str()); }
    void SetValue(int, int, const wxString&) override {}
};

using Clock = std::chrono::steady_clock;

// Counts the paints of a window, so each step waits for its paint to be done.
struct PaintCounter {
    int paints = 0;
    void Watch(wxWindow* w)
    {
        w->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
    }
    void WaitFor(int count, wxWindow* w)
    {
        for (int i = 0; i < 1000 && paints < count; ++i) {
            w->Update();
            PumpEvents();
            if (paints < count) usleep(200);
        }
    }
};

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Fill, first paint, and kSteps scroll steps to the end with a paint after each: milliseconds.
struct Figures {
    double texts = 0;  // making the cell texts, part of the fill
    double fill = 0;
    double scroll = 0;
    int paints = 0;
};

Figures KitGrid()
{
    Figures f;
    Frame frame(L"GridBench");
    View view;
    frame.SetView(&view);
    GridCtrl grid;
    auto start = Clock::now();
    // The texts are made first, so the figure shows what the grid itself costs apart.
    std::vector<CString> texts;
    texts.reserve(static_cast<size_t>(kRows) * kColumns);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) texts.push_back(CellText(r, c));
    f.texts = Ms(start);
    for (int c = 0; c < kColumns; ++c) grid.InsertColumn(c, CString::Formatted(L"列%d", c), 80);
    size_t next = 0;
    for (int r = 0; r < kRows; ++r) {
        GridRow* row = grid.AddRow(false);
        for (int c = 0; c < kColumns; ++c) row->GetItem(c)->SetValue(GridValue(std::move(texts[next++])), false);
    }
    grid.AdjustLayout();
    f.fill = Ms(start);
    grid.Create(&view);
    frame.CreateFrame(Size{900, 600});
    grid.MoveWindow(Rect{0, 0, 880, 540});
    PumpEvents();
    PaintCounter counter;
    counter.Watch(grid.GetPeer());
    start = Clock::now();
    for (int i = 1; i <= kSteps; ++i) {
        grid.SetScrollRow(static_cast<int>(static_cast<long long>(kRows) * i / kSteps));
        counter.WaitFor(i, grid.GetPeer());
    }
    f.scroll = Ms(start);
    f.paints = counter.paints;
    frame.Close();
    PumpEvents();
    return f;
}

Figures WxGrid()
{
    Figures f;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "wxGrid", wxDefaultPosition, wxSize(900, 600));
    auto start = Clock::now();
    auto* grid = new wxGrid(frame, wxID_ANY);
    grid->AssignTable(new Table);
    grid->SetDefaultColSize(80);
    f.fill = Ms(start);
    frame->Show();
    PumpEvents();
    PaintCounter counter;
    counter.Watch(grid->GetGridWindow());
    start = Clock::now();
    int rowHeight = grid->GetDefaultRowSize();
    int unitY = 1;
    grid->GetScrollPixelsPerUnit(nullptr, &unitY);
    for (int i = 1; i <= kSteps; ++i) {
        long long row = static_cast<long long>(kRows) * i / kSteps;
        grid->Scroll(0, static_cast<int>(row * rowHeight / std::max(1, unitY)));
        counter.WaitFor(i, grid->GetGridWindow());
    }
    f.scroll = Ms(start);
    f.paints = counter.paints;
    frame->Destroy();
    PumpEvents();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!TestKit::HaveDisplayOrRerunUnderXvfb(argv, "GridBench")) return 0;
    if (!InitUi(argc, argv)) {
        std::printf("GridBench: no display\n");
        return 0;
    }
    Figures kit = KitGrid();
    Figures wx = WxGrid();
    std::printf("%d rows x %d cells, %d scroll steps to the end, a paint after each\n", kRows, kColumns, kSteps);
    std::printf(
        "  kit grid: fill %.0f ms (%.0f ms of it making the texts), scroll %.0f ms (%.2f ms a step, %d paints)\n",
        kit.fill, kit.texts, kit.scroll, kit.scroll / kSteps, kit.paints);
    std::printf("  wxGrid (virtual table): setup %.0f ms, scroll %.0f ms (%.2f ms a step, %d paints)\n", wx.fill,
                wx.scroll, wx.scroll / kSteps, wx.paints);
    std::printf("  scroll ratio kit / wxGrid: %.2f\n", wx.scroll > 0 ? kit.scroll / wx.scroll : 0.0);
    // The virtual table makes its texts only for the cells on view; the kit holds every cell.
    const double kitAll = kit.fill + kit.scroll, wxAll = wx.fill + wx.scroll;
    std::printf("  fill and scroll ratio kit / wxGrid: %.2f (%.0f ms / %.0f ms)\n", wxAll > 0 ? kitAll / wxAll : 0.0,
                kitAll, wxAll);
    ShutdownUi();
    return 0;
}
