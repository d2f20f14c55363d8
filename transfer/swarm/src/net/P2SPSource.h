#pragma once

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "os/CString.h"

// A source of blocks: an HTTP mirror (URL set) or a peer. Copied whole whenever it is passed.
struct P2SPSource {
    enum Endpoint { PUBLIC_ENDPOINT, LOCAL_ENDPOINT };

    CString strPublicAddr;
    unsigned short nPublicPort = 0;
    CString strLocalAddr;
    unsigned short nLocalPort = 0;
    int nSpeed = -1;
    CString strUrl;
    bool bSameNetwork = false;
    int nReferences = 0;
    std::list<int> lstFinishedBlocks;
    bool bSameNetworkKnown = false;
    bool bWholeFile = false;
    CString strServer;
    int nFailures = 0;
    // A source that took no connection (kept on the sorted-list entry): since when, in steady
    // milliseconds (0 while it answers), the delay before the next try and when that comes.
    long long nUnreachableSince = 0;
    int nRetryDelay = 0;
    long long nRetryAt = 0;

    static P2SPSource Mirror(const CString& url, const CString& server);
    void ParsePeerAddress(const CString& text);
    bool IsMirror() const;
    void SetSpeed(int speed);
    CString GetEndpointText(Endpoint which) const;
    void GetEndpoint(Endpoint which, CString& address, unsigned short& port) const;
    void SetEndpoint(Endpoint which, const CString& address, unsigned short port);
    bool SameEndpoint(Endpoint which, const P2SPSource& other) const;
    bool CanServe(int blockId) const;
    bool HasBlock(int blockId) const;
    CString GetUrl() const;
    void SetFinishedBlocks(const std::list<int>& blocks);
    void SetWholeFile(bool whole);
    // Text for the log: the URL of a mirror, the public endpoint of a peer.
    CString GetText() const;
};

bool ParseEndpoint(const CString& text, CString& address, unsigned short& port);

// A peer's report that it holds a block, taken into a list of sources (the sorted list and the
// waiting list alike). The entry with both of the peer's endpoints learns the block. Failing that,
// the first entry with its public endpoint is another engine behind that address that has gone:
// it takes the reported local endpoint and holds only the block now. False when no entry has the
// public endpoint. The caller guards the list and its records.
bool TakeBlockReport(std::list<P2SPSource>& entries, int blockId, const P2SPSource& report);

// A task's sources: the sorted list (fastest first) from which transfer threads choose, and the
// black list of peers that could not be reached.
class CLockNameUse;

class P2SPSourceLists {
public:
    // The lists' lock names stay in use while they live: readers take them for every block.
    P2SPSourceLists();
    ~P2SPSourceLists();
    P2SPSourceLists(const P2SPSourceLists&) = delete;
    P2SPSourceLists& operator=(const P2SPSourceLists&) = delete;
    // `skip`, when given, passes over the sources it names (for this block).
    bool SelectSource(int blockId, P2SPSource& out, const std::function<bool(const P2SPSource&)>& skip = nullptr);
    void InsertSorted(const P2SPSource& source);
    bool AddBlock(int blockId, const P2SPSource& source);
    bool Remove(const P2SPSource& source);
    bool Contains(bool publicOnly, const P2SPSource& source);
    void AddReference(const P2SPSource& source);
    void ReleaseReference(const P2SPSource& source);
    void AddFailure(const P2SPSource& source);
    void SetBlocks(const P2SPSource& source, const std::list<int>& blocks);
    void SetWholeFile(const P2SPSource& source, bool whole);
    bool IsBlack(const P2SPSource& source);
    void AddBlack(const P2SPSource& source);
    int BlackCount();
    // True when the list holds sources and every one of them has been given up.
    bool AllGivenUp();
    // True when some source may still be asked: one not given up and not black-listed.
    bool HasUsableSource();
    // A source that took no connection waits a growing delay before it is tried again; once it
    // has taken none for the unreachable budget it is given up. True when it is given up now.
    bool MarkUnreachable(const P2SPSource& source);
    void MarkReachable(const P2SPSource& source);
    // Milliseconds until the first source that waits to be tried again may be, or -1 when none waits.
    int RetryWait();
    // Whether a mirror other than `busy` could take a read at once.
    bool HasIdleMirrorBesides(const P2SPSource& busy);
    std::vector<P2SPSource> Snapshot();

private:
    std::list<P2SPSource> m_sorted;
    std::list<P2SPSource> m_black;
    std::vector<std::unique_ptr<CLockNameUse>> m_lockNames;
};
