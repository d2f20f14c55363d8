/*
 * Shows a generated report page by page in a modal window. The constructor lays the report out
 * once, and the page view keeps no page or zoom of its own: when it paints it reads them, with the
 * layout, from the dialog. Buttons and the zoom box go through ShowPage and SetZoom, which bring
 * the value into range and then call Sync to update the controls, the scroll sizes and the
 * picture. Printing hands the report, not this layout, to PrintReport.
 */
#include "ReportView/PreviewDialog.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <cairo.h>

#include "ReportView/ReportOutput.h"
#include "ReportView/ReportViewer.h"
#include "uikit/FormView.h"
#include "uikit/Layout.h"
#include "uikit/Prompter.h"

namespace reportview {

namespace {
// The position in this array is also the position in the zoom box: the constructor fills the box
// in this order, and the command handler and Sync convert between the two by index.
constexpr int kZooms[] = {0, 50, 75, 100, 150, 200};  // 0 fits the page
// The window's least client area and its page area's, larger when the row above the page needs more.
constexpr uikit::Size kPreviewLeast{960, 760};
constexpr uikit::Size kPageAreaLeast{940, 660};
}  // namespace

// The page area of the preview: the current page at the dialog's zoom, centred, on grey.
class PreviewPage : public uikit::FormView {
public:
    // The reference stays valid because the dialog owns this view through m_ownedView.
    explicit PreviewPage(PreviewDialog& owner) : FormView(kIdPreviewPage), m_owner(owner) {}

    // The page's size in pixels at a zoom (percent).
    uikit::Size PageSize(double percent) const
    {
        const auto& l = m_owner.GetLayout();
        // Points to pixels, then the zoom: at 150 % k is 2, so a page 595 points wide takes 1190
        // pixels. Adding 0.5 rounds to the nearest pixel.
        double k = kScreenScale * percent / 100.0;
        return uikit::Size{static_cast<int>(l.pageWidth * k + 0.5), static_cast<int>(l.pageHeight * k + 0.5)};
    }

    double FitPercent() const
    {
        const auto& l = m_owner.GetLayout();
        uikit::Size client = GetClientSize();
        // Without a page width or room inside the gaps the division below would give a useless or
        // negative scale, so 100 % stands in.
        if (l.pageWidth <= 0 || client.cx <= 2 * kPageGap || client.cy <= 2 * kPageGap) return 100;
        double kx = (client.cx - 2 * kPageGap) / (l.pageWidth * kScreenScale);
        double ky = (client.cy - 2 * kPageGap) / (l.pageHeight * kScreenScale);
        // The tighter direction decides, so the whole page is seen. An area of 940 x 660 and a
        // page of 595 x 842 points give 916 / 793.3 = 1.15 across and 636 / 1122.7 = 0.57 down, so
        // about 57 %.
        return std::min(kx, ky) * 100.0;
    }

protected:
    bool OnEraseBackground(cairo_t* cr, uikit::Size size) override
    {
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        if (m_owner.GetPageCount() == 0) return true;
        // Fitting uses the exact percentage; GetZoomPercent rounds it down, so a page drawn at
        // 56.65 % is reported as 56.
        double percent = m_owner.IsFitPage() ? FitPercent() : m_owner.GetZoomPercent();
        uikit::Size page = PageSize(percent);
        uikit::Point pos = GetScrollPosition();
        // Centres a page smaller than the area. For a larger one the half difference is negative
        // and the gap takes over: 940 - 1200 gives -130, so x starts at 12, less the scroll
        // position.
        double x = std::max(kPageGap, (size.cx - page.cx) / 2) - pos.x;
        double y = std::max(kPageGap, (size.cy - page.cy) / 2) - pos.y;
        // Moved before scaling, so x and y count as pixels and not as scaled points.
        cairo_translate(cr, x, y);
        double k = kScreenScale * percent / 100.0;
        cairo_scale(cr, k, k);
        report::PaintPage(cr, m_owner.GetReport(), m_owner.GetLayout(), m_owner.GetPage());
        return true;
    }

private:
    PreviewDialog& m_owner;
};

// The layout is made from m_report, not from the parameter, which has been moved from by then;
// m_report must therefore stay declared before m_layout. The report must not be null.
PreviewDialog::PreviewDialog(std::shared_ptr<const report::Generated> report, int mode, bool printButton)
    : Dialog(kPreviewDialogId, L"打印预览"), m_report(std::move(report)), m_layout(report::LayOut(*m_report)),
      m_zoom(mode == report::kPreviewFitPage ? 0 : 100)
{
    SetInitialSize(kPreviewLeast);
    m_previous = Adopt(std::make_unique<uikit::Button>(kIdPreviewPrevious, L"上一页"));
    m_next = Adopt(std::make_unique<uikit::Button>(kIdPreviewNext, L"下一页"));
    m_pageText = Adopt(std::make_unique<uikit::StaticText>(kIdPreviewPageText));
    m_zoomBox = Adopt(std::make_unique<uikit::ComboBox>(kIdPreviewZoom));
    for (int z : kZooms) m_zoomBox->AddString(z == 0 ? CString(L"适合页面") : CString(std::to_wstring(z) + L"%"));
    // m_print stays null without the button, and both HasPrintButton and the row below test for
    // that.
    if (printButton) m_print = Adopt(std::make_unique<uikit::Button>(kIdPreviewPrint, L"打印"));
    uikit::Button* close = Adopt(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"关闭"));
    m_ownedView = std::make_unique<PreviewPage>(*this);
    m_view = m_ownedView.get();
    m_view->Create(this);
    // Its size headless; on screen the line places it.
    m_view->MoveWindow(uikit::Rect{0, 0, kPageAreaLeast.cx, kPageAreaLeast.cy});
    // The buttons, the page text and the zoom in a row, each as its text needs; the page area under them
    // takes the rest of the window.
    uikit::Line row = uikit::Line::Across();
    for (uikit::Window* control : std::initializer_list<uikit::Window*>{m_previous, m_next, m_pageText, m_zoomBox})
        row.Add(*control);
    if (m_print) row.Add(*m_print);
    row.Add(*close);
    SetLayout(uikit::Line::Down().Add(row).Add(*m_view, {1, true, kPageAreaLeast}));

    SetCommandHandler(kIdPreviewPrevious, [this](int) { ShowPage(m_page - 1); });
    SetCommandHandler(kIdPreviewNext, [this](int) { ShowPage(m_page + 1); });
    SetCommandHandler(kIdPreviewPrint, [this](int) { Print(); });
    SetCommandHandler(kIdPreviewZoom, [this](int) {
        int sel = m_zoomBox->GetCurSel();
        // Nothing selected gives a negative index, which must not reach the array.
        if (sel >= 0 && sel < static_cast<int>(std::size(kZooms))) SetZoom(kZooms[sel]);
    });
    // Puts texts, buttons and scroll sizes in step at once, so the dialog can be read before it is
    // run; OnInitDialog does it again when it opens.
    Sync();
}

// Defined here because the unique_ptr needs the complete PreviewPage, which the header only
// declares.
PreviewDialog::~PreviewDialog() = default;

bool PreviewDialog::OnInitDialog()
{
    Sync();
    return true;
}

int PreviewDialog::GetPageCount() const { return static_cast<int>(m_layout.pages.size()); }

CString PreviewDialog::GetPageText() const
{
    // A report without pages reads as page 0 of 0.
    return L"第 " + CString(std::to_wstring(GetPageCount() ? m_page + 1 : 0)) + L" 页 / 共 " +
           CString(std::to_wstring(GetPageCount())) + L" 页";
}

int PreviewDialog::GetZoomPercent() const
{
    return m_zoom > 0 ? m_zoom : static_cast<int>(std::floor(m_view->FitPercent()));
}

void PreviewDialog::ShowPage(int page)
{
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; the inner max keeps it at 0.
    m_page = std::clamp(page, 0, std::max(0, GetPageCount() - 1));
    Sync();
}

void PreviewDialog::SetZoom(int percent)
{
    // Negative values become 0 and so fit the page. A percentage outside the list, such as 125, is
    // kept, and Sync then leaves the box without a selection.
    m_zoom = std::max(0, percent);
    Sync();
}

void PreviewDialog::Print()
{
    report::OutputOutcome outcome = PrintReport(m_report, true);
    // A print that was not done but carries no error text ends without a box.
    if (!outcome.done && !outcome.error.empty())
        uikit::MessageBox(outcome.error, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
}

void PreviewDialog::Sync()
{
    m_pageText->SetWindowText(GetPageText());
    m_previous->EnableWindow(m_page > 0);
    m_next->EnableWindow(m_page + 1 < GetPageCount());
    auto at = std::find(std::begin(kZooms), std::end(kZooms), m_zoom);
    m_zoomBox->SetCurSel(at == std::end(kZooms) ? -1 : static_cast<int>(at - std::begin(kZooms)));
    if (m_zoom > 0) {
        uikit::Size page = m_view->PageSize(m_zoom);
        // At a fixed zoom the content is the page with a gap on both sides, matching the offset
        // used in painting. Fitting sets both sizes to 0, as there is nothing to scroll.
        m_view->SetScrollSizes(page.cx + 2 * kPageGap, page.cy + 2 * kPageGap);
    } else {
        m_view->SetScrollSizes(0, 0);
    }
    // Another page or zoom starts from its top left corner, since the old position may lie outside
    // the new content.
    m_view->ScrollToPosition(uikit::Point{0, 0});
    m_view->RedrawWindow();
}

}  // namespace reportview
