#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "DownloadTaskRec.h"
#include "HttpFetch/QvDownloader.h"
#include "os/Module.h"

namespace httpfetch {

// The downloader: a task list over the download engine, at most `maxDownNum` engine tasks running
// at once (negative: no limit). Add, start, pause and delete run on short threads of their own.
// Lock order: the manager lock, then the engine's own locks (Stop waits for the task's thread).
class CDownloadMng : public JWN_APPCLIENT::IQvDownloader {
public:
    // `engine` may be null (no downloads); `swarm` is the engine's library, freed at destruction.
    CDownloadMng(P2SP_DL::IP2SPDownload* engine, int maxDownNum, os::ModuleHandle swarm = nullptr);
    ~CDownloadMng() override;

    void SetShareDir(const CString& folder) override;
    void SetTaskListFile(const CString& path) override;
    void AddTasks(const std::list<Ferry::DownProjXUnit*>& tasks, const std::map<CString, CString>& names) override;
    void GetTasks(std::map<CString, CString>& names) override;
    bool AddTask(Ferry::DownProjXUnit* task) override;
    int GetState(const CString& taskId) override;
    int GetPercent(const CString& taskId) override;
    int GetSpeed(const CString& taskId) override;
    bool StartTask(const CString& taskId) override;
    bool PauseTask(const CString& taskId) override;
    bool StopAll() override;
    bool DeleteTask(const CString& taskId) override;
    int GetStatus(const CString& taskId) override;
    void SetStatus(const CString& taskId, int& status) override;
    void UpdateStatus(const CString& taskId) override;
    int GetTotalSize(const CString& taskId) override;
    void GetTaskFilePath(CString& path, const CString& taskId) override;
    bool GetLocalFilePath(Ferry::DownProjXUnit* task, CString& path) override;

    // Waits until every add, start, pause and delete thread begun so far has ended.
    void WaitIdle();

private:
    DownloadTaskRec* Find(const CString& taskId);
    void RunOnThread(std::function<void()> work);
    void AddThread(const Ferry::DownProjXUnit& task);
    bool FetchDownloadInfo(const Ferry::DownProjXUnit& task, P2SP_DL::P2SPTaskInfo& info, CString& p2pServer);
    void Schedule();
    void RefreshStatus(DownloadTaskRec& rec);
    void StopRecord(DownloadTaskRec& rec);
    void NotifyServer(const DownloadTaskRec& rec, const wchar_t* status);
    void Finish(DownloadTaskRec& rec);
    int Percent(DownloadTaskRec& rec);
    int Speed(DownloadTaskRec& rec);
    static bool LocalFileReady(const DownloadTaskRec& rec);
    static bool EndsWithoutSpeed(const DownloadTaskRec& rec);

    P2SP_DL::IP2SPDownload* m_engine = nullptr;
    std::vector<std::unique_ptr<DownloadTaskRec>> m_tasks;  // in the order of arrival
    int m_maxDownNum = 0;
    std::recursive_mutex m_lock;
    os::ModuleHandle m_swarm = nullptr;

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_workersLock;
    std::vector<Worker> m_workers;
};

// "maxdownnum" of section "download": missing, 0 or no number gives 4; negative means no limit.
int ReadMaxDownNum(const CString& settingsFile);

// The downloader as the library makes it: "maxdownnum" from the settings, the engine loaded by name.
std::unique_ptr<CDownloadMng> MakeDownloader();

}  // namespace httpfetch
