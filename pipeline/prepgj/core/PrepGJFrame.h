#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"
#include "InnerTool.h"

namespace QX_LOG {
class IQXLogFile;
}

namespace PrepGJ {

class CMainLogic;

// The module object the worker drives: fetches the data version and check codes, runs the main
// logic on a thread of its own and reports once per run.
class CPrepGJFrame : public IKVXPreprocessModule, public IKVXBaseModule, public IInnerTool {
public:
    CPrepGJFrame();
    ~CPrepGJFrame() override;

    void SetProjectPath(const CString& path) override;
    void SetWorkPath(const CString& path) override;

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override;
    void SetProjectMd5(const CString& key) override;
    int GetDiscipline() override { return DISCIPLINE_GJ; }
    int GetModuleKind() override { return STAGE_PREPROCESS; }
    int GetStatus() override;

    // Pauses the library's current frame, if any, and waits for its run to end.
    static void StopCurrent();

    GJWorkInfo* GetWorkInfo() override { return m_info.get(); }
    void ReportStatus(const CString& text) override;
    void SetError(const CString& kind, const CString& message) override;

private:
    void ThreadProc();
    void PauseAndWait();
    void Notify(KVX_PROCESS_RESULT result, const wchar_t* startLine, const wchar_t* endLine);
    CString Address() const;

    IKVXSchedulerOb* m_ob = nullptr;
    std::unique_ptr<CMainLogic> m_logic;
    std::unique_ptr<GJWorkInfo> m_info;
    ModuleThread m_thread;
    std::mutex m_startMutex;
    std::atomic<bool> m_paused{false};
    tagProcessRet m_ret;
    std::atomic<int> m_state{S_IDLE};
    QX_LOG::IQXLogFile* m_log = nullptr;
};

}  // namespace PrepGJ
