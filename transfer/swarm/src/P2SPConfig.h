#pragma once

#include "os/CString.h"

// The engine's settings for the whole process: the shared folder and the fixed numbers that shape
// a transfer.
class CP2SPConfig {
public:
    static CP2SPConfig* Instance();
    static void Release();

    void SetShareDir(const CString& folder) { m_shareDir = folder; }
    // The shared folder with its closing slash, created (one level) when missing.
    CString GetShareDir();

    int GetHttpThreadsPerMirror() const { return 2; }
    int GetMaxPeerThreads() const { return 20; }
    // Readers started for each peer found, as a mirror has its two: one reader waits for each
    // answer's turn in order, so one alone leaves the peer idle between its blocks.
    int GetThreadsPerPeer() const { return 2; }
    int GetMaxPeerReferences() const { return 4; }
    int GetWaitingQueueLength() const { return 10; }
    int GetHttpWriteUnit() const { return 51200; }
    int GetLanPeerWriteUnit() const { return 524288; }
    int GetLanPeerReadUnit() const { return 40960; }
    int GetWanPeerWriteUnit() const { return 20480; }
    int GetWanPeerReadUnit() const { return 1000; }

    // Receive time-out of a mirror connection; a mirror that sends nothing for this long has
    // failed the read.
    int GetHttpReceiveTimeout() const { return m_httpReceiveTimeoutMs; }
    void SetHttpReceiveTimeout(int ms) { m_httpReceiveTimeoutMs = ms; }
    // Failed reads after which a source is given up.
    int GetMaxSourceFailures() const { return 5; }
    // Failed fetches of one block from one source after which that source is not asked for the
    // block again; a block that has reached it on every source fails the task.
    int GetMaxBlockFailuresPerSource() const { return 3; }
    // How long a source that takes no connection is tried again (with a growing delay) before it
    // is given up: long enough for a server to restart.
    int GetUnreachableBudget() const { return m_unreachableBudgetMs; }
    void SetUnreachableBudget(int ms) { m_unreachableBudgetMs = ms; }
    // A read that has waited this long without a byte gives its block to an idle source.
    int GetStallHandOver() const { return m_stallHandOverMs; }
    void SetStallHandOver(int ms) { m_stallHandOverMs = ms; }
    // The address this machine gives peers (empty: the first non-loopback IPv4 address, as the
    // host name resolves to a loopback address on many machines), and whether every engine
    // socket binds to it.
    CString GetLocalAddress() const { return m_localAddress; }
    void SetLocalAddress(const CString& address) { m_localAddress = address; }
    bool GetBindLocal() const { return m_bindLocal; }
    void SetBindLocal(bool bind) { m_bindLocal = bind; }

private:
    CP2SPConfig();
    CString m_shareDir;
    int m_httpReceiveTimeoutMs = 20000;
    int m_unreachableBudgetMs = 60000;
    int m_stallHandOverMs = 3000;
    CString m_localAddress;
    bool m_bindLocal = false;
};
