#include "KVXClient/WorkSpaceBar.h"

CWorkSpaceBar::CWorkSpaceBar() : uikit::View(IDD)
{
    // No project tree library yet: the notice stands in its place (the start-up log says so too).
    m_notice = std::make_unique<uikit::StaticText>(IDC_NOT_INSTALLED, L"工程树尚未安装");
    m_notice->Create(this);
}
