#pragma once

#include "net/P2SPSource.h"

class P2SPTaskCore;
class CP2SPTaskProgress;

// A task's peer side: it holds the task's source lists, and finds and tests peers through the
// task's peer-exchange server. Without a peer-exchange client in this build there are no peers to
// test, so the lists hold the mirrors only.
class CPeerUpdatingSrv {
public:
    CPeerUpdatingSrv(P2SPTaskCore* core, CP2SPTaskProgress* progress) : m_core(core), m_progress(progress) {}
    virtual ~CPeerUpdatingSrv() = default;
    bool Start() { return false; }
    void Stop() {}
    P2SPSourceLists& GetSourceLists() { return m_lists; }

private:
    P2SPTaskCore* m_core;
    CP2SPTaskProgress* m_progress;
    P2SPSourceLists m_lists;
};
