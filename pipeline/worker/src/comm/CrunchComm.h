#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Crunch/CommWire.h"
#include "Crunch/ProcComm.h"
#include "Crunch/ProcessModule.h"
#include "os/CString.h"
#include "os/NamedPipe.h"

namespace Crunch {

// The worker's end of its two pipes: it reads the first (scheduler to worker) and writes the
// second. It is also the observer of every module the worker starts: progress and results go to
// the scheduler as messages. One per process (GetCrunchComm).
//
// A module's progress lines (OnProcStatus) go out on a thread of the pipe end's own, in the order
// they came: the module's thread only queues them. Every other message waits until the lines queued
// before it are out, so the scheduler reads the messages, and "Crunch.log" holds their lines, in the
// order of the calls, as when each line was sent by its caller.
class CCrunchComm final : public IKVXSchedulerOb {
public:
    CCrunchComm() = default;
    ~CCrunchComm() override;
    CCrunchComm(const CCrunchComm&) = delete;
    CCrunchComm& operator=(const CCrunchComm&) = delete;

    // Opens both pipes; false (nothing logged) when either does not exist or cannot be opened. Then
    // watches them: once the scheduler's end of either closes, the stop request is set.
    bool Connect(const CString& strInPipeName, const CString& strOutPipeName);
    // The worker's stop request: set when the scheduler ends the worker ("End", or its pipes closed).
    // The listener and the release bind it to their threads, so every network call they make gives
    // up once it is set, as a frame's pause ends the calls of its run.
    const std::atomic<bool>& StopRequest() const { return m_stop; }
    void RequestStop() { m_stop = true; }
    // Ends the watch of the pipes (before the process ends), after the progress lines queued are out.
    void EndWatch();
    // Blocks until one message has come: "End" when the pipe broke, "Undefine" for a frame that does
    // not load or came after a failed read, empty when its side file could not be read.
    CString ReceiveMsg(std::string& strContent);
    // The pause after a handled message: at most `maxMs`, over when the next message is there.
    void PauseForNextMessage(int maxMs);
    // True when the frame was written.
    bool SendMsg(const PROC_COMM::Comm_Env& env);

    void SendErrorCode(const CString& strCode);
    void SendCurStatus(const PROC_COMM::Ret_CurStatus& status);
    void SendEnd();

    void OnProcStatus(int nProjId, const CString& strProjKey, const CString& strInfo) override;
    void SetProcessRet(const tagProcessRet& ret) override;
    // The stage and outcome of the last result sent (-1 before any).
    int LastResultStage() const { return m_lastResultStage; }
    int LastResult() const { return m_lastResult; }
    void OnReserved3(int) override {}
    void OnReserved4() override {}

    // Reads that fail one after another without a byte between them end the connection, so a pipe
    // that keeps failing does not spin the listener.
    static constexpr int kMaxFailedReads = 100;

private:
    os::pipe::ReadResult ReadIn(void* buffer, std::size_t size);
    void Watch();
    void SendProcStatus(const PROC_COMM::Ret_ProcStatus& status);
    void SendStatusLines();
    // Returns once every progress line queued so far is out.
    void WaitForStatusLines();
    void EndStatusLines();

    CString m_strInPipeName;
    CString m_strOutPipeName;
    std::unique_ptr<os::pipe::NamedPipe> m_hInPipe;
    std::unique_ptr<os::pipe::NamedPipe> m_hOutPipe;
    std::unique_ptr<wire::Receiver> m_receiver;  // holds the receive buffer of the first pipe
    CString m_msgFolder;                         // the side files' folder, looked up once at the connect
    int m_failedReads = 0;
    std::mutex m_lastBlockKeyMutex;
    CString m_strLastBlockKey;
    std::atomic<int> m_lastResultStage{-1};
    std::atomic<int> m_lastResult{-1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_watchEnds{false};
    std::thread m_watcher;

    // The progress lines not sent yet, oldest first; `m_statusSending` while the sender holds one.
    std::mutex m_statusMutex;
    std::condition_variable m_statusQueued;
    std::condition_variable m_statusSent;
    std::deque<PROC_COMM::Ret_ProcStatus> m_statusLines;
    bool m_statusSending = false;
    bool m_statusQueues = false;  // the sender runs: without it each line is sent by its caller
    bool m_statusEnds = false;
    std::thread m_statusSender;
};

// The process's pipe end, made on first use; it lives until the process ends.
CCrunchComm& GetCrunchComm();

}  // namespace Crunch
