#pragma once

#include <memory>
#include <mutex>
#include <thread>

#include "Swarm/P2SPDownload.h"

class P2SPTaskCore;

// The caller's handle on one download.
class CTaskProxy : public P2SP_DL::IP2SPTask {
public:
    CTaskProxy();
    ~CTaskProxy() override;

    bool Init(P2SP_DL::P2SPTaskInfo& info);

    int Start() override;
    int Stop() override;
    int GetDownloadedSize() override;
    int GetTotalSize() override;
    CString GetTaskID() override { return m_info.strTaskID; }
    int GetState() override;
    void SetP2PServer(const CString& server) override;
    void Reserved8(int) override {}
    void Reserved9(int) override {}
    long long GetDownloadedSize64() override;
    long long GetTotalSize64() override;
    void SetEndNotice(std::function<void()> notice) override;

    const P2SP_DL::P2SPTaskInfo& GetInfo() const { return m_info; }
    CString GetP2PServer() const;
    P2SPTaskCore* GetCore() const { return m_core.get(); }
    // Mirrors a caller gives for a task that exists already; true when any was new to it.
    bool AddMirrors(const std::list<CString>& mirrors);

private:
    std::unique_ptr<P2SPTaskCore> m_core;
    std::thread m_startThread;
    P2SP_DL::P2SPTaskInfo m_info;
};
