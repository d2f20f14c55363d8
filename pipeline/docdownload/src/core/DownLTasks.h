#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "DocDownload/DocDownload.h"
#include "HttpDownLTask.h"

namespace Doc_Download {

// A download task as the table holds it.
class IMDBDownLTask {
public:
    virtual ~IMDBDownLTask() = default;
    virtual void Start(const DocDownloadRequest& request) = 0;
    virtual CString GetStatusText() = 0;
    virtual int GetDoneSize() = 0;
    virtual int GetTotalSize() = 0;
    virtual int GetState() = 0;
    // True once the task has ended (finished or failed), waiting at most `timeoutMs` for it.
    virtual bool WaitForEnd(int timeoutMs) = 0;
};

// A task's end as its waiters see it: set once, by whoever ends the task.
class CTaskEnd {
public:
    void Set();
    bool WaitFor(int timeoutMs);

private:
    std::mutex m_guard;
    std::condition_variable m_wake;
    bool m_ended = false;
};

// A task fetched by one HTTP GET on a thread of its own: the document's address (kind 1) or the
// first block address of a type (kinds 2 and 3). Destruction waits for the thread.
class CHttpTaskBase : public IMDBDownLTask, public IHttpDownLTask {
public:
    ~CHttpTaskBase() override;
    void Start(const DocDownloadRequest& request) override;
    CString GetStatusText() override;
    int GetState() override { return m_state; }
    bool WaitForEnd(int timeoutMs) override { return m_end.WaitFor(timeoutMs); }

    CString GetUrl() override;
    CString GetSavePath() override;
    void SetStatusText(const CString& text) override;
    void SetDoneSize(int size) override { m_done = size; }
    void SetTotalSize(int size) override { m_total = size; }
    void SetState(int state) override;
    int GetDoneSize() override { return m_done; }
    int GetTotalSize() override { return m_total; }
    void Stop() override { m_stop = true; }
    bool IsStopped() override { return m_stop; }

protected:
    // The URL to fetch, or false when the address service did not answer.
    virtual bool LookUp(const DocDownloadRequest& request, CString& url) = 0;

private:
    std::mutex m_lock;  // the texts
    CString m_url;
    CString m_savePath;
    CString m_uuid;
    CString m_statusText;
    std::atomic<int> m_done{0};
    std::atomic<int> m_total{0};
    std::atomic<int> m_state{STATE_CREATED};
    std::atomic<bool> m_stop{false};
    CTaskEnd m_end;
    std::thread m_worker;
};

class CDocDownLTask : public CHttpTaskBase {
protected:
    bool LookUp(const DocDownloadRequest& request, CString& url) override;
};

class CHttpDownLTask : public CHttpTaskBase {
public:
    explicit CHttpDownLTask(int type) : m_type(type) {}

protected:
    bool LookUp(const DocDownloadRequest& request, CString& url) override;

private:
    int m_type;
};

}  // namespace Doc_Download

namespace Doc_Download {
// The process-wide object behind GetDocDownLPtr.
IDocDownload* TheDocDownload();
}  // namespace Doc_Download

namespace P2SP_DL {
class IP2SPDownload;
class IP2SPTask;
}  // namespace P2SP_DL

namespace Doc_Download {

// A task through the download engine: prepared and started in the caller's thread, refreshed from
// the engine on each poll of its state.
class CBlockDownLTask : public IMDBDownLTask {
public:
    explicit CBlockDownLTask(P2SP_DL::IP2SPDownload* engine) : m_engine(engine) {}
    ~CBlockDownLTask() override;
    void Start(const DocDownloadRequest& request) override;
    CString GetStatusText() override;
    int GetDoneSize() override;
    int GetTotalSize() override;
    int GetState() override;
    // The engine's end notice ends the wait; the state is then refreshed as a poll does.
    bool WaitForEnd(int timeoutMs) override;

private:
    void Fail(const CString& text);

    std::mutex m_lock;
    P2SP_DL::IP2SPDownload* m_engine;
    P2SP_DL::IP2SPTask* m_task = nullptr;
    int m_total = 0;
    int m_done = 0;
    int m_state = STATE_CREATED;
    CString m_statusText;
    CString m_savePath;
    CString m_uuid;
    CTaskEnd m_end;  // set by the engine's end notice or a failed start
};

}  // namespace Doc_Download
