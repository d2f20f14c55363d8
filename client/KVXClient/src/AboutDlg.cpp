#include "KVXClient/AboutDlg.h"

#include <memory>

#include "CommonKit/EndPoint.h"
#include "KVXClient/MainFrame.h"
#include "KVXClient/NetServiceHost.h"
#include "uikit/Bitmaps.h"
#include "uikit/LinkText.h"

namespace {

// 微软雅黑 9 points: 12 pixels.
constexpr int kFontPixels = 12;
constexpr const wchar_t* kSiteKey = L"OfficialSite";
constexpr const wchar_t* kSiteName = L"Tavrel官网";

}  // namespace

CAboutDlg::CAboutDlg() : uikit::Dialog(IDD, L"关于")
{
    uikit::SetWindowIcon(*this, kProgramIcon);
    SetResizable(false);
    auto icon = std::make_unique<uikit::StaticPicture>();
    icon->SetPicture(uikit::LoadIconPicture(kProgramIcon, true));
    AddControl(std::move(icon), 0);
    m_version = AddControl(std::make_unique<uikit::StaticText>(IDC_VERSION, L""), 0, 1);
    auto* line = AddControl(std::make_unique<uikit::StaticText>(IDC_LINE, L"工程量与造价数据平台"), 1);
    // The maker's site at the left of the last row; an empty text that takes the row's spare width puts
    // the button at the right.
    const CString site = CMainFrame::ConfiguredAddress(kSiteKey);
    auto* link =
        AddControl(std::make_unique<uikit::LinkText>(IDC_SITE_LINK, site.IsEmpty() ? CString(kSiteName) : site), 2);
    link->SetColours(uikit::Rgb(0, 102, 204), uikit::CLR_DEFAULT);
    AddControl(std::make_unique<uikit::StaticText>(0, L""), 2, 1);
    auto* ok = AddControl(std::make_unique<uikit::Button>(uikit::IDOK, L"确定"), 2);
    for (uikit::Window* window : std::initializer_list<uikit::Window*>{m_version, line, link, ok})
        window->SetFont(L"微软雅黑", kFontPixels);
    // An address not set is told as the ribbon's command tells it.
    SetCommandHandler(IDC_SITE_LINK, [](int) { CMainFrame::OpenConfiguredAddress(kSiteKey, kSiteName); });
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
