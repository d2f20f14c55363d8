#pragma once

#include "DimsCommon/ModelFiles.h"
#include "DimsCommon/StepFrame.h"
#include "PrepAZ/AZ_V8.h"
#include "TaskMng.h"

namespace CommonAZ {

// The installation common-processing module object: one run on a thread of its own (public data in,
// 3D files, the system, bill and norm and region dimensions, the output, the drawings), ended by one
// report. The worker owns it.
class CProcessFrame : public DimsCommon::StepFrame {
public:
    CProcessFrame() : StepFrame(DISCIPLINE_AZ, L"安装", WriteLog, PIPELINE_ERR::k03050004, Tools().library) {}
    ~CProcessFrame() override { StopRun(); }

private:
    void Run() override;
    void StopTransfers() override { DimsCommon::StopModelUploads(Tools().model, m_projectId, m_projectMd5); }
    bool Upload3DFiles();
    bool UploadFile(const CString& path, int kind, CString& message);
    bool RunSysStep();
    bool RunQDDEStep();
    bool RunRegionStep();
    bool ExportPDF();

    AZ_V8::PublicData m_data;
};

}  // namespace CommonAZ
