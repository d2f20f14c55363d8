#include "net/P2SPSource.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "AutoLock.h"
#include "Log4C.h"
#include "P2SPConfig.h"
#include "PeerWire/PeerMessage.h"

namespace {
const wchar_t kPeerAccess[] = L"PEER_ACCESS";
const wchar_t kSortedLock[] = L"SortedPeerListAccess";
const wchar_t kBlackLock[] = L"BlackPeerListAccess";

bool PublicMatch(const P2SPSource& a, const P2SPSource& b)
{
    return a.strPublicAddr == b.strPublicAddr && a.nPublicPort == b.nPublicPort;
}

bool FullMatch(const P2SPSource& a, const P2SPSource& b)
{
    return PublicMatch(a, b) && a.strLocalAddr == b.strLocalAddr && a.nLocalPort == b.nLocalPort;
}

long long SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int kFirstRetryDelayMs = 250;
constexpr int kMaxRetryDelayMs = 4000;

template <typename Pred>
P2SPSource* FindEntry(std::list<P2SPSource>& list, Pred pred)
{
    for (auto& e : list) {
        bool match;
        {
            CAutoLock lock(kPeerAccess);
            match = pred(e);
        }
        if (match) return &e;
    }
    return nullptr;
}
}  // namespace

P2SPSource P2SPSource::Mirror(const CString& url, const CString& server)
{
    P2SPSource s;
    s.strPublicAddr = url;
    s.strLocalAddr = url;
    s.strUrl = url;
    s.bWholeFile = true;
    s.strServer = server;
    s.nSpeed = 100000;
    return s;
}

// Endpoints and peer addresses are read as the wire writes them (PeerWire).
bool ParseEndpoint(const CString& text, CString& address, unsigned short& port)
{
    peerwire::Endpoint endpoint;
    if (!peerwire::ParseEndpoint(peerwire::ToAnsiText(text.GetString()), endpoint)) return false;
    address = CString(peerwire::FromAnsiText(endpoint.address).c_str());
    port = endpoint.port;
    return true;
}

void P2SPSource::ParsePeerAddress(const CString& text)
{
    const peerwire::PeerAddress peer = peerwire::ParsePeerAddress(peerwire::ToAnsiText(text.GetString()));
    CAutoLock lock(kPeerAccess);
    if (peer.hasPublic)
        SetEndpoint(PUBLIC_ENDPOINT, CString(peerwire::FromAnsiText(peer.publicEndpoint.address).c_str()),
                    peer.publicEndpoint.port);
    if (peer.hasLocal)
        SetEndpoint(LOCAL_ENDPOINT, CString(peerwire::FromAnsiText(peer.localEndpoint.address).c_str()),
                    peer.localEndpoint.port);
}

bool P2SPSource::IsMirror() const { return !strUrl.IsEmpty(); }

void P2SPSource::SetSpeed(int speed)
{
    CAutoLock lock(kPeerAccess);
    nSpeed = speed;
}

CString P2SPSource::GetEndpointText(Endpoint which) const
{
    return which == PUBLIC_ENDPOINT ? CString::Formatted(L"%s:%d", strPublicAddr, nPublicPort)
                                    : CString::Formatted(L"%s:%d", strLocalAddr, nLocalPort);
}

void P2SPSource::GetEndpoint(Endpoint which, CString& address, unsigned short& port) const
{
    address = which == PUBLIC_ENDPOINT ? strPublicAddr : strLocalAddr;
    port = which == PUBLIC_ENDPOINT ? nPublicPort : nLocalPort;
}

void P2SPSource::SetEndpoint(Endpoint which, const CString& address, unsigned short port)
{
    (which == PUBLIC_ENDPOINT ? strPublicAddr : strLocalAddr) = address;
    (which == PUBLIC_ENDPOINT ? nPublicPort : nLocalPort) = port;
}

bool TakeBlockReport(std::list<P2SPSource>& entries, int blockId, const P2SPSource& report)
{
    auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const P2SPSource& e) { return FullMatch(e, report); });
    if (entry == entries.end()) {
        entry =
            std::find_if(entries.begin(), entries.end(), [&](const P2SPSource& e) { return PublicMatch(e, report); });
        if (entry == entries.end()) return false;
        CString address;
        unsigned short port = 0;
        report.GetEndpoint(P2SPSource::LOCAL_ENDPOINT, address, port);
        entry->SetEndpoint(P2SPSource::LOCAL_ENDPOINT, address, port);
        entry->lstFinishedBlocks.clear();
    }
    if (!entry->HasBlock(blockId)) entry->lstFinishedBlocks.push_back(blockId);
    return true;
}

bool P2SPSource::SameEndpoint(Endpoint which, const P2SPSource& other) const
{
    return which == PUBLIC_ENDPOINT ? strPublicAddr == other.strPublicAddr && nPublicPort == other.nPublicPort
                                    : strLocalAddr == other.strLocalAddr && nLocalPort == other.nLocalPort;
}

CString P2SPSource::GetText() const { return IsMirror() ? strUrl : GetEndpointText(PUBLIC_ENDPOINT); }

bool P2SPSource::CanServe(int blockId) const
{
    CP2SPConfig* config = CP2SPConfig::Instance();
    CAutoLock lock(kPeerAccess);
    P2SPLog(L"[INFO]: Reference is %d.", nReferences);
    if (IsMirror()) return nReferences < config->GetHttpThreadsPerMirror();
    if (nReferences >= config->GetMaxPeerReferences()) {
        P2SPLog(L"[INFO]: Peer-'%s:%d' reference is full(%d)!", strPublicAddr, nPublicPort, nReferences);
        return false;
    }
    if (bWholeFile) {
        P2SPLog(L"[INFO]: Peer-'%s:%d' reference is not full(%d)!", strPublicAddr, nPublicPort, nReferences);
        return true;
    }
    if (lstFinishedBlocks.empty()) {
        P2SPLog(L"[INFO]: Peer-'%s:%d' has not finished block!", strPublicAddr, nPublicPort);
        return false;
    }
    return std::find(lstFinishedBlocks.begin(), lstFinishedBlocks.end(), blockId) != lstFinishedBlocks.end();
}

bool P2SPSource::HasBlock(int blockId) const
{
    if (bWholeFile) {
        P2SPLog(L"[INFO]: Peer-'%s:%d' is full shared!", strPublicAddr, nPublicPort);
        return true;
    }
    return std::find(lstFinishedBlocks.begin(), lstFinishedBlocks.end(), blockId) != lstFinishedBlocks.end();
}

CString P2SPSource::GetUrl() const { return strUrl; }

void P2SPSource::SetFinishedBlocks(const std::list<int>& blocks)
{
    CAutoLock lock(kPeerAccess);
    if (!blocks.empty()) lstFinishedBlocks = blocks;
}

void P2SPSource::SetWholeFile(bool whole)
{
    CAutoLock lock(kPeerAccess);
    bWholeFile = whole;
}

P2SPSourceLists::P2SPSourceLists()
{
    for (const wchar_t* name : {kSortedLock, kPeerAccess, kBlackLock})
        m_lockNames.push_back(std::make_unique<CLockNameUse>(name));
}

P2SPSourceLists::~P2SPSourceLists() = default;

bool P2SPSourceLists::SelectSource(int blockId, P2SPSource& out, const std::function<bool(const P2SPSource&)>& skip)
{
    CAutoLock lock(kSortedLock);
    if (m_sorted.empty()) {
        P2SPLog(L"[ERROR]: There is no valid peer!");
        return false;
    }
    const int giveUp = CP2SPConfig::Instance()->GetMaxSourceFailures();
    const long long now = SteadyMs();
    std::map<int, std::list<P2SPSource>> failedGroups;
    bool chosen = false;
    for (const auto& entry : m_sorted) {
        P2SPSource copy;
        int failures;
        {
            CAutoLock peer(kPeerAccess);
            copy = entry;
            failures = entry.nFailures;
        }
        // Peers as fast as the one chosen share the readers: the least busy of them is taken, so
        // two readers do not both ask one peer while another as good waits.
        if (chosen && (copy.IsMirror() || copy.nSpeed != out.nSpeed)) break;
        // A source given up is chosen no more: one dead mirror must not end a task that others
        // can still serve. One that took no connection waits for its next try.
        if (failures >= giveUp || copy.nRetryAt > now || (skip && skip(copy))) continue;
        if (failures >= 2) {
            if (!chosen) failedGroups[failures].push_back(copy);
            continue;
        }
        if ((!chosen || copy.nReferences < out.nReferences) && copy.CanServe(blockId)) {
            const bool idle = copy.nReferences == 0;
            out = copy;
            chosen = true;
            if (out.IsMirror() || idle) return true;
        }
    }
    if (chosen) return true;
    for (auto& [failures, group] : failedGroups)
        for (auto& copy : group)
            if (copy.CanServe(blockId)) {
                out = copy;
                return true;
            }
    return false;
}

bool P2SPSourceLists::AllGivenUp()
{
    CAutoLock lock(kSortedLock);
    if (m_sorted.empty()) return false;
    const int giveUp = CP2SPConfig::Instance()->GetMaxSourceFailures();
    CAutoLock peer(kPeerAccess);
    return std::all_of(m_sorted.begin(), m_sorted.end(), [&](const P2SPSource& s) { return s.nFailures >= giveUp; });
}

bool P2SPSourceLists::HasUsableSource()
{
    const int giveUp = CP2SPConfig::Instance()->GetMaxSourceFailures();
    for (const P2SPSource& source : Snapshot())
        if (source.nFailures < giveUp && !IsBlack(source)) return true;
    return false;
}

bool P2SPSourceLists::MarkUnreachable(const P2SPSource& source)
{
    CP2SPConfig* config = CP2SPConfig::Instance();
    CAutoLock lock(kSortedLock);
    P2SPSource* e = FindEntry(m_sorted, [&](const P2SPSource& x) { return FullMatch(x, source); });
    if (!e) return false;
    CAutoLock peer(kPeerAccess);
    const long long now = SteadyMs();
    if (e->nUnreachableSince == 0) {
        e->nUnreachableSince = now;
        e->nRetryDelay = kFirstRetryDelayMs;
    } else if (e->nRetryAt <= now) {
        // Several readers may fail on the same outage: the delay grows once per try.
        e->nRetryDelay = std::min(e->nRetryDelay * 2, kMaxRetryDelayMs);
    }
    e->nRetryAt = now + e->nRetryDelay;
    if (now - e->nUnreachableSince < config->GetUnreachableBudget()) return false;
    e->nFailures = std::max(e->nFailures, config->GetMaxSourceFailures());
    e->nRetryAt = 0;
    return true;
}

void P2SPSourceLists::MarkReachable(const P2SPSource& source)
{
    CAutoLock lock(kSortedLock);
    if (P2SPSource* e = FindEntry(m_sorted, [&](const P2SPSource& x) { return FullMatch(x, source); })) {
        CAutoLock peer(kPeerAccess);
        e->nUnreachableSince = 0;
        e->nRetryDelay = 0;
        e->nRetryAt = 0;
    }
}

int P2SPSourceLists::RetryWait()
{
    const int giveUp = CP2SPConfig::Instance()->GetMaxSourceFailures();
    const long long now = SteadyMs();
    long long first = -1;
    CAutoLock lock(kSortedLock);
    CAutoLock peer(kPeerAccess);
    for (const auto& e : m_sorted)
        if (e.nFailures < giveUp && e.nRetryAt > 0 && (first < 0 || e.nRetryAt < first)) first = e.nRetryAt;
    return first < 0 ? -1 : static_cast<int>(std::max<long long>(first - now, 0));
}

bool P2SPSourceLists::HasIdleMirrorBesides(const P2SPSource& busy)
{
    CP2SPConfig* config = CP2SPConfig::Instance();
    const long long now = SteadyMs();
    CAutoLock lock(kSortedLock);
    CAutoLock peer(kPeerAccess);
    return std::any_of(m_sorted.begin(), m_sorted.end(), [&](const P2SPSource& e) {
        return e.IsMirror() && !FullMatch(e, busy) && e.nFailures < config->GetMaxSourceFailures() &&
               e.nRetryAt <= now && e.nReferences < config->GetHttpThreadsPerMirror();
    });
}

std::vector<P2SPSource> P2SPSourceLists::Snapshot()
{
    CAutoLock lock(kSortedLock);
    CAutoLock peer(kPeerAccess);
    return std::vector<P2SPSource>(m_sorted.begin(), m_sorted.end());
}

void P2SPSourceLists::InsertSorted(const P2SPSource& source)
{
    CAutoLock lock(kSortedLock);
    CAutoLock peer(kPeerAccess);
    auto it = m_sorted.begin();
    while (it != m_sorted.end() && it->nSpeed > source.nSpeed) ++it;
    m_sorted.insert(it, source);
}

bool P2SPSourceLists::AddBlock(int blockId, const P2SPSource& source)
{
    CAutoLock lock(kSortedLock);
    CAutoLock peer(kPeerAccess);
    return TakeBlockReport(m_sorted, blockId, source);
}

bool P2SPSourceLists::Remove(const P2SPSource& source)
{
    CAutoLock lock(kSortedLock);
    for (auto it = m_sorted.begin(); it != m_sorted.end(); ++it) {
        bool match;
        {
            CAutoLock peer(kPeerAccess);
            match = PublicMatch(*it, source);
        }
        if (match) {
            m_sorted.erase(it);
            return true;
        }
    }
    return false;
}

bool P2SPSourceLists::Contains(bool publicOnly, const P2SPSource& source)
{
    CAutoLock lock(kSortedLock);
    return FindEntry(m_sorted, [&](const P2SPSource& e) {
               return publicOnly ? PublicMatch(e, source) : FullMatch(e, source);
           }) != nullptr;
}

void P2SPSourceLists::AddReference(const P2SPSource& source)
{
    CAutoLock lock(kSortedLock);
    if (P2SPSource* e = FindEntry(m_sorted, [&](const P2SPSource& x) { return FullMatch(x, source); })) {
        CAutoLock peer(kPeerAccess);
        ++e->nReferences;
    }
}

void P2SPSourceLists::ReleaseReference(const P2SPSource& source)
{
    CAutoLock lock(kSortedLock);
    if (P2SPSource* e = FindEntry(m_sorted, [&](const P2SPSource& x) { return FullMatch(x, source); })) {
        CAutoLock peer(kPeerAccess);
        --e->nReferences;
    }
}

void P2SPSourceLists::AddFailure(const P2SPSource& source)
{
    CAutoLock lock(kSortedLock);
    if (P2SPSource* e = FindEntry(m_sorted, [&](const P2SPSource& x) { return FullMatch(x, source); })) {
        CAutoLock peer(kPeerAccess);
        ++e->nFailures;
    }
}

void P2SPSourceLists::SetBlocks(const P2SPSource& source, const std::list<int>& blocks)
{
    if (blocks.empty()) return;
    CAutoLock lock(kSortedLock);
    for (auto& e : m_sorted) {
        bool match;
        {
            CAutoLock peer(kPeerAccess);
            match = FullMatch(e, source);
        }
        if (match) e.SetFinishedBlocks(blocks);
    }
}

void P2SPSourceLists::SetWholeFile(const P2SPSource& source, bool whole)
{
    CAutoLock lock(kSortedLock);
    if (P2SPSource* e = FindEntry(m_sorted, [&](const P2SPSource& x) { return FullMatch(x, source); }))
        e->SetWholeFile(whole);
}

bool P2SPSourceLists::IsBlack(const P2SPSource& source)
{
    CAutoLock lock(kBlackLock);
    return FindEntry(m_black, [&](const P2SPSource& e) { return FullMatch(e, source); }) != nullptr;
}

int P2SPSourceLists::BlackCount()
{
    CAutoLock lock(kBlackLock);
    return static_cast<int>(m_black.size());
}

void P2SPSourceLists::AddBlack(const P2SPSource& source)
{
    CAutoLock lock(kBlackLock);
    m_black.push_back(source);
}
