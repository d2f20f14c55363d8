#include "FunctionLogMgr.h"

#include <iterator>

#include "CommonKit/LogRecord.h"
#include "DataObjectRegistry.h"
#include "GetWebServ.h"
#include "Reservoir/ServCall.h"

// The web-service core the worker calls through is loaded first: static objects go in the reverse
// order of their set-up, so the core (and the SOAP engine's libraries its add-ins set up) stays
// until this object, built with the data objects, has joined its worker at exit. Loaded later by
// the worker's first send, the core went first and a send under way at exit used what had gone.
CQXFunctionLogMgr::CQXFunctionLogMgr() : m_serviceCore(GetServiceBroker()), m_thread([this] { Work(); }) {}

CQXFunctionLogMgr::~CQXFunctionLogMgr()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CQXFunctionLogMgr::AddFunctionLog(const FunctionUseRecord& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(record);
}

void CQXFunctionLogMgr::SetPeriod(std::chrono::milliseconds period)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_period = period;
    }
    m_wake.notify_all();
}

// Each round waits one period (or until stopped), then takes what arrived (the lock is never held
// during a call) and, when there is any, sends it behind the records an earlier failed call left.
// Unsent records wait for new ones rather than calling a server that is down every period. The
// wait comes first, so records added while the worker starts go out together at the period's end.
void CQXFunctionLogMgr::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // A new period starts the wait again with that period; it sends nothing by itself, so
        // records added right after the change still go together at the end of the new period.
        for (;;) {
            const auto period = m_period;
            if (!m_wake.wait_for(lock, period, [&] { return m_stop || m_period != period; }) || m_stop) break;
        }
        if (m_stop) return;
        std::list<FunctionUseRecord> batch;
        batch.swap(m_pending);
        lock.unlock();
        if (!batch.empty()) {
            batch.splice(batch.begin(), m_unsent);
            if (!Send(batch)) KeepUnsent(std::move(batch));
        }
        lock.lock();
    }
}

void CQXFunctionLogMgr::KeepUnsent(std::list<FunctionUseRecord>&& batch)
{
    using TavrelQX_RESERVOIR::kMaxUnsentFunctionLogs;
    m_unsent = std::move(batch);
    const std::size_t dropped = m_unsent.size() > kMaxUnsentFunctionLogs ? m_unsent.size() - kMaxUnsentFunctionLogs : 0;
    if (dropped == 0) return;
    m_unsent.erase(m_unsent.begin(), std::next(m_unsent.begin(), static_cast<std::ptrdiff_t>(dropped)));
    TKVX_TOOLBOX::WriteLogRecord(CString::Formatted(
        L"FunctionLog: %d function-use records dropped, the oldest: the activity-log service failed and at most %d "
        L"are kept for the next send",
        static_cast<int>(dropped), static_cast<int>(kMaxUnsentFunctionLogs)));
}

// A core without the service will never take the records: they go as before.
bool CQXFunctionLogMgr::Send(const std::list<FunctionUseRecord>& records)
{
    CServCall<NORQ_WSNS::IWSIn_addKVXOperLogs, NORQ_WSNS::IOutput> call(NORQ_WSNS::kServAddKVXOperLogs);
    if (!call.Input()) return true;
    call.Input()->SetLogs(records);
    return call.Run() != 0;
}

IQXFunctionLogMgr* GetFunctionLogMgrInterface() { return GetDataObjectRegistry().Get<CQXFunctionLogMgr>(); }

void TavrelQX_RESERVOIR::SetFunctionLogPeriod(std::chrono::milliseconds period)
{
    if (CQXFunctionLogMgr* mgr = GetDataObjectRegistry().Get<CQXFunctionLogMgr>()) mgr->SetPeriod(period);
}
