#pragma once

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "agent/CheckCodeMng.h"
#include "front/SchedulerFrame.h"
#include "manager/BlockFileTable.h"
#include "manager/ProjFile.h"
#include "manager/SchedulerInterface.h"
#include "worker/ProcessResMng.h"

namespace conductor {

// The interval after a dispatch pass that handed out `handed` items: +100 ms after an idle pass,
// -handed x 100 ms after a busy one, always within 10 to 5000 ms.
int NextInterval(int interval, int handed);

inline constexpr int kMinIntervalMs = 10;
inline constexpr int kMaxIntervalMs = 5000;
// Own projects in block processing beyond which no preprocessing starts.
inline constexpr int kMaxBlockProjects = 3;

// The project queue and the scheduling thread; the scheduler side of the workers' reports.
class CSchedulerMng : public ISchedulerManager,
                      public IKVXSchedulerOb,
                      public IResultTaker,
                      public IKVXSchedulerInterface {
public:
    explicit CSchedulerMng(const AgentServices& services = AgentServices());
    ~CSchedulerMng() override;

    // ISchedulerManager
    bool StartSchedulingThread(int& error) override;
    bool OpenProject(const StOpenProject& project) override;
    bool PauseProject(int agentId, const CString& projKey) override;
    bool NotifyProjectUploaded(int agentId, const CString& projKey) override;
    void Stop() override;
    bool WaitForThreads(int timeoutMs) override;
    void SetObserver(IProcessInfoOb* observer) override;

    // IKVXSchedulerOb
    void OnProcStatus(int nProjId, const CString& strProjKey, const CString& strInfo) override;
    void SetProcessRet(const tagProcessRet& ret) override;
    // A worker that turned idle can take the next piece of work at once.
    void OnReserved3(int) override { Wake(); }
    void OnReserved4() override {}

    // IResultTaker: an own project's successful block or common result, its item's state first
    // (README).
    Mark MarkResult(const tagProcessRet& ret) override;
    void TakeMarkedResult(const tagProcessRet& ret, bool kept) override;

    // IKVXSchedulerInterface (the peer operations refuse until the cluster lands)
    bool IsBusy() override;
    bool AcceptBlockTask(const CTCPPacket& packet, const std::string& sender) override;
    bool AcceptProject(const CTCPPacket& packet, const std::string& sender) override;
    bool DropPeerProjects(const std::string& peer) override;
    void SetProcessRet(const tagProcessRet& ret, const CString& source) override;

    // For tests.
    CProjFileList& Projects() { return m_list; }
    CBlockFileTable& Blocks() { return m_blocks; }
    CProcessResMng& Pool() { return *m_pool; }
    CCheckCodeMng& Agent() { return *m_agent; }
    int Interval() const { return m_interval; }

private:
    void SchedulingThread();
    // True when the thread may leave.
    bool ExitPass();
    int DispatchPass();
    void ReassignPass();
    void PreprocessAssignment();
    // The package's preprocessing needs a worker: its start runs beside the unpack and the project's
    // service calls before the hand-out, which takes it (README).
    void StartWorkerFor(const CString& package, int discipline);
    // The project's server addresses are asked on a thread of their own while its package unpacks
    // (README); the preprocessing's start takes that answer for the same addresses instead of asking.
    void AskServerInfoAhead(const StOpenProject& rec);
    bool ServerInfoSet(const SvcExtract_Serv::ProjServerInfo& info);
    bool StartPreprocess(CProjFile& project, CString& errorCode);
    void RunPendingSubmissions();
    void Park();
    void Wake();
    bool Unpack(CProjFile& project, const CString& package);

    void PreprocessRet(const tagProcessRet& ret);
    void CommonProcessRet(const tagProcessRet& ret);
    void BlockProcessRet(const tagProcessRet& ret);
    // A successful result whose item's state was set (kept): its output stored, counted, reported, the
    // merge read ahead or run at the last.
    void KeepResult(const tagProcessRet& ret, CProjFile& project, const CString& source);
    void FailProject(const tagProcessRet& ret, CProjFile& project, const CString& source);
    static MergeRequest MergeRequestOf(const CProjFile& project);
    // No work can come to a worker any more: every project in processing is an own one with all its
    // results in (at least one), none is queued, no peer can hand one over and no exit is under way.
    bool NoWorkLeft();
    bool MergeProject(CProjFile& project);
    // The merge read ahead on a thread of its own while results are still to come (README): each pass
    // reads what came since the last; one asked for while a pass runs is made after it.
    void ReadAhead(CProjFile& project);
    void ReadAheadPasses();
    // Waits for the passes asked for: none runs from here to the merge's end.
    void EndReadAhead();
    bool UploadResults(CProjFile& project);
    void ReleasePublicData(CProjFile& project);
    void Report(const CProjFile& project, const CString& text);

    std::unique_ptr<CCheckCodeMng> m_agent;
    SvcExtract_Serv::IExtractWebServ* m_web;
    CProjFileList m_list;
    CBlockFileTable m_blocks;
    std::unique_ptr<CProcessResMng> m_pool;
    std::atomic<int> m_interval;
    std::mutex m_mngLock;  // the extraction-service calls of a failing project

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::atomic<bool> m_bExit{false};
    std::atomic<bool> m_bStopping{false};
    bool m_wakePending = false;
    int m_running = 0;  // scheduling threads not yet ended
    std::vector<std::thread> m_threads;
    std::mutex m_aheadLock;
    std::condition_variable m_aheadEnded;
    std::thread m_aheadThread;
    bool m_aheadRunning = false;
    bool m_aheadClosed = false;               // the manager is going
    std::optional<MergeRequest> m_aheadNext;  // the pass asked for
    // The project whose merge is read ahead, until a merge starts or it fails: another project's results read
    // nothing ahead meanwhile (a reading of another request undoes the one held, README).
    const CProjFile* m_aheadFor = nullptr;
    // The shell folder, read when the manager is made: a manager that ends as its process exits may
    // outlive the folders' singleton, whose texts are gone by then.
    CString m_shellDir;
    // The server addresses asked ahead, one a project, each taken once (the calls end before the
    // manager's members go: their futures are waited for as the list goes).
    struct ServerInfoAhead {
        SvcExtract_Serv::ProjServerInfo info;
        std::future<bool> answer;
    };
    std::mutex m_serverAheadLock;
    std::vector<ServerInfoAhead> m_serverAhead;
};

}  // namespace conductor
