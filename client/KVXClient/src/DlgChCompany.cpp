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
    // The design's skin draws its title over a background picture the kit does not have: here the window
    // manager's title bar carries "选择企业" (and with it the moving), not a label on a bare box.
    SetResizable(false);
    m_combo = AddControl(std::make_unique<uikit::ComboBox>(IDC_COMPANY, true), 0, 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 1);
    // As wide as the design's box, as high as its two rows.
    SetInitialSize({320, 0});
    // Shown while the sign-in dialog (on the screen's centre) waits, before any main window.
    SetCentreOnScreen(true);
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
