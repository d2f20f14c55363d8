#include <map>
#include <memory>
#include <mutex>

#include "DownLTasks.h"
#include "os/Module.h"

namespace Doc_Download {

namespace {

std::unique_ptr<IMDBDownLTask> MakeTask(int kind, P2SP_DL::IP2SPDownload* engine)
{
    switch (kind) {
    case KIND_BLOCK: return std::make_unique<CBlockDownLTask>(engine);
    case KIND_DOCUMENT: return std::make_unique<CDocDownLTask>();
    case KIND_HTTP_TYPE1: return std::make_unique<CHttpDownLTask>(1);
    case KIND_HTTP_TYPE3: return std::make_unique<CHttpDownLTask>(3);
    default: return nullptr;
    }
}

}  // namespace

// The task table; a task's thread ends before the task is freed (its destructor stops and joins it).
class CDocDownloadImpl : public IDocDownload {
public:
    // The engine is loaded once; without it block tasks fail at start.
    CDocDownloadImpl()
    {
        m_engineModule = os::LoadModule(L"Swarm.dll");
        using GetEngine = P2SP_DL::IP2SPDownload* (*)();
        if (auto get = reinterpret_cast<GetEngine>(os::FindSymbol(m_engineModule, "GetP2SPDownload"))) m_engine = get();
    }
    ~CDocDownloadImpl() override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_tasks.clear();
        }
        // The engine is process-wide and outlives this object; its library stays loaded.
    }
    void StartDownload(const CString& key, const DocDownloadRequest& request, int kind) override
    {
        std::unique_ptr<IMDBDownLTask> task = MakeTask(kind, m_engine);
        if (!task) return;
        std::shared_ptr<IMDBDownLTask> ended;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto it = m_tasks.find(key);
            if (it != m_tasks.end()) {
                const int state = it->second->GetState();
                if (state != STATE_FAILED && state != STATE_FINISHED) return;
                ended = std::move(it->second);
            }
            m_tasks[key] = std::shared_ptr<IMDBDownLTask>(task.release());
        }
        ended.reset();
        if (auto started = Find(key)) started->Start(request);
    }
    void StopDownload(const CString& key) override
    {
        if (auto task = Find(key))
            if (auto* http = dynamic_cast<IHttpDownLTask*>(task.get())) http->Stop();
    }
    bool GetProgress(const CString& key, int& state, int& doneSize) override
    {
        auto task = Find(key);
        if (!task) return false;
        state = task->GetState();
        doneSize = task->GetDoneSize();
        return true;
    }
    bool GetStatusText(const CString& key, CString& text) override
    {
        auto task = Find(key);
        if (!task) return false;
        text = task->GetStatusText();
        return true;
    }
    bool GetTotalSize(const CString& key, int& totalSize) override
    {
        auto task = Find(key);
        if (!task) return false;
        totalSize = task->GetTotalSize();
        return true;
    }
    bool WaitForEnd(const CString& key, int timeoutMs) override
    {
        auto task = Find(key);
        return task && task->WaitForEnd(timeoutMs);
    }

private:
    std::shared_ptr<IMDBDownLTask> Find(const CString& key)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_tasks.find(key);
        return it == m_tasks.end() ? nullptr : it->second;
    }

    std::mutex m_lock;
    std::map<CString, std::shared_ptr<IMDBDownLTask>> m_tasks;
    os::ModuleHandle m_engineModule = nullptr;
    P2SP_DL::IP2SPDownload* m_engine = nullptr;
};

}  // namespace Doc_Download

namespace Doc_Download {

IDocDownload* TheDocDownload()
{
    static const std::shared_ptr<CDocDownloadImpl> s_download = std::make_shared<CDocDownloadImpl>();
    return s_download.get();
}

}  // namespace Doc_Download
