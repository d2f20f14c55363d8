/*
 * Builds the node manager and the TCP and UDP session managers as one set at the first getter
 * call, and hands out references that hold until ReleaseCluster destroys the set.
 */
#include "cluster/Cluster.h"

#include <memory>
#include <mutex>

#include "cluster/ResourceNodeMng.h"
#include "cluster/TcpSessionMng.h"
#include "cluster/UdpSessionMng.h"
#include "config/SchedulerCfg.h"

namespace conductor {

namespace {

struct ClusterObjects {
    explicit ClusterObjects(const CString& ini)
        : nodes(ini), tcp(ini, nodes),
          udp(ini, nodes, [this](const std::string& address, int port) { tcp.SendNodeExit(address, port); })
    {}
    // The order matters: both session managers are built with nodes, and udp's callback calls tcp,
    // so udp must be destroyed first.
    CResourceNodeMng nodes;
    CTCPSessionMng tcp;
    CUDPSessionMng udp;
};

// Created once and never destroyed, as the library's other holders: static objects of two sources
// end in no set order.
std::mutex& HolderLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
std::unique_ptr<ClusterObjects>& Holder()
{
    static auto* holder = new std::unique_ptr<ClusterObjects>;
    return *holder;
}

ClusterObjects& Objects()
{
    std::lock_guard<std::mutex> hold(HolderLock());
    auto& objects = Holder();
    if (!objects) objects = std::make_unique<ClusterObjects>(GetSchedulerCfgPath());
    return *objects;
}

}  // namespace

CResourceNodeMng& GetResourceNodeMng() { return Objects().nodes; }
CTCPSessionMng& GetTcpSessionMng() { return Objects().tcp; }
CUDPSessionMng& GetUdpSessionMng() { return Objects().udp; }

void ReleaseCluster()
{
    // Declared outside the locked block, so the managers' destructors run with the lock free; a
    // getter called after the move builds a new set.
    std::unique_ptr<ClusterObjects> objects;
    {
        std::lock_guard<std::mutex> hold(HolderLock());
        objects = std::move(Holder());
    }
}

}  // namespace conductor
