#pragma once

// The part every preprocessing frame shares with the others (the installation and rebar modules):
// the module contract's setters, Start, Pause and the status, the run's thread, the check-code fetch
// before the run, the three reports and the library's current frame. A module adds its logic, its
// texts and where its lines go.

#include <atomic>
#include <mutex>
#include <new>
#include <thread>

#include "BlockOutput/BlockOutput.h"
#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"
#include "PrepCommon/CheckCodesCaller.h"
#include "PrepCommon/ModelManager.h"
#include "PrepCommon/WorkFolders.h"

namespace QX_LOG {
class IQXLogFile;
}

namespace PrepCommon {

// The frame's texts; "%s" in a line stands for the frame's address.
struct FrameTexts {
    const wchar_t* logFile;     // in the program folder's "log"
    bool linesToObserver;       // the frame's lines and every status also go to the log
    const wchar_t* startLine;   // Start
    const wchar_t* queryLine;   // GetStatus while running
    const wchar_t* threadLine;  // the run's first line ("%d" the project id, "%s" its key, when asked)
    const wchar_t* doneLine;    // after a run that did its work
    const wchar_t *successStart, *successEnd;
    const wchar_t *failureStart, *failureEnd;
    const wchar_t *pauseStart, *pauseEnd;
    const wchar_t* pausedStatus;  // a status after a paused run, or null
    const wchar_t* fetchFailure;  // the error message (kind "数据错误") of a failed check-code fetch, or null
};

class CPrepFrame : public IKVXPreprocessModule, public IKVXBaseModule {
public:
    ~CPrepFrame() override;

    void SetWorkPath(const CString& path) override { m_info.strWorkPath = path; }
    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override;
    void SetProjectMd5(const CString& key) override;
    int GetDiscipline() override { return m_discipline; }
    int GetModuleKind() override { return STAGE_PREPROCESS; }
    int GetStatus() override;

    // Pauses the library's current frame, if any, and waits for its run to end.
    static void StopCurrent();

    // A status for the scheduler (and the log, where the module's lines go there too).
    void ReportStatus(const CString& text);
    void WriteLog(const CString& line);

protected:
    CPrepFrame(int discipline, const FrameTexts& texts);
    // The run after the check codes.
    virtual RunResult RunLogic() = 0;
    virtual void SetLogicPaused(bool paused) = 0;
    // After a run that did its work, before its report.
    virtual void OnDone() {}
    // The run's model, where its logic keeps it bound after the run: closed after the run's result.
    virtual ModelToClose TakeModel() { return {}; }
    // Every derived destructor calls it first: the run is paused and waited for while the module's
    // parts are still there. Nothing is ended by force.
    void StopRun();
    // A program of a later stage of the worker's that the module starts ahead (parked) at each run: `start` is
    // called on a thread of its own from the run's beginning, beside the check codes and the logic, and waited
    // for after the run's report (before the next run and the frame's end). None unless set.
    void SetStartAhead(void (*start)()) { m_startAhead = start; }

    WorkInfo m_info;
    tagProcessRet m_ret;

private:
    void ThreadProc();
    void PauseAndWait();
    void JoinStartAhead();
    void Notify(KVX_PROCESS_RESULT result, const wchar_t* startLine, const wchar_t* endLine);
    void NotifyPausedAfterFailure();
    void Line(const CString& text);
    CString Address() const;

    const int m_discipline;
    const FrameTexts& m_texts;
    CheckCodesCaller m_codes;  // made before the module's logic, which loads libraries
    IKVXSchedulerOb* m_ob = nullptr;
    ModuleThread m_thread;
    std::mutex m_startMutex;
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_state{S_IDLE};
    QX_LOG::IQXLogFile* m_log = nullptr;
    bool m_stopped = false;
    void (*m_startAhead)() = nullptr;
    std::thread m_ahead;  // the run's SetStartAhead call, joined by the run's thread after its report
};

// What a module library's GetBaseModule returns: a new frame that the caller owns (the worker deletes
// its frames); the library's frame made before is stopped first (its run paused and waited for, as its
// destructor would), so at most one run goes on per library. Null when memory runs out. Unloading the
// library stops its current frame alike.
template <class Frame>
IKVXBaseModule* NewLibraryFrame()
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    CPrepFrame::StopCurrent();
    try {
        return new Frame();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The default error code of a failed preprocessing run.
inline const wchar_t* const kPrepErrorCode = L"03050004";
// The error kind the preprocessing steps report.

}  // namespace PrepCommon
