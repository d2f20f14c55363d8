#include "KVXClient/DlgChCompany.h"

#include <memory>

#include "Waypoints/Waypoints.h"
#include "os/Profile.h"

namespace {
constexpr const wchar_t* kTitle = L"选择企业";
}

CDlgChCompany::CDlgChCompany() : uikit::Dialog(IDD, kTitle)
{
    m_settingFile = GetWaypoints()->GetLoginSettingFile();
    SetCaption(false);
    m_title = AddControl(std::make_unique<uikit::StaticText>(IDC_TITLE, kTitle), 0);
    m_title->SetColours(uikit::Rgb(255, 255, 255), uikit::Rgb(39, 56, 100));
    m_combo = AddControl(std::make_unique<uikit::ComboBox>(IDC_COMPANY, true), 1, 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
    AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 2);
    SetInitialSize({320, 150});
}

bool CDlgChCompany::OnInitDialog()
{
    m_confirmed = false;
    m_chosenId.clear();
    const CString remembered = os::GetPrivateProfileString(L"company", L"name", L"", m_settingFile);
    if (!remembered.IsEmpty()) m_rememberedName = remembered;
    m_combo->ResetContent();
    int selected = 0;
    for (const EnterpriseRecord& enterprise : m_list) {
        const int index = m_combo->AddString(enterprise.second);
        if (enterprise.second == m_rememberedName) selected = index;
    }
    m_combo->SetCurSel(m_list.empty() ? -1 : selected);
    return true;
}

void CDlgChCompany::OnOK()
{
    const CString text = m_combo->GetWindowText();
    m_confirmed = true;
    for (const EnterpriseRecord& enterprise : m_list) {
        if (enterprise.second == text) {
            m_chosenId = enterprise.first;
            os::WritePrivateProfileString(L"company", L"name", text, m_settingFile);
            break;
        }
    }
    EndDialog(uikit::IDOK);
}
