#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"
#include "InnerTool.h"
#include "PrepCommon/CheckCodesCaller.h"

namespace QX_LOG {
class IQXLogFile;
}

namespace PrepTJ {

class CMainLogic;

// The module object the worker drives: runs the main logic on a thread of its own and reports.
class CPrepTJFrame : public IKVXPreprocessModule, public IKVXBaseModule, public IInnerTool {
public:
    CPrepTJFrame();
    ~CPrepTJFrame() override;

    void SetProjectPath(const CString& path) override;
    void SetWorkPath(const CString& path) override;

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override;
    void SetProjectMd5(const CString& key) override;
    int GetDiscipline() override { return 1; }
    int GetModuleKind() override { return 1; }
    int GetStatus() override;

    // Pauses the library's current frame, if any, and waits for its run to end.
    static void StopCurrent();

    TJWorkInfo* GetWorkInfo() override { return m_info.get(); }
    void WriteLog(const CString& text) override;
    void SetError(const CString& kind, const CString& message) override;

protected:
    // The start ahead of the common stage's programs (SnapshotTool, then PdfBatch), as the shared frame's
    // SetStartAhead: called on a thread of its own from the run's beginning, waited for after the report.
    void SetStartAhead(void (*start)()) { m_startAhead = start; }

private:
    void ThreadMain();
    // The check codes' read, sent from Start beside the data version's (both only read); the run takes its
    // answer where it asked before. A pause gives the call up, as the run's own call.
    bool TakeCheckCodes(TJCheckCodeInfo& codes);
    void PauseAndWait();
    // SnapshotTool parked from the run's beginning for the common stage that follows on this worker.
    void StartSnapshotAhead();
    void JoinSnapshotAhead();
    void NotifySuccess();
    void NotifyFailure();
    void NotifyPaused();
    void Notify(KVX_PROCESS_RESULT result, const CString& doneLine);
    CString Address() const;

    IKVXSchedulerOb* m_ob = nullptr;
    PrepCommon::CheckCodesCaller m_codes;  // made before the logic, which starts loading the result feeds
    bool m_codesAsked = false;
    std::unique_ptr<CMainLogic> m_logic;
    std::unique_ptr<TJWorkInfo> m_info;
    ModuleThread m_thread;
    std::mutex m_startMutex;
    std::atomic<bool> m_paused{false};
    tagProcessRet m_ret;
    std::atomic<int> m_state{S_IDLE};
    QX_LOG::IQXLogFile* m_log = nullptr;
    void (*m_startAhead)();
    std::thread m_snapshotAhead;  // the run's m_startAhead call, joined by the run's thread after its report
};

}  // namespace PrepTJ
