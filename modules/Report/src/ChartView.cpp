#include "Report/ChartView.h"

#include <algorithm>

#include <cairo.h>

#include "Report/ChartShowDlg.h"
#include "os/TextCodec.h"
#include "uikit/Dialog.h"
#include "uikit/Fitting.h"

namespace {

// The title's place in the template (dialog units 7, 6, 219 x 12).
constexpr uikit::Rect kTitlePlace = uikit::DialogUnitsToPixels(7, 6, 219, 12);

}  // namespace

CBaseChartView::CBaseChartView(std::unique_ptr<CChartBase> chart, const wchar_t* text)
    : uikit::FormView(IDD), m_chart(std::move(chart)), m_title(std::make_unique<uikit::StaticText>(IDC_TITLE, L"静态"))
{
    SetWindowText(text);
}

CBaseChartView::~CBaseChartView() = default;

void CBaseChartView::CreateView(uikit::Window* parent)
{
    Create(parent);
    ShowWindow(false);
    m_title->Create(this);
    PlaceTitle();
    m_chart->Create(this);
    m_tip.Create(this);
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t) {
        RecalcLayout();
        return 0;
    });
    // A data point or its label under the pointer shows its category in the balloon at the pointer.
    SetMessageHandler(uikit::WM_CHART_MOUSE_TRACK, [this](uintptr_t, intptr_t data) {
        const auto* n = reinterpret_cast<const uikit::ChartNotify*>(data);
        if (!n || !(n->hit.kind & (chart::kHitDataPoint | chart::kHitDataLabel))) return 1;
        const std::string category = m_chart->GetChart().GetCategoryText(0, n->hit.point);
        m_tip.Show(CChartShowDlg::PointTipText(CString(os::text::FromUtf8(category))));
        return 1;
    });
    RecalcLayout();
}

void CBaseChartView::Refresh()
{
    m_chart->RefreshChart();
    UpdateTitle();
    RecalcLayout();
}

void CBaseChartView::UpdateTitle()
{
    m_title->SetWindowText(CString(m_chart->GetChartTitle()));
    PlaceTitle();
}

// The title line stays in the band above the chart: the template's 12 units high at 6 from the top
// reach past it in the toolkit's font, where the line needs less. It is as wide as its text needs, the
// template's width a floor (a project's long name ran past the template's 219 units).
void CBaseChartView::PlaceTitle()
{
    uikit::Rect title = kTitlePlace;
    title.bottom = std::min<int>(title.bottom, kBandHeight);
    const uikit::Size text = uikit::FittingSizeOf(*m_title);
    if (title.Height() < text.cy) title.top = std::max(0, static_cast<int>(kBandHeight) - text.cy);
    title.right = std::max(title.right, title.left + text.cx);
    m_title->MoveWindow(title);
}

void CBaseChartView::RecalcLayout()
{
    const uikit::Size client = GetClientSize();
    uikit::Rect area{0, kBandHeight, client.cx, client.cy};
    const int need = std::max(m_chart->GetRequiredHeight(), kMinHeight);
    bool oversize = false;
    if (area.Height() < need) {
        area.bottom = area.top + need;
        oversize = true;
    }
    if (area.Width() < kMinWidth) {
        area.right = kMinWidth;
        oversize = true;
    }
    m_chart->MoveWindow(area);
    m_chart->Redraw();
    if (oversize) SetScrollSizes(area.Width() - 18, area.Height() + 50);
    else SetScrollSizes(0, 0);
}

bool CBaseChartView::OnEraseBackground(cairo_t* cr, uikit::Size size)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double r = ((kFrame >> 0) & 0xFF) / 255.0, g = ((kFrame >> 8) & 0xFF) / 255.0,
                 b = ((kFrame >> 16) & 0xFF) / 255.0;
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, 0, 0, size.cx, 1);
    cairo_rectangle(cr, 0, size.cy - 1, size.cx, 1);
    cairo_rectangle(cr, 0, 0, 1, size.cy);
    cairo_rectangle(cr, size.cx - 1, 0, 1, size.cy);
    cairo_fill(cr);
    return true;
}
