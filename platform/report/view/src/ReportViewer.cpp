/*
 * Shows a report's pages in a scrolling column and finds the column title under a click. Start and
 * Refresh generate through Run and pass the result to Show, which replaces the shown report and
 * its layout together and then recomputes the scale and the scroll sizes. Painting, hit testing
 * and scrolling take page positions from GetPageRect, so they agree as long as m_scale is current.
 * Size changes update the scale through the WM_SIZE handler.
 */
#include "ReportView/ReportViewer.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "ReportView/ReportOutput.h"
#include "os/TextCodec.h"
#include "uikit/Dialog.h"

namespace reportview {

ReportViewer::ReportViewer(int id) : FormView(id)
{
    InstallReportOutput();
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t) {
        // Comparing the doubles exactly works because the same width gives the same result, and
        // any width that holds the page gives kScreenScale; such a resize needs no new scroll
        // sizes.
        if (FittedScale() != m_scale) SizeContent();
        return intptr_t{0};
    });
}

bool ReportViewer::ClickTitle(const CString& column)
{
    report::Column c = m_report ? m_report.ColumnByName(column) : report::Column();
    if (!c) return false;
    // The return value tells whether the column exists, so it is true even when no handler is set.
    if (m_onClick) m_onClick(report::Object(c.TitleCell()));
    return true;
}

CString ReportViewer::TitleAt(uikit::Point point) const
{
    if (!m_shown) return CString();
    const report::Generated& g = *m_shown;
    const uikit::Point pos = GetScrollPosition();
    for (int i = 0; i < GetPageCount(); ++i) {
        const uikit::Rect r = GetPageRect(i);
        // Undoes the painting: add the scroll position, take off the page's corner, divide by the
        // scale. Unscrolled at 4/3, a click at x = 112 is (112 - 12) / (4/3) = 75 points into the
        // page.
        const double x = (point.x + pos.x - r.left) / m_scale, y = (point.y + pos.y - r.top) / m_scale;
        if (x < 0 || y < 0 || x >= m_layout.pageWidth || y >= m_layout.pageHeight) continue;
        for (const report::PageItem& item : m_layout.pages[static_cast<size_t>(i)].items) {
            if (item.kind != report::PageItem::Kind::Titles) continue;
            double left = m_layout.left;
            for (size_t c = 0; c < g.columns.size() && c < m_layout.columnWidths.size(); ++c) {
                const double right = left + m_layout.columnWidths[c];
                // A column under a caption group has its title below the group's caption.
                bool grouped = false;
                // A caption with first 2 and count 3 covers columns 2, 3 and 4.
                for (const auto& cap : g.captions)
                    grouped |= static_cast<int>(c) >= cap.first && static_cast<int>(c) < cap.first + cap.count;
                // A grouped column answers below the caption row only, so a click on the group's
                // caption finds nothing. An ungrouped title spans both rows.
                const double top = item.y + (grouped ? m_layout.captionHeight : 0);
                const double bottom = item.y + m_layout.captionHeight + m_layout.titleHeight;
                if (x >= left && x < right && y >= top && y < bottom)
                    return CString(os::text::FromUtf8(g.columns[c].name));
                left = right;
            }
        }
        // Pages do not overlap, so once the point is on this page no later one can hold it.
        return CString();
    }
    return CString();
}

void ReportViewer::OnLButtonDown(uikit::Point point)
{
    const CString column = TitleAt(point);
    if (!column.IsEmpty()) ClickTitle(column);
}

void ReportViewer::InitialSettings(bool toolbar, bool rowHighlight, uikit::Colour background, int reserved)
{
    m_toolbar = toolbar;
    m_rowHighlight = rowHighlight;
    m_background = background;
    m_reserved = reserved;
    RedrawWindow();
}

// A new report clears the applied flag and the pages; nothing is shown until Start or Refresh
// succeeds.
void ReportViewer::SetReport(report::Report report)
{
    m_report = report;
    m_applied = false;
    Show(nullptr);
}

void ReportViewer::ApplyTemplate()
{
    m_applied = static_cast<bool>(m_report);
    Show(nullptr);
}

bool ReportViewer::Start() { return Run(true); }

bool ReportViewer::Refresh() { return Run(false); }

bool ReportViewer::Run(bool initialise)
{
    if (!m_report) return false;
    bool ok = initialise ? m_report.Start() : m_report.Refresh();
    // A failed generation clears the view, so pages of an earlier run do not pass for the new
    // result.
    Show(ok ? m_report.Result() : nullptr);
    return ok;
}

void ReportViewer::Stop() { Show(nullptr); }

// Leaves the view as it is: a generation made here is not passed to Show.
bool ReportViewer::PrepareOutput()
{
    if (!m_report) return false;
    // The report forgets its result on Reset and when a template is loaded.
    return m_report.Result() || m_report.Start();
}

void ReportViewer::Show(std::shared_ptr<const report::Generated> g)
{
    m_shown = std::move(g);
    // The order matters: the layout reads the new report, SizeContent reads the layout, and the
    // scroll position is reset once the new sizes are set.
    m_layout = m_shown ? report::LayOut(*m_shown) : report::Layout{};
    SizeContent();
    ScrollToPosition(uikit::Point{0, 0});
    RedrawWindow();
}

// With 600 pixels of client width the room is 576, and a page of 595 points gets 575.5 / 595; its
// width of 575.5 rounds up to 576 and just fits. Without the half pixel a tiny rounding error
// could make it 577. An empty layout or no room gives the full scale.
double ReportViewer::FittedScale() const
{
    const double room = GetClientSize().cx - 2.0 * kPageGap;
    if (m_layout.pages.empty() || room <= 0 || m_layout.pageWidth * kScreenScale <= room) return kScreenScale;
    // Half a pixel short: the page's width, rounded up, stays inside.
    return (room - 0.5) / m_layout.pageWidth;
}

void ReportViewer::SizeContent()
{
    // Must come first, because GetPageRect below computes with m_scale.
    m_scale = FittedScale();
    int w = 0, h = 0;
    if (!m_layout.pages.empty()) {
        w = static_cast<int>(std::ceil(m_layout.pageWidth * m_scale)) + 2 * kPageGap;
        h = GetPageRect(GetPageCount() - 1).bottom + kPageGap;
    }
    SetScrollSizes(w, h);
    RedrawWindow();
}

uikit::Rect ReportViewer::GetPageRect(int page) const
{
    const int w = static_cast<int>(std::ceil(m_layout.pageWidth * m_scale));
    const int h = static_cast<int>(std::ceil(m_layout.pageHeight * m_scale));
    // Pages are evenly spaced: 842 points at 4/3 round up to 1123 pixels, so page 0 starts at 12
    // and page 1 at 12 + 1135 = 1147.
    const int top = kPageGap + page * (h + kPageGap);
    return uikit::Rect{kPageGap, top, kPageGap + w, top + h};
}

void ReportViewer::ShowPage(int page)
{
    // A page outside the range is ignored, not moved to the nearest one.
    if (page < 0 || page >= GetPageCount()) return;
    // Keeps the sideways position and leaves the gap visible above the page.
    ScrollToPosition(uikit::Point{GetScrollPosition().x, GetPageRect(page).top - kPageGap});
    RedrawWindow();
}

bool ReportViewer::OnEraseBackground(cairo_t* cr, uikit::Size size)
{
    const uikit::Colour c = m_background;
    // A COLORREF has red in its lowest byte: the default 0xF3E3D7 is red 215, green 227, blue 243.
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    cairo_paint(cr);
    if (!m_shown) return true;
    const uikit::Point pos = GetScrollPosition();
    for (int i = 0; i < GetPageCount(); ++i) {
        uikit::Rect r = GetPageRect(i);
        // Skipping these keeps the cost of a paint tied to the pages in view and not to the length
        // of the report.
        if (r.bottom - pos.y <= 0 || r.top - pos.y >= size.cy) continue;  // out of view
        // Each page sets its own offset and scale; without the save and restore they would add up
        // from page to page.
        cairo_save(cr);
        cairo_translate(cr, r.left - pos.x, r.top - pos.y);
        // A thin shadow edge sets the page off the background.
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
        // Drawn before the scale is set, so the edge stays two pixels wide however small the page
        // is shown.
        cairo_rectangle(cr, 2, 2, r.Width(), r.Height());
        cairo_fill(cr);
        cairo_scale(cr, m_scale, m_scale);
        report::PaintPage(cr, *m_shown, m_layout, i);
        cairo_restore(cr);
    }
    return true;
}

}  // namespace reportview
