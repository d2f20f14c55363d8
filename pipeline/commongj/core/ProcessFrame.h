#pragma once

#include <atomic>

#include "DimsCommon/CommonFrame.h"
#include "PrepGJ/GJ_V8.h"
#include "TaskMng.h"

namespace CommonGJ {

// The rebar common-processing module object: one run on a thread of its own (public data in, the 3D
// files, the bill and norm and the region dimensions, the output), ended by one report. The worker
// owns it.
class CGJProcessFrame : public DimsCommon::CommonFrame, public ITaskMng {
public:
    CGJProcessFrame() : CommonFrame(DISCIPLINE_GJ, L"钢筋", WriteLog) {}
    ~CGJProcessFrame() override;

    bool Pause() override;

    bool IsPaused() override { return m_paused; }
    int GetProjectId() override { return m_projectId; }
    CString GetProjectGuid() override { return m_data.projectGuid; }
    CString GetProjectMd5() override { return m_projectMd5; }
    BlockOutput* GetBlockOutput() override { return &m_output; }
    void Notify(CString text) override { Progress(text); }

private:
    void Run() override;
    // A pause right after Start must not be lost: the flag is cleared before the thread starts.
    void BeforeStart() override { m_paused = false; }
    CString RunningLine() const override;
    CString NoticeLine(const wchar_t* what, bool done) const override;
    CString DestroyedLine() const override { return CString(); }

    bool Upload3DFiles();
    bool UploadFile(const CString& path, int kind, CString& message);
    bool Convert(const StHoopsCvtIn& in, StHoopsCvtOut& out);
    bool ModelError(const CString& message);
    bool RunStep(ITask& task, const CString& name, const CString& kind, const CString& message, bool ownText);
    bool RunQDDEStep();
    bool RunRegionStep();
    bool SerializeOutput();
    void SetError(const CString& kind, const CString& message);
    void Report(KVX_PROCESS_RESULT result);

    tagProcessRet m_ret;
    std::atomic<bool> m_paused{false};
    GJ_V8::PublicData m_data;
    BlockOutput m_output;
};

}  // namespace CommonGJ
