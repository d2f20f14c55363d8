#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "BlockSender/UpLoadMng.h"

namespace NORQ_BLOCKUPL {

// Task states.
enum UpLState { UPL_WAITING = 0, UPL_RUNNING = 1, UPL_STOPPED = 2, UPL_REMOVED = 3, UPL_RECONNECT = 4 };
// What a worker leaves for UpdateStatus.
enum UpLEvent { UPL_EV_NONE = 0, UPL_EV_RUNNING = 1, UPL_EV_FAILED = 2, UPL_EV_COMPLETE = 3, UPL_EV_LOST = 4 };

// Where a manager reads its settings and its workers write their log.
struct UpLPlaces {
    CString settingFile;  // "setting.ini"
    CString logDir;       // ends with a separator
};

// One upload. The manager owns it; its worker writes the counters, the state and the event
// without the manager lock (each a whole 32-bit value), and DatumUrl and the result only while it
// runs.
class CUpLTask {
public:
    CUpLTask(const Ferry::UpProjXUnit& unit, int reconnectWait, const UpLPlaces& places);

    std::unique_ptr<UploadedProjInfo> m_result;
    CString TaskID;
    CString UsrName;
    CString Password;
    CString CreateDate;
    CString FilePath;
    int DeptID = -1;
    int ProxyID = -1;
    CString ProjTitle;
    CString GUID;
    CString MD5;
    CString ProjName;
    CString ProjType;
    CString m_memo;
    CString m_endpoint;
    CString DatumUrl;  // written by the worker while the caller may save it: through the two below
    std::atomic<int> m_upSize{0};
    std::atomic<int> m_totalSize{-1};
    std::atomic<int> BlockIdx{0};
    CString m_description;
    CString EPID;
    CString UUID;
    CString ProjVersion;
    std::atomic<int> m_state{UPL_WAITING};
    std::atomic<int> m_event{UPL_EV_NONE};
    std::atomic<int> m_status{UPL_STATUS_NONE};
    std::atomic<int> m_flag{1};
    bool m_startedReported = false;
    int m_lastSpeedSize = 0;
    int m_reconnectWait = 0;
    std::atomic<int> m_reconnectCount{0};
    std::int64_t m_speedSum = 0;
    int m_speedQueries = 0;
    std::atomic<int> m_failedCalls{0};

    UpLPlaces m_places;
    // Held by the run whose blocks are in flight on the task's lanes (their service objects are
    // the task's, kept from run to run): a run that starts while an earlier one lands its blocks
    // waits for them.
    std::mutex m_lanesLock;
    // Called by a worker that stopped its task on a failure (no lock held): its slot is free.
    std::function<void()> m_onFailed;

    // `CreateDate` as a local time ("Y M D h m s", or "weekday month D h:m:s Y"); false when it
    // cannot be read.
    static bool ParseCreateDate(const CString& text, std::int64_t& time);

    CString GetDatumUrl() const { return Read(DatumUrl); }
    void SetDatumUrl(const CString& url) { Write(DatumUrl, url); }

    // The server's id of the file, kept across runs and restarts so that a run starting at the end
    // can still book it.
    CString GetFileUuid() const { return Read(m_fileUuid); }
    void SetFileUuid(const CString& uuid) { Write(m_fileUuid, uuid); }

    // Runs: each start gets a new number; a worker whose number is no longer current ends before
    // its next block and leaves the task alone, so a paused and restarted task never has two.
    int BeginRun();
    bool IsCurrentRun(int run) const { return m_run.load() == run; }
    void StopRuns() { m_run.fetch_add(1); }
    void EndRun();
    // Waits until no worker of the task runs any more.
    void WaitIdle();

private:
    CString Read(const CString& text) const
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        return text;
    }
    void Write(CString& text, const CString& value)
    {
        std::lock_guard<std::mutex> lock(m_textLock);
        text = value;
    }

    mutable std::mutex m_textLock;
    CString m_fileUuid;
    std::atomic<int> m_run{0};
    std::mutex m_liveLock;
    std::condition_variable m_idle;
    int m_live = 0;
};

}  // namespace NORQ_BLOCKUPL
