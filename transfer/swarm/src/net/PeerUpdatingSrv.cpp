#include "net/PeerUpdatingSrv.h"

#include <algorithm>
#include <chrono>

#include "AutoLock.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "P2SPTaskCore.h"
#include "Threads.h"
#include "net/P2PClient.h"
#include "net/P2PSessionOnUDP.h"
#include "store/P2SPTaskProgress.h"

namespace {
std::atomic<int> g_updateMs{10000};
std::atomic<int> g_idleTestMs{3000};
constexpr int kSameNetworkSpeed = 1048576;

bool SamePublic(const P2SPSource& a, const P2SPSource& b)
{
    return a.strPublicAddr == b.strPublicAddr && a.nPublicPort == b.nPublicPort;
}
}  // namespace

void CPeerListUnhandled::Add(const P2SPSource& peer)
{
    std::lock_guard<std::mutex> guard(m_guard);
    m_peers.push_back(peer);
}

bool CPeerListUnhandled::Contains(const P2SPSource& peer)
{
    std::lock_guard<std::mutex> guard(m_guard);
    for (const auto& p : m_peers)
        if (SamePublic(p, peer)) return true;
    return false;
}

bool CPeerListUnhandled::AddBlock(int blockId, const P2SPSource& peer)
{
    std::lock_guard<std::mutex> guard(m_guard);
    return TakeBlockReport(m_peers, blockId, peer);
}

bool CPeerListUnhandled::Pop(P2SPSource& peer)
{
    std::lock_guard<std::mutex> guard(m_guard);
    if (m_peers.empty()) return false;
    peer = m_peers.back();
    m_peers.pop_back();
    return true;
}

bool CPeerListUnhandled::Empty()
{
    std::lock_guard<std::mutex> guard(m_guard);
    return m_peers.empty();
}

void CPeerUpdatingSrv::SetTimings(int updateMs, int idleTestMs)
{
    g_updateMs = updateMs;
    g_idleTestMs = idleTestMs;
}

CPeerUpdatingSrv::~CPeerUpdatingSrv() { Stop(); }

bool CPeerUpdatingSrv::Start()
{
    const CString server = m_core->GetP2PServer();
    if (server.IsEmpty()) return false;
    CP2PClient* client = CreateP2PClientInstance(server);
    if (!client || !client->Start()) return false;
    Stop();  // threads of an earlier run that ended by themselves
    m_stop = false;
    m_updating = StartWorkerThread([this] { PeerUpdatingThread(); }, L"peer-updating");
    m_testing = StartWorkerThread([this] { PeerTestingThread(); }, L"peer-testing");
    m_started = true;
    return true;
}

bool CPeerUpdatingSrv::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_pauseGuard);
        m_stop = true;
    }
    m_pauseWake.notify_all();
    if (m_updating.joinable()) m_updating.join();
    if (m_testing.joinable()) m_testing.join();
    m_started = false;
    return true;
}

bool CPeerUpdatingSrv::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_pauseGuard);
    return m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

bool CPeerUpdatingSrv::PauseForPeer(int ms)
{
    std::unique_lock<std::mutex> lock(m_pauseGuard);
    const bool stopped = m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return m_stop.load() || m_peerWaiting;
    }) && m_stop;
    m_peerWaiting = false;
    return stopped;
}

void CPeerUpdatingSrv::WakeTester()
{
    {
        std::lock_guard<std::mutex> guard(m_pauseGuard);
        m_peerWaiting = true;
    }
    m_pauseWake.notify_all();
}

bool CPeerUpdatingSrv::TaskComplete() { return m_progress->IsAllFinished(); }

void CPeerUpdatingSrv::PeerUpdatingThread()
{
    CP2PClient* client = CreateP2PClientInstance(m_core->GetP2PServer());
    if (!client) return;
    while (!m_stop) {
        if (TaskComplete()) break;
        for (const P2SPBlock& block : m_progress->GetWaitingBlocks()) {
            if (m_stop) break;
            std::list<P2SPSource> peers;
            if (!client->QueryResource(block.strFileMD5, block.nBlockId, peers)) {
                P2SPLog(L"[INFO]: Query resource by P2P server failed!");
                continue;
            }
            P2SPLog(L"[INFO]: Found %d peers from P2P server!", static_cast<int>(peers.size()));
            FilePeers(block.nBlockId, peers);
        }
        if (Pause(g_updateMs)) break;
    }
    P2SPLog(L"[INFO]: Thread(0x%x) for peer updating will exit as request!", CurrentThreadTag());
}

void CPeerUpdatingSrv::FilePeers(int blockId, const std::list<P2SPSource>& peers)
{
    for (const P2SPSource& peer : peers) {
        const CString text = peer.GetEndpointText(P2SPSource::PUBLIC_ENDPOINT);
        if (m_lists.Contains(false, peer)) {
            P2SPLog(L"[INFO]: Peer '%s' for block-%d has been tested!", text, blockId);
            m_lists.AddBlock(blockId, peer);
        } else if (m_waiting.Contains(peer)) {
            P2SPLog(L"[INFO]: Peer '%s' for block-%d exists in unhandled peer list!", text, blockId);
            m_waiting.AddBlock(blockId, peer);
        } else {
            P2SPLog(L"[INFO]: Add new peer '%s' for block-%d to unhandled peer list!", text, blockId);
            m_waiting.Add(peer);
            WakeTester();
        }
    }
}

void CPeerUpdatingSrv::PeerTestingThread()
{
    CreateP2PClientInstance(m_core->GetP2PServer());
    while (!m_stop) {
        if (TaskComplete()) break;
        P2SPSource peer;
        if (!m_waiting.Pop(peer)) {
            if (PauseForPeer(g_idleTestMs)) break;
            continue;
        }
        TestPeer(peer);
    }
    P2SPLog(L"[INFO]: Thread(0x%x) for peer testing will exit as request!", CurrentThreadTag());
}

void CPeerUpdatingSrv::TestPeer(const P2SPSource& candidate)
{
    P2SPSource peer = candidate;
    const CString text = peer.GetEndpointText(P2SPSource::PUBLIC_ENDPOINT);
    if (m_lists.Contains(false, peer)) {
        P2SPLog(L"[INFO]: Peer '%s' has been tested!", text);
        return;
    }
    if (m_lists.IsBlack(peer)) {
        P2SPLog(L"[INFO]: Peer '%s' is in black list!", text);
        return;
    }
    CP2PClient* client = CreateP2PClientInstance(m_core->GetP2PServer());
    std::unique_ptr<CP2PSessionOnUDP> session = client ? client->CreateSession(peer, &m_stop) : nullptr;
    if (!session) {
        if (m_stop) return;  // cut short by the stop request: nothing is known of the peer
        P2SPLog(L"[EVENT]: Add peer -- '%s' to black list!", text);
        m_lists.AddBlack(peer);
        return;
    }
    int speed = kSameNetworkSpeed;
    if (!IsSameNetwork(peer)) {
        speed = session->TestSpeed();
        if (speed <= 0 || m_stop) return;
    }
    std::list<int> blocks;
    bool whole = false;
    if (session->QueryFinishedBlocks(m_progress->GetFileMD5(), blocks, whole)) {
        if (whole) peer.SetWholeFile(true);
        else peer.SetFinishedBlocks(blocks);
    }
    if (m_stop) return;
    peer.SetSpeed(speed);
    m_lists.InsertSorted(peer);
    for (int i = 0; i < CP2SPConfig::Instance()->GetThreadsPerPeer(); ++i) m_core->AddPeerThread();
    P2SPLog(L"[EVENT]: Add new valid peer '%s'!", text);
}
