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
    // The design's white title stands on its background picture, which the kit's dialog does not draw:
    // on the dialog's own ground the title takes the about box's dark blue, not a highlight's bar.
    m_title->SetColours(uikit::Rgb(39, 56, 100), uikit::CLR_DEFAULT);
    m_combo = AddControl(std::make_unique<uikit::ComboBox>(IDC_COMPANY, true), 1, 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
    AddControl(std::make_unique<uikit::Button>(uikit::IDCANCEL, L"取消"), 2);
    SetInitialSize({320, 150});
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
