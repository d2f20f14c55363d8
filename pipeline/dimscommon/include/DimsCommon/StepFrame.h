#pragma once

// The frame of the common-processing modules whose run is a sequence of dimension steps over one
// output record (installation CommonAZ, rebar CommonGJ): what they lend their steps (`ITaskMng`), the
// pause flag, the result record and its report, a step between its lines, the input and output
// archives. The module writes its run, its 3D step and its steps.

#include <atomic>
#include <string>

#include "DimsCommon/CommonFrame.h"
#include "DimsCommon/LibrariesAhead.h"
#include "DimsCommon/TaskMng.h"
#include "TextArchive/TextArchive.h"

namespace DimsCommon {

class StepFrame : public CommonFrame, public virtual ITaskMng {
public:
    // `failureCode`: the error code of a failure that set neither a code nor a kind; `libraries`: the
    // module's library pieces, for its library step's reads ahead.
    StepFrame(int discipline, const wchar_t* prefix, LogLine log, const wchar_t* failureCode,
              const LibraryTools& libraries)
        : CommonFrame(discipline, prefix, log), m_libraries(libraries, m_paused), m_failureCode(failureCode)
    {}

    // A pause raises its flag (the run stops at its next test) and stops the transfers under way (the
    // library reads ahead too); the frame stays busy until its report.
    bool Pause() override;

    bool IsPaused() override { return m_paused; }
    int GetProjectId() override { return m_projectId; }
    CString GetProjectMd5() override { return m_projectMd5; }
    BlockOutput* GetBlockOutput() override { return &m_output; }
    void Notify(CString text) override { Progress(text); }
    LibrariesAhead* LibraryReads() override { return &m_libraries; }

protected:
    // A pause right after Start must not be lost: the flag is cleared before the thread starts.
    void BeforeStart() override { m_paused = false; }
    const std::atomic<bool>& PauseFlag() const override { return m_paused; }
    // For the module's destructor, before its own members go: the run stops at its next pause test
    // and is waited for.
    void StopRun()
    {
        m_paused = true;
        StopTransfers();
        m_libraries.Cancel();
        EndOfFrame();
    }
    // The module's transfers that a pause ends at once (its 3D uploads); none by default.
    virtual void StopTransfers() {}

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
    // The output into the result text between "[开始]序列化输出" and "[结束]序列化输出" (`logLine`, when
    // given, logged after the first); a failure empties it and fails with "序列化输出失败！".
    bool SerializeOutput(const wchar_t* logLine = nullptr);
    // Notifies the message and sets it with its kind.
    void SetError(const CString& kind, const CString& message);
    // The result set (and the failure code when due), then CommonFrame's hand-over; the library reads
    // ahead are stopped first (nothing of them goes on once the result is out).
    void Report(KVX_PROCESS_RESULT result);
    // The report of a failed step: paused, without the failure's code and texts, when the pause was
    // asked meanwhile (it stops the transfers and gives up the calls under way, so the failure is its
    // doing), else failed.
    void ReportFailure();

    tagProcessRet m_ret;
    std::atomic<bool> m_paused{false};
    BlockOutput m_output;
    // The library step's reads, started by the module's run before its 3D step (`LibrariesAhead::Start`).
    LibrariesAhead m_libraries;

private:
    const wchar_t* const m_failureCode;
};

}  // namespace DimsCommon
