#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "os/CString.h"
#include "worker/CrunchMng.h"

// The scheduler's worker processes: how many may run, which one is free, new ones on demand, dead
// ones removed, all of them released when no project remains.
namespace conductor {

// max(2, logical processors): of this machine, or of one with that many.
int WorkerPoolSize();
int WorkerPoolSize(unsigned processors);

class CProcessResMng {
public:
    CProcessResMng(IKVXSchedulerOb* observer, const CString& workspace);
    virtual ~CProcessResMng();
    CProcessResMng(const CProcessResMng&) = delete;
    CProcessResMng& operator=(const CProcessResMng&) = delete;

    int Size() const { return m_nSize; }
    // True when no worker is free and no new one may start for `waiting` items still to hand out;
    // removes dead workers first.
    bool NoFreeWorker(int waiting = 1);
    // A new worker may start: fewer than the pool size run, and no busy block worker will be free
    // before a new worker would be ready (BlockWorkerFreesFirst); or, with more items waiting than one,
    // the worker parked for the next start brings them all back sooner (ParkedWorkerPays), and the
    // start that takes it parks none after it.
    bool MayStartWorker(int waiting = 1) const;
    // A free worker exists and no preprocessing runs.
    bool CanStartPreprocess();
    // None while a preprocessing worker is busy; else the first idle worker, else a new one.
    CCrunchMng* GetPreprocessWorker();
    // The first idle worker, else a new one while fewer workers run than the pool size.
    CCrunchMng* GetIdleOrNewWorker();
    // The first idle worker; none when every worker is busy (no new one starts).
    CCrunchMng* GetIdleWorker();
    // Starts a worker and keeps it; none when it cannot be started.
    CCrunchMng* StartNewWorker();
    // Starts a worker on a thread of its own when none runs or is starting, for the hand-out to come:
    // the next hand-out takes it (waiting for the rest of its start) instead of starting one then.
    // `discipline`, when not 0, is that of the preprocessing it is started for (CCrunchMng::StartForPreprocess).
    void StartWorkerAhead(int discipline = 0);
    // A project of the discipline is opened: where its blocks can use more workers than the one of its
    // preprocessing, the next worker is parked ahead (ParkNextWorker).
    void ExpectProject(int discipline);
    // Asks every worker busy with the project to stop it; false when a "Stop" could not be sent.
    bool StopProject(const CString& projKey, int agentId);
    // Ends every worker, waits a bounded time for their processes (those let go too), ends this
    // program's workers still running and empties the list.
    void ReleaseAll();
    // Asks every worker to end and takes it out of the pool at once, without waiting: for when no work
    // can come to any of them (the last result of the last project is in). No hand-out finds them
    // after; the next release waits for their processes and listeners. Nothing is let go while a
    // worker starts ahead (a project is being opened).
    void LetWorkersGo();
    std::size_t Count() const;
    // Held while a preprocessing is handed out.
    std::recursive_mutex& Lock() { return m_lock; }

protected:
    // The worker record to start (tests make one that runs another program).
    virtual std::unique_ptr<CCrunchMng> MakeWorker();
    // Worker processes of this program now running.
    virtual int RunningWorkers() const;
    // Appends a record as if started (tests).
    void Adopt(std::unique_ptr<CCrunchMng> worker);
    // A worker is parked for the next start, its park over.
    virtual bool ParkedWorkerReady() const;

private:
    // A worker busy with a block will have done the block waiting sooner than a new worker would: the
    // package's blocks cannot use another worker.
    bool BlockWorkerFreesFirst() const;
    // The items waiting would all be back sooner with the parked worker than on the busy block workers
    // alone, by more than its first block's loading.
    bool ParkedWorkerPays(int waiting) const;
    void RemoveDeadWorkers();
    // Waits for a start begun ahead and keeps the worker it brought up.
    void TakeWorkerAhead();
    // After a start that handed its line to a parked process, while the pool may grow (fewer workers
    // than its size, a project opened whose discipline has a block stage): the next worker is parked,
    // on a thread of its own, for the next start to take (README).
    void ParkNextWorker(const CCrunchMng& started);
    // The worker parked for the next start (none when nothing is parked), after the park has ended.
    os::process::AheadStart TakeParked();
    // Ends the parked worker: no start can come to it.
    void DropParked();
    static void EndWorker(CCrunchMng& worker, int waitMs);

    int m_nSize;
    IKVXSchedulerOb* m_observer;
    CString m_strWorkspace;
    std::vector<std::unique_ptr<CCrunchMng>> m_workers;
    // Let go: asked to end, no longer in the pool, their processes and listeners not yet waited for.
    std::vector<std::unique_ptr<CCrunchMng>> m_leaving;
    mutable std::recursive_mutex m_lock;
    // A start begun ahead (under m_lock) and its worker, which only that thread writes until its join.
    std::thread m_aheadThread;
    std::unique_ptr<CCrunchMng> m_ahead;
    // The next worker parked (under m_lock), which only that thread writes until its join.
    std::thread m_parkThread;
    std::atomic<bool> m_parkDone{false};  // the park thread has ended
    os::process::AheadStart m_next;
    // The start asked for takes the parked worker for waiting items and parks none after it (under m_lock).
    mutable bool m_parkedOnly = false;
    std::vector<int> m_disciplines;  // of the projects opened since the last release
};

// How long a release waits for its workers' processes before it ends them: 30 s.
inline constexpr int kReleaseWaitMs = 30000;

}  // namespace conductor
