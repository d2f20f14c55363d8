#include "SmallDialogs.h"

#include "DispatchUi.h"
#include "uikit/Prompter.h"

namespace WorkOrders {

CCreateTeamGroupDlg::CCreateTeamGroupDlg() : uikit::Dialog(kTemplateId, L"新建班组")
{
    const uikit::Size size = uikit::DialogUnitsToPixels(180, 70);
    SetInitialSize(size);
    SetResizable(false);  // the template's dialog frame: its controls stand where it puts them
    m_label = std::make_unique<uikit::StaticText>(0, L"名称：");
    m_edit = std::make_unique<uikit::Edit>(IDC_NAME);
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    PlaceAll(this, {{m_label.get(), {12, 20, 80, 38}},
                    {m_edit.get(), {80, 16, size.cx - 14, 40}},
                    {m_ok.get(), {size.cx - 170, size.cy - 38, size.cx - 95, size.cy - 14}},
                    {m_cancel.get(), {size.cx - 85, size.cy - 38, size.cx - 12, size.cy - 14}}});
}

CCreateTeamGroupDlg::~CCreateTeamGroupDlg() = default;

void CCreateTeamGroupDlg::OnOK()
{
    CString name = m_edit->GetWindowText();
    name.Trim();
    if (name.IsEmpty()) {
        uikit::MessageBox(L"请输入班组名称！", L"", uikit::MB_OK);
        return;
    }
    m_name = name;
    EndDialog(uikit::IDOK);
}

CTitleSetDlg::CTitleSetDlg(const CString& head, const CString& desc)
    : uikit::Dialog(kTemplateId, L"表头"), m_head(head), m_desc(desc)
{
    const uikit::Size size = uikit::DialogUnitsToPixels(240, 150);
    SetInitialSize(size);
    SetResizable(false);  // the template's dialog frame: its controls stand where it puts them
    m_headLabel = std::make_unique<uikit::StaticText>(0, L"表头：");
    m_descLabel = std::make_unique<uikit::StaticText>(0, L"说明：");
    m_headEdit = std::make_unique<uikit::Edit>(IDC_HEAD);
    m_descEdit = std::make_unique<uikit::Edit>(IDC_DESC, true);
    m_descEdit->SetWantReturn(true);
    m_descEdit->SetWordWrap(true);
    // 200 twips: 10 points.
    m_descEdit->SetDefaultTextSize(10);
    m_ok = std::make_unique<uikit::Button>(uikit::IDOK, L"确定");
    m_cancel = std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消");
    PlaceAll(this, {{m_headLabel.get(), {10, 14, 60, 32}},
                    {m_headEdit.get(), {60, 10, size.cx - 12, 34}},
                    {m_descLabel.get(), {10, 46, 60, 64}},
                    {m_descEdit.get(), {60, 44, size.cx - 12, size.cy - 48}},
                    {m_ok.get(), {size.cx - 170, size.cy - 38, size.cx - 95, size.cy - 14}},
                    {m_cancel.get(), {size.cx - 85, size.cy - 38, size.cx - 12, size.cy - 14}}});
}

CTitleSetDlg::~CTitleSetDlg() = default;

bool CTitleSetDlg::OnInitDialog()
{
    m_headEdit->SetWindowText(m_head);
    m_headEdit->SetCaretToEnd();
    m_descEdit->SetWindowText(m_desc);
    m_headEdit->SetFocus();
    return false;
}

void CTitleSetDlg::OnOK()
{
    const CString head = m_headEdit->GetWindowText();
    if (head.IsEmpty()) {
        uikit::MessageBox(L"表头为空，请输入表头！", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    m_head = head;
    m_desc = m_descEdit->GetWindowText();
    EndDialog(uikit::IDOK);
}

}  // namespace WorkOrders
