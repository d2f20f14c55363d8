#pragma once

#include <algorithm>
#include <vector>

#include "InnerTool.h"

// The frame's services for the run's parts in process: the lines and texts they give are kept.
struct RecordingTool : PrepRevit::IInnerTool {
    PrepRevit::RevitWorkInfo* GetWorkInfo() override { return &info; }
    void ReportStatus(const CString& text) override { status.push_back(text); }
    void SetError(const CString& k, const CString& m) override
    {
        kind = k;
        message = m;
        status.push_back(m);
    }
    void SetRetText1(const CString& text) override { text1 = text; }
    void SetRetText2(const CString& text) override { text2 = text; }
    int Count(const CString& line) const { return static_cast<int>(std::count(status.begin(), status.end(), line)); }

    PrepRevit::RevitWorkInfo info;
    std::vector<CString> status;
    CString kind, message, text1, text2;
};
