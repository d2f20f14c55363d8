/*
 * Builds the peer datagrams as text and reads them back, holding no state between calls. The
 * builders start from a type name out of one table and append fields, each behind a TAB. On the
 * way in, GetPacketType finds the type and the offset of the body, and SplitFields, ParseBlockList
 * and ParsePeerAddress take the rest apart. Read replies have a parser of their own, because raw
 * file bytes follow their header and must not be cut at TABs. Bad input ends in a code, flag or
 * status and not in an exception.
 */
#include "PeerWire/PeerMessage.h"

#include <cstring>

#include "os/TextCodec.h"

namespace peerwire {

namespace {

// The type table: the row's index is its code.
const char* const kMessageNames[] = {
    "UNKONW",
    "LOGIN",
    "QUIT",
    "HEART_BEAT",
    "SHARE_RSRC",
    "MAKE_HOLE",
    "FIN_HOLE",
    "QUERY_RSRC",
    "WELCOME",
    "HEART_BEAT_RES",
    "SHARE_RSRC_RES",
    "QUERY_RSRC_RES",
    "P2P_TRASH",
    "P2P_CONNECT",
    "P2P_CONNECT_RE",
    "TEST_SPEED",
    "TEST_SPEED_RES",
    "READ_FILE",
    "READ_FILE_RES",
    "READ_TEST_FILE",
    "READ_TEST_FILE_RES",
    "QUERY_FINBLK",
    "QUERY_FINBLK_RES",
};
constexpr int kMessageCount = static_cast<int>(sizeof kMessageNames / sizeof kMessageNames[0]);
// The count catches a missing or extra row but not two swapped ones: the rows must also stand in
// the order of MessageCode, or names and codes part silently.
static_assert(kMessageCount == 23, "the type table has 23 rows");

// Indexed by ResultCode in the same way; kResultCount is kept by hand and must follow the rows.
const char* const kResultNames[] = {"UNDEFINED", "OK", "UNKNOW_PEER"};
constexpr int kResultCount = 3;

// Returns 0 both for the first row and for no match, so row 0 of a table has to be its "unknown"
// entry. The comparison is exact, including case.
int Find(const char* const* table, int count, std::string_view name)
{
    for (int i = 0; i < count; ++i)
        if (name == table[i]) return i;
    return 0;
}

std::string Message(int code) { return GetMessageName(code); }

// Appends in place and returns the same string, which lets a builder end with its last field. The
// field goes in as given: a TAB inside it would read back as two fields.
std::string& Field(std::string& text, std::string_view field)
{
    text += kTab;
    text.append(field.data(), field.size());
    return text;
}

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        parts.emplace_back(text.substr(start, end - start));
        // When the last part runs to the end, start becomes size + 1 and the loop stops, so substr
        // is never called past the end.
        start = end + 1;
    }
    // "a<sep><sep>b" gives an empty field between; a trailing separator gives nothing further.
    return parts;
}

// Reads from `at` up to `stop`, the limit or the end of the text, and sets `next` one past the
// place it stopped. Callers tell the three cases apart by `next`: above text.size() the text ran
// out; otherwise text[next - 1] is either `stop` or, at the limit, some other byte. That byte must
// be checked wherever a field may reach the limit.
std::string_view UpTo(std::string_view text, std::size_t at, char stop, std::size_t limit, std::size_t& next)
{
    if (at > text.size()) at = text.size();
    std::size_t end = at;
    while (end < text.size() && end - at < limit && text[end] != stop) ++end;
    next = end + 1;
    return text.substr(at, end - at);
}

}  // namespace

std::string GetMessageName(int code) { return code >= 0 && code < kMessageCount ? kMessageNames[code] : std::string(); }
int GetMessageCode(std::string_view name) { return Find(kMessageNames, kMessageCount, name); }
std::string GetResultName(int code) { return code >= 0 && code < kResultCount ? kResultNames[code] : std::string(); }
int GetResultCode(std::string_view word) { return Find(kResultNames, kResultCount, word); }

// A null pointer reads as an empty datagram whatever `size` says: the type is UNKONW and the body
// offset 1.
int GetPacketType(const char* data, std::size_t size, std::size_t& bodyOffset)
{
    return GetPacketType(std::string_view(data ? data : "", data ? size : 0), bodyOffset);
}

int GetPacketType(std::string_view datagram, std::size_t& bodyOffset)
{
    std::size_t n = 0;
    while (n < datagram.size() && n < kNameLimit && datagram[n] != kTab) ++n;
    // "LOGIN" alone gives offset 6, one past its end, which BodyOf turns into an empty body.
    bodyOffset = n + 1;
    // A 50-byte name is looked up only if a TAB follows directly.
    if (n == kNameLimit && (n >= datagram.size() || datagram[n] != kTab)) return UNKONW;
    return GetMessageCode(datagram.substr(0, n));
}

std::string_view BodyOf(std::string_view datagram, std::size_t bodyOffset)
{
    return bodyOffset < datagram.size() ? datagram.substr(bodyOffset) : std::string_view();
}

std::vector<std::string> SplitFields(std::string_view body) { return Split(body, kTab); }
std::vector<std::string> SplitList(std::string_view field) { return Split(field, ' '); }

namespace {

// The decimal prefix after blanks and a sign, held at `limit` (and -limit - 1) instead of overflowing.
long long ReadDecimal(std::string_view text, long long limit)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // The test comes before the multiplication, so value never overflows. With the limit
        // 2147483647, "2147483648" reaches 214748364 and then the digit 8: that is above
        // (2147483647 - 8) / 10 = 214748363, so value becomes limit + 1 and stays there for any
        // further digits.
        value = value > (limit - digit) / 10 ? limit + 1 : value * 10 + digit;
    }
    // limit + 1 is kept for the negative side, where it is the lowest value: "-2147483648" reads
    // exactly, while the positive text is held at 2147483647.
    if (negative) return -value;
    return value > limit ? limit : value;
}

}  // namespace

int ReadNumber(std::string_view text) { return static_cast<int>(ReadDecimal(text, 2147483647LL)); }
// The limit is one below the largest 64-bit value because ReadDecimal computes limit + 1, which
// must still fit.
long long ReadOffset(std::string_view text) { return ReadDecimal(text, 9223372036854775806LL); }

std::string FormatEndpoint(const Endpoint& endpoint) { return endpoint.address + ":" + std::to_string(endpoint.port); }

bool ParseEndpoint(std::string_view text, Endpoint& endpoint)
{
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    endpoint.address = std::string(text.substr(0, colon));
    endpoint.port = static_cast<unsigned short>(ReadNumber(text.substr(colon + 1)));
    return true;
}

// The halves are read independently, so either flag can be set without the other. A flag says only
// that its half had a ':'; test it before using the endpoint.
PeerAddress ParsePeerAddress(std::string_view text)
{
    PeerAddress peer;
    std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos) {
        peer.hasPublic = ParseEndpoint(text, peer.publicEndpoint);
    } else {
        peer.hasPublic = ParseEndpoint(text.substr(0, semicolon), peer.publicEndpoint);
        peer.hasLocal = ParseEndpoint(text.substr(semicolon + 1), peer.localEndpoint);
    }
    return peer;
}

std::string FormatPeerAddress(const Endpoint& publicEndpoint, const Endpoint* localEndpoint)
{
    std::string text = FormatEndpoint(publicEndpoint);
    if (localEndpoint) text += ";" + FormatEndpoint(*localEndpoint);
    return text;
}

std::string FormatBlockList(bool whole, const std::vector<int>& blocks)
{
    if (whole) return "FULL";
    std::string text = "PARTIAL";
    text += kTab;
    // Each number has its own leading space, so blocks 3 and 7 give "PARTIAL", a TAB and " 3 7".
    for (int b : blocks) text += " " + std::to_string(b);
    return text;
}

BlockList ParseBlockList(std::string_view text)
{
    BlockList list;
    // The list's first field (up to its TAB, at most 50 bytes) says which form it is: "FULL"
    // whatever follows it; otherwise the numbers after that field's TAB are the blocks.
    std::size_t next = 0;
    const std::string_view form = UpTo(text, 0, kTab, kNameLimit, next);
    if (form == "FULL") {
        list.valid = list.whole = true;
        return list;
    }
    // The bound is tested first, as `next` lies past the end when no TAB came. The byte is tested
    // too, since a first field cut at 50 bytes ends without one.
    const bool tabbed = next <= text.size() && text[next - 1] == kTab;
    list.valid = tabbed && form == "PARTIAL";
    if (!tabbed) return list;
    // The leading space makes the first item empty. Without the skip it would be read as number 0
    // and add block 0 to the list.
    for (const auto& item : SplitList(text.substr(next)))
        if (!item.empty()) list.blocks.push_back(ReadNumber(item));
    return list;
}

std::string BuildLogin() { return Message(LOGIN); }
std::string BuildQuit(const std::string& peerId)
{
    std::string text = Message(QUIT);
    return Field(text, peerId);
}
std::string BuildHeartBeat(const std::string& peerId)
{
    std::string text = Message(HEART_BEAT);
    return Field(text, peerId);
}
std::string BuildShareResource(const std::string& peerId, const std::string& key, bool whole,
                               const std::vector<int>& blocks)
{
    std::string text = Message(SHARE_RSRC);
    Field(text, peerId);
    Field(text, key);
    // An empty list becomes "FULL" here, so a caller with nothing to share must not send this
    // message.
    return Field(text, FormatBlockList(whole || blocks.empty(), blocks));
}
std::string BuildMakeHole(const Endpoint& requester, const Endpoint& targetPublic)
{
    std::string text = Message(MAKE_HOLE);
    Field(text, FormatEndpoint(requester));
    return Field(text, FormatEndpoint(targetPublic));
}
std::string BuildFinHole(const Endpoint& requesterPublic)
{
    std::string text = Message(FIN_HOLE);
    return Field(text, FormatEndpoint(requesterPublic));
}
std::string BuildQueryResource(const std::string& key, int block)
{
    std::string text = Message(QUERY_RSRC);
    Field(text, key);
    return Field(text, std::to_string(block));
}
std::string BuildTrash() { return Message(P2P_TRASH); }
std::string BuildConnect() { return Message(P2P_CONNECT); }
std::string BuildConnectReply() { return Message(P2P_CONNECT_RE); }
std::string BuildTestSpeed(int size)
{
    std::string text = Message(TEST_SPEED);
    return Field(text, std::to_string(size));
}
// `size` counts the bytes after the type name, TAB included: 1024 gives the TAB and 1023 letters.
// Zero or less gives the name alone.
std::string BuildTestSpeedReply(int size)
{
    std::string text = Message(TEST_SPEED_RES);
    if (size > 0) {
        text += kTab;
        text.append(static_cast<std::size_t>(size - 1), 'A');
    }
    return text;
}
std::string BuildReadFile(const std::string& key, long long offset, int length)
{
    std::string text = Message(READ_FILE);
    Field(text, key);
    Field(text, std::to_string(offset));
    return Field(text, std::to_string(length));
}

// A `dataSize` of 0 still gives the full "OK" header, which reads back as Data with no bytes. The
// "FD" answer carries neither key nor offset and reads back as Failed.
int BuildReadFileReply(char* buffer, std::size_t capacity, const std::string& key, long long offset, const char* data,
                       int dataSize)
{
    std::string head = Message(READ_FILE_RES);
    if (dataSize < 0) {
        Field(head, "FD");
    } else {
        Field(head, "OK");
        Field(head, key);
        Field(head, std::to_string(offset));
        head += kTab;
    }
    std::size_t total = head.size() + (dataSize > 0 ? static_cast<std::size_t>(dataSize) : 0);
    // Refused before the buffer is touched, so its content survives a -1.
    if (!buffer || total > capacity) return -1;
    // Clears the whole capacity, not just the datagram's length, so `data` must not lie inside
    // `buffer`: it would be zeroed before the copy.
    std::memset(buffer, 0, capacity);
    std::memcpy(buffer, head.data(), head.size());
    if (dataSize > 0) std::memmove(buffer + head.size(), data, static_cast<std::size_t>(dataSize));
    return static_cast<int>(total);
}

std::string BuildQueryFinishedBlocks(const std::string& key)
{
    std::string text = Message(QUERY_FINBLK);
    return Field(text, key);
}
// Unlike BuildShareResource, no blocks and not whole stays "PARTIAL" with its TAB, which
// ParseBlockList reads as a valid, empty list.
std::string BuildQueryFinishedBlocksReply(bool whole, const std::vector<int>& blocks)
{
    std::string text = Message(QUERY_FINBLK_RES);
    return Field(text, FormatBlockList(whole, blocks));
}
std::string BuildDummy() { return kDummy; }

std::string BuildWelcome(const Endpoint& publicEndpoint, const std::string& peerId, int value)
{
    std::string text = Message(WELCOME);
    Field(text, FormatEndpoint(publicEndpoint));
    Field(text, peerId);
    return Field(text, std::to_string(value));
}
std::string BuildHeartBeatReply(int result)
{
    std::string text = Message(HEART_BEAT_RES);
    return Field(text, GetResultName(result));
}
std::string BuildShareResourceReply(const std::string& reply)
{
    std::string text = Message(SHARE_RSRC_RES);
    return Field(text, reply);
}
// All addresses share one field, split again with SplitList. With no address the datagram ends in
// its TAB, and SplitFields finds no field.
std::string BuildQueryResourceReply(const std::vector<std::string>& peerAddresses)
{
    std::string list;
    for (const auto& a : peerAddresses) list += (list.empty() ? "" : " ") + a;
    std::string text = Message(QUERY_RSRC_RES);
    return Field(text, list);
}
// Same type name as BuildMakeHole but one field, a peer address, instead of two endpoints; the
// reader must know which side sent it.
std::string BuildRelayedMakeHole(const std::string& requesterPeerAddress)
{
    std::string text = Message(MAKE_HOLE);
    return Field(text, requesterPeerAddress);
}
std::string BuildRelayedFinHole(const Endpoint& holeEndpoint)
{
    std::string text = Message(FIN_HOLE);
    return Field(text, FormatEndpoint(holeEndpoint));
}

ReadReply ParseReadFileReply(const char* datagram, std::size_t size, const std::string& key, long long offset)
{
    ReadReply reply = ParseReadFileReply(datagram, size, key);
    if (reply.status == ReadReplyStatus::Data && reply.offset != offset) {
        reply.status = ReadReplyStatus::WrongOffset;
        // The bytes belong to another place in the file, so they are withdrawn; reply.offset still
        // tells which read they answer.
        reply.data = nullptr;
        reply.size = 0;
    }
    return reply;
}

ReadReply ParseReadFileReply(const char* datagram, std::size_t size, const std::string& key)
{
    ReadReply reply;
    std::string_view text(datagram ? datagram : "", datagram ? size : 0);
    std::size_t at = 0;
    if (GetPacketType(text, at) != READ_FILE_RES) return reply;
    std::size_t next = 0;
    std::string_view status = UpTo(text, at, kTab, kNameLimit, next);
    if (status == "END") {
        reply.status = ReadReplyStatus::End;
        return reply;
    }
    // An "OK" that ends the datagram without a TAB has no key to check and counts as Failed.
    if (status != "OK" || next > text.size()) {
        reply.status = ReadReplyStatus::Failed;
        return reply;
    }
    std::string_view gotKey = UpTo(text, next, kTab, kNameLimit, next);
    // The key is compared byte for byte, so the same digits in the other letter case give
    // WrongKey.
    if (gotKey != key || next > text.size()) {
        reply.status = ReadReplyStatus::WrongKey;
        return reply;
    }
    std::size_t offsetAt = next;
    std::string_view gotOffset = UpTo(text, offsetAt, kTab, kNameLimit, next);
    // The offset field must end with its TAB; the data follow it.
    if (next > text.size() || text[next - 1] != kTab || gotOffset.empty()) {
        reply.status = ReadReplyStatus::WrongOffset;
        return reply;
    }
    reply.offset = ReadOffset(gotOffset);
    reply.status = ReadReplyStatus::Data;
    // Points into the caller's datagram, so it is valid only as long as that buffer is unchanged.
    // The data run to the end of the datagram, TABs and zero bytes included: pass the received
    // length, not the buffer's capacity.
    reply.data = text.data() + next;
    reply.size = text.size() - next;
    return reply;
}

std::wstring FromAnsiText(const char* text) { return text ? os::text::FromGbk(text) : std::wstring(); }
std::wstring FromAnsiText(std::string_view text) { return os::text::FromGbk(text); }
std::string ToAnsiText(std::wstring_view text) { return os::text::ToGbk(text); }

// Takes both letter cases, though ParseReadFileReply matches keys exactly.
bool IsFileKey(std::string_view text)
{
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace peerwire
