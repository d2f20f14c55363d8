#include "PlatformServer/PeerExchange.h"

#include <atomic>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "PeerWire/PeerMessage.h"
#include "PeerWire/UdpSocket.h"

namespace platform_server {

namespace pw = peerwire;
using Clock = std::chrono::steady_clock;

namespace {

// Larger datagrams are not ours: engines receive server messages into 1024-byte buffers.
constexpr std::size_t kMaxDatagram = 1023;

struct Shared {
    bool whole = false;
    std::set<int> blocks;
};

struct Peer {
    pw::Endpoint main;  // where LOGIN came from; heart beats and relays use it
    pw::Endpoint local;
    bool hasLocal = false;
    Clock::time_point lastBeat;
    std::map<std::string, Shared> shared;  // by lower-case file key
};

struct Hole {
    pw::Endpoint requester;  // public endpoint of the socket that sent MAKE_HOLE
    pw::Endpoint target;     // the target's main endpoint
    Clock::time_point at;
};

std::string LowerKey(std::string key)
{
    for (auto& c : key)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

}  // namespace

struct PeerExchange::Impl {
    Options options;
    pw::UdpSocket socket;
    pw::Endpoint bound;
    std::atomic<bool> stop{false};
    std::thread loop;
    std::mt19937_64 random{std::random_device{}()};
    // Touched only by the loop thread.
    std::map<std::string, Peer> peers;  // by peer id
    std::deque<Hole> holes;

    void Run();
    void Handle(const std::string& datagram, const pw::Endpoint& from);
    void Expire(Clock::time_point now);
    std::string NewPeerId();
    Peer* PeerAt(const std::string& id, const pw::Endpoint& from);
    const Peer* PeerWithMain(const pw::Endpoint& main) const;
    void Login(const pw::Endpoint& from);
    void Share(const std::vector<std::string>& fields, const pw::Endpoint& from);
    void Query(const std::vector<std::string>& fields, const pw::Endpoint& from);
    void MakeHole(const std::vector<std::string>& fields, const pw::Endpoint& from, Clock::time_point now);
    void FinHole(const std::vector<std::string>& fields, const pw::Endpoint& from, Clock::time_point now);
    void Send(const pw::Endpoint& to, const std::string& datagram) { socket.SendTo(to, datagram); }
};

PeerExchange::PeerExchange(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

PeerExchange::~PeerExchange() { Stop(); }

bool PeerExchange::Start(std::string& error)
{
    auto& d = *impl_;
    if (d.options.port < 0 || d.options.port > 65535 ||
        !d.socket.Open(d.options.address, static_cast<unsigned short>(d.options.port)) ||
        !d.socket.LocalEndpoint(d.bound)) {
        error = "cannot listen for UDP on " + d.options.address + ":" + std::to_string(d.options.port);
        d.socket.Close();
        return false;
    }
    d.stop = false;
    d.loop = std::thread([&d] { d.Run(); });
    return true;
}

void PeerExchange::Stop()
{
    auto& d = *impl_;
    d.stop = true;
    d.socket.Shutdown();
    if (d.loop.joinable()) d.loop.join();
    d.socket.Close();
}

std::string PeerExchange::Address() const
{
    return impl_->socket.IsOpen() ? pw::FormatEndpoint(impl_->bound) : std::string();
}

int PeerExchange::Port() const { return impl_->socket.IsOpen() ? impl_->bound.port : 0; }

void PeerExchange::Impl::Run()
{
    char buffer[2048];
    while (!stop) {
        pw::Endpoint from;
        bool truncated = false;
        int n = socket.ReceiveFrom(buffer, sizeof buffer, 200, from, nullptr, &truncated);
        if (n < 0) {
            if (stop) break;
            continue;
        }
        Expire(Clock::now());
        if (n == 0 || truncated || static_cast<std::size_t>(n) > kMaxDatagram) continue;
        Handle(std::string(buffer, static_cast<std::size_t>(n)), from);
    }
}

void PeerExchange::Impl::Expire(Clock::time_point now)
{
    for (auto it = peers.begin(); it != peers.end();)
        it = now - it->second.lastBeat > options.forgetAfter ? peers.erase(it) : std::next(it);
    while (!holes.empty() && now - holes.front().at > options.holeWindow) holes.pop_front();
}

std::string PeerExchange::Impl::NewPeerId()
{
    static const char digits[] = "0123456789abcdef";
    std::string id;
    do {
        id.clear();
        std::uint64_t bits = random();
        for (int i = 0; i < 16; ++i, bits >>= 4) id += digits[bits & 15];
    } while (peers.count(id));
    return id;
}

// A peer id is honoured only from its own machine: the main endpoint for heart beats and quits, its
// address for the other sockets of the engine (shares and queries use sockets of their own).
Peer* PeerExchange::Impl::PeerAt(const std::string& id, const pw::Endpoint& from)
{
    auto it = peers.find(id);
    return it == peers.end() || it->second.main.address != from.address ? nullptr : &it->second;
}

const Peer* PeerExchange::Impl::PeerWithMain(const pw::Endpoint& main) const
{
    for (const auto& [id, peer] : peers)
        if (peer.main == main) return &peer;
    return nullptr;
}

void PeerExchange::Impl::Handle(const std::string& datagram, const pw::Endpoint& from)
{
    std::size_t at = 0;
    int type = pw::GetPacketType(datagram, at);
    auto fields = pw::SplitFields(pw::BodyOf(datagram, at));
    auto now = Clock::now();
    switch (type) {
    case pw::LOGIN: Login(from); break;
    case pw::HEART_BEAT: {
        auto it = fields.empty() ? peers.end() : peers.find(fields[0]);
        bool known = it != peers.end() && it->second.main == from;
        if (known) it->second.lastBeat = now;
        Send(from, pw::BuildHeartBeatReply(known ? pw::RESULT_OK : pw::RESULT_UNKNOW_PEER));
        break;
    }
    case pw::QUIT: {
        auto it = fields.empty() ? peers.end() : peers.find(fields[0]);
        if (it != peers.end() && it->second.main == from) peers.erase(it);
        break;
    }
    case pw::SHARE_RSRC: Share(fields, from); break;
    case pw::QUERY_RSRC: Query(fields, from); break;
    case pw::MAKE_HOLE: MakeHole(fields, from, now); break;
    case pw::FIN_HOLE: FinHole(fields, from, now); break;
    default: break;  // MSG_DUMMY, the peer-to-peer types and unknown names
    }
}

void PeerExchange::Impl::Login(const pw::Endpoint& from)
{
    // A socket logs in once: a new login from the same endpoint replaces the old peer.
    for (auto it = peers.begin(); it != peers.end();) it = it->second.main == from ? peers.erase(it) : std::next(it);
    std::string id = NewPeerId();
    Peer& peer = peers[id];
    peer.main = from;
    peer.lastBeat = Clock::now();
    Send(from, pw::BuildWelcome(from, id, static_cast<int>(options.forgetAfter.count() / 1000)));
}

void PeerExchange::Impl::Share(const std::vector<std::string>& fields, const pw::Endpoint& from)
{
    // peer id, key, then the block list, whose PARTIAL form holds a TAB of its own.
    if (fields.size() < 3 || !pw::IsFileKey(fields[1])) return;
    Peer* peer = PeerAt(fields[0], from);
    if (!peer) return;
    std::string list = fields[2];
    if (fields.size() > 3) list += '\t' + fields[3];
    auto blocks = pw::ParseBlockList(list);
    if (!blocks.valid) return;
    Shared& shared = peer->shared[LowerKey(fields[1])];
    shared.whole = shared.whole || blocks.whole;
    for (int b : blocks.blocks)
        if (b >= 0) shared.blocks.insert(b);
    Send(from, pw::BuildShareResourceReply("OK"));
}

void PeerExchange::Impl::Query(const std::vector<std::string>& fields, const pw::Endpoint& from)
{
    if (fields.size() < 2 || !pw::IsFileKey(fields[0])) return;
    const std::string key = LowerKey(fields[0]);
    const int block = pw::ReadNumber(fields[1]);
    std::vector<std::string> holders;
    std::size_t length = pw::BuildQueryResourceReply({}).size();
    for (const auto& [id, peer] : peers) {
        auto it = peer.shared.find(key);
        if (it == peer.shared.end() || peer.main == from) continue;
        if (!it->second.whole && !it->second.blocks.count(block)) continue;
        std::string address = pw::FormatPeerAddress(peer.main, peer.hasLocal ? &peer.local : nullptr);
        if (length + address.size() + 1 > kMaxDatagram) break;  // what fits in one server datagram
        length += address.size() + 1;
        holders.push_back(std::move(address));
    }
    Send(from, pw::BuildQueryResourceReply(holders));
}

void PeerExchange::Impl::MakeHole(const std::vector<std::string>& fields, const pw::Endpoint& from,
                                  Clock::time_point now)
{
    pw::Endpoint requesterLocal, target;
    if (fields.size() < 2 || !pw::ParseEndpoint(fields[0], requesterLocal) || !pw::ParseEndpoint(fields[1], target))
        return;
    const Peer* targetPeer = PeerWithMain(target);
    if (!targetPeer) return;
    // The requester's own peer is the one logged in from the same address; when several machines
    // share that address, the one whose local address it already knows.
    Peer* requester = nullptr;
    int sameAddress = 0;
    for (auto& [id, peer] : peers) {
        if (peer.main.address != from.address) continue;
        ++sameAddress;
        if (!requester || (peer.hasLocal && peer.local.address == requesterLocal.address)) requester = &peer;
    }
    if (requester &&
        (sameAddress == 1 || (requester->hasLocal && requester->local.address == requesterLocal.address))) {
        requester->local = requesterLocal;
        requester->hasLocal = true;
    }
    Send(targetPeer->main, pw::BuildRelayedMakeHole(pw::FormatPeerAddress(from, &requesterLocal)));
    holes.push_back(Hole{from, targetPeer->main, now});
}

void PeerExchange::Impl::FinHole(const std::vector<std::string>& fields, const pw::Endpoint& from,
                                 Clock::time_point now)
{
    pw::Endpoint requester;
    if (fields.empty() || !pw::ParseEndpoint(fields[0], requester)) return;
    // Only the target of a recent MAKE_HOLE of that requester may answer it; the target answers from
    // a socket of its own on its machine.
    for (auto it = holes.rbegin(); it != holes.rend(); ++it) {
        if (it->requester != requester || it->target.address != from.address || now - it->at > options.holeWindow)
            continue;
        if (!PeerWithMain(it->target)) return;
        Send(requester, pw::BuildRelayedFinHole(from));
        return;
    }
}

}  // namespace platform_server
