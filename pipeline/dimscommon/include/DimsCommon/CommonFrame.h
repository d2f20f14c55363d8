#pragma once

// The module object both common-processing modules of the pipeline's third stage build on
// (installation CommonAZ, rebar CommonGJ): the dispatch's setters, one run on a thread of its own,
// the pause and idle flags, the progress lines, the one report. The module gives its run and its own
// words.

#include <atomic>
#include <mutex>
#include <string>

#include "Crunch/ModuleThread.h"
#include "Crunch/ProcessModule.h"
#include "DimsCommon/TaskMng.h"
#include "TextArchive/TextArchive.h"

namespace DimsCommon {

// A module's own lines ("%s" the frame's address) and its log.
struct FrameWords {
    void (*log)(const CString& line);
    const wchar_t* started;         // a run starts
    const wchar_t* refused;         // a start while a run goes on
    const wchar_t* running;         // the status asked during a run
    const wchar_t* noticeStarted;   // "%s" the address, "%s" 成功/失败/暂停
    const wchar_t* noticeDone;      // the same
    const wchar_t* deleted;         // may be null
    const wchar_t* failureCode;     // a failure without code or kind
    int discipline;
};

class CommonFrame : public IKVXBaseModule, public IKVXCommonModule, public virtual ITaskMng {
public:
    explicit CommonFrame(const FrameWords& words) : m_words(words) {}
    // The module's destructor calls `StopRun()` first: the run uses the module's members.
    ~CommonFrame() override;

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { m_ob = ob; }
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override { m_projectId = id; }
    void SetProjectMd5(const CString& key) override { m_projectMd5 = key; }
    int GetDiscipline() override { return m_words.discipline; }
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

protected:
    // The run, on the frame's thread; it ends with one `Report`.
    virtual void Run() = 0;
    // The run must not outlive its frame: it stops at its next pause test and is waited for.
    void StopRun();

    // The result record's stage, project, key and block key.
    void BeginResult();
    // The input archive into `data`; false (the record untouched) when it cannot be read.
    template <class Data>
    bool LoadInput(Data& data) const
    {
        Data read;
        TextArchive::ArchiveError error;  // with an error record nothing goes to standard output
        if (!TextArchive::LoadFromText(m_input, read, &error)) return false;
        data = std::move(read);
        return true;
    }
    // "[开始]" + name, the step, "[结束]" + name. A failure's message is the step's own text when it
    // has one and `ownText`, else `message`; it is notified and set with `kind`.
    bool RunStep(ITask& task, const CString& name, const CString& kind, const CString& message, bool ownText);
    // The output into the result text between "[开始]序列化输出" and "[结束]序列化输出" (`logLine` logged
    // after the first); a failure empties it and fails with "序列化输出失败！".
    bool SerializeOutput(const wchar_t* logLine = nullptr);
    // Notifies the message and sets it with its kind.
    void SetError(const CString& kind, const CString& message);
    // The lines, the output's codes and tables emptied (the result text is taken), idle, then the one
    // result. The thread touches nothing of the frame after the call, so the worker may start the next
    // run or delete the frame from it; the end line is therefore written before the call.
    void Report(KVX_PROCESS_RESULT result);
    CString Address() const;

    const FrameWords& m_words;
    IKVXSchedulerOb* m_ob = nullptr;
    tagProcessRet m_ret;
    CString m_blockKey;
    CString m_projectMd5;
    std::string m_input;
    int m_projectId = 0;
    CString m_serverInfo;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_paused{false};
    BlockOutput m_output;

private:
    std::mutex m_lock;  // Start against the destructor
    ModuleThread m_thread;
};

}  // namespace DimsCommon
