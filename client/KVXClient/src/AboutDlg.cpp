#include "KVXClient/AboutDlg.h"

#include <memory>

#include "CommonKit/EndPoint.h"
#include "KVXClient/NetServiceHost.h"
#include "uikit/Bitmaps.h"

CAboutDlg::CAboutDlg() : uikit::Dialog(IDD, L"关于")
{
    uikit::SetWindowIcon(*this, kProgramIcon);
    SetResizable(false);
    auto icon = std::make_unique<uikit::StaticPicture>();
    icon->SetPicture(uikit::LoadIconPicture(kProgramIcon, true));
    AddControl(std::move(icon), 0);
    m_version = AddControl(std::make_unique<uikit::StaticText>(IDC_VERSION, L""), 0, 1);
    AddControl(std::make_unique<uikit::StaticText>(IDC_LINE, L"工程量与造价数据平台"), 1);
    // An empty text that takes the row's spare width puts the button at the right.
    AddControl(std::make_unique<uikit::StaticText>(0, L""), 2, 1);
    AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
}

bool CAboutDlg::OnInitDialog()
{
    m_version->SetWindowText(L"Tavrel Polvane " + KVXClient::GetVersionText());
    m_version->SetColours(uikit::Rgb(39, 56, 100), uikit::CLR_DEFAULT);
    return true;
}

namespace KVXClient {

CString GetVersionText()
{
    CString version;
    TKVX_TOOLBOX::GetValueFromConfigINI(L"Product.ini", L"Product", L"CURVERSION_QX", version);
    const CNetServiceHost* net = CNetServiceHost::Current();
    return CString::Formatted(L"%s.%d", version.c_str(), net ? net->GetVersion() : 0);
}

}  // namespace KVXClient
