/*
 * Serves the peer registry over one UDP socket: a single thread receives a datagram, clears stale
 * rows at intervals, dispatches on the packet type and sends the reply or relay from the same
 * socket. Peer state is kept in three tables, not in memory, so each request reads it afresh. The
 * tables lean on one another: a share is accepted or listed only through a live login row, and the
 * answer to a hole only through a recent hole row. Requests that fail their checks get no answer,
 * except a heart beat, which is told that its peer is unknown.
 */
#include "PlatformServer/PeerExchange.h"

#include <atomic>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "PeerWire/PeerMessage.h"
#include "PeerWire/UdpSocket.h"

namespace platform_server {

namespace pw = peerwire;

// A peer a row: its main endpoint (where LOGIN came from, "address:port"), that endpoint's address, its local
// endpoint once known (else empty) and its last heart beat in ms since 1970. What a peer shares, a row a file key:
// the whole file, or the blocks as a sorted list of numbers. The holes asked for, a row each: the requester's
// endpoint, the target's main endpoint and address, when.
const char* const PeerExchange::kSchemaStep = R"sql(
    CREATE TABLE IF NOT EXISTS p2p_peer (
        peer_id      TEXT PRIMARY KEY,
        main_end     TEXT NOT NULL,
        main_address TEXT NOT NULL,
        local_end    TEXT NOT NULL,
        beat_ms      INTEGER NOT NULL
    );
    CREATE INDEX IF NOT EXISTS p2p_peer_by_main ON p2p_peer(main_end);
    CREATE INDEX IF NOT EXISTS p2p_peer_by_address ON p2p_peer(main_address);
    CREATE TABLE IF NOT EXISTS p2p_share (
        peer_id  TEXT NOT NULL,
        file_key TEXT NOT NULL,
        whole    INTEGER NOT NULL,
        blocks   TEXT NOT NULL,
        PRIMARY KEY (peer_id, file_key)
    );
    CREATE INDEX IF NOT EXISTS p2p_share_by_key ON p2p_share(file_key);
    CREATE TABLE IF NOT EXISTS p2p_hole (
        requester      TEXT NOT NULL,
        target         TEXT NOT NULL,
        target_address TEXT NOT NULL,
        at_ms          INTEGER NOT NULL
    );
    CREATE INDEX IF NOT EXISTS p2p_hole_by_requester ON p2p_hole(requester);
)sql";

namespace {

// Larger datagrams are not ours: engines receive server messages into 1024-byte buffers.
constexpr std::size_t kMaxDatagram = 1023;
// Rows of peers gone silent and of old holes are removed at most this often by each process; the reads
// leave them out before that.
constexpr std::int64_t kPurgeMs = 1000;

// Wall-clock time, because the stamps are stored and compared by other processes and after a
// restart; a steady clock has no common origin for that. Processes on one store must therefore
// agree on the time.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Shares and queries both fold their key here, so that "0ABF" and "0abf" meet in one row. Only A
// to F change, which is enough for hexadecimal digits.
std::string LowerKey(std::string key)
{
    for (auto& c : key)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Reads back what TextOf writes: "1 3 4" gives {1, 3, 4}. Reading ends at the first thing that is
// no number, and an empty text gives an empty set.
std::set<int> BlocksOf(const std::string& text)
{
    std::set<int> blocks;
    std::istringstream in(text);
    for (int block; in >> block;) blocks.insert(block);
    return blocks;
}

// The set supplies ascending order without duplicates, so equal sets give equal texts.
std::string TextOf(const std::set<int>& blocks)
{
    std::string text;
    for (int block : blocks) text += (text.empty() ? "" : " ") + std::to_string(block);
    return text;
}

}  // namespace

// The options and the bound endpoint are written before the loop thread starts, and the random
// generator is used by that thread alone, so no lock guards them; stop is atomic because another
// thread sets it. The store is borrowed and must outlive the exchange.
struct PeerExchange::Impl {
    explicit Impl(Store& s) : store(s) {}
    Store& store;
    Options options;
    pw::UdpSocket socket;
    pw::Endpoint bound;
    std::atomic<bool> stop{false};
    std::thread loop;
    std::mt19937_64 random{std::random_device{}()};
    std::int64_t purgedAt = 0;  // touched only by the loop thread

    void Run();
    void Handle(const std::string& datagram, const pw::Endpoint& from);
    void Purge(std::int64_t now);
    // A peer's rows are live while its last heart beat is no older than forgetAfter.
    std::int64_t LiveSince(std::int64_t now) const { return now - options.forgetAfter.count(); }
    std::string NewPeerId();
    bool PeerAt(const std::string& id, const pw::Endpoint& from, std::int64_t now);
    bool PeerWithMain(const std::string& main, std::int64_t now);
    void Login(const pw::Endpoint& from, std::int64_t now);
    void HeartBeat(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now);
    void Quit(const std::vector<std::string>& fields, const pw::Endpoint& from);
    void Share(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now);
    void Query(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now);
    void MakeHole(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now);
    void FinHole(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now);
    void Send(const pw::Endpoint& to, const std::string& datagram) { socket.SendTo(to, datagram); }
};

PeerExchange::PeerExchange(Store& store, Options options) : impl_(std::make_unique<Impl>(store))
{
    impl_->options = std::move(options);
}

// The loop thread works on Impl by reference, and destroying a joinable std::thread ends the
// program, so the thread has to be joined first.
PeerExchange::~PeerExchange() { Stop(); }

// Not to be called while the exchange runs: assigning to a std::thread that is still joinable ends
// the program.
bool PeerExchange::Start(std::string& error)
{
    auto& d = *impl_;
    // The range is checked before the cast, which would turn 65536 into 0 and so ask for a free
    // port. The endpoint is read back from the socket because with port 0 the system picks the
    // number.
    if (d.options.port < 0 || d.options.port > 65535 ||
        !d.socket.Open(d.options.address, static_cast<unsigned short>(d.options.port)) ||
        !d.socket.LocalEndpoint(d.bound)) {
        error = "cannot listen for UDP on " + d.options.address + ":" + std::to_string(d.options.port);
        d.socket.Close();
        return false;
    }
    // Cleared before the thread exists, so that a start after a Stop doesn't leave the loop at
    // once.
    d.stop = false;
    d.loop = std::thread([&d] { d.Run(); });
    return true;
}

// The order matters: the flag first, so that a woken loop sees it, then the shutdown, then the
// join, and the close last, when no thread uses the socket any more. Without a running thread the
// join is skipped, so a second call does no harm.
void PeerExchange::Stop()
{
    auto& d = *impl_;
    d.stop = true;
    d.socket.Shutdown();
    if (d.loop.joinable()) d.loop.join();
    d.socket.Close();
}

// The bound endpoint keeps its last value after a Stop, so the open socket decides whether there
// is an address to name.
std::string PeerExchange::Address() const
{
    return impl_->socket.IsOpen() ? pw::FormatEndpoint(impl_->bound) : std::string();
}

int PeerExchange::Port() const { return impl_->socket.IsOpen() ? impl_->bound.port : 0; }

void PeerExchange::Impl::Run()
{
    // Larger than kMaxDatagram, so that a datagram just over the limit arrives whole and is
    // refused by its length, not cut down to something that looks valid.
    char buffer[2048];
    while (!stop) {
        pw::Endpoint from;
        bool truncated = false;
        // The limited wait lets the loop look at the stop flag even when no datagram comes. A
        // negative result ends the loop only if stop is set; otherwise it waits again.
        int n = socket.ReceiveFrom(buffer, sizeof buffer, 200, from, nullptr, &truncated);
        if (n < 0) {
            if (stop) break;
            continue;
        }
        // Reached only when a datagram came, so stale rows can stay in the tables of an idle
        // server; that is why every liveness check also compares beat_ms.
        Purge(NowMs());
        if (n == 0 || truncated || static_cast<std::size_t>(n) > kMaxDatagram) continue;
        Handle(std::string(buffer, static_cast<std::size_t>(n)), from);
    }
    // The loop's reads ran on this thread, so their reader is closed here and not in Stop, which
    // runs on the caller's thread.
    store.CloseReaderOfThisThread();
}

void PeerExchange::Impl::Purge(std::int64_t now)
{
    if (now - purgedAt < kPurgeMs) return;
    // Set before the work, so a failed purge is tried again after the interval and not at the next
    // datagram.
    purgedAt = now;
    // With forgetAfter 10000 and now at 50000, live is 40000: a beat at 39999 is purged, one at
    // 40000 stays, matching the >= of the reads.
    const std::int64_t live = LiveSince(now), holes = now - options.holeWindow.count();
    // Shares go before peers, since their subquery finds the silent peers in p2p_peer; the other
    // way round, the shares would be left without an owner.
    store.InTransaction([&] {
        Statement shares(store,
                         "DELETE FROM p2p_share WHERE peer_id IN (SELECT peer_id FROM p2p_peer WHERE beat_ms < ?)");
        Statement peers(store, "DELETE FROM p2p_peer WHERE beat_ms < ?");
        Statement old(store, "DELETE FROM p2p_hole WHERE at_ms < ?");
        return shares.Bind(1, live).Run() && peers.Bind(1, live).Run() && old.Bind(1, holes).Run();
    });
}

// Turns 64 random bits into 16 hexadecimal digits, four bits at a time from the lowest: bits
// ending in 0x2f give an id that begins with "f2".
std::string PeerExchange::Impl::NewPeerId()
{
    static const char digits[] = "0123456789abcdef";
    std::string id;
    std::uint64_t bits = random();
    for (int i = 0; i < 16; ++i, bits >>= 4) id += digits[bits & 15];
    return id;
}

// A peer id is honoured only from its own machine: the main endpoint for heart beats and quits, its
// address for the other sockets of the engine (shares and queries use sockets of their own).
bool PeerExchange::Impl::PeerAt(const std::string& id, const pw::Endpoint& from, std::int64_t now)
{
    auto use = store.Read();
    Statement s(store, "SELECT 1 FROM p2p_peer WHERE peer_id = ? AND main_address = ? AND beat_ms >= ?");
    return s.BindAll(id, from.address, LiveSince(now)).Step();
}

// Compares text, so main must be written as FormatEndpoint writes it, the form Login stores.
bool PeerExchange::Impl::PeerWithMain(const std::string& main, std::int64_t now)
{
    auto use = store.Read();
    Statement s(store, "SELECT 1 FROM p2p_peer WHERE main_end = ? AND beat_ms >= ?");
    return s.BindAll(main, LiveSince(now)).Step();
}

void PeerExchange::Impl::Handle(const std::string& datagram, const pw::Endpoint& from)
{
    std::size_t at = 0;
    int type = pw::GetPacketType(datagram, at);
    auto fields = pw::SplitFields(pw::BodyOf(datagram, at));
    // Read once, so that the checks and the rows written for one request use the same moment.
    const std::int64_t now = NowMs();
    switch (type) {
    case pw::LOGIN: Login(from, now); break;
    case pw::HEART_BEAT: HeartBeat(fields, from, now); break;
    case pw::QUIT: Quit(fields, from); break;
    case pw::SHARE_RSRC: Share(fields, from, now); break;
    case pw::QUERY_RSRC: Query(fields, from, now); break;
    case pw::MAKE_HOLE: MakeHole(fields, from, now); break;
    case pw::FIN_HOLE: FinHole(fields, from, now); break;
    default: break;  // MSG_DUMMY, the peer-to-peer types and unknown names
    }
}

void PeerExchange::Impl::Login(const pw::Endpoint& from, std::int64_t now)
{
    // A socket logs in once: a new login from the same endpoint replaces the old peer.
    const std::string main = pw::FormatEndpoint(from);
    std::string id;
    const bool made = store.InTransaction([&] {
        id = NewPeerId();
        // The old peer's shares are found through its row, so they must be deleted before it.
        Statement shares(store,
                         "DELETE FROM p2p_share WHERE peer_id IN (SELECT peer_id FROM p2p_peer WHERE main_end = ?)");
        Statement peers(store, "DELETE FROM p2p_peer WHERE main_end = ?");
        Statement add(
            store,
            "INSERT INTO p2p_peer (peer_id, main_end, main_address, local_end, beat_ms) VALUES (?, ?, ?, '', ?)");
        return shares.Bind(1, main).Run() && peers.Bind(1, main).Run() &&
               add.BindAll(id, main, from.address, now).Run();
    });
    // The peer learns its id only once the row is stored. The time to forget is told in whole
    // seconds, 10000 ms as 10.
    if (made) Send(from, pw::BuildWelcome(from, id, static_cast<int>(options.forgetAfter.count() / 1000)));
}

void PeerExchange::Impl::HeartBeat(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now)
{
    bool known = false;
    if (!fields.empty()) {
        // Check and refresh are one statement: a row comes back only if the id, the main endpoint
        // and the age all fit. A peer past forgetAfter isn't revived even if its row is still
        // there; it has to log in again.
        Statement beat(store,
                       "UPDATE p2p_peer SET beat_ms = ? WHERE peer_id = ? AND main_end = ? AND beat_ms >= ? "
                       "RETURNING peer_id");
        known = beat.BindAll(now, fields[0], pw::FormatEndpoint(from), LiveSince(now)).Step();
    }
    Send(from, pw::BuildHeartBeatReply(known ? pw::RESULT_OK : pw::RESULT_UNKNOW_PEER));
}

void PeerExchange::Impl::Quit(const std::vector<std::string>& fields, const pw::Endpoint& from)
{
    if (fields.empty()) return;
    store.InTransaction([&] {
        Statement own(store, "SELECT 1 FROM p2p_peer WHERE peer_id = ? AND main_end = ?");
        // Someone else's id changes nothing, and Ok() tells that ordinary case from a failed read.
        if (!own.BindAll(fields[0], pw::FormatEndpoint(from)).Step()) return own.Ok();
        Statement shares(store, "DELETE FROM p2p_share WHERE peer_id = ?");
        Statement peer(store, "DELETE FROM p2p_peer WHERE peer_id = ?");
        return shares.Bind(1, fields[0]).Run() && peer.Bind(1, fields[0]).Run();
    });
}

void PeerExchange::Impl::Share(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now)
{
    // peer id, key, then the block list, whose PARTIAL form holds a TAB of its own.
    if (fields.size() < 3 || !pw::IsFileKey(fields[1])) return;
    // Splitting the datagram at TABs also cut the PARTIAL list in two, so it is joined again
    // before parsing.
    std::string list = fields[2];
    if (fields.size() > 3) list += '\t' + fields[3];
    auto blocks = pw::ParseBlockList(list);
    if (!blocks.valid || !PeerAt(fields[0], from, now)) return;
    const std::string key = LowerKey(fields[1]);
    // Blocks add up, FULL stays.
    const bool kept = store.InTransaction([&] {
        // Reading, merging and writing share one transaction, because the same peer may share
        // through another process too. A held "1 3" and a new block 4 become "1 3 4".
        Statement held(store, "SELECT whole, blocks FROM p2p_share WHERE peer_id = ? AND file_key = ?");
        const bool had = held.BindAll(fields[0], key).Step();
        // No row and a failed read both make Step() false; without this check a failure would pass
        // for a first share and replace the blocks held.
        if (!held.Ok()) return false;
        bool whole = blocks.whole;
        std::set<int> all;
        if (had) {
            whole = whole || held.Int(0) != 0;
            all = BlocksOf(held.Text(1));
        }
        for (int b : blocks.blocks)
            if (b >= 0) all.insert(b);
        Statement put(store,
                      "INSERT INTO p2p_share (peer_id, file_key, whole, blocks) VALUES (?, ?, ?, ?) "
                      "ON CONFLICT (peer_id, file_key) DO UPDATE SET whole = excluded.whole, blocks = excluded.blocks");
        return put.BindAll(fields[0], key, whole ? 1 : 0, TextOf(all)).Run();
    });
    if (kept) Send(from, pw::BuildShareResourceReply("OK"));
}

void PeerExchange::Impl::Query(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now)
{
    if (fields.size() < 2 || !pw::IsFileKey(fields[0])) return;
    const std::string key = LowerKey(fields[0]);
    const int block = pw::ReadNumber(fields[1]);
    std::vector<std::string> holders;
    // Starts from the size of an empty reply, so the packet name counts towards the limit.
    std::size_t length = pw::BuildQueryResourceReply({}).size();
    auto use = store.Read();
    // The asker needs no login. Only the endpoint it asks from is left out, so a query from
    // another socket of a sharing peer can list that peer itself.
    Statement s(store,
                "SELECT p.main_end, p.local_end, s.whole, s.blocks FROM p2p_share s JOIN p2p_peer p ON p.peer_id = "
                "s.peer_id WHERE s.file_key = ? AND p.beat_ms >= ? AND p.main_end <> ? ORDER BY p.peer_id");
    s.BindAll(key, LiveSince(now), pw::FormatEndpoint(from));
    while (s.Step()) {
        // A holder of the whole file matches whatever block number was asked.
        if (s.Int(2) == 0 && !BlocksOf(s.Text(3)).count(block)) continue;
        pw::Endpoint main, local;
        pw::ParseEndpoint(s.Text(0), main);
        const bool hasLocal = pw::ParseEndpoint(s.Text(1), local);
        std::string address = pw::FormatPeerAddress(main, hasLocal ? &local : nullptr);
        // The extra 1 is for the separator. At length 1000 a 14-character address gives 1015 and
        // is taken; a second would give 1030, over 1023, and ends the list there.
        if (length + address.size() + 1 > kMaxDatagram) break;  // what fits in one server datagram
        length += address.size() + 1;
        holders.push_back(std::move(address));
    }
    Send(from, pw::BuildQueryResourceReply(holders));
}

void PeerExchange::Impl::MakeHole(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now)
{
    pw::Endpoint requesterLocal, target;
    if (fields.size() < 2 || !pw::ParseEndpoint(fields[0], requesterLocal) || !pw::ParseEndpoint(fields[1], target))
        return;
    // Formatted anew from the parsed endpoint, so that the text matches main_end.
    const std::string targetMain = pw::FormatEndpoint(target);
    if (!PeerWithMain(targetMain, now)) return;
    // The requester's own peer is the one logged in from the same address; when several machines
    // share that address, the one whose local address it already knows.
    const bool kept = store.InTransaction([&] {
        Statement same(
            store, "SELECT peer_id, local_end FROM p2p_peer WHERE main_address = ? AND beat_ms >= ? ORDER BY peer_id");
        same.BindAll(from.address, LiveSince(now));
        std::string requester;
        bool knownLocal = false;  // the requester's local address is the one the datagram names
        int sameAddress = 0;
        while (same.Step()) {
            ++sameAddress;
            pw::Endpoint local;
            const bool named = pw::ParseEndpoint(same.Text(1), local) && local.address == requesterLocal.address;
            if (requester.empty() || named) {
                requester = same.Text(0);
                knownLocal = named;
            }
        }
        if (!same.Ok()) return false;
        // With several peers on the address and none recognised, the fallback is only a guess, so
        // no local endpoint is stored; the hole is still recorded and relayed.
        if (!requester.empty() && (sameAddress == 1 || knownLocal)) {
            Statement learn(store, "UPDATE p2p_peer SET local_end = ? WHERE peer_id = ?");
            if (!learn.BindAll(pw::FormatEndpoint(requesterLocal), requester).Run()) return false;
        }
        // The requester is the socket that asked, not its main endpoint: FIN_HOLE names this
        // socket, and the answer goes back to it.
        Statement hole(store, "INSERT INTO p2p_hole (requester, target, target_address, at_ms) VALUES (?, ?, ?, ?)");
        return hole.BindAll(pw::FormatEndpoint(from), targetMain, target.address, now).Run();
    });
    // Sent after the row is stored, so that a quick FIN_HOLE already finds it.
    if (kept) Send(target, pw::BuildRelayedMakeHole(pw::FormatPeerAddress(from, &requesterLocal)));
}

void PeerExchange::Impl::FinHole(const std::vector<std::string>& fields, const pw::Endpoint& from, std::int64_t now)
{
    pw::Endpoint requester;
    if (fields.empty() || !pw::ParseEndpoint(fields[0], requester)) return;
    // Only the target of a recent MAKE_HOLE of that requester may answer it; the target answers from
    // a socket of its own on its machine.
    std::string target;
    {
        // The block ends this read before PeerWithMain starts its own.
        auto use = store.Read();
        Statement s(store,
                    "SELECT target FROM p2p_hole WHERE requester = ? AND target_address = ? AND at_ms >= ? "
                    "ORDER BY at_ms DESC, rowid DESC");
        // Several targets may share the address, so the newest request counts, with rowid deciding
        // within one millisecond. The row stays, so further answers within the window are relayed
        // as well.
        if (!s.BindAll(pw::FormatEndpoint(requester), from.address, now - options.holeWindow.count()).Step()) return;
        target = s.Text(0);
    }
    // The target must still be logged in. The requester is told the endpoint this answer came
    // from, which may differ from the target's main one.
    if (PeerWithMain(target, now)) Send(requester, pw::BuildRelayedFinHole(from));
}

namespace {

std::shared_ptr<void> StartNothing(const ServiceContext&) { return nullptr; }

}  // namespace

const ServiceModule& PeersModule()
{
    // Static, so the reference handed out stays valid after the call.
    static const ServiceModule module{
        "peers", {{PeerExchange::kSchemaVersion, PeerExchange::kSchemaStep}}, nullptr, StartNothing};
    return module;
}

}  // namespace platform_server
