#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "AZBlockTask.h"
#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"

namespace QX_LOG {
class IQXLogFile;
}

namespace AZBlock {

// The module object the worker drives for one installation block at a time.
class CAZBlockFrame : public IKVXBaseModule, public IKVXBlockModule, public IInnerTool {
public:
    explicit CAZBlockFrame(IKVXPublicFile* publicFile = nullptr);
    ~CAZBlockFrame() override;

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override;
    void SetProjectMd5(const CString& key) override;
    int GetDiscipline() override { return DISCIPLINE_AZ; }
    int GetModuleKind() override { return 2; }
    int GetStatus() override;

    void SetBlockData(const std::string& data) override { m_task->SetBlockData(data); }
    void SetBlockKey(const CString& key) override;
    void SetPubFilesDir(const CString& folder) override { m_pubFilesDir = folder; }
    // The dispatch's four server texts; the first (the enterprise code) is kept.
    void SetServerInfo(const CString* info) override { m_serverInfo = info ? info[0] : CString(); }

    void ReportStatus(const CString& text) override;
    void WriteLog(const CString& line) override;
    void SetError(const CString& kind, const CString& message) override;
    void SetOutput(std::string text) override { m_ret.strResult = std::move(text); }
    int GetProjectId() override { return m_projectId; }
    CString GetProjectMd5() override { return m_projectKey; }
    CString GetPubFilesDir() override { return m_pubFilesDir; }
    CString GetServerInfo() override { return m_serverInfo; }
    ITaskInfo* GetTaskInfo() override { return m_task.get(); }

private:
    void ThreadProc();
    void Notify(KVX_PROCESS_RESULT result, const wchar_t* startLine, const wchar_t* endLine);
    CString Address() const;

    std::unique_ptr<CAZBlockTask> m_task;
    IKVXSchedulerOb* m_ob = nullptr;
    int m_projectId = 0;
    CString m_projectKey, m_blockKey, m_pubFilesDir, m_serverInfo;
    std::atomic<bool> m_paused{false};
    tagProcessRet m_ret;
    std::atomic<int> m_state{S_IDLE};
    QX_LOG::IQXLogFile* m_log = nullptr;
    ModuleThread m_thread;
    std::mutex m_lock;
};

}  // namespace AZBlock
