#include "DispatchViewer.h"

#include <cstdlib>

#include "ReportKit/Output.h"

namespace WorkOrders {

namespace {

constexpr auto kDoubleClickTime = std::chrono::milliseconds(500);
constexpr int kDoubleClickSlop = 4;

}  // namespace

int CDispatchViewer::RowAt(uikit::Point point) const
{
    const report::Layout& layout = GetLayout();
    const uikit::Point pos = GetScrollPosition();
    for (int i = 0; i < GetPageCount(); ++i) {
        const uikit::Rect r = GetPageRect(i);
        const double x = (point.x + pos.x - r.left) / GetScale();
        const double y = (point.y + pos.y - r.top) / GetScale();
        if (x < layout.left || y < 0 || x >= layout.pageWidth || y >= layout.pageHeight) continue;
        for (const report::PageItem& item : layout.pages[static_cast<size_t>(i)].items)
            if (item.kind == report::PageItem::Kind::Row && y >= item.y && y < item.y + item.height) return item.index;
    }
    return -1;
}

uikit::Point CDispatchViewer::RowPoint(int record) const
{
    const report::Layout& layout = GetLayout();
    const uikit::Point pos = GetScrollPosition();
    for (int i = 0; i < GetPageCount(); ++i)
        for (const report::PageItem& item : layout.pages[static_cast<size_t>(i)].items)
            if (item.kind == report::PageItem::Kind::Row && item.index == record) {
                const uikit::Rect r = GetPageRect(i);
                return uikit::Point{r.left - pos.x + static_cast<int>((layout.left + 20) * GetScale()),
                                    r.top - pos.y + static_cast<int>((item.y + item.height / 2) * GetScale())};
            }
    return uikit::Point{-1, -1};
}

void CDispatchViewer::DoubleClickRow(int record)
{
    if (record < 0) return;
    m_current = record;
    if (m_onRecord) m_onRecord(record);
}

void CDispatchViewer::OnLButtonDown(uikit::Point point)
{
    reportview::ReportViewer::OnLButtonDown(point);
    const auto now = std::chrono::steady_clock::now();
    const bool second = now - m_lastClick < kDoubleClickTime && std::abs(point.x - m_lastPoint.x) <= kDoubleClickSlop &&
                        std::abs(point.y - m_lastPoint.y) <= kDoubleClickSlop;
    m_lastClick = second ? std::chrono::steady_clock::time_point{} : now;
    m_lastPoint = point;
    if (second) DoubleClickRow(RowAt(point));
}

}  // namespace WorkOrders
