#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "Reservoir/FunctionLog.h"

class IServiceCore;

// Collects function-use records and sends them from its own thread, one batch per period. A batch
// whose call failed is kept and goes again in front of the next batch, at most
// kMaxUnsentFunctionLogs records (the oldest go first, with a line in the local log). The thread
// is woken and joined when the object goes (library unload); records still pending or unsent are
// dropped.
class CQXFunctionLogMgr : public IQXFunctionLogMgr {
public:
    CQXFunctionLogMgr();
    ~CQXFunctionLogMgr() override;

    void AddFunctionLog(const FunctionUseRecord& record) override;
    void SetPeriod(std::chrono::milliseconds period);

private:
    void Work();
    // False only when the service was called and failed.
    static bool Send(const std::list<FunctionUseRecord>& records);
    void KeepUnsent(std::list<FunctionUseRecord>&& batch);

    std::list<FunctionUseRecord> m_pending;
    std::list<FunctionUseRecord> m_unsent;  // the worker's own: no lock
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::milliseconds m_period{5000};
    bool m_stop = false;
    IServiceCore* m_serviceCore;  // loaded before the worker starts (null without the core)
    std::thread m_thread;         // last: starts once the members above exist
};
