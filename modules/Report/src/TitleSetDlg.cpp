/*
 * Asks for a report's title and description. The caller sets both texts before opening, since they
 * are copied into the boxes as the dialog starts, and reads them back after IDOK. If name checking
 * is on, the title must also serve as the file name of a saved analysis.
 */
#include "Report/TitleSetDlg.h"

#include "Report/AnalysisFiles.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "uikit/DialogUnits.h"
#include "uikit/Prompter.h"

namespace {

constexpr uikit::Size kTitleSetUnits{201, 158};

}  // namespace

CTitleSetDlg::CTitleSetDlg() : uikit::Dialog(IDD, L"表头")
{
    SetInitialSize(uikit::DialogUnitsToPixels(kTitleSetUnits.cx, kTitleSetUnits.cy));
    SetResizable(false);
    m_titleLabel = std::make_unique<uikit::StaticText>(-1, L"名称：");
    m_titleBox = std::make_unique<uikit::Edit>(IDC_TITLE);
    m_descBox = std::make_unique<uikit::Edit>(IDC_DESC, true);
    m_descLabel = std::make_unique<uikit::StaticText>(-1, L"说明：");
    m_confirm = std::make_unique<uikit::Button>(IDC_CONFIRM, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    // The template's places, in its order.
    uikit::CreateAtDialogUnits(*this, {
                                          {m_titleLabel.get(), 10, 8, 25, 8},
                                          {m_titleBox.get(), 43, 8, 143, 14},
                                          {m_descBox.get(), 43, 34, 143, 94},
                                          {m_descLabel.get(), 10, 32, 25, 8},
                                          {m_confirm.get(), 33, 138, 50, 14},
                                          {m_cancel.get(), 118, 138, 50, 14},
                                      });
    // Return starts a new line in the description instead of acting on the dialog.
    m_descBox->SetWantReturn(true);
    m_descBox->SetWordWrap(true);
    SetCommandHandler(IDC_CONFIRM, [this](int) { Confirm(); });
}

CTitleSetDlg::~CTitleSetDlg() = default;

bool CTitleSetDlg::OnInitDialog()
{
    // The default text size is set before the text goes in.
    m_descBox->SetDefaultTextSize(10);
    m_descBox->SetWindowText(m_desc);
    m_titleBox->SetWindowText(m_title);
    m_titleBox->KeyDown(0x23);  // End: the caret after the last character
    m_titleBox->SetFocus();
    return false;
}

// Takes the texts over before testing them, so the members hold the latest entry even when it is
// rejected and the dialog stays open.
void CTitleSetDlg::Confirm()
{
    m_title = m_titleBox->GetWindowText();
    m_desc = m_descBox->GetWindowText();
    // Without the check any title will do, even an empty one.
    if (!m_checkName) {
        EndDialog(uikit::IDOK);
        return;
    }
    if (m_title.IsEmpty()) {
        uikit::MessageBox(L"文件名为空,请输入文件名!", L"提示", uikit::MB_ICONWARNING);
        return;
    }
    // A name that would save outside the analysis-history folder.
    if (!IsValidAnalysisName(m_title)) {
        uikit::MessageBox(L"文件名无效,请重新输入!", L"提示", uikit::MB_ICONWARNING);
        return;
    }
    // The same folder and extension decide whether the name is taken: a title "A" is looked for as
    // A.kvxrpt.
    const CString path = GetWaypoints()->GetAnalyseHistoryDir() + m_title + L".kvxrpt";
    // The question appears only for an existing file; any answer but OK returns to the dialog,
    // where another name can be typed.
    if (os::PathExists(path) &&
        uikit::MessageBox(L"文件名已存在,是否覆盖?", L"提示", uikit::MB_OKCANCEL) != uikit::IDOK)
        return;
    EndDialog(uikit::IDOK);
}
