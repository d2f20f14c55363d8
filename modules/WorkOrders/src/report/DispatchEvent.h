#pragma once

#include <vector>

#include "ReportCommon/GridppReportEventImpl.h"
#include "WorkOrderData/WorkOrderData.h"

namespace WorkOrders {

// Feeds the dispatch report: the page texts and columns when it starts, one record per item row
// when it asks for records. The report manager sets the members before each start.
class CDispatchEvent : public CGridppReportEventImpl {
public:
    int nodeType = 3;
    report::Report report;
    CString title;
    CString memo;
    std::vector<StDispQDItem> items;

protected:
    void OnEvent1() override { OnInitialize(); }
    void OnEvent2() override { OnFetchRecord(); }

private:
    void OnInitialize();
    void OnFetchRecord();
};

}  // namespace WorkOrders
