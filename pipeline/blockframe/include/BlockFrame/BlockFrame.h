#pragma once

// The part every blocking frame shares (the installation and rebar modules): the contract's setters,
// Start, Pause and the status, the run's thread and the three notices. A module adds its task, its
// texts and how its lines are written.

#include <atomic>
#include <mutex>

#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"

namespace QX_LOG {
class IQXLogFile;
}

namespace BlockFrame {

// The frame's lines, each a format the module fills (`FrameLine`).
struct FrameTexts {
    const wchar_t* logFile;  // in the program folder's "log"
    const wchar_t* startLine;
    const wchar_t* startedLine;  // or null
    const wchar_t* threadLine;
    const wchar_t* queryLine;
    const wchar_t *successStart, *successEnd;
    const wchar_t *failureStart, *failureEnd;
    const wchar_t *pauseStart, *pauseEnd;
    const wchar_t* pauseAsked;    // status when a pause is asked for
    const wchar_t* pausedStatus;  // status when a run ends paused
    const wchar_t* noObserver;    // the result dropped without an observer
};

class CBlockFrame : public IKVXBaseModule, public IKVXBlockModule {
public:
    ~CBlockFrame() override;

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override;
    void SetProjectMd5(const CString& key) override;
    int GetDiscipline() override { return m_discipline; }
    int GetModuleKind() override { return STAGE_BLOCK; }
    int GetStatus() override;

    void SetBlockKey(const CString& key) override;
    void SetPubFilesDir(const CString& folder) override { m_pubFilesDir = folder; }
    // The dispatch's four server texts; the first (the enterprise code) is kept.
    void SetServerInfo(const CString* info) override { m_serverInfo = info ? info[0] : CString(); }

protected:
    CBlockFrame(int discipline, const FrameTexts& texts);
    virtual RunResult RunTask() = 0;
    virtual void SetTaskPaused(bool paused) = 0;
    // A line of the frame's own from its format (the block key and the frame's address to fill).
    virtual CString FrameLine(const wchar_t* format) const = 0;
    // The line when no thread can be made.
    virtual CString StartFailedLine() const = 0;
    // Every derived destructor calls it first: the run is paused and waited for while the task is
    // still there. Nothing is ended by force.
    void StopRun();

    void WriteRaw(const CString& line);
    void Status(const CString& text);
    void SetErrorTexts(const CString& kind, const CString& message);
    void SetResultText(std::string text) { m_ret.strResult = std::move(text); }
    CString Address() const;

    int m_projectId = 0;
    CString m_projectKey, m_blockKey, m_pubFilesDir, m_serverInfo;

private:
    void ThreadProc();
    void Notify(KVX_PROCESS_RESULT result, const wchar_t* startLine, const wchar_t* endLine);

    const int m_discipline;
    const FrameTexts& m_texts;
    IKVXSchedulerOb* m_ob = nullptr;
    std::atomic<bool> m_paused{false};
    tagProcessRet m_ret;
    std::atomic<int> m_state{S_IDLE};
    QX_LOG::IQXLogFile* m_log = nullptr;
    ModuleThread m_thread;
    std::mutex m_lock;
};

}  // namespace BlockFrame
