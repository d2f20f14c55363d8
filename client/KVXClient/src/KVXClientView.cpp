#include "KVXClient/KVXClientView.h"

#include "Waypoints/Waypoints.h"

CKVXClientView::CKVXClientView()
{
    const uikit::Picture picture = uikit::Picture::Load(GetWaypoints()->GetCommonDir() + L"xuexi.bmp");
    if (picture.IsEmpty()) {
        m_report = true;
        return;
    }
    SetPicture(picture);
    SetPlacement(&CKVXClientView::PlacePicture);
    SetBackground(uikit::Rgb(255, 255, 255));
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
