#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "os/CString.h"

class CVedivovData;

// What the cockpit data and its loader threads share. It outlives the data object while a thread
// that was left inside a service call still holds it.
//
// Lock order: callGate, then periodCall or cacheLock, never periodCall and cacheLock the other way
// round: a loader thread gives periodCall up before it takes cacheLock.
struct VedivovShared {
    // The cache lock: the caches, the period cache, the loaded-until dates, the loader's state.
    std::recursive_mutex cacheLock;
    // The period service object serves the user-interface thread and a loader thread one at a time.
    std::mutex periodCall;
    // Held by a loader thread for its whole run: a new thread makes its first call only once a
    // thread left inside a call has come out of it, so the loader's service objects never serve
    // two threads at once.
    std::mutex callGate;
};

// The cockpit's loader: one thread at a time, loading one project window by window. Ending it
// never waits for a call in flight: the thread reads its run's stop flag before each call and,
// under the cache lock, before each merge and post, and a thread that was stopped touches neither
// the data object nor its caches again; it frees what it fetched.
class CVedivovLoader {
public:
    CVedivovLoader(CVedivovData& owner, std::shared_ptr<VedivovShared> shared);
    ~CVedivovLoader();
    CVedivovLoader(const CVedivovLoader&) = delete;
    CVedivovLoader& operator=(const CVedivovLoader&) = delete;

    // The rest is called under the cache lock.

    // Starts a thread for the project unless one runs (its project and type stay then); true when a
    // thread runs afterwards.
    bool Start(int nProxyId, const CString& strProjType);
    // Stops the running thread, if any: it merges and posts nothing more.
    void End();
    // The project of the last start that took effect; 0 before any.
    int ProjectId() const { return m_nProxyId; }

private:
    struct Run {
        int nProxyId = 0;
        CString strProjType;
        std::atomic<bool> bStopped{false};  // written under the cache lock
        bool bEnded = false;                // under the cache lock
    };

    static void Load(std::shared_ptr<VedivovShared> shared, std::shared_ptr<Run> run, CVedivovData* owner);

    CVedivovData& m_owner;
    std::shared_ptr<VedivovShared> m_shared;
    std::shared_ptr<Run> m_run;
    int m_nProxyId = 0;
    CString m_strProjType;
};
