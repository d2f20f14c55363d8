#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"
#include "TJBlockTask.h"

namespace SplitTJ {

// The module object the worker drives for one block at a time: runs a CTJBlockTask on a thread of
// its own and passes the task's result to the observer.
class CTJBlockFrame : public IKVXBaseModule, public IKVXBlockModule {
public:
    CTJBlockFrame() = default;
    ~CTJBlockFrame() override;

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override { m_projectId = id; }
    void SetProjectMd5(const CString& key) override { m_projectKey = key; }
    int GetDiscipline() override { return DISCIPLINE_TJ; }
    int GetModuleKind() override { return STAGE_BLOCK; }
    int GetStatus() override;

    void SetBlockData(const std::string& data) override { m_blockData = data; }
    void SetBlockKey(const CString& key) override { m_blockKey = key; }
    void SetPubFilesDir(const CString& dir) override { m_pubFilesDir = dir; }
    void SetServerInfo(const CString* info) override { m_serverInfo = info ? info[0] : CString(); }

    // The service the next tasks ask for item names and quantity types (the process's by default).
    void SetPublicFile(IKVXPublicFile* service) { m_publicFile = service; }

    // Called by the task, on the work thread, once per run.
    void NotifyResult(const StTJBlockResult& result);

private:
    CString Address() const;

    std::unique_ptr<CTJBlockTask> m_task;
    IKVXSchedulerOb* m_ob = nullptr;
    std::string m_blockData;
    CString m_blockKey;
    CString m_pubFilesDir;  // kept; nothing here reads it
    CString m_serverInfo;
    int m_projectId = 0;
    CString m_projectKey;
    IKVXPublicFile* m_publicFile = nullptr;
    std::atomic<bool> m_running{false};
    ModuleThread m_thread;
};

}  // namespace SplitTJ
