#pragma once

#include <algorithm>
#include <vector>

#include "InnerTool.h"

// The frame's services for the run's parts in process: the lines and texts they give are kept.
struct RecordingTool : PrepGJ::IInnerTool {
    PrepGJ::GJWorkInfo* GetWorkInfo() override { return &info; }
    void ReportStatus(const CString& text) override { status.push_back(text); }
    void SetError(const CString& k, const CString& m) override
    {
        kind = k;
        message = m;
    }
    int Count(const CString& line) const { return static_cast<int>(std::count(status.begin(), status.end(), line)); }

    PrepGJ::GJWorkInfo info;
    std::vector<CString> status;
    CString kind, message;
};
