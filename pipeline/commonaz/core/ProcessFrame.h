#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"
#include "PrepAZ/AZ_V8.h"
#include "TaskMng.h"

namespace CommonAZ {

// The installation common-processing module object: one run on a thread of its own (public data in,
// 3D files, the system, bill and norm and region dimensions, the output, the drawings), ended by one
// report. The worker owns it.
class CProcessFrame : public IKVXBaseModule, public IKVXCommonModule, public ITaskMng {
public:
    CProcessFrame() = default;
    ~CProcessFrame() override;

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override { m_projectId = id; }
    void SetProjectMd5(const CString& key) override { m_projectMd5 = key; }
    int GetDiscipline() override { return DISCIPLINE_AZ; }
    int GetModuleKind() override { return STAGE_COMMON; }
    int GetStatus() override;

    void SetInputData(const std::string& data) override { m_input = data; }
    void SetBlockKey(const CString& key) override { m_blockKey = key; }
    // The dispatch's four server texts; the first (the enterprise code) is kept.
    void SetServerInfo(const CString* info) override { m_serverInfo = info ? info[0] : CString(); }

    bool IsPaused() override { return m_paused; }
    int GetProjectId() override { return m_projectId; }
    CString GetProjectMd5() override { return m_projectMd5; }
    BlockOutput* GetBlockOutput() override { return &m_output; }
    void Notify(CString text) override;

private:
    void Run();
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
    CString Address() const;

    IKVXSchedulerOb* m_ob = nullptr;
    tagProcessRet m_ret;
    CString m_blockKey;
    CString m_projectMd5;
    std::string m_input;
    int m_projectId = 0;
    CString m_serverInfo;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_paused{false};
    AZ_V8::PublicData m_data;
    BlockOutput m_output;
    std::mutex m_lock;  // Start against the destructor
    ModuleThread m_thread;
};

}  // namespace CommonAZ
