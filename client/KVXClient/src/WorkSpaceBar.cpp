#include "KVXClient/WorkSpaceBar.h"

#include "CommonKit/LogRecord.h"

CWorkSpaceBar::CWorkSpaceBar() : uikit::View(IDD)
{
    // No project tree library yet: the notice stands in its place, and the log says why.
    m_notice = std::make_unique<uikit::StaticText>(IDC_NOT_INSTALLED, L"工程树尚未安装");
    m_notice->Create(this);
    TKVX_TOOLBOX::WriteLogRecord(L"工程树尚未安装");
}
