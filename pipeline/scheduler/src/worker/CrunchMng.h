#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Crunch/CommWire.h"
#include "Crunch/ProcessModule.h"
#include "os/CString.h"
#include "os/NamedPipe.h"
#include "os/Process.h"

// The scheduler's record of one worker process: its two pipes (scheduler to worker, worker to
// scheduler), the process and one listener thread. Everything the worker sends goes to the
// observer; every line goes to "SchedulerComm.log".
namespace conductor {

// What a dispatch reads of a project (the queue's record fills it).
struct ProjectWork {
    int agentId = 0;
    CString projKey;
    int discipline = 0;
    CString projPath;               // the project file
    CString workDir;                // the project's work folder, with "/"
    std::array<CString, 4> server;  // server texts 1 to 4
};

// What a dispatch reads of a block file.
struct BlockWork {
    CString name;
    int stage = STAGE_BLOCK;
    std::string data;
};

// What takes a worker's successful result in two steps, so that the worker's answer to the status
// query its result sent can come between them: the item's state first (whether the result is kept),
// then the rest (its output stored, counted, reported, and what the last result starts). An observer
// that is not one takes every result whole (SetProcessRet).
class IResultTaker {
public:
    enum class Mark { Whole, Kept, Discarded };
    // Whole: the result is not taken in two steps (SetProcessRet takes it as before).
    virtual Mark MarkResult(const tagProcessRet& ret) = 0;
    // The rest of a result marked Kept or Discarded (`kept`).
    virtual void TakeMarkedResult(const tagProcessRet& ret, bool kept) = 0;

protected:
    ~IResultTaker() = default;
};

// The program a worker runs, beside the host program.
inline constexpr const wchar_t* kWorkerProgram = L"Crunch";
// "预处理块": the block key of a preprocessing.
extern const wchar_t* const kPreProcBlockKey;

// The time both connects are awaited: 50,000 ms, or KVX_TEST_CONDUCTOR_WAIT_MS when set.
int ConnectWaitMs();

class CCrunchMng {
public:
    CCrunchMng(IKVXSchedulerOb* observer, const CString& workspace);
    virtual ~CCrunchMng();
    CCrunchMng(const CCrunchMng&) = delete;
    CCrunchMng& operator=(const CCrunchMng&) = delete;

    // Creates both pipes, starts the worker, waits for both connects, starts the listener and sends
    // the workspace. A failed start leaves a record for CloseComm and destruction.
    bool Start();
    bool DispatchPreProc(const ProjectWork& project);
    bool DispatchBlock(const ProjectWork& project, const BlockWork& block);
    // "Stop" when this worker is busy with that project; false only when that send failed.
    bool StopProject(const CString& projKey, int agentId);
    // Ends the connection: the listener stops, "End" goes out, both pipes close. Safe from any
    // thread and more than once.
    void CloseComm();
    // "End" goes out and nothing more: the listener reads on, what the worker still sends (the answer
    // to a status query) and its own "End", at which it ends the connection. A later CloseComm sends no
    // second "End", and a worker asked to end fails no work when its pipe breaks (it has none left).
    void AskToEnd();
    // Waits for the listener thread (never from the listener itself).
    void JoinListener();
    // A parked start of the worker program for this record's Start to hand its line (the pool's next
    // worker, README); without one the start takes the one the host kept, if any.
    void UseParked(os::process::AheadStart parked) { m_parked = std::move(parked); }
    // The discipline of the preprocessing this record's worker is started for (the worker started at a
    // package's opening): its line names it, and the worker loads the preprocessing library while it
    // connects and waits for the item. 0 (the default) names none.
    void StartForPreprocess(int discipline) { m_preprocessDiscipline = discipline; }
    // The start handed its line to a parked process.
    bool TookParked() const { return m_tookParked; }

    int State() const { return m_nState; }
    int Stage() const { return m_nStage; }
    bool IsRunning() const { return m_bRunning; }
    int ProjId() const { return m_nProjId; }
    CString ProjKey() const;
    // The worker process, 0 when none was started.
    os::process::ProcessId ProcessId() const { return m_pid; }
    // How long the start took, from the spawn to the worker's connects (ms; -1 before a start); for a
    // parked process, from its line to its connects and the CPU time its loading took before.
    long long StartMs() const { return m_startMs; }
    // How long its first and its last block took, from the hand-out to the worker turning idle (ms; -1
    // before one), and how many it has done. The first holds the loading of the block module.
    long long FirstBlockMs() const { return m_firstBlockMs; }
    long long LastBlockMs() const { return m_lastBlockMs; }
    int BlocksDone() const { return m_blocksDone; }
    // How long the block it works on has run (ms; -1 unless it is busy with a block).
    long long BlockRunningMs() const;
    // How long ago its result came in while its turn to idle (the answer to the status query the result
    // sends) is still awaited (ms; -1 otherwise).
    long long ResultAwaitingIdleMs() const;

protected:
    // Starts the program with the two pipe names; the process id on success.
    virtual bool StartWorker(const CString& program);
    // The two pipes' names, for a StartWorker that plays the worker another way (tests).
    const CString& SendPipeName() const { return m_strSendPipeName; }
    const CString& RecvPipeName() const { return m_strRecvPipeName; }

    std::atomic<int> m_nState{S_IDLE};
    std::atomic<int> m_nStage{0};
    std::atomic<bool> m_bRunning{true};
    std::atomic<bool> m_endSent{false};  // "End" has gone out (AskToEnd or CloseComm)
    std::atomic<int> m_nProjId{0};
    os::process::ProcessId m_pid = 0;
    std::atomic<long long> m_startMs{-1};
    std::atomic<long long> m_firstBlockMs{-1};
    std::atomic<long long> m_lastBlockMs{-1};
    std::atomic<int> m_blocksDone{0};
    std::atomic<long long> m_blockHandedAtMs{-1};  // steady-clock ms of the current block's hand-out
    std::atomic<long long> m_resultAtMs{-1};       // steady-clock ms of a result whose idle is awaited
    os::process::AheadStart m_parked;
    bool m_tookParked = false;
    int m_preprocessDiscipline = 0;
    long long m_parkedLoadMs = 0;  // the CPU time a parked process took loading before its line

private:
    bool CreateCommPipe(CString& name, std::unique_ptr<os::pipe::NamedPipe>& pipe);
    bool WaitComm();
    bool SendWorkspace();
    bool SendMsg(const CString& type, const std::string& content);
    void ListenThread();
    // The design's pause after a message, ended early by the worker's next message or the pipe's end.
    void ListenPause(int maxMs);
    // `pause` false: the pauses after it are left to the caller.
    void HandleStatus(const std::string& content, bool pause = true);
    void HandleResult(const std::string& content);
    void HandleProgress(const std::string& content);
    void SetCurStatus(int status, bool pause = true);
    bool QueryCurStatus();
    void ReportPipeFailure();
    void CloseHandles();
    void SetWork(int agentId, const CString& key, const CString& blockKey);
    CString BlockKey() const;

    IKVXSchedulerOb* m_pSchedulerOb;
    IResultTaker* m_pResultTaker;  // the observer as one, or null
    CString m_strWorkspace;
    CString m_strSendPipeName;
    CString m_strRecvPipeName;
    std::unique_ptr<os::pipe::NamedPipe> m_sendPipe;
    std::unique_ptr<os::pipe::NamedPipe> m_recvPipe;
    std::unique_ptr<Crunch::wire::Receiver> m_receiver;
    // A message the listener received while it took a result, for its loop to handle next.
    std::optional<Crunch::wire::Received> m_received;
    std::thread m_listenThread;
    mutable std::mutex m_workLock;  // the work texts, written by the dispatch and read by the listener
    CString m_strProjKey;
    CString m_strBlockKey;
};

}  // namespace conductor
