#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Swarm/P2SPDownload.h"

namespace httpfetch_test {

// An engine task whose state and sizes the test sets.
class FakeTask : public P2SP_DL::IP2SPTask {
public:
    explicit FakeTask(const CString& id) : id(id) {}
    int Start() override
    {
        ++starts;
        return startResult;
    }
    int Stop() override
    {
        ++stops;
        return 1;
    }
    int GetDownloadedSize() override { return done > 0x7fffffff ? 0x7fffffff : static_cast<int>(done); }
    int GetTotalSize() override { return total > 0x7fffffff ? 0x7fffffff : static_cast<int>(total); }
    CString GetTaskID() override { return id; }
    int GetState() override { return state; }
    void SetP2PServer(const CString& server) override { p2pServer = server; }
    void Reserved8(int) override {}
    void Reserved9(int) override {}
    long long GetDownloadedSize64() override { return done; }
    long long GetTotalSize64() override { return total; }

    CString id;
    CString p2pServer;
    int state = P2SP_DL::P2SP_STATE_STOPPED;
    long long total = 0;
    long long done = 0;
    int startResult = 1;
    int starts = 0;
    int stops = 0;
};

// An engine that knows the tasks the test gives it.
class FakeEngine : public P2SP_DL::IP2SPDownload {
public:
    FakeTask& Add(const CString& id)
    {
        auto& task = tasks[id];
        task = std::make_unique<FakeTask>(id);
        return *task;
    }
    P2SP_DL::IP2SPTask* CreateTask(P2SP_DL::P2SPTaskInfo& info) override
    {
        delete[] info.pBlockInfo;
        info.pBlockInfo = nullptr;
        return nullptr;
    }
    P2SP_DL::IP2SPTask* FindTask(const CString& id) override
    {
        auto it = tasks.find(id);
        return it == tasks.end() ? nullptr : it->second.get();
    }
    int DeleteTask(const CString& id) override
    {
        deleted.push_back(id);
        return 1;
    }
    void SetShareDir(const CString&) override {}
    int SetTaskListFile(const CString&) override { return 1; }

    std::map<CString, std::unique_ptr<FakeTask>> tasks;
    std::vector<CString> deleted;
};

}  // namespace httpfetch_test
