#pragma once

// The peer-exchange datagrams: one line of GBK text, a type name and its fields, each field after
// one TAB. Shared by the download engine and the peer exchange of PlatformServer, so both sides
// read and write the same bytes. Everything here works on the narrow (GBK) text; the engine turns
// its wide strings into it with FromAnsiText/ToAnsiText.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace peerwire {

enum MessageCode {
    UNKONW = 0,
    LOGIN,
    QUIT,
    HEART_BEAT,
    SHARE_RSRC,
    MAKE_HOLE,
    FIN_HOLE,
    QUERY_RSRC,
    WELCOME,
    HEART_BEAT_RES,
    SHARE_RSRC_RES,
    QUERY_RSRC_RES,
    P2P_TRASH,
    P2P_CONNECT,
    P2P_CONNECT_RE,
    TEST_SPEED,
    TEST_SPEED_RES,
    READ_FILE,
    READ_FILE_RES,
    READ_TEST_FILE,
    READ_TEST_FILE_RES,
    QUERY_FINBLK,
    QUERY_FINBLK_RES,
};

enum ResultCode { RESULT_UNDEFINED = 0, RESULT_OK = 1, RESULT_UNKNOW_PEER = 2 };

constexpr char kTab = '\t';
constexpr const char* kDummy = "MSG_DUMMY";    // not in the table: opens a socket's way out, never answered
constexpr std::size_t kNameLimit = 50;         // a type name or a status field is read up to this many bytes
constexpr std::size_t kServerDatagram = 1024;  // receive buffer of server and hole-punch messages

// Name of a code (empty text when no row has it) and code of a name (exact bytes; UNKONW when none).
std::string GetMessageName(int code);
int GetMessageCode(std::string_view name);
std::string GetResultName(int code);
int GetResultCode(std::string_view word);

// The type of a received datagram and the offset of its body (one past the name's TAB; past the end
// when there is no body). A name of 50 bytes without a TAB reads as UNKONW with the body at 51.
int GetPacketType(const char* data, std::size_t size, std::size_t& bodyOffset);
int GetPacketType(std::string_view datagram, std::size_t& bodyOffset);

// The fields of a body cut at every TAB: two TABs in a row give an empty field, an empty text after
// the last TAB no further field. SplitList cuts a field at every space the same way.
std::vector<std::string> SplitFields(std::string_view body);
std::vector<std::string> SplitList(std::string_view field);
// The body of a datagram (the text after the body offset; empty when there is none).
std::string_view BodyOf(std::string_view datagram, std::size_t bodyOffset);

// Numbers: signed decimal; read by their decimal prefix (no digits: 0).
int ReadNumber(std::string_view text);
// A file offset (READ_FILE, READ_FILE_RES): the same decimal text, 64-bit, so a file of 2 GiB or
// more is read at the offset asked for; below 2 GiB the text is the 32-bit one.
long long ReadOffset(std::string_view text);

struct Endpoint {
    std::string address;
    unsigned short port = 0;
    bool operator==(const Endpoint& o) const { return address == o.address && port == o.port; }
    bool operator!=(const Endpoint& o) const { return !(*this == o); }
    bool operator<(const Endpoint& o) const { return address < o.address || (address == o.address && port < o.port); }
};
std::string FormatEndpoint(const Endpoint& endpoint);
// False (and `endpoint` unchanged) for a text without ':'; the port is cut to 16 bits.
bool ParseEndpoint(std::string_view text, Endpoint& endpoint);

// A peer address: "public;local" or the public endpoint alone.
struct PeerAddress {
    Endpoint publicEndpoint, localEndpoint;
    bool hasPublic = false, hasLocal = false;
};
PeerAddress ParsePeerAddress(std::string_view text);
std::string FormatPeerAddress(const Endpoint& publicEndpoint, const Endpoint* localEndpoint);

// Block lists: "FULL", or "PARTIAL" TAB and " i" per block. The first field decides: "FULL" sets
// `whole` whatever follows; any other field is followed by the blocks after its TAB, and a list
// whose first field is not "PARTIAL" with its TAB reads as not valid (its blocks are still read).
struct BlockList {
    bool valid = false;
    bool whole = false;
    std::vector<int> blocks;
};
std::string FormatBlockList(bool whole, const std::vector<int>& blocks);
// `text` is what follows the field before the list (for SHARE_RSRC the key's TAB, for
// QUERY_FINBLK_RES the body).
BlockList ParseBlockList(std::string_view text);

// Builders: the narrow text of each datagram the engine sends.
std::string BuildLogin();
std::string BuildQuit(const std::string& peerId);
std::string BuildHeartBeat(const std::string& peerId);
// No blocks and not whole: still "FULL", as an empty PARTIAL list is never shared.
std::string BuildShareResource(const std::string& peerId, const std::string& key, bool whole,
                               const std::vector<int>& blocks);
std::string BuildMakeHole(const Endpoint& requester, const Endpoint& targetPublic);
std::string BuildFinHole(const Endpoint& requesterPublic);
std::string BuildQueryResource(const std::string& key, int block);
std::string BuildTrash();
std::string BuildConnect();
std::string BuildConnectReply();
std::string BuildTestSpeed(int size = 1024);
std::string BuildTestSpeedReply(int size);
std::string BuildReadFile(const std::string& key, long long offset, int length);
// READ_FILE_RES into `buffer` (zero-filled first); `dataSize` -1 gives the "FD" answer. Returns the
// datagram's length, or -1 when the header and data do not fit.
int BuildReadFileReply(char* buffer, std::size_t capacity, const std::string& key, long long offset, const char* data,
                       int dataSize);
std::string BuildQueryFinishedBlocks(const std::string& key);
std::string BuildQueryFinishedBlocksReply(bool whole, const std::vector<int>& blocks);
std::string BuildDummy();
// What the server sends.
std::string BuildWelcome(const Endpoint& publicEndpoint, const std::string& peerId, int value);
std::string BuildHeartBeatReply(int result);
std::string BuildShareResourceReply(const std::string& text);
std::string BuildQueryResourceReply(const std::vector<std::string>& peerAddresses);
std::string BuildRelayedMakeHole(const std::string& requesterPeerAddress);
std::string BuildRelayedFinHole(const Endpoint& holeEndpoint);

// READ_FILE_RES as the requester reads it.
enum class ReadReplyStatus { Data, End, Failed, WrongKey, WrongOffset, NotReply };
struct ReadReply {
    ReadReplyStatus status = ReadReplyStatus::NotReply;
    const char* data = nullptr;
    std::size_t size = 0;
    long long offset = -1;  // the offset the data answer (with Data)
};
// The answer to the read at `offset`: WrongOffset for data of another offset.
ReadReply ParseReadFileReply(const char* datagram, std::size_t size, const std::string& key, long long offset);
// The answer to any read of the file `key`: Data carries the offset it answers.
ReadReply ParseReadFileReply(const char* datagram, std::size_t size, const std::string& key);

// The wire's text in the ANSI code page (GBK) and the engine's wide strings; a null text is empty.
std::wstring FromAnsiText(const char* text);
std::wstring FromAnsiText(std::string_view text);
std::string ToAnsiText(std::wstring_view text);

// A file key as peers may name it: 32 hexadecimal digits.
bool IsFileKey(std::string_view text);

}  // namespace peerwire
