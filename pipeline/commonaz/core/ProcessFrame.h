#pragma once

#include <atomic>

#include "DimsCommon/CommonFrame.h"
#include "PrepAZ/AZ_V8.h"
#include "TaskMng.h"

namespace CommonAZ {

// The installation common-processing module object: one run on a thread of its own (public data in,
// 3D files, the system, bill and norm and region dimensions, the output, the drawings), ended by one
// report. The worker owns it.
class CProcessFrame : public DimsCommon::CommonFrame, public ITaskMng {
public:
    CProcessFrame() : CommonFrame(DISCIPLINE_AZ, L"安装", WriteLog) {}
    ~CProcessFrame() override;

    bool Pause() override;

    bool IsPaused() override { return m_paused; }
    int GetProjectId() override { return m_projectId; }
    CString GetProjectMd5() override { return m_projectMd5; }
    BlockOutput* GetBlockOutput() override { return &m_output; }
    void Notify(CString text) override;

private:
    void Run() override;
    // A pause right after Start must not be lost: the flag is cleared before the thread starts.
    void BeforeStart() override { m_paused = false; }
    bool DeserializeInput();
    bool Upload3DFiles();
    bool UploadFile(const CString& path, int kind, CString& message);
    bool RunStep(ITask& task, const CString& name, const CString& kind, const CString& message, bool ownText);
    bool RunSysStep();
    bool RunQDDEStep();
    bool RunRegionStep();
    bool SerializeOutput();
    bool ExportPDF();
    void SetError(const CString& kind, const CString& message);
    void Report(KVX_PROCESS_RESULT result);

    tagProcessRet m_ret;
    std::atomic<bool> m_paused{false};
    AZ_V8::PublicData m_data;
    BlockOutput m_output;
};

}  // namespace CommonAZ
