#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cluster/RemoteListeners.h"
#include "cluster/ResourceNodeMng.h"
#include "cluster/TcpPacket.h"
#include "cluster/TcpSessionMng.h"
#include "cluster/UdpSessionMng.h"
#include "manager/SchedulerInterface.h"
#include "os/TextCodec.h"
#include "worker/CrunchMng.h"

// A scheduler's cluster side in the test process, with a manager that records what reaches it.
namespace ClusterTestKit {

using namespace conductor;

// The cluster key of the tests' schedulers.
inline constexpr const wchar_t* kTestClusterKey = L"test cluster key of loopback";

// Records what the cluster hands the scheduler manager.
class FakeScheduler : public IKVXSchedulerInterface {
public:
    bool IsBusy() override { return busy; }
    bool AcceptBlockTask(const CTCPPacket& p, const std::string& sender) override
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            lastData = p.strData;
        }
        return Note("task " + std::to_string(p.nProjId) + " " + sender);
    }
    bool AcceptProject(const CTCPPacket& p, const std::string& sender) override
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            lastServers = {p.strServer1, p.strServer2, p.strServer3, p.strServer4};
        }
        return Note("project " + std::to_string(p.nProjId) + " " + sender);
    }
    bool DropPeerProjects(const std::string& peer) override { return Note("drop " + peer); }
    void SetProcessRet(const tagProcessRet& ret, const CString& source) override
    {
        Note("result " + os::text::ToUtf8(ret.strBlockKey.GetString()) + " " + os::text::ToUtf8(source.GetString()) +
             " " + ret.strResult + (ret.strErrorCode.IsEmpty() ? "" : " error"));
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> hold(lock);
        return events;
    }
    // Waits (bounded, 5 s) until `count` events came.
    bool WaitFor(std::size_t count)
    {
        for (int i = 0; i < 100 && Events().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Events().size() >= count;
    }
    std::atomic<bool> busy{false};
    std::string lastData;
    std::vector<CString> lastServers;  // of the last public data: server, account, digest, enterprise

private:
    bool Note(const std::string& event)
    {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back(event);
        return true;
    }
    std::mutex lock;
    std::vector<std::string> events;
};

// One scheduler's cluster side with its own settings file: its node table, its sessions, its
// listeners and a recording scheduler.
struct Peer {
    Peer(const CString& ini, const std::atomic<bool>& exitFlag)
        : nodes(ini), tcp(ini, nodes),
          udp(ini, nodes, [this](const std::string& a, int port) { tcp.SendNodeExit(a, port); }),
          listeners(
              tcp, [this](const std::string& d, const std::string& from) { udp.OnFind(d, from); },
              [this](const std::string& d, const std::string& from) { udp.OnAckFind(d, from); }, exitFlag)
    {
        tcp.SetScheduler(&scheduler);
        udp.SetScheduler(&scheduler);
        udp.SetProcessorCount(3);
        listeners.Start(ini, 2);
    }
    FakeScheduler scheduler;
    CResourceNodeMng nodes;
    CTCPSessionMng tcp;
    CUDPSessionMng udp;
    CRemoteListeners listeners;
};

}  // namespace ClusterTestKit
