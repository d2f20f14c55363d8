#pragma once

#include <memory>

#include "ReportKit/Output.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// The print preview: one page at a time (page n of m, previous and next), a zoom ("适合页面" fits the
// page, or a percentage), print and close. Run modally through the prompter.
namespace reportview {

constexpr int kPreviewDialogId = 10620;  // our dialog's id
constexpr int kIdPreviewPrevious = 10621;
constexpr int kIdPreviewNext = 10622;
constexpr int kIdPreviewZoom = 10623;
constexpr int kIdPreviewPrint = 10624;
constexpr int kIdPreviewPageText = 10625;
constexpr int kIdPreviewPage = 10626;

class PreviewPage;

class KVX_API PreviewDialog : public uikit::Dialog {
public:
    // mode report::kPreviewFitPage starts fitting the page; other modes at 100 %.
    PreviewDialog(std::shared_ptr<const report::Generated> report, int mode, bool printButton);
    ~PreviewDialog() override;

    int GetPage() const { return m_page; }  // 0-based
    int GetPageCount() const;
    // "第 1 页 / 共 3 页"
    CString GetPageText() const;
    bool IsFitPage() const { return m_zoom == 0; }
    // The scale the page is drawn at, in percent (fitting: what fits the page area now).
    int GetZoomPercent() const;
    void ShowPage(int page);
    // 0 fits the page; otherwise a percentage.
    void SetZoom(int percent);
    bool HasPrintButton() const { return m_print != nullptr; }
    // What the print button does: prints the report through the prompter (the print dialog).
    void Print();
    // The page area (tests read what it draws).
    PreviewPage& GetPageView() const { return *m_view; }
    const report::Layout& GetLayout() const { return m_layout; }
    const report::Generated& GetReport() const { return *m_report; }

protected:
    bool OnInitDialog() override;

private:
    void Sync();

    std::shared_ptr<const report::Generated> m_report;
    report::Layout m_layout;
    int m_page = 0;
    int m_zoom = 0;  // 0: fit
    uikit::Button* m_previous = nullptr;
    uikit::Button* m_next = nullptr;
    uikit::StaticText* m_pageText = nullptr;
    uikit::ComboBox* m_zoomBox = nullptr;
    uikit::Button* m_print = nullptr;
    PreviewPage* m_view = nullptr;
    std::unique_ptr<PreviewPage> m_ownedView;
};

}  // namespace reportview
