#pragma once

#include <list>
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

    static P2SPSource Mirror(const CString& url, const CString& server);
    void ParsePeerAddress(const CString& text);
    bool IsMirror() const;
    void SetSpeed(int speed);
    CString GetEndpointText(Endpoint which) const;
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

// A task's sources: the sorted list (fastest first) from which transfer threads choose, and the
// black list of peers that could not be reached.
class P2SPSourceLists {
public:
    bool SelectSource(int blockId, P2SPSource& out);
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
    // True when the list holds sources and every one of them has been given up.
    bool AllGivenUp();
    std::vector<P2SPSource> Snapshot();

private:
    std::list<P2SPSource> m_sorted;
    std::list<P2SPSource> m_black;
};
