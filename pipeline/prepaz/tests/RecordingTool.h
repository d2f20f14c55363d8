#pragma once

#include <vector>

#include "InnerTool.h"

// The frame's services for the run's parts in process: the lines and texts they give are kept.
struct RecordingTool : PrepAZ::IInnerTool {
    PrepAZ::WorkInfo* GetWorkInfo() override { return &info; }
    void ReportStatus(const CString& text) override { status.push_back(text); }
    void WriteLog(const CString& line) override { log.push_back(line); }
    void SetError(const CString& k, const CString& m) override
    {
        kind = k;
        message = m;
    }
    void SetResultKinds(const CString& code) override { resultKinds = code; }
    void SetCalcMode(const CString& mode) override { calcMode = mode; }

    PrepAZ::WorkInfo info;
    std::vector<CString> status, log;
    CString kind, message, resultKinds, calcMode;
};
