#include "worker/ProcessResMng.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "Utilities/Tools.h"
#include "config/SchedulerCfg.h"
#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"

namespace conductor {

namespace {

void PoolLog(const CString& text) { GetSchedulerLog().WriteSrv(text); }

struct Mean {
    long long sum = 0;
    long long count = 0;
    void Add(long long value) { sum += value, ++count; }
    long long Value() const { return count ? sum / count : 0; }
};

}  // namespace

int WorkerPoolSize(unsigned processors) { return std::max(2, static_cast<int>(processors)); }
int WorkerPoolSize() { return WorkerPoolSize(std::thread::hardware_concurrency()); }

CProcessResMng::CProcessResMng(IKVXSchedulerOb* observer, const CString& workspace)
    : m_nSize(WorkerPoolSize()), m_observer(observer), m_strWorkspace(workspace)
{
    CString line;
    line.Format(L"[资源管理]--开启处理进程数为:%d", m_nSize);
    PoolLog(line);
}

CProcessResMng::~CProcessResMng() { ReleaseAll(); }

std::size_t CProcessResMng::Count() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_workers.size();
}

std::unique_ptr<CCrunchMng> CProcessResMng::MakeWorker()
{
    return std::make_unique<CCrunchMng>(m_observer, m_strWorkspace);
}

int CProcessResMng::RunningWorkers() const { return KVX_TOOLS::GetCurProcessCount(kWorkerProgram); }

void CProcessResMng::Adopt(std::unique_ptr<CCrunchMng> worker)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_workers.push_back(std::move(worker));
}

void CProcessResMng::EndWorker(CCrunchMng& worker, int waitMs)
{
    worker.CloseComm();
    if (const os::process::ProcessId pid = worker.ProcessId()) {
        // The last resort, once the worker has had its grace time to end its run and leave.
        if (os::process::Wait(pid, waitMs) != os::process::WaitResult::Exited) {
            const bool ended = os::process::Terminate(pid);
            CString line;
            line.Format(L"[处理进程]--等待超时,结束处理进程:%d--%s", static_cast<int>(pid),
                        CString(ended ? L"成功" : L"失败").c_str());
            PoolLog(line);
        }
    }
    worker.JoinListener();
}

void CProcessResMng::RemoveDeadWorkers()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if ((*it)->IsRunning()) {
            ++it;
            continue;
        }
        EndWorker(**it, kReleaseWaitMs);
        it = m_workers.erase(it);
        PoolLog(L"有处理进程出现问题，删除该处理进程资源!");
    }
}

bool CProcessResMng::BlockWorkerFreesFirst() const
{
    // A block on a new worker comes back after the worker's start and a first block (which loads the
    // module); on a busy block worker, after what is left of its block and one more. A new worker pays
    // only where it brings the result back sooner by more than its start costs (its start's time: a
    // start is the loader's and the kernel's work, nearly all of it CPU). All from the means of what
    // the workers have seen: a block's time on a worker that has done more than one, else the first
    // blocks'. A block run past its time by more than a new worker would take is not waited for.
    // A worker whose result has come in turns idle at the answer to the status query its result sent,
    // well within a start: it is waited for, for at most its own start's time.
    for (const auto& worker : m_workers) {
        const long long since = worker->ResultAwaitingIdleMs();
        if (worker->IsRunning() && since >= 0 && since < worker->StartMs()) return true;
    }
    Mean start, first, later;
    for (const auto& worker : m_workers) {
        if (worker->StartMs() < 0 || worker->FirstBlockMs() < 0) continue;
        start.Add(worker->StartMs());
        first.Add(worker->FirstBlockMs());
        if (worker->BlocksDone() > 1) later.Add(worker->LastBlockMs());
    }
    if (!start.count) {
        // No block has come back yet: a worker's first block that has run less than a start is waited
        // for, so the blocks' time is known before a second block worker starts.
        for (const auto& worker : m_workers) {
            const long long running = worker->BlockRunningMs();
            if (worker->IsRunning() && running >= 0 && running < worker->StartMs()) return true;
        }
        return false;
    }
    const long long block = later.count ? later.Value() : first.Value();
    const long long onANewWorker = start.Value() + first.Value() + start.Value();
    for (const auto& worker : m_workers) {
        const long long running = worker->BlockRunningMs();
        if (!worker->IsRunning() || running < 0 || running > block + onANewWorker) continue;
        if (std::max(0LL, block - running) + block < onANewWorker) return true;
    }
    return false;
}

namespace {

// When the last of `items` comes back from workers free at `freeAt` (ms from now) that take `block` ms an
// item each, every item going to the worker free first.
long long LastItemBack(std::vector<long long> freeAt, int items, long long block)
{
    long long last = 0;
    std::make_heap(freeAt.begin(), freeAt.end(), std::greater<>());
    for (int i = 0; i < items && !freeAt.empty(); ++i) {
        std::pop_heap(freeAt.begin(), freeAt.end(), std::greater<>());
        freeAt.back() += block;
        last = std::max(last, freeAt.back());
        std::push_heap(freeAt.begin(), freeAt.end(), std::greater<>());
    }
    return last;
}

}  // namespace

bool CProcessResMng::ParkedWorkerPays(int waiting) const
{
    // The parked worker is there whether it is used or not: taking it adds its first block's loading,
    // and its line and connects take a fraction of a millisecond. It pays where the items waiting would
    // all be back sooner with it than on the busy block workers alone, by more than that loading.
    Mean first, later;
    for (const auto& worker : m_workers) {
        if (worker->StartMs() < 0 || worker->FirstBlockMs() < 0) continue;
        first.Add(worker->FirstBlockMs());
        if (worker->BlocksDone() > 1) later.Add(worker->LastBlockMs());
    }
    if (!first.count) return false;
    const long long block = later.count ? later.Value() : first.Value();
    std::vector<long long> freeAt;
    for (const auto& worker : m_workers) {
        const long long running = worker->BlockRunningMs();
        if (worker->IsRunning() && running >= 0) freeAt.push_back(std::max(0LL, block - running));
    }
    if (freeAt.empty()) return false;
    const long long busyOnly = LastItemBack(freeAt, waiting, block);
    freeAt.push_back(first.Value() - block);
    const long long withParked = LastItemBack(freeAt, waiting, block);
    return busyOnly - withParked > std::max(0LL, first.Value() - block);
}

bool CProcessResMng::ParkedWorkerReady() const
{
    return m_parkThread.joinable() ? m_parkDone.load() && m_next.IsParked() : m_next.IsParked();
}

bool CProcessResMng::MayStartWorker(int waiting) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_parkedOnly = false;
    // The count last: it asks the kernel about every child (RunningWorkers), the rule only the records.
    if (!BlockWorkerFreesFirst()) return RunningWorkers() < m_nSize;
    // Where a busy block worker frees first, more items waiting than the one at hand may still use the
    // worker parked for them; that start parks none after it (README).
    if (waiting <= 1 || !ParkedWorkerReady() || !ParkedWorkerPays(waiting)) return false;
    m_parkedOnly = RunningWorkers() < m_nSize;
    return m_parkedOnly;
}

bool CProcessResMng::NoFreeWorker(int waiting)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // A worker starting ahead is free for the hand-out to come, which waits for it.
    if (m_aheadThread.joinable()) return false;
    RemoveDeadWorkers();
    for (const auto& worker : m_workers)
        if (worker->State() == S_IDLE) return false;
    if (MayStartWorker(waiting)) return false;
    PoolLog(L"[资源查找]--没有空闲资源");
    return true;
}

bool CProcessResMng::CanStartPreprocess()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (NoFreeWorker()) return false;
    for (const auto& worker : m_workers)
        if (worker->Stage() == STAGE_PREPROCESS && worker->State() == S_RUN) {
            PoolLog(L"存在预处理进程状态不为空闲!");
            return false;
        }
    return true;
}

CCrunchMng* CProcessResMng::GetPreprocessWorker()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    TakeWorkerAhead();
    for (const auto& worker : m_workers)
        if (worker->Stage() == STAGE_PREPROCESS && worker->State() != S_IDLE) return nullptr;
    for (const auto& worker : m_workers)
        if (worker->State() == S_IDLE) return worker.get();
    return StartNewWorker();
}

CCrunchMng* CProcessResMng::GetIdleOrNewWorker()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    TakeWorkerAhead();
    if (CCrunchMng* idle = GetIdleWorker()) {
        m_parkedOnly = false;
        return idle;
    }
    // Only the count: the caller has asked NoFreeWorker, whose answer a block's progress since must not
    // turn into a failed hand-out.
    if (RunningWorkers() >= m_nSize) return nullptr;
    return StartNewWorker();
}

CCrunchMng* CProcessResMng::GetIdleWorker()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    TakeWorkerAhead();
    for (const auto& worker : m_workers)
        if (worker->IsRunning() && worker->State() == S_IDLE) return worker.get();
    return nullptr;
}

CCrunchMng* CProcessResMng::StartNewWorker()
{
    bool parkNext = true;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        parkNext = !std::exchange(m_parkedOnly, false);
    }
    std::unique_ptr<CCrunchMng> worker;
    try {
        worker = MakeWorker();
    } catch (const std::bad_alloc&) {}
    if (!worker) {
        CString line;
        line.Format(L"[进程资源]--new进程资源管理对象失败--%d", static_cast<int>(errno));
        PoolLog(line);
        return nullptr;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        worker->UseParked(TakeParked());
    }
    if (!worker->Start()) {
        EndWorker(*worker, kReleaseWaitMs);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_workers.push_back(std::move(worker));
    if (parkNext) ParkNextWorker(*m_workers.back());
    return m_workers.back().get();
}

void CProcessResMng::ExpectProject(int discipline)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (std::find(m_disciplines.begin(), m_disciplines.end(), discipline) == m_disciplines.end())
        m_disciplines.push_back(discipline);
}

void CProcessResMng::ParkNextWorker(const CCrunchMng& started)
{
    if (!started.TookParked() || m_parkThread.joinable() || m_next.IsParked() || m_disciplines.empty()) return;
    if (static_cast<int>(m_workers.size()) >= m_nSize) return;
    const CString program = GetSchedulerPath().GetExeDir() + kWorkerProgram;
    const CString settings = GetSchedulerCfgPath();
    try {
        m_parkDone = false;
        m_parkThread = std::thread([this, program, settings, disciplines = m_disciplines] {
            for (int discipline : disciplines)
                if (NamesBlockModule(discipline, settings)) {
                    m_next.Park(program.GetString());
                    break;
                }
            m_parkDone = true;
        });
    } catch (const std::system_error&) {
        // The next start spawns its worker.
    }
}

os::process::AheadStart CProcessResMng::TakeParked()
{
    if (m_parkThread.joinable()) m_parkThread.join();
    return std::move(m_next);
}

void CProcessResMng::DropParked() { TakeParked().Cancel(); }

void CProcessResMng::StartWorkerAhead(int discipline)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_workers.empty() || m_aheadThread.joinable()) return;
    try {
        m_aheadThread = std::thread([this, discipline] {
            std::unique_ptr<CCrunchMng> worker;
            try {
                worker = MakeWorker();
            } catch (const std::bad_alloc&) {}
            if (!worker) return;
            worker->StartForPreprocess(discipline);
            if (worker->Start()) {
                m_ahead = std::move(worker);
                return;
            }
            EndWorker(*worker, kReleaseWaitMs);
        });
    } catch (const std::system_error&) {
        // The hand-out starts its worker itself.
    }
}

void CProcessResMng::TakeWorkerAhead()
{
    if (!m_aheadThread.joinable()) return;
    m_aheadThread.join();
    if (!m_ahead) return;
    m_workers.push_back(std::move(m_ahead));
    ParkNextWorker(*m_workers.back());
}

bool CProcessResMng::StopProject(const CString& projKey, int agentId)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    TakeWorkerAhead();
    bool ok = true;
    for (const auto& worker : m_workers) ok = worker->StopProject(projKey, agentId) && ok;
    return ok;
}

void CProcessResMng::ReleaseAll()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    TakeWorkerAhead();
    DropParked();
    m_disciplines.clear();
    if (m_workers.empty() && m_leaving.empty()) return;
    std::vector<os::process::ProcessId> pids;
    for (const auto& worker : m_workers) {
        worker->CloseComm();
        if (worker->ProcessId()) pids.push_back(worker->ProcessId());
    }
    if (!m_workers.empty()) PoolLog(L"[处理结束]--释放处理资源");
    // Those let go have mostly ended their connections at their own "End" and left: a close ends what
    // is left quietly, as for the others.
    for (const auto& worker : m_leaving) {
        worker->CloseComm();
        if (worker->ProcessId()) pids.push_back(worker->ProcessId());
    }
    // One bounded wait for all of them together.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReleaseWaitMs);
    bool timedOut = false;
    for (os::process::ProcessId pid : pids) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const os::process::WaitResult r =
            os::process::Wait(pid, static_cast<int>(std::max<long long>(0, left.count())));
        if (r == os::process::WaitResult::TimedOut) timedOut = true;
        else if (r == os::process::WaitResult::Failed && os::process::IsRunning(pid)) timedOut = true;
    }
    if (timedOut) PoolLog(L"[处理进程]--等待超时");
    KVX_TOOLS::KillProcess(kWorkerProgram);
    for (const auto& worker : m_workers) worker->JoinListener();
    for (const auto& worker : m_leaving) worker->JoinListener();
    m_workers.clear();
    m_leaving.clear();
}

void CProcessResMng::LetWorkersGo()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_aheadThread.joinable() || m_workers.empty()) return;
    for (auto& worker : m_workers) {
        worker->AskToEnd();
        m_leaving.push_back(std::move(worker));
    }
    m_workers.clear();
    PoolLog(L"[处理结束]--释放处理资源");
    DropParked();
}

}  // namespace conductor
