#pragma once

#include <vector>

#include "DimsCommon/TaskMng.h"
#include "DimsScriptKit/LogMark.h"

namespace DimsScripted {

// The task manager a step sees, without a frame.
struct FakeMng : virtual DimsCommon::ITaskMng {
    bool paused = false;
    int projectId = 7;
    BlockOutput output;
    std::vector<CString> lines;

    bool IsPaused() override { return paused; }
    int GetProjectId() override { return projectId; }
    CString GetProjectMd5() override { return L"projkey"; }
    BlockOutput* GetBlockOutput() override { return &output; }
    void Notify(CString text) override { lines.push_back(text); }
};

}  // namespace DimsScripted
