#pragma once

#include <memory>

#include "os/CString.h"
#include "os/Export.h"

namespace uikit {
class Window;
}

// The report window of the client's main view: the analysis overview and the analysis details of
// the current analysis, of a saved one, or of the last report of the previous run. The operations
// keep the design's slot order.
class KVX_API IReportShow {
public:
    virtual ~IReportShow() = default;
    // Builds the windows inside the parent (once; always true).
    virtual bool Create(uikit::Window* parent) = 0;
    // Fits the window to the parent's client area; 0 before Create.
    virtual int Resize() = 0;
    // Fetches the analysis just run and shows it.
    virtual int ShowNewAnalysis() = 0;
    // Shows the saved analysis of that name.
    virtual int ShowSavedAnalysis(const CString& name) = 0;
    virtual void ClearViews() = 0;
    // Shows the table kind on both pages.
    virtual int SelectView(int tableKind) = 0;
    // Analysis type back to 0; the unit-price button by the user's right.
    virtual void RefreshDetail() = 0;
    // Reads "TKVXReportInfo.kvxrpt" and "TKVXChartInfo.kvxcrt" and shows them.
    virtual int ShowLastReport() = 0;
    // Writes the cache files and the active page when data is present.
    virtual void SaveLastReport() = 0;
    // True once a new analysis was shown, or when both cache files exist.
    virtual bool IsReady() = 0;
};

class KVX_API CReportCreator {
public:
    virtual ~CReportCreator() = default;
    CReportCreator(const CReportCreator&) = default;
    CReportCreator& operator=(const CReportCreator&) = default;
    // Fills `report` with a new report window object (one held before is deleted); always true.
    static bool Allocate(std::unique_ptr<IReportShow>& report);

protected:
    CReportCreator() = default;
};
