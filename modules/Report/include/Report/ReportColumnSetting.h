#pragma once

#include "os/CString.h"
#include "os/Export.h"

// Which report columns the user shows. Until the settings file is read here every column shows
// (what the shipped empty "ReportSetting.ini" means).
class KVX_API IReportColumnSetting {
public:
    virtual ~IReportColumnSetting() = default;
    // The report now on show: its table kind, analysis type and single flag.
    virtual void SelectReport(int tableKind, int analyseType, int single) = 0;
    virtual bool IsColumnShown(const CString& caption) = 0;
};

KVX_API IReportColumnSetting* GetReportColumnSetting();
