#pragma once

#include <functional>

#include <memory>

#include "ReportKit/Output.h"
#include "ReportKit/Report.h"
#include "uikit/FormView.h"

// The report viewer control: the pages of the report's last generation one under another at the
// screen's resolution, on the viewer's background colour, scrolling; a page wider than the viewer is
// shown smaller, as wide as the viewer, so its width is seen whole. Its state (what is shown, the
// pages, the scroll position) is plain and readable without a display. Creating one installs the
// report engine's output handlers (ReportOutput.h).
namespace reportview {

constexpr int kPageGap = 12;                  // pixels around and between the pages
constexpr double kScreenScale = 96.0 / 72.0;  // points to screen pixels

class KVX_API ReportViewer : public uikit::FormView {
public:
    explicit ReportViewer(int id = 0);

    // The design's initial settings: the toolbar and the row highlight switches (kept; the viewer
    // shows no toolbar and highlights no row), the background colour (COLORREF) and a reserved int.
    void InitialSettings(bool toolbar, bool rowHighlight, uikit::Colour background, int reserved);
    bool HasToolbar() const { return m_toolbar; }
    bool HasRowHighlight() const { return m_rowHighlight; }
    uikit::Colour GetBackground() const { return m_background; }
    int GetReserved() const { return m_reserved; }

    void SetReport(report::Report report);
    report::Report GetReport() const { return m_report; }
    // The report's template (loaded or changed) is the one to show: what was shown goes.
    void ApplyTemplate();
    bool IsTemplateApplied() const { return m_applied; }
    // One generation (the report's events), then shown. False with the report's LastError.
    bool Start();
    // Shows nothing and raises nothing.
    void Stop();
    // As Start without the initialise event.
    bool Refresh();
    // Makes sure a generation exists for print, preview or export: one is made (the events raised)
    // when none was since the last Start or the report's Reset. Each output then lays out its own.
    bool PrepareOutput();

    // What is shown (null when nothing), its pages.
    std::shared_ptr<const report::Generated> GetShown() const { return m_shown; }
    int GetPageCount() const { return static_cast<int>(m_layout.pages.size()); }
    const report::Layout& GetLayout() const { return m_layout; }
    // Screen pixels per point: kScreenScale, less while the page is wider than the viewer.
    double GetScale() const { return m_scale; }
    // Where page n (0-based) stands in the scrolled content, in pixels.
    uikit::Rect GetPageRect(int page) const;
    // Scrolls so page n's top is at the top of the view.
    void ShowPage(int page);

    // The viewer's event 7: a click on an object of the report (a column's title cell, handle
    // report::Cell) goes to the handler. ClickTitle is that click on a column's title cell (headless
    // or from the screen); false when the report has no such column.
    using ClickHandler = std::function<void(const report::Object& object)>;
    void SetClickHandler(ClickHandler handler) { m_onClick = std::move(handler); }
    bool ClickTitle(const CString& column);
    // The column whose title cell is under a point of the client area (the view scrolled as it
    // stands); empty when none is.
    CString TitleAt(uikit::Point point) const;

    // Room for the viewer's event 6 (record activated) and the current record of the dispatch
    // reports: they come with those reports.

protected:
    bool OnEraseBackground(cairo_t* cr, uikit::Size size) override;
    // A click on a title cell on screen is ClickTitle of its column.
    void OnLButtonDown(uikit::Point point) override;

private:
    bool Run(bool initialise);
    void Show(std::shared_ptr<const report::Generated> g);
    double FittedScale() const;
    // The scale for the viewer's width and the scroll sizes for it.
    void SizeContent();

    bool m_toolbar = false;
    bool m_rowHighlight = true;
    uikit::Colour m_background = 0xF3E3D7;
    int m_reserved = 0;
    report::Report m_report;
    bool m_applied = false;
    std::shared_ptr<const report::Generated> m_shown;
    ClickHandler m_onClick;
    report::Layout m_layout;
    double m_scale = kScreenScale;
};

}  // namespace reportview
