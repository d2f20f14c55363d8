#include "Report/TitleSetDlg.h"

#include "Report/AnalysisFiles.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "uikit/Prompter.h"

namespace {

// The control made a child of the dialog at its template rectangle (dialog units).
template <typename T>
std::unique_ptr<T> Placed(uikit::Dialog* dialog, std::unique_ptr<T> control, int x, int y, int cx, int cy)
{
    control->Create(dialog);
    control->MoveWindow(uikit::DialogUnitsToPixels(x, y, cx, cy));
    return control;
}

}  // namespace

CTitleSetDlg::CTitleSetDlg() : uikit::Dialog(IDD, L"表头")
{
    SetInitialSize(uikit::DialogUnitsToPixels(201, 158));
    SetResizable(false);
    m_titleLabel = Placed(this, std::make_unique<uikit::StaticText>(-1, L"名称："), 10, 8, 25, 8);
    m_titleBox = Placed(this, std::make_unique<uikit::Edit>(IDC_TITLE), 43, 8, 143, 14);
    m_descBox = Placed(this, std::make_unique<uikit::Edit>(IDC_DESC, true), 43, 34, 143, 94);
    m_descLabel = Placed(this, std::make_unique<uikit::StaticText>(-1, L"说明："), 10, 32, 25, 8);
    m_confirm = Placed(this, std::make_unique<uikit::Button>(IDC_CONFIRM, L"确定"), 33, 138, 50, 14);
    m_cancel = Placed(this, std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 118, 138, 50, 14);
    m_descBox->SetWantReturn(true);
    m_descBox->SetWordWrap(true);
    SetCommandHandler(IDC_CONFIRM, [this](int) { Confirm(); });
}

CTitleSetDlg::~CTitleSetDlg() = default;

bool CTitleSetDlg::OnInitDialog()
{
    m_descBox->SetDefaultTextSize(10);
    m_descBox->SetWindowText(m_desc);
    m_titleBox->SetWindowText(m_title);
    m_titleBox->KeyDown(0x23);  // End: the caret after the last character
    m_titleBox->SetFocus();
    return false;
}

void CTitleSetDlg::Confirm()
{
    m_title = m_titleBox->GetWindowText();
    m_desc = m_descBox->GetWindowText();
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
    const CString path = GetWaypoints()->GetAnalyseHistoryDir() + m_title + L".kvxrpt";
    if (os::PathExists(path) &&
        uikit::MessageBox(L"文件名已存在,是否覆盖?", L"提示", uikit::MB_OKCANCEL) != uikit::IDOK)
        return;
    EndDialog(uikit::IDOK);
}
