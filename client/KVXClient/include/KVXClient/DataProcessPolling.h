#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "KVXClient/BackgroundCall.h"
#include "TransferRecords/TransferRecords.h"

namespace uikit {
class Window;
}

// What a window-less timer calls on each expiry.
class ITimerResponse {
public:
    virtual ~ITimerResponse() = default;
    virtual void OnTimer(int id) = 0;
};

// A timer of the UI thread without a window: its id (-1 while stopped) maps to its responder.
class CMyTimer {
public:
    // Starts when stopped; a running timer is not touched.
    void Start(unsigned intervalMs, ITimerResponse* responder);
    void Stop();
    int GetId() const { return m_id; }

private:
    int m_id = -1;
};

// The poll of the server's processing results: every 5 s while jobs wait, one query with every
// (ppid, MD5), made off the UI thread (a tick while the last query waits is skipped); a final answer
// ("处理成功", "处理失败") goes as 7007 to the main window on the UI thread and ends its job.
class CDataProcessPolling : public ITimerResponse {
public:
    static constexpr unsigned kPollPeriodMs = 5000;

    void OnTimer(int id) override;
    virtual void Add(const StPollingParam& job);

    // The window whose WM_COPYDATA handler gets the results (null: results are lost, jobs still end).
    void SetMainWindow(uikit::Window* window);
    std::vector<StPollingParam> GetJobs() const;
    const CMyTimer& GetTimer() const { return m_timer; }
    // A query is under way (its answers not yet handled).
    bool IsQuerying() const { return m_query.Busy(); }

private:
    void OnAnswers(const std::vector<ExtractStatusItem>& answers);
    void SendResult(const StPollingParam& job, const CString& status);

    mutable std::recursive_mutex m_lock;
    std::vector<StPollingParam> m_jobs;
    CMyTimer m_timer;
    uikit::Window* m_window = nullptr;
    KVXClient::CBackgroundCall m_query;
};

std::shared_ptr<CDataProcessPolling> GetDataProcessPolling();
