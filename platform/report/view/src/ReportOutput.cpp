/*
 * Connects the report engine to the UI kit's dialogs through handlers that the engine calls for
 * messages, export, print and preview. InstallReportOutput registers them. The preview's print
 * button leads back to PrintReport, so printing takes one path whether it starts from the engine
 * or from the preview.
 */
#include "ReportView/ReportOutput.h"

#include "ReportView/PreviewDialog.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace reportview {
namespace {

// A name the format is not written under is never changed without a word: the box names the file
// written; OK writes it, Cancel goes back to the save dialog with that name proposed.
bool ExportDialog(report::ExportOptions& options)
{
    CString proposed = options.GetFileName();
    for (;;) {
        const CString chosen = uikit::ChooseSaveFile(proposed, ExportFilter(options.Type()));
        // An empty name means that the user cancelled; the options keep the name they had.
        if (chosen.empty()) return false;
        const CString written = report::ExportFileName(options.Type(), chosen);
        // An unchanged name skips the question, because the right side runs only when the names
        // differ.
        if (written == chosen || uikit::MessageBox(RenamedExportText(options.Type(), written), L"提示",
                                                   uikit::MB_OKCANCEL | uikit::MB_ICONQUESTION) == uikit::IDOK) {
            options.SetFileName(written);
            return true;
        }
        proposed = written;
    }
}

report::OutputOutcome Preview(const std::shared_ptr<const report::Generated>& report, int mode, bool /*modal*/,
                              bool printButton)
{
    // The design always asks for a modal preview; a modeless one would show the same dialog.
    PreviewDialog dialog(report, mode, printButton);
    dialog.DoModal();
    // Reports success once the dialog closes, whether or not anything was printed from it.
    return {true, {}};
}

// Names the print job after the first header box that has text, going through the headers in
// order.
CString TitleOf(const report::Generated& g)
{
    for (const auto& h : g.headers)
        for (const auto& box : h.boxes)
            if (!box.text.empty()) return CString(os::text::FromUtf8(box.text));
    return L"报表";
}

}  // namespace

void InstallReportOutput()
{
    report::SetMessageHandler(
        [](const CString& message) { uikit::MessageBox(message, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); });
    // The order is fixed by the structure: export, print, preview.
    report::SetOutputHandlers({ExportDialog, PrintReport, Preview});
}

report::OutputOutcome PrintReport(const std::shared_ptr<const report::Generated>& report, bool showDialog)
{
    // Shared, because the paint callback below captures it together with the report; both live as
    // long as any copy of the callback does.
    auto layout = std::make_shared<report::Layout>(report::LayOut(*report));
    uikit::PrintRequest request;
    request.title = TitleOf(*report);
    request.pageCount = static_cast<int>(layout->pages.size());
    request.pageWidth = layout->pageWidth;
    request.pageHeight = layout->pageHeight;
    request.showDialog = showDialog;
    request.paintPage = [report, layout](cairo_t* cr, int page) { report::PaintPage(cr, *report, *layout, page); };
    uikit::PrintResult result = uikit::Print(request);
    return {result.printed, result.error};
}

CString RenamedExportText(int type, const CString& written)
{
    // A type that is neither workbook nor rich text counts as PDF, as it does in ExportFilter; a
    // new type needs a case in both.
    const wchar_t* kind = type == report::kExportWorkbook   ? L"EXCEL文件为 xlsx"
                          : type == report::kExportRichText ? L"WORD文件为 RTF"
                                                            : L"PDF文件为 PDF";
    // Without a slash this is -1, and Mid(0) then keeps the whole name; for /tmp/r1.rtf it is 4
    // and Mid(5) gives r1.rtf.
    const int slash = written.ReverseFind(L'/');
    return CString(L"导出的") + kind + L" 格式，将保存为“" + written.Mid(slash + 1) + L"”。是否继续？";
}

CString ExportFilter(int type)
{
    // Label and pattern are separated by a bar, and a double bar ends the list.
    switch (type) {
    case report::kExportWorkbook: return L"Excel 文件(*.xlsx)|*.xlsx||";
    case report::kExportRichText: return L"RTF 文件(*.rtf)|*.rtf||";
    default: return L"PDF 文件(*.pdf)|*.pdf||";
    }
}

}  // namespace reportview
