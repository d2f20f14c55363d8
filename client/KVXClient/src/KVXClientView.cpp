#include "KVXClient/KVXClientView.h"

#include "KVXClient/Seams.h"
#include "Waypoints/Waypoints.h"
#include "uikit/Dialog.h"

CKVXClientView::CKVXClientView()
{
    CReportCreator::Allocate(m_reportShow);
    KVXClient::Seams::SetViewReport(m_reportShow.get());
    m_report = m_reportShow->IsReady();
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        OnSize(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return 0;
    });
    if (m_report) return;
    const uikit::Picture picture = uikit::Picture::Load(GetWaypoints()->GetCommonDir() + L"xuexi.bmp");
    if (picture.IsEmpty()) {
        m_report = true;
        return;
    }
    SetPicture(picture);
    SetPlacement([this](uikit::Size area, uikit::Size size) { return PlaceUnlessReport(area, size); });
    SetBackground(uikit::Rgb(255, 255, 255));
}

CKVXClientView::~CKVXClientView() { KVXClient::Seams::SetViewReport(nullptr); }

void CKVXClientView::CreateReport()
{
    if (m_reportShow) m_reportShow->Create(this);
}

void CKVXClientView::OnSize(int width, int height)
{
    if (width > kReportMinWidth && height > kReportMinHeight && m_reportShow) m_reportShow->Resize();
}

uikit::Rect CKVXClientView::PlaceUnlessReport(uikit::Size area, uikit::Size picture)
{
    if (m_report) return uikit::Rect{};
    if (m_reportShow && m_reportShow->IsReady()) {
        m_report = true;
        return uikit::Rect{};
    }
    return PlacePicture(area, picture);
}

uikit::Rect CKVXClientView::PlacePicture(uikit::Size area, uikit::Size picture)
{
    if (picture.cx < area.cx) {
        const int left = (area.cx - picture.cx) / 2;
        return uikit::Rect{left, 35, left + picture.cx, 35 + picture.cy};
    }
    const float ratio = static_cast<float>(picture.cx) / static_cast<float>(picture.cy);
    int left, top, width, height;
    if (static_cast<float>(area.cx) / static_cast<float>(area.cy) < ratio) {
        width = area.cx - 20;
        height = static_cast<int>(static_cast<float>(width) / ratio);
        left = 10;
        top = (area.cy - height) / 2;
    } else {
        height = area.cy - 20;
        width = static_cast<int>(static_cast<float>(height) * ratio);
        top = 10;
        left = (area.cx - width) / 2;
    }
    return uikit::Rect{left, top, left + width, top + height};
}
