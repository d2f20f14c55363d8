#include "Report/ReportColumnSetting.h"

namespace {

class CAllColumnsShown : public IReportColumnSetting {
public:
    void SelectReport(int, int, int) override {}
    bool IsColumnShown(const CString&) override { return true; }
};

}  // namespace

IReportColumnSetting* GetReportColumnSetting()
{
    static CAllColumnsShown settings;
    return &settings;
}
