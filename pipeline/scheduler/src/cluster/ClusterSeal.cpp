/*
 * Turns the settings file's key text into three keys and uses them to tag datagrams, wrap packets
 * and encrypt secrets. Load gets the text through ReadKey and hands it to UseKey, which stretches
 * it once with PBKDF2 and splits the result by purpose with HKDF. Until that has succeeded,
 * sealing gives an empty text or false, and opening gives NoKey or false. Opening checks the tag
 * before the time and nonce, so a ReplayGuard remembers only nonces that came under a valid tag.
 * Datagrams and packets have a guard each; the clock offset is shared by the whole process.
 */
#include "cluster/ClusterSeal.h"

#include <atomic>

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/hkdf.h>
#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include "config/SchedulerCfg.h"
#include "os/DataProtection.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace conductor::cluster {

namespace {

using Byte = CryptoPP::byte;

// Every scheduler derives the same keys from the key text, so the salt is fixed; the iterations
// make guessing a short key text from captured traffic slow.
constexpr const char* kKeySalt = "conductor cluster key";
// Part of the derivation just as the salt is: schedulers with different counts get different keys
// and refuse each other's tags.
constexpr unsigned kKeyIterations = 20000;
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 16;
constexpr std::size_t kTagBytes = CryptoPP::SHA256::DIGESTSIZE;
// GCM's usual nonce length. OpenSecret cuts a sealed secret by this and the tag length, so both
// ends must agree on them.
constexpr std::size_t kSecretNonceBytes = 12;
constexpr std::size_t kSecretTagBytes = 16;
// The packet envelope's head: magic, version, time (8 bytes, most significant first), nonce, the
// body's length (8 bytes, most significant first), the head's own tag; then the body and the tag of
// all before it.
constexpr char kPacketMagic[4] = {'K', 'V', 'X', 'C'};
constexpr char kPacketVersion = 2;
// 4 + 1 + 8 + 16 + 8 = 37 bytes, the part the head's tag covers; with that tag of 32 bytes the
// head is 69.
constexpr std::size_t kPacketHeadFields = sizeof kPacketMagic + 1 + 8 + kNonceBytes + 8;
static_assert(kPacketHeadFields + kTagBytes == kPacketHeadBytes && kTagBytes == kPacketTagBytes);
// The key text may be long, not endless (the setting's buffer).
constexpr int kKeySettingChars = 1024;

// Added to the system clock in Now, for sealing and opening alike and for every ClusterSeal in the
// process.
std::atomic<std::int64_t> g_clockOffset{0};

const Byte* Bytes(const std::string& s) { return reinterpret_cast<const Byte*>(s.data()); }

// Each call seeds a pool of its own from the system, so threads that seal at the same time share
// no generator state.
std::string Random(std::size_t count)
{
    std::string bytes(count, '\0');
    CryptoPP::AutoSeededRandomPool rng;
    rng.GenerateBlock(reinterpret_cast<Byte*>(bytes.data()), bytes.size());
    return bytes;
}

std::string Hex(const std::string& bytes)
{
    // Lower case matters: OpenDatagram compares tags as hex text. The unsigned char in the loop
    // keeps a byte such as 0xAF from giving a negative index; it becomes "af".
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

std::string Mac(const std::string& key, const std::string& text)
{
    CryptoPP::HMAC<CryptoPP::SHA256> mac(Bytes(key), key.size());
    std::string tag(kTagBytes, '\0');
    mac.Update(Bytes(text), text.size());
    mac.Final(reinterpret_cast<Byte*>(tag.data()));
    return tag;
}

bool SameTag(const std::string& a, const std::string& b)
{
    // The sizes are compared first because VerifyBufsEqual reads a.size() bytes of both; its time
    // does not depend on where the bytes differ.
    return a.size() == b.size() && CryptoPP::VerifyBufsEqual(Bytes(a), Bytes(b), a.size());
}

// The purpose goes in as HKDF's info, so each purpose gives its own key and a datagram's tag never
// serves for a packet.
std::string Derive(const std::string& master, const char* purpose)
{
    std::string key(kKeyBytes, '\0');
    CryptoPP::HKDF<CryptoPP::SHA256> hkdf;
    const std::string info(purpose);
    hkdf.DeriveKey(reinterpret_cast<Byte*>(key.data()), key.size(), Bytes(master), master.size(), nullptr, 0,
                   Bytes(info), info.size());
    return key;
}

// A time field: decimal digits only, as the sender writes it.
bool ParseTime(const std::string& text, std::int64_t& time)
{
    // Eighteen digits stay below 10^18, which an int64 holds, so the sum in the loop cannot
    // overflow.
    if (text.empty() || text.size() > 18) return false;
    time = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        time = time * 10 + (c - '0');
    }
    return true;
}

}  // namespace

SealFault ReplayGuard::Admit(const std::string& nonce, std::int64_t time, std::int64_t now)
{
    // Both ends of the window are taken: with now = 1000, times 700 to 1300 pass, 699 and 1301 are
    // Stale. No member is touched yet, so the lock can wait.
    if (time < now - kSealWindowSeconds || time > now + kSealWindowSeconds) return SealFault::Stale;
    std::lock_guard<std::mutex> hold(m_lock);
    // Admitted in about the order of their times: those from before the window go from the front
    // (a nonce that stays a little longer is harmless).
    while (!m_order.empty() &&
           (m_order.front().first < now - kSealWindowSeconds || m_order.size() >= kRememberedNonces)) {
        // m_seen and m_order hold the same nonces. The set's entry goes first, as pop_front
        // destroys the string it is looked up by.
        m_seen.erase(m_order.front().second);
        m_order.pop_front();
    }
    // Test and record are one step under the lock: of two threads bringing the same nonce, one
    // gets None and the other Replayed.
    if (!m_seen.insert(nonce).second) return SealFault::Replayed;
    m_order.emplace_back(time, nonce);
    return SealFault::None;
}

std::string ClusterSeal::ReadKey(const CString& iniPath, CString& problem)
{
    const CString stored =
        os::GetPrivateProfileString(cfg::kSocket, kClusterKeySetting, L"", iniPath, kKeySettingChars);
    if (stored.IsEmpty()) {
        problem = L"[远程调度]--未设置集群密钥(SOCKET CLUSTERKEY),远程调度不启动!";
        return {};
    }
    if (os::protect::LooksProtected(stored.GetString())) {
        std::wstring plain;
        if (!os::protect::UnprotectText(stored.GetString(), plain) || plain.empty()) {
            problem = L"[远程调度]--集群密钥无法解密(由其他用户或机器加密),远程调度不启动!";
            return {};
        }
        return os::text::ToUtf8(plain);
    }
    // Written by hand: kept sealed for this user from now on, as every stored secret is.
    std::wstring sealed;
    // When sealing fails the file stays as it was, and the key just read is used all the same.
    if (os::protect::ProtectText(stored.GetString(), sealed))
        os::WritePrivateProfileString(cfg::kSocket, kClusterKeySetting, CString(sealed.c_str()), iniPath);
    return os::text::ToUtf8(stored.GetString());
}

bool ClusterSeal::Load(const CString& iniPath, CString& problem)
{
    const std::string key = ReadKey(iniPath, problem);
    // ReadKey has already filled `problem` here.
    if (key.empty()) return false;
    if (!UseKey(key)) {
        problem.Format(L"[远程调度]--集群密钥不足%d个字符,远程调度不启动!", static_cast<int>(kMinClusterKeyChars));
        return false;
    }
    return true;
}

bool ClusterSeal::UseKey(const std::string& keyText)
{
    // Cleared first and set again only after all three keys are made, so a refused key leaves the
    // object without one. No lock guards the keys: this must finish before other threads seal or
    // open.
    m_ready = false;
    // Counted in decoded characters, not UTF-8 bytes: six Chinese characters take 18 bytes but
    // count as 6 and are refused.
    if (os::text::FromUtf8(keyText).size() < kMinClusterKeyChars) return false;
    std::string master(kKeyBytes, '\0');
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    const std::string salt(kKeySalt);
    // The slow step, run once for each key text; the three Derive calls after it are cheap. The 0
    // is a purpose byte that PBKDF2 does not use.
    kdf.DeriveKey(reinterpret_cast<Byte*>(master.data()), master.size(), 0, Bytes(keyText), keyText.size(), Bytes(salt),
                  salt.size(), kKeyIterations);
    m_datagramKey = Derive(master, "datagram tag");
    m_packetKey = Derive(master, "packet tag");
    m_secretKey = Derive(master, "secret");
    m_ready = true;
    return true;
}

std::int64_t ClusterSeal::Now()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() + g_clockOffset;
}

void ClusterSeal::SetClockOffsetForTests(std::int64_t seconds) { g_clockOffset = seconds; }

std::string ClusterSeal::SealDatagram(const std::string& datagram) const
{
    if (!m_ready) return {};
    std::string text = datagram.substr(0, datagram.find('\0'));
    text += "\t" + std::to_string(Now()) + "\t" + Hex(Random(kNonceBytes));
    // The tag is computed before anything is appended, so it covers the fields, time and nonce but
    // not the TAB in front of it. With a ten-digit time the three fields add 11 + 33 + 65 = 109
    // characters.
    text += "\t" + Hex(Mac(m_datagramKey, text));
    text.push_back('\0');
    return text;
}

SealFault ClusterSeal::OpenDatagram(const std::string& sealed, std::string& datagram)
{
    if (!m_ready) return SealFault::NoKey;
    const std::string text = sealed.substr(0, sealed.find('\0'));
    // Cut from the right, since the datagram itself may hold any number of TABs; the last three
    // fields are the tag, nonce and time.
    const std::size_t tagTab = text.rfind('\t');
    // A TAB at position 0 is refused too: the search from tagTab - 1 would wrap round and start
    // again at the end of the text.
    if (tagTab == std::string::npos || tagTab == 0) return SealFault::Malformed;
    const std::size_t nonceTab = text.rfind('\t', tagTab - 1);
    if (nonceTab == std::string::npos || nonceTab == 0) return SealFault::Malformed;
    const std::size_t timeTab = text.rfind('\t', nonceTab - 1);
    if (timeTab == std::string::npos) return SealFault::Malformed;
    const std::string signedText = text.substr(0, tagTab);
    // Comes before the time is parsed and the nonce admitted, so text with a wrong tag cannot use
    // up a nonce.
    if (!SameTag(text.substr(tagTab + 1), Hex(Mac(m_datagramKey, signedText)))) return SealFault::BadTag;
    std::int64_t time = 0;
    if (!ParseTime(text.substr(timeTab + 1, nonceTab - timeTab - 1), time)) return SealFault::Malformed;
    const SealFault fault = m_datagrams.Admit(text.substr(nonceTab + 1, tagTab - nonceTab - 1), time, Now());
    if (fault != SealFault::None) return fault;
    datagram = text.substr(0, timeTab);
    datagram.push_back('\0');
    return SealFault::None;
}

std::string ClusterSeal::SealPacket(const std::string& bytes) const
{
    if (!m_ready) return {};
    std::string sealed(kPacketMagic, sizeof kPacketMagic);
    sealed.push_back(kPacketVersion);
    const auto time = static_cast<std::uint64_t>(Now());
    for (int shift = 56; shift >= 0; shift -= 8) sealed.push_back(static_cast<char>((time >> shift) & 0xFF));
    sealed += Random(kNonceBytes);
    const auto length = static_cast<std::uint64_t>(bytes.size());
    for (int shift = 56; shift >= 0; shift -= 8) sealed.push_back(static_cast<char>((length >> shift) & 0xFF));
    // Covers the 37 bytes so far, so a receiver can check the announced length before it reads the
    // body.
    sealed += Mac(m_packetKey, sealed);
    sealed += bytes;
    // Covers the head, its tag and the body, which ties the body to this head. A body of 100 bytes
    // makes a packet of 69 + 100 + 32 = 201.
    sealed += Mac(m_packetKey, sealed);
    return sealed;
}

namespace {

std::uint64_t BigEndian(const std::string& bytes, std::size_t at)
{
    std::uint64_t value = 0;
    // Without the cast a byte of 0x80 or more could be sign-extended and overwrite the higher
    // bytes. The caller makes sure that eight bytes follow `at`.
    for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

SealFault ClusterSeal::CheckPacketHead(const std::string& head, std::uint64_t& bodyLength) const
{
    if (!m_ready) return SealFault::NoKey;
    // The size test comes first, as the offsets below rely on it. A longer text is accepted,
    // because OpenPacketBody passes the whole packet.
    if (head.size() < kPacketHeadBytes ||
        head.compare(0, sizeof kPacketMagic, kPacketMagic, sizeof kPacketMagic) != 0 ||
        head[sizeof kPacketMagic] != kPacketVersion)
        return SealFault::Malformed;
    if (!SameTag(Mac(m_packetKey, head.substr(0, kPacketHeadFields)), head.substr(kPacketHeadFields, kTagBytes)))
        return SealFault::BadTag;
    // The length is the last of the tagged fields, at 37 - 8 = 29. It is written only when the
    // head holds.
    bodyLength = BigEndian(head, kPacketHeadFields - 8);
    return SealFault::None;
}

SealFault ClusterSeal::OpenPacketHead(const std::string& head, std::uint64_t& bodyLength)
{
    const SealFault fault = CheckPacketHead(head, bodyLength);
    if (fault != SealFault::None) return fault;
    const std::uint64_t time = BigEndian(head, sizeof kPacketMagic + 1);
    // A larger value would turn negative in the cast to int64 below.
    if (time > static_cast<std::uint64_t>(INT64_MAX)) return SealFault::Stale;
    return m_packets.Admit(head.substr(sizeof kPacketMagic + 1 + 8, kNonceBytes), static_cast<std::int64_t>(time),
                           Now());
}

// Checks the head again through CheckPacketHead, not OpenPacketHead: the nonce is already taken,
// and a second Admit would answer Replayed.
SealFault ClusterSeal::OpenPacketBody(const std::string& sealed, std::string& bytes) const
{
    std::uint64_t length = 0;
    const SealFault fault = CheckPacketHead(sealed, length);
    if (fault != SealFault::None) return fault;
    // A packet cut short or run on has no tag where its head says.
    if (sealed.size() < kPacketHeadBytes + kTagBytes || sealed.size() - kPacketHeadBytes - kTagBytes != length)
        return SealFault::BadTag;
    const std::size_t body = sealed.size() - kTagBytes;
    // Fed straight from the packet; Mac takes a whole string and would need a copy of everything
    // before the tag.
    CryptoPP::HMAC<CryptoPP::SHA256> mac(Bytes(m_packetKey), m_packetKey.size());
    mac.Update(Bytes(sealed), body);
    std::string tag(kTagBytes, '\0');
    mac.Final(reinterpret_cast<Byte*>(tag.data()));
    if (!SameTag(tag, sealed.substr(body))) return SealFault::BadTag;
    // Reached only when the tag holds. For a packet of 201 bytes `body` is 169, and the 100 bytes
    // from offset 69 are taken.
    bytes = sealed.substr(kPacketHeadBytes, body - kPacketHeadBytes);
    return SealFault::None;
}

SealFault ClusterSeal::OpenPacket(const std::string& sealed, std::string& bytes)
{
    std::uint64_t length = 0;
    // The nonce is taken here even if the body then fails, so the same packet sent again is
    // Replayed.
    const SealFault fault = OpenPacketHead(sealed, length);
    return fault != SealFault::None ? fault : OpenPacketBody(sealed, bytes);
}

bool ClusterSeal::SealSecret(const std::string& plain, const std::string& context, std::string& sealed) const
{
    if (!m_ready) return false;
    try {
        // Fresh for each secret: GCM loses its protection when a nonce is used twice under one
        // key.
        const std::string nonce = Random(kSecretNonceBytes);
        CryptoPP::GCM<CryptoPP::AES>::Encryption gcm;
        gcm.SetKeyWithIV(Bytes(m_secretKey), m_secretKey.size(), Bytes(nonce), nonce.size());
        std::string cipher(plain.size(), '\0'), tag(kSecretTagBytes, '\0');
        // The context is authenticated but not stored in the result, so OpenSecret must be given
        // the same text.
        gcm.EncryptAndAuthenticate(reinterpret_cast<Byte*>(cipher.data()), reinterpret_cast<Byte*>(tag.data()),
                                   tag.size(), Bytes(nonce), nonce.size(), Bytes(context), context.size(), Bytes(plain),
                                   plain.size());
        sealed = nonce + cipher + tag;
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

bool ClusterSeal::OpenSecret(const std::string& sealed, const std::string& context, std::string& plain) const
{
    // Anything shorter than 12 + 16 = 28 bytes is refused, which keeps the length below from
    // wrapping; exactly 28 is an empty secret.
    if (!m_ready || sealed.size() < kSecretNonceBytes + kSecretTagBytes) return false;
    try {
        CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
        gcm.SetKeyWithIV(Bytes(m_secretKey), m_secretKey.size(), Bytes(sealed), kSecretNonceBytes);
        const std::size_t length = sealed.size() - kSecretNonceBytes - kSecretTagBytes;
        // Decrypted into a local text, so `plain` stays unchanged unless the tag holds.
        std::string out(length, '\0');
        const bool ok =
            gcm.DecryptAndVerify(reinterpret_cast<Byte*>(out.data()), Bytes(sealed) + kSecretNonceBytes + length,
                                 kSecretTagBytes, Bytes(sealed), kSecretNonceBytes, Bytes(context), context.size(),
                                 Bytes(sealed) + kSecretNonceBytes, length);
        if (!ok) return false;
        plain = std::move(out);
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

const wchar_t* SealFaultText(SealFault fault)
{
    switch (fault) {
    case SealFault::None: return L"";
    case SealFault::NoKey: return L"无集群密钥";
    case SealFault::Malformed: return L"格式不合法";
    case SealFault::BadTag: return L"认证失败";
    case SealFault::Stale: return L"时间超出窗口";
    case SealFault::Replayed: return L"重复的数据包";
    }
    return L"";
}

bool DropLines::Allow()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The steady clock, so that setting the system time neither stretches nor cuts the minute.
    const auto now = std::chrono::steady_clock::now();
    // A count of 0 marks the first call, when m_start has no time yet.
    if (m_lines == 0 || now - m_start >= std::chrono::minutes(1)) {
        m_start = now;
        m_lines = 0;
    }
    return ++m_lines <= kDropLinesPerMinute;
}

}  // namespace conductor::cluster
