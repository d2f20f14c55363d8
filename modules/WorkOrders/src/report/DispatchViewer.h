#pragma once

#include <chrono>
#include <functional>

#include "ReportView/ReportViewer.h"

namespace WorkOrders {

// The dispatch report's viewer: a double-click on a record row activates that record (the report
// control's record event), which the window answers with the adjustment or the details.
class CDispatchViewer : public reportview::ReportViewer {
public:
    using reportview::ReportViewer::ReportViewer;
    // The record (from 0) whose row lies under a point of the client area; -1 for none.
    int RowAt(uikit::Point point) const;
    // The point in the middle of the record's row on its first page; (-1, -1) when not shown.
    uikit::Point RowPoint(int record) const;
    // The user's double-click on a record's row (headless).
    void DoubleClickRow(int record);
    // The record last activated; -1 before any.
    int GetCurrentRecord() const { return m_current; }
    void SetRecordHandler(std::function<void(int record)> handler) { m_onRecord = std::move(handler); }

protected:
    void OnLButtonDown(uikit::Point point) override;

private:
    int m_current = -1;
    std::function<void(int)> m_onRecord;
    std::chrono::steady_clock::time_point m_lastClick{};
    uikit::Point m_lastPoint{-100, -100};
};

}  // namespace WorkOrders
