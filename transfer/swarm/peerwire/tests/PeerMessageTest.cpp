/*
 * Pins the text format of the peer messages, byte for byte, together with what the parsers make of
 * short, odd or overlong input. Messages are a type name and TAB-separated fields, so most tests
 * compare literal strings with what a builder returns or feed literals to a parser. Replies to
 * file reads are also built into a buffer and parsed back. The tests share only a constant key and
 * a small helper, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "PeerWire/PeerMessage.h"

using namespace peerwire;

namespace {

// 32 hex digits, the form IsFileKey accepts in the last test.
const std::string kKey = "0123456789abcdef0123456789abcdef";

// Returns the type code; `body` receives the index at which the message body starts.
int TypeOf(const std::string& datagram, std::size_t& body)
{
    return GetPacketType(datagram.data(), datagram.size(), body);
}

}  // namespace

// The body index is one past the TAB, or the length plus one when there is no TAB: "LOGIN" has 5
// letters and gives 6, the empty datagram gives 1. Names of 50 and of 60 letters both give 51, so
// the search for the TAB ends after 50 characters.
TEST(PeerMessageTest, TypeNamesAreExactAndCaseSensitive)
{
    struct Case {
        std::string datagram;
        int code;
        std::size_t body;
    } cases[] = {
        {"P2P_CONNECT_RE", P2P_CONNECT_RE, 15},
        {"P2P_CONNECT_RES", UNKONW, 16},
        {"login", UNKONW, 6},
        {"LOGIN", LOGIN, 6},
        {"UNKONW", UNKONW, 7},
        {"HEART_BEAT_RES\tOK", HEART_BEAT_RES, 15},
        {"\tOK", UNKONW, 1},
        {"", UNKONW, 1},
        {std::string(50, 'A'), UNKONW, 51},
        {std::string(50, 'A') + "\tx", UNKONW, 51},
        {std::string(60, 'A') + "\tx", UNKONW, 51},
        {"QUERY_FINBLK_RES\tFULL", QUERY_FINBLK_RES, 17},
    };
    for (const auto& c : cases) {
        // Reset for each row, so an index left by the previous row cannot satisfy the check.
        std::size_t body = 0;
        EXPECT_EQ(TypeOf(c.datagram, body), c.code) << c.datagram;
        EXPECT_EQ(body, c.body) << c.datagram;
    }
    EXPECT_EQ(GetMessageName(14), "P2P_CONNECT_RE");
    EXPECT_EQ(GetMessageName(0), "UNKONW");
    EXPECT_EQ(GetMessageName(22), "QUERY_FINBLK_RES");
    // Codes just outside 0 to 22 on either side give an empty name.
    EXPECT_EQ(GetMessageName(23), "");
    EXPECT_EQ(GetMessageName(-1), "");
    // The round trip over all the codes catches a name that is misplaced or used twice.
    for (int code = 0; code <= 22; ++code) EXPECT_EQ(GetMessageCode(GetMessageName(code)), code);
    std::size_t body = 0;
    EXPECT_EQ(TypeOf("LOGIN", body), LOGIN);
    // Here body is 6, beyond the end of a 5-letter datagram. BodyOf has to return empty text for
    // that, where a plain std::string::substr would throw.
    EXPECT_TRUE(BodyOf("LOGIN", body).empty());
}

TEST(PeerMessageTest, ResultWords)
{
    EXPECT_EQ(GetResultCode("OK"), RESULT_OK);
    EXPECT_EQ(GetResultCode("UNKNOW_PEER"), RESULT_UNKNOW_PEER);
    // Words match by exact case, and one that matches nothing gives the same code as the word
    // UNDEFINED itself.
    EXPECT_EQ(GetResultCode("ok"), RESULT_UNDEFINED);
    EXPECT_EQ(GetResultCode("UNDEFINED"), RESULT_UNDEFINED);
    EXPECT_EQ(BuildHeartBeatReply(RESULT_UNKNOW_PEER), "HEART_BEAT_RES\tUNKNOW_PEER");
}

TEST(PeerMessageTest, FieldsAndLists)
{
    // An empty field between two TABs is kept, but a TAB at the end adds no field.
    EXPECT_EQ(SplitFields("a\t\tb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitFields("a\tb\t"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitFields("").empty());
    EXPECT_EQ(SplitList("1.2.3.4:5 6.7.8.9:10"), (std::vector<std::string>{"1.2.3.4:5", "6.7.8.9:10"}));
    // Reading stops at the first character that is no digit, text without leading digits counts as
    // 0, and a value too large for an int is held at 2147483647.
    EXPECT_EQ(ReadNumber("42abc"), 42);
    EXPECT_EQ(ReadNumber("-7"), -7);
    EXPECT_EQ(ReadNumber("abc"), 0);
    EXPECT_EQ(ReadNumber(""), 0);
    EXPECT_EQ(ReadNumber("99999999999999999999"), 2147483647);
}

// Block numbers are each written with a space before them, hence " 2 5" after the TAB. An empty
// list differs by message: SHARE_RSRC turns into FULL, while QUERY_FINBLK_RES stays PARTIAL with
// nothing after its TAB. The argument of BuildTestSpeedReply counts the bytes after the name, TAB
// included, so 4 gives a TAB and three letters.
TEST(PeerMessageTest, Builders)
{
    struct Case {
        std::string built, expected;
    } cases[] = {
        {BuildLogin(), "LOGIN"},
        {BuildQuit("P"), "QUIT\tP"},
        {BuildHeartBeat("P"), "HEART_BEAT\tP"},
        {BuildShareResource("P", "K", false, {2, 5}), "SHARE_RSRC\tP\tK\tPARTIAL\t 2 5"},
        {BuildShareResource("P", "K", false, {}), "SHARE_RSRC\tP\tK\tFULL"},
        {BuildShareResource("P", "K", true, {1}), "SHARE_RSRC\tP\tK\tFULL"},
        {BuildMakeHole({"192.168.0.2", 6000}, {"1.2.3.4", 5000}), "MAKE_HOLE\t192.168.0.2:6000\t1.2.3.4:5000"},
        {BuildFinHole({"10.0.0.5", 51000}), "FIN_HOLE\t10.0.0.5:51000"},
        {BuildQueryResource("K", 3), "QUERY_RSRC\tK\t3"},
        {BuildTrash(), "P2P_TRASH"},
        {BuildConnect(), "P2P_CONNECT"},
        {BuildConnectReply(), "P2P_CONNECT_RE"},
        {BuildTestSpeed(), "TEST_SPEED\t1024"},
        {BuildTestSpeedReply(0), "TEST_SPEED_RES"},
        {BuildTestSpeedReply(1), "TEST_SPEED_RES\t"},
        {BuildTestSpeedReply(4), "TEST_SPEED_RES\tAAA"},
        {BuildReadFile("K", 4096, 1000), "READ_FILE\tK\t4096\t1000"},
        {BuildQueryFinishedBlocks("K"), "QUERY_FINBLK\tK"},
        {BuildQueryFinishedBlocksReply(true, {1}), "QUERY_FINBLK_RES\tFULL"},
        {BuildQueryFinishedBlocksReply(false, {1, 3, 7}), "QUERY_FINBLK_RES\tPARTIAL\t 1 3 7"},
        {BuildQueryFinishedBlocksReply(false, {}), "QUERY_FINBLK_RES\tPARTIAL\t"},
        {BuildDummy(), "MSG_DUMMY"},
        {BuildWelcome({"1.2.3.4", 5000}, "id", 3), "WELCOME\t1.2.3.4:5000\tid\t3"},
        {BuildQueryResourceReply({"1.2.3.4:5;6.7.8.9:10", "2.2.2.2:2"}),
         "QUERY_RSRC_RES\t1.2.3.4:5;6.7.8.9:10 2.2.2.2:2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
    // The name has 14 letters; one TAB and 1023 filler letters make up the 1024.
    EXPECT_EQ(BuildTestSpeedReply(1024).size(), 1024u + 14u);
}

TEST(PeerMessageTest, ReadFileReplyRoundTrip)
{
    char buffer[256];
    // No data and a size of -1 build the failure reply, which carries neither key nor offset.
    int n = BuildReadFileReply(buffer, sizeof buffer, kKey, 0, nullptr, -1);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), "READ_FILE_RES\tFD");
    EXPECT_EQ(ParseReadFileReply(buffer, static_cast<std::size_t>(n), kKey, 0).status, ReadReplyStatus::Failed);

    // The payload holds TABs and a zero byte, so it survives only if the parser stops splitting
    // after the offset field and goes by length, not by a terminator.
    const char data[] = {'\t', 0, 'x', '\t'};
    n = BuildReadFileReply(buffer, sizeof buffer, kKey, 4096, data, 4);
    // Stops the test before a result of -1 could be cast to a huge size below.
    ASSERT_GT(n, 4);
    auto reply = ParseReadFileReply(buffer, static_cast<std::size_t>(n), kKey, 4096);
    ASSERT_EQ(reply.status, ReadReplyStatus::Data);
    EXPECT_EQ(std::string(reply.data, reply.size), std::string(data, 4));
    // The same bytes are now parsed against another offset, then another key: a reply that is well
    // formed but answers a different read must be told apart from data.
    EXPECT_EQ(ParseReadFileReply(buffer, static_cast<std::size_t>(n), kKey, 0).status, ReadReplyStatus::WrongOffset);
    EXPECT_EQ(ParseReadFileReply(buffer, static_cast<std::size_t>(n), std::string(32, 'f'), 4096).status,
              ReadReplyStatus::WrongKey);
    // A reader that asked ahead learns which of its reads an answer is.
    auto any = ParseReadFileReply(buffer, static_cast<std::size_t>(n), kKey);
    ASSERT_EQ(any.status, ReadReplyStatus::Data);
    EXPECT_EQ(any.offset, 4096);
    EXPECT_EQ(std::string(any.data, any.size), std::string(data, 4));
    // Ten bytes cannot hold even the name, and the builder reports -1 instead of a cut datagram.
    EXPECT_EQ(BuildReadFileReply(buffer, 10, kKey, 0, data, 4), -1);

    // The OK rows grow by one field at a time, and the status shows how far the parser got. The
    // TAB after the offset is required: without it the reply is WrongOffset although the offset is
    // the one asked for, with it the reply is valid data of zero bytes.
    struct Case {
        std::string datagram;
        ReadReplyStatus status;
    } cases[] = {
        {"READ_FILE_RES\tEND", ReadReplyStatus::End},
        {"READ_FILE_RES\tFD", ReadReplyStatus::Failed},
        {"READ_FILE_RES", ReadReplyStatus::Failed},
        {"READ_FILE_RES\tOK", ReadReplyStatus::Failed},
        {"READ_FILE_RES\tOK\t" + kKey, ReadReplyStatus::WrongKey},
        {"READ_FILE_RES\tOK\t" + kKey + "\t0", ReadReplyStatus::WrongOffset},
        {"READ_FILE_RES\tOK\t" + kKey + "\t0\t", ReadReplyStatus::Data},
        {"TEST_SPEED_RES\tOK\t" + kKey + "\t0\t", ReadReplyStatus::NotReply},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseReadFileReply(c.datagram.data(), c.datagram.size(), kKey, 0).status, c.status) << c.datagram;
}

// A file of 2 GiB or more is read at its own offsets: the offset fields are 64-bit decimal text.
TEST(PeerMessageTest, OffsetsPastTwoGigabytes)
{
    const long long far = (4LL << 30) + 40;  // past 4 GiB: a 32-bit offset would read 40 again
    EXPECT_EQ(BuildReadFile(kKey, far, 10), "READ_FILE\t" + kKey + "\t4294967336\t10");
    // 2147483648 is the first offset that a signed 32-bit integer cannot hold.
    EXPECT_EQ(BuildReadFile(kKey, 2147483647LL + 1, 10), "READ_FILE\t" + kKey + "\t2147483648\t10");
    char buffer[256];
    const int n = BuildReadFileReply(buffer, sizeof buffer, kKey, far, "abc", 3);
    ASSERT_GT(n, 3);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), "READ_FILE_RES\tOK\t" + kKey + "\t4294967336\tabc");
    EXPECT_EQ(ParseReadFileReply(buffer, static_cast<std::size_t>(n), kKey, far).status, ReadReplyStatus::Data);
    // 40 is what remains of 4294967336 in its low 32 bits, so a parser that compared only those
    // would wrongly accept this reply.
    EXPECT_EQ(ParseReadFileReply(buffer, static_cast<std::size_t>(n), kKey, 40).status, ReadReplyStatus::WrongOffset);
    EXPECT_EQ(ParseReadFileReply(buffer, static_cast<std::size_t>(n), kKey).offset, far);
    EXPECT_EQ(ReadOffset("4294967336"), far);
    EXPECT_EQ(ReadOffset("-5"), -5);
    EXPECT_EQ(ReadOffset("x"), 0);
    // The limit is one below the largest 64-bit value, whereas ReadNumber goes up to the largest
    // int itself.
    EXPECT_EQ(ReadOffset("99999999999999999999999"), 9223372036854775806LL);
}

// A peer address is the public endpoint, then optionally a semicolon and the local one.
TEST(PeerMessageTest, EndpointsAndPeerAddresses)
{
    auto both = ParsePeerAddress("1.2.3.4:5000;192.168.0.2:6000");
    ASSERT_TRUE(both.hasPublic && both.hasLocal);
    EXPECT_EQ(both.publicEndpoint, (Endpoint{"1.2.3.4", 5000}));
    EXPECT_EQ(both.localEndpoint, (Endpoint{"192.168.0.2", 6000}));
    auto alone = ParsePeerAddress("1.2.3.4:5000");
    EXPECT_TRUE(alone.hasPublic);
    EXPECT_FALSE(alone.hasLocal);
    EXPECT_FALSE(ParsePeerAddress("1.2.3.4").hasPublic);
    // A local part without a port is dropped on its own; the public endpoint before it still
    // counts.
    auto noLocal = ParsePeerAddress("1.2.3.4:5000;192.168.0.2");
    EXPECT_TRUE(noLocal.hasPublic);
    EXPECT_FALSE(noLocal.hasLocal);

    // Starts with a recognizable value to show that a failed parse leaves the caller's endpoint
    // untouched.
    Endpoint e{"9.9.9.9", 9};
    EXPECT_FALSE(ParseEndpoint("1.2.3.4", e));
    EXPECT_EQ(e, (Endpoint{"9.9.9.9", 9}));  // kept
    // Only a missing port makes the parse fail. A port that is too large is cut to 16 bits, 70000
    // - 65536 = 4464, and one that is not a number becomes 0.
    EXPECT_TRUE(ParseEndpoint("1.2.3.4:70000", e));
    EXPECT_EQ(e.port, static_cast<unsigned short>(70000));
    EXPECT_TRUE(ParseEndpoint("1.2.3.4:x", e));
    EXPECT_EQ(e.port, 0);
    Endpoint local{"192.168.0.2", 6000};
    EXPECT_EQ(FormatPeerAddress({"1.2.3.4", 5000}, &local), "1.2.3.4:5000;192.168.0.2:6000");
    // With no local endpoint the semicolon is left out too.
    EXPECT_EQ(FormatPeerAddress({"1.2.3.4", 5000}, nullptr), "1.2.3.4:5000");
}

TEST(PeerMessageTest, BlockLists)
{
    auto full = ParseBlockList("FULL");
    EXPECT_TRUE(full.valid && full.whole);
    auto partial = ParseBlockList("PARTIAL\t 1 3 7");
    EXPECT_TRUE(partial.valid);
    EXPECT_FALSE(partial.whole);
    EXPECT_EQ(partial.blocks, (std::vector<int>{1, 3, 7}));
    // The TAB decides: "PARTIAL" followed by one is a valid list of no blocks, without it the text
    // is invalid.
    auto empty = ParseBlockList("PARTIAL\t");
    EXPECT_TRUE(empty.valid);
    EXPECT_TRUE(empty.blocks.empty());
    EXPECT_FALSE(ParseBlockList("PARTIAL").valid);
    EXPECT_FALSE(ParseBlockList("full").valid);
    EXPECT_FALSE(ParseBlockList("").valid);

    // A reader goes by the list's first field: FULL with more after its TAB is still the whole
    // file, and after any other first field the numbers that follow its TAB are the blocks.
    struct Case {
        std::string text;
        bool valid, whole;
        // Can be filled even when `valid` is false, as in the SOME row, so a caller has to check
        // `valid` before using the numbers. After a first field of 60 letters no numbers are read.
        std::vector<int> blocks;
    } cases[] = {
        {"FULL\t", true, true, {}},
        {"FULL\t 2 3", true, true, {}},
        {"PARTIAL\t 0 3 7\t", true, false, {0, 3, 7}},
        {"SOME\t 4 5", false, false, {4, 5}},
        {"FULLER\t 1", false, false, {1}},
        {std::string(60, 'A') + "\t 1", false, false, {}},
    };
    for (const auto& c : cases) {
        const BlockList list = ParseBlockList(c.text);
        EXPECT_EQ(list.valid, c.valid) << c.text;
        EXPECT_EQ(list.whole, c.whole) << c.text;
        EXPECT_EQ(list.blocks, c.blocks) << c.text;
    }
}

TEST(PeerMessageTest, FileKeysAndText)
{
    EXPECT_TRUE(IsFileKey(kKey));
    EXPECT_TRUE(IsFileKey("0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_FALSE(IsFileKey(kKey.substr(1)));
    // Has the right length of 32, so it is the characters that get it refused: a key cannot carry
    // path parts such as "../".
    EXPECT_FALSE(IsFileKey("../3456789abcdef0123456789abcdef"));
    EXPECT_EQ(FromAnsiText(static_cast<const char*>(nullptr)), L"");
    // Characters outside ASCII must survive the way to narrow text and back.
    EXPECT_EQ(FromAnsiText(ToAnsiText(L"共享")), L"共享");
}
