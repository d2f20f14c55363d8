#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>

#include "os/CString.h"

// The cluster key: every datagram and packet between schedulers carries a tag made with it, and the
// owner's credentials travel encrypted under it. Schedulers without the same key hear nothing of
// each other.
namespace conductor::cluster {

// SOCKET CLUSTERKEY: the key text every scheduler of one cluster holds. Written by hand, it is sealed
// for this user in place (os::protect) the first time it is read.
inline constexpr const wchar_t* kClusterKeySetting = L"CLUSTERKEY";
// A shorter key is refused: the tags would be worth little.
inline constexpr std::size_t kMinClusterKeyChars = 16;
// A datagram or packet whose time is further from the receiver's clock is refused; within it each
// nonce is taken once. The peers' clocks must agree to well within this.
inline constexpr std::int64_t kSealWindowSeconds = 300;
// Nonces remembered at most (only those of packets with a valid tag are): past it the oldest go.
inline constexpr std::size_t kRememberedNonces = 65536;

// A packet's head (magic, version, time, nonce, the body's length, the head's tag) and the tag after
// its body. The head is read and opened first: nothing of the body is taken from a sender whose head
// does not open.
inline constexpr std::size_t kPacketHeadBytes = 4 + 1 + 8 + 16 + 8 + 32;
inline constexpr std::size_t kPacketTagBytes = 32;

// Why a datagram or packet was not opened.
enum class SealFault { None, NoKey, Malformed, BadTag, Stale, Replayed };

// Nonces seen within the window, so that a captured datagram or packet sent again is refused.
class ReplayGuard {
public:
    // None (and the nonce remembered) when the time is within the window of `now` and the nonce new.
    SealFault Admit(const std::string& nonce, std::int64_t time, std::int64_t now);

private:
    std::mutex m_lock;
    std::deque<std::pair<std::int64_t, std::string>> m_order;  // (time, nonce) as admitted
    std::unordered_set<std::string> m_seen;
};

class ClusterSeal {
public:
    // No key: opens nothing, seals nothing.
    ClusterSeal() = default;
    ClusterSeal(const ClusterSeal&) = delete;
    ClusterSeal& operator=(const ClusterSeal&) = delete;

    // SOCKET CLUSTERKEY of the settings file, unsealed (a plain value is sealed in place); an empty
    // text when there is none or it cannot be unsealed, with `problem` the log line saying why.
    static std::string ReadKey(const CString& iniPath, CString& problem);
    // The key of the settings file; false (and `problem` the log line) when there is none or it is
    // too short.
    bool Load(const CString& iniPath, CString& problem);
    // The key text (UTF-8); false when it is too short.
    bool UseKey(const std::string& keyText);

    bool Ready() const { return m_ready; }

    // A datagram ("FIELD\tFIELD...\0") with three fields more before its NUL: time, nonce, tag.
    std::string SealDatagram(const std::string& datagram) const;
    // The datagram as it was before sealing (with its NUL) when its tag, time and nonce hold.
    SealFault OpenDatagram(const std::string& sealed, std::string& datagram);

    // A packet's bytes in an envelope: the head (magic, version, time, nonce, the bytes' length, the
    // head's tag), the bytes, the tag of all before it.
    std::string SealPacket(const std::string& bytes) const;
    // The head (the first kPacketHeadBytes of a packet): None, and the body's length it announces, when
    // its tag, time and nonce hold; the nonce is then taken.
    SealFault OpenPacketHead(const std::string& head, std::uint64_t& bodyLength);
    // A whole packet whose head was opened: its bytes when the head's tag and the tag after the
    // body hold (the nonce is not looked at again).
    SealFault OpenPacketBody(const std::string& sealed, std::string& bytes) const;
    // Both in one (a packet read whole).
    SealFault OpenPacket(const std::string& sealed, std::string& bytes);

    // Authenticated encryption of a secret bound to `context` (what it belongs to): nonce, cipher
    // text and tag. Open gives false for anything not sealed by this key for this context.
    bool SealSecret(const std::string& plain, const std::string& context, std::string& sealed) const;
    bool OpenSecret(const std::string& sealed, const std::string& context, std::string& plain) const;

    // Seconds since the epoch, as sealing stamps them; tests move the clock.
    static std::int64_t Now();
    static void SetClockOffsetForTests(std::int64_t seconds);

private:
    SealFault CheckPacketHead(const std::string& head, std::uint64_t& bodyLength) const;

    bool m_ready = false;
    std::string m_datagramKey;
    std::string m_packetKey;
    std::string m_secretKey;
    ReplayGuard m_datagrams;
    ReplayGuard m_packets;
};

// The fault as the log line's word.
const wchar_t* SealFaultText(SealFault fault);

// Dropped datagrams and packets are logged, but a flood of them writes at most kDropLinesPerMinute
// lines a minute (each listener's manager counts its own).
inline constexpr int kDropLinesPerMinute = 20;
class DropLines {
public:
    bool Allow();

private:
    std::mutex m_lock;
    std::chrono::steady_clock::time_point m_start;
    int m_lines = 0;
};

}  // namespace conductor::cluster
