#pragma once

#include "DimsCommon/ModelFiles.h"
#include "DimsCommon/StepFrame.h"
#include "PrepGJ/GJ_V8.h"
#include "TaskMng.h"

namespace CommonGJ {

// The rebar common-processing module object: one run on a thread of its own (public data in, the 3D
// files, the bill and norm and the region dimensions, the output), ended by one report. The worker
// owns it.
class CGJProcessFrame : public DimsCommon::StepFrame, public ITaskMng {
public:
    CGJProcessFrame() : StepFrame(DISCIPLINE_GJ, L"钢筋", WriteLog, PIPELINE_ERR::k03050003, Tools().dims.library) {}
    ~CGJProcessFrame() override { StopRun(); }

    CString GetProjectGuid() override { return m_data.projectGuid; }

private:
    void Run() override;
    void StopTransfers() override { DimsCommon::StopModelUploads(Tools().dims.model, m_projectId, m_projectMd5); }
    CString RunningLine() const override;
    CString NoticeLine(const wchar_t* what, bool done) const override;
    CString DestroyedLine() const override { return CString(); }

    bool Upload3DFiles();
    bool UploadFile(const CString& path, int kind, CString& message);
    bool Convert(DimsCommon::ConvertBeside& run, StHoopsCvtOut& out);
    bool ModelError(const CString& message);
    bool RunQDDEStep();
    bool RunRegionStep();

    GJ_V8::PublicData m_data;
};

}  // namespace CommonGJ
