/*
 * Runs one import from the file choice to the result lists, with m_data as the store handed to
 * each dialog in turn. The plan has to be set before RunImport, since the matching happens during
 * it. False means that the file choice or the binding dialog was not completed.
 */
#include "PlanIntakeMng.h"

#include "Dialogs.h"
#include "automation/Automation.h"
#include "os/Files.h"
#include "uikit/Prompter.h"

namespace planintake {

CPlanIntakeMng::CPlanIntakeMng(PlanIntakeData::IdMaker makeId, CString serverTable)
    : m_data(std::move(makeId)),
      m_serverTable(serverTable.IsEmpty() ? automation::DefaultServerTable() : std::move(serverTable))
{}

bool CPlanIntakeMng::ChooseFile()
{
    uikit::OpenFileRequest request;
    request.filter = L"Excel 97-2003 工作簿(*.xlsx;*xls;.mpp)|*.xls;*.xlsx;*.mpp|";
    request.defaultExt = L"*.xls;*.xlsx";
    // The box of the name check has no caption here.
    const CString path = uikit::ChooseExistingFile(request, CString());
    if (path.IsEmpty()) return false;
    m_path = path;
    // For "/in/plan.v2.mpp" the extension is "mpp" and the name "plan.v2.mpp", extension included.
    const size_t dot = path.find_last_of(L'.');
    m_extension = dot == CString::npos ? CString() : CString(path.substr(dot + 1));
    const size_t slash = path.find_last_of(L'/');
    m_fileName = slash == CString::npos ? path : CString(path.substr(slash + 1));
    return true;
}

bool CPlanIntakeMng::RunImport()
{
    if (!ChooseFile()) return false;
    CString caption;
    // Only the lower-case extension is a schedule file; "MPP" goes the spreadsheet way.
    if (m_extension == L"mpp") {
        caption = L"Project表未匹配任务";
        CBindProjectDlg dialog(m_data, m_serverTable);
        dialog.SetFile(m_path, m_fileName);
        if (dialog.DoModal() != uikit::IDOK) return false;
    } else {
        caption = L"Excel表未匹配任务";
        CBindExcelDlg dialog(m_data);
        dialog.SetPath(m_path);
        if (dialog.DoModal() != uikit::IDOK) return false;
    }
    if (!m_data.Imported().empty() && !m_data.Plan().empty()) {
        CHandleMatchDlg dialog(m_data, caption);
        // The end code is not looked at: after a cancel the automatic matches still count and the
        // import succeeds.
        dialog.DoModal();
    }
    return true;
}

}  // namespace planintake
