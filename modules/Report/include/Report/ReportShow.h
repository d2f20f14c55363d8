#pragma once

#include <memory>

#include "os/Export.h"

namespace uikit {
class Window;
}

// The report window object of the client's main view: the last report and its detail.
class KVX_API IReportShow {
public:
    virtual ~IReportShow() = default;
    virtual bool Create(uikit::Window* parent) = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void ClearViews() = 0;
    virtual void RefreshDetail() = 0;
    // Reads "TKVXReportInfo.kvxrpt" and shows it.
    virtual void ShowLastReport() = 0;
    // Writes the last report when data is present.
    virtual void SaveLastReport() = 0;
    // True when "TKVXChartInfo.kvxcrt" and "TKVXReportInfo.kvxrpt" exist.
    virtual bool IsReady() = 0;
};

class KVX_API CReportCreator {
public:
    // Fills `report` with a new report window object.
    static void Allocate(std::unique_ptr<IReportShow>& report);
};
