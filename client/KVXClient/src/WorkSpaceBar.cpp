#include "KVXClient/WorkSpaceBar.h"

#include "KVXClient/MyPlane.h"

CWorkSpaceBar::CWorkSpaceBar() : uikit::View(IDD)
{
    // No project tree library yet: the notice stands in its place (the start-up log says so too).
    m_notice = std::make_unique<uikit::StaticText>(IDC_NOT_INSTALLED, L"工程树尚未安装");
    m_notice->Create(this);
    // The command panel's row below the tree has no height, and its edge cannot be dragged.
    m_plane = std::make_unique<CMyPlane>();
    m_plane->Create(this);
    SetRowHeight(m_plane.get(), 0);
    m_plane->Build();
}

CWorkSpaceBar::~CWorkSpaceBar() = default;
