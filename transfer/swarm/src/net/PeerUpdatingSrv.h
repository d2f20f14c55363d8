#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "net/P2SPSource.h"

class P2SPTaskCore;
class CP2SPTaskProgress;

// Peers the server named that wait to be tested, newest last.
class CPeerListUnhandled {
public:
    virtual ~CPeerListUnhandled() = default;
    void Add(const P2SPSource& peer);
    bool Contains(const P2SPSource& peer);
    // The peer's report of a block, by the rule of TakeBlockReport; false when no entry has its public endpoint.
    bool AddBlock(int blockId, const P2SPSource& peer);
    // Takes the last peer; false when the list is empty.
    bool Pop(P2SPSource& peer);
    bool Empty();

private:
    std::mutex m_guard;
    std::list<P2SPSource> m_peers;
};

// A task's peer side: it fills the task's source lists, asks the task's peer-exchange server who
// holds the blocks the task waits for ("peer-updating"), and tests each new peer before the
// transfer threads may use it ("peer-testing"). Both threads stop cooperatively: every wait ends
// on the stop request, and the sessions they open see it too.
class CPeerUpdatingSrv {
public:
    CPeerUpdatingSrv(P2SPTaskCore* core, CP2SPTaskProgress* progress, P2SPSourceLists& lists)
        : m_core(core), m_progress(progress), m_lists(lists)
    {}
    virtual ~CPeerUpdatingSrv();
    bool Start();
    bool Stop();
    CPeerListUnhandled& GetWaitingList() { return m_waiting; }
    // The peers the server named for a block: a tested one learns the block, one that waits to be
    // tested carries it, a new one waits (and wakes the tester).
    void FilePeers(int blockId, const std::list<P2SPSource>& peers);
    void TestPeer(const P2SPSource& peer);

    // The pause between two rounds of questions to the server, and the testing thread's pause
    // while nothing waits, in milliseconds (tests shorten them).
    static void SetTimings(int updateMs, int idleTestMs);

private:
    void PeerUpdatingThread();
    void PeerTestingThread();
    // The task is complete: the threads end.
    bool TaskComplete();
    // Waits `ms` or until the stop request; true when stopped.
    bool Pause(int ms);
    // The tester's idle pause, which a peer added to the waiting list ends early.
    bool PauseForPeer(int ms);
    void WakeTester();

    P2SPTaskCore* m_core;
    CP2SPTaskProgress* m_progress;
    std::atomic<bool> m_stop{false};
    CPeerListUnhandled m_waiting;
    P2SPSourceLists& m_lists;
    std::thread m_updating, m_testing;
    bool m_started = false;
    std::mutex m_pauseGuard;
    std::condition_variable m_pauseWake;
    bool m_peerWaiting = false;  // under m_pauseGuard
};
