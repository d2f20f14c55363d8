#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "BlockOutput/BlockOutput.h"
#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"
#include "os/CString.h"

namespace DimsCommon {

// What the common-processing frames (installation, rebar, exported model) share: the dispatch's setters,
// the one run thread, the busy state the worker reads, a second start refused, the progress line and
// the hand-over of the one result, with their log lines named by the module's prefix ("安装",
// "Revit"). The concrete frame writes its run and its pause.
class CommonFrame : public IKVXBaseModule, public IKVXCommonModule {
public:
    using LogLine = void (*)(const CString& line);
    CommonFrame(int discipline, const wchar_t* prefix, LogLine log)
        : m_discipline(discipline), m_prefix(prefix), m_log(log)
    {}
    ~CommonFrame() override { m_thread.Join(); }

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    void SetProjectId(int id) override { m_projectId = id; }
    void SetProjectMd5(const CString& key) override { m_projectMd5 = key; }
    int GetDiscipline() override { return m_discipline; }
    int GetModuleKind() override { return STAGE_COMMON; }
    // Busy from Start until the result is handed over, whatever a pause said: a frame answering idle
    // while its thread runs would be deleted under it.
    int GetStatus() override;

    void SetInputData(const std::string& data) override { m_input = data; }
    void SetBlockKey(const CString& key) override { m_blockKey = key; }
    // The dispatch's four server texts; the first (the enterprise code) is kept.
    void SetServerInfo(const CString* info) override { m_enterpriseId = info ? info[0] : CString(); }

protected:
    // The run, on the frame's thread; it ends with Deliver.
    virtual void Run() = 0;
    // Called by Start under its lock, before the thread starts.
    virtual void BeforeStart() {}
    // The concrete frame's pause flag, bound to the run's thread as its stop request (the network
    // waits of the run's calls give up at it).
    virtual const std::atomic<bool>& PauseFlag() const = 0;
    // The module's own shapes of three lines (the rebar frame's differ): the status asked during a
    // run, a report's two lines ("%s" the address, "%s" 成功/失败/暂停), the destruction (none when empty).
    virtual CString RunningLine() const;
    virtual CString NoticeLine(const wchar_t* what, bool done) const;
    virtual CString DestroyedLine() const;

    // To the observer (when set), then the module log.
    void Progress(const CString& text);
    // The report's two lines ("处理<what>通知开始", "...完成"), the output's codes and tables emptied
    // (its result text is taken), idle, then the one result. The thread touches nothing of the frame
    // after the call, so the worker may start the next run or delete the frame from it; the end line
    // is therefore written before the call.
    void Deliver(const wchar_t* what, const tagProcessRet& ret, BlockOutput& output);
    // For the concrete frame's destructor, before its own members go: waits for the run (nothing is
    // ended by force) and writes the destruction line.
    void EndOfFrame();
    CString Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }
    void Log(const CString& line) const { m_log(line); }

    IKVXSchedulerOb* m_ob = nullptr;
    int m_projectId = 0;
    CString m_projectMd5;
    CString m_blockKey;
    CString m_enterpriseId;
    std::string m_input;

private:
    const int m_discipline;
    const CString m_prefix;
    const LogLine m_log;
    std::atomic<bool> m_running{false};
    std::mutex m_lock;  // Start against the destruction
    ModuleThread m_thread;
};

}  // namespace DimsCommon
