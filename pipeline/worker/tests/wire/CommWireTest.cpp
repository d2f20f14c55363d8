#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "Crunch/CommWire.h"
#include "Crunch/ProcComm.h"
#include "TestKit/PipePair.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace wire = Crunch::wire;
namespace np = os::pipe;

namespace {

std::string FrameOf(const CString& type, const std::string& content)
{
    PROC_COMM::Comm_Env env{type, content};
    return wire::BuildFrame(TextArchive::SaveToText(env));
}

// A pipe that hands out prepared reads, one per call, and then reports the pipe broken. It records
// the size each read asked for.
struct ScriptedPipe {
    std::deque<np::ReadResult> results;
    std::deque<std::string> bytes;
    std::vector<std::size_t> asked;

    void Data(const std::string& b)
    {
        results.push_back({np::ReadStatus::Data, b.size(), 0});
        bytes.push_back(b);
    }
    void Fail(unsigned error)
    {
        results.push_back({np::ReadStatus::Error, 0, error});
        bytes.emplace_back();
    }
    wire::ReadFn Reader()
    {
        return [this](void* buffer, std::size_t size) {
            asked.push_back(size);
            if (results.empty()) return np::ReadResult{np::ReadStatus::Broken, 0, np::kErrorBrokenPipe};
            np::ReadResult r = results.front();
            results.pop_front();
            std::string b = bytes.front();
            bytes.pop_front();
            EXPECT_LE(b.size(), size);
            b.copy(static_cast<char*>(buffer), b.size());
            return r;
        };
    }
};

std::vector<CString> MsgFiles(const CString& folder)
{
    std::vector<CString> names;
    for (const auto& e : os::FindFiles(folder + L"*.msg")) names.push_back(e.name);
    return names;
}

// A connected pipe, the sender's message folder (a name that GBK and UTF-8 write differently) and
// the receiving end.
class SideFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pair.Ok()); }

    TestKit::TempFolder temp{"crunch-wire"};
    TestKit::PipePair pair;
    const CString folder = os::FromNativePath(temp.Path()) + L"消息/";
    // The shortest record that goes to a side file.
    const std::string bulky = std::string(wire::kInlineRecordMax + 1, 'r');
    wire::Receiver receiver{[this](void* buffer, std::size_t size) { return pair.server->Read(buffer, size); }};
};

}  // namespace

TEST(CommWire, FrameSplitOverManyReadsIsDeliveredOnce)
{
    const std::string content(3000, 'x');
    const std::string frame = FrameOf(PROC_COMM::CT_Ret_CurStatus, content);
    ScriptedPipe pipe;
    // Pieces of every size up to a whole chunk, the marker itself split.
    std::size_t at = 0;
    for (std::size_t piece : {1u, 2u, 7u, 1024u, 13u}) {
        pipe.Data(frame.substr(at, piece));
        at += piece;
    }
    while (at < frame.size()) {
        pipe.Data(frame.substr(at, 500));
        at += 500;
    }
    const std::size_t reads = pipe.results.size();
    wire::Receiver receiver(pipe.Reader());
    const wire::Received got = receiver.Receive();
    EXPECT_FALSE(got.broken);
    EXPECT_FALSE(got.afterFailedRead);
    EXPECT_EQ(got.type, PROC_COMM::CT_Ret_CurStatus);
    EXPECT_EQ(got.content, content);
    EXPECT_EQ(pipe.asked.size(), reads);
    for (std::size_t size : pipe.asked) EXPECT_EQ(size, wire::kReadChunk);
    // Nothing was left over to be delivered a second time.
    EXPECT_TRUE(receiver.Receive().broken);
}

TEST(CommWire, TwoFramesInOneReadAreTwoReceives)
{
    ScriptedPipe pipe;
    const std::string third = FrameOf(PROC_COMM::CT_End, "");
    pipe.Data(FrameOf(PROC_COMM::CT_Set_WorkSpace, "/w/") + FrameOf(PROC_COMM::CT_Stop, "") + third.substr(0, 5));
    pipe.Data(third.substr(5));
    wire::Receiver receiver(pipe.Reader());
    EXPECT_EQ(receiver.Receive().type, PROC_COMM::CT_Set_WorkSpace);
    EXPECT_EQ(pipe.asked.size(), 1u);
    // The second frame is in the buffer already: no read.
    EXPECT_EQ(receiver.Receive().type, PROC_COMM::CT_Stop);
    EXPECT_EQ(pipe.asked.size(), 1u);
    // The bytes behind it were kept and completed by the next read.
    EXPECT_EQ(receiver.Receive().type, PROC_COMM::CT_End);
    EXPECT_EQ(pipe.asked.size(), 2u);
}

TEST(CommWire, FailedReadsAndForeignStreams)
{
    {
        // A failed read inside a frame is reported and marks that frame only.
        ScriptedPipe pipe;
        const std::string frame = FrameOf(PROC_COMM::CT_Stop, "");
        pipe.Data(frame.substr(0, 10));
        pipe.Fail(5);
        pipe.Data(frame.substr(10));
        pipe.Data(frame);
        std::vector<unsigned> errors;
        wire::Receiver receiver(pipe.Reader(), [&](unsigned e) { errors.push_back(e); });
        const wire::Received first = receiver.Receive();
        EXPECT_TRUE(first.afterFailedRead);
        EXPECT_FALSE(first.broken);
        EXPECT_EQ(first.type, PROC_COMM::CT_Stop);
        const wire::Received second = receiver.Receive();
        EXPECT_FALSE(second.afterFailedRead);
        EXPECT_EQ(second.type, PROC_COMM::CT_Stop);
        // The broken pipe ends receiving and is reported too.
        EXPECT_TRUE(receiver.Receive().broken);
        EXPECT_EQ(errors, (std::vector<unsigned>{5, np::kErrorBrokenPipe}));
    }
    struct Case {
        const char* what;
        std::string bytes;
        bool broken;
        const wchar_t* type;
    };
    std::string tooLong = wire::BuildFrame("x");
    tooLong[7] = 0x02;  // 32 MiB and one byte
    const Case cases[] = {
        {"no marker", "hello" + FrameOf(PROC_COMM::CT_Stop, ""), true, L""},
        {"body over the limit", tooLong, true, L""},
        {"body that is no envelope", wire::BuildFrame("22 serialization::archive 9 0 0 9"), false,
         PROC_COMM::CT_Undefine},
        {"empty body", wire::BuildFrame(""), false, PROC_COMM::CT_Undefine},
    };
    for (const Case& c : cases) {
        ScriptedPipe pipe;
        pipe.Data(c.bytes);
        wire::Receiver receiver(pipe.Reader());
        const wire::Received got = receiver.Receive();
        EXPECT_EQ(got.broken, c.broken) << c.what;
        EXPECT_EQ(got.type, c.type) << c.what;
    }
}

TEST_F(SideFiles, CarryTheBulkyRecordsAndGoAfterTheirReceive)
{
    // The record, a result of several megabytes, travels in a new file; the envelope holds its path
    // in GBK, and the frame fits one read of the pipe's 1024 bytes.
    tagProcessRet big;
    big.strResult = std::string(4u << 20, 'r');
    const std::string record = TextArchive::SaveToText(big);
    ASSERT_TRUE(wire::SendMessage(*pair.client, folder, PROC_COMM::CT_Ret_Result, record).Ok());
    const auto files = MsgFiles(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].GetLength(), 36);
    EXPECT_EQ(files[0].SpanIncluding(L"0123456789ABCDEF").GetLength(), 32);
    struct stat st {};
    ASSERT_EQ(::stat(os::NativePath(folder + files[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(os::NativePath(folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    char raw[1024];
    const auto r = pair.server->Read(raw, sizeof(raw));
    ASSERT_EQ(r.status, np::ReadStatus::Data);
    wire::FrameBuffer buffer;
    buffer.Append(raw, r.bytes);
    std::string body;
    ASSERT_EQ(buffer.TakeFrame(body), wire::FrameBuffer::Take::Frame);
    EXPECT_LT(r.bytes, 1024u);
    PROC_COMM::Comm_Env env;
    ASSERT_TRUE(TextArchive::LoadFromText(body, env));
    EXPECT_EQ(env.strContent, os::text::ToGbk(folder + files[0]));

    // Received: the file's bytes, and the file is gone. The shortest bulky record goes the same way.
    for (const std::string& content : {record, bulky}) {
        ASSERT_TRUE(wire::SendMessage(*pair.client, folder, PROC_COMM::CT_Disp_Block, content).Ok());
        ASSERT_EQ(MsgFiles(folder).size(), 2u);
        const wire::Received got = receiver.Receive();
        EXPECT_EQ(got.type, PROC_COMM::CT_Disp_Block);
        EXPECT_EQ(got.content, content);
        EXPECT_EQ(MsgFiles(folder), files);
    }

    // Other types carry their content inline and leave no file.
    ASSERT_TRUE(wire::SendMessage(*pair.client, folder, PROC_COMM::CT_Ret_ErrorCode, "07050001").Ok());
    const wire::Received code = receiver.Receive();
    EXPECT_EQ(code.type, PROC_COMM::CT_Ret_ErrorCode);
    EXPECT_EQ(code.content, "07050001");
    EXPECT_EQ(MsgFiles(folder), files);
}

TEST_F(SideFiles, RemovedFileDropsItsMessage)
{
    ASSERT_TRUE(wire::SendMessage(*pair.client, folder, PROC_COMM::CT_Ret_Result, bulky).Ok());
    for (const CString& name : MsgFiles(folder)) ASSERT_TRUE(os::DeleteFile(folder + name));
    ASSERT_TRUE(wire::SendMessage(*pair.client, folder, PROC_COMM::CT_Stop, "").Ok());

    const wire::Received dropped = receiver.Receive();
    EXPECT_FALSE(dropped.broken);
    EXPECT_TRUE(dropped.type.IsEmpty());
    EXPECT_TRUE(dropped.content.empty());
    EXPECT_EQ(receiver.Receive().type, PROC_COMM::CT_Stop);
}

TEST_F(SideFiles, AMessageFolderRemovedBetweenSendsIsMadeAgain)
{
    // The folder is made at the first send to it and remembered; a send after it was removed makes it
    // again (0700) rather than failing to write its side file.
    for (int send = 0; send < 2; ++send) {
        ASSERT_TRUE(wire::SendMessage(*pair.client, folder, PROC_COMM::CT_Ret_Result, bulky).Ok()) << send;
        ASSERT_EQ(MsgFiles(folder).size(), 1u) << send;
        struct stat st {};
        ASSERT_EQ(::stat(os::NativePath(folder).c_str(), &st), 0) << send;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << send;
        EXPECT_EQ(receiver.Receive().content, bulky) << send;
        ASSERT_TRUE(os::DeleteTree(folder)) << send;
    }
}

TEST_F(SideFiles, FailedSendsLeaveNone)
{
    pair.server.reset();
    for (const std::string& content : {std::string("password"), bulky + "password"}) {
        const wire::SendResult sent = wire::SendMessage(*pair.client, folder, PROC_COMM::CT_Ret_Result, content);
        EXPECT_EQ(sent.status, wire::SendStatus::WriteFailed) << content.size();
        EXPECT_EQ(sent.error, np::kErrorBrokenPipe) << content.size();
        EXPECT_TRUE(MsgFiles(folder).empty()) << content.size();
    }

    // A message folder that cannot be made: nothing is sent.
    const CString blocked = os::FromNativePath(temp.Path()) + L"file";
    ASSERT_TRUE(os::WriteFile(blocked, "x"));
    for (const std::string& content : {std::string("r"), bulky})
        EXPECT_EQ(wire::SendMessage(*pair.client, blocked + L"/msg/", PROC_COMM::CT_Disp_PreProc, content).status,
                  wire::SendStatus::NoSideFile)
            << content.size();
}

TEST_F(SideFiles, ShortRecordsTravelInTheFrame)
{
    // Up to kInlineRecordMax bytes a record is the frame's own: no side file, yet the message folder
    // is made as before. Any byte may stand in it, the mark's own first.
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"empty", ""},
        {"the mark alone", std::string(1, wire::kInlineRecordMark)},
        {"a path's bytes", os::text::ToGbk(folder + L"0123456789ABCDEF0123456789ABCDEF.msg")},
        {"binary", std::string("\x00\xff\x0a\x0b\x0c\x0d", 6)},
        {"the longest", std::string(wire::kInlineRecordMax, 'b')},
    };
    for (const Case& c : cases) {
        for (const wchar_t* type : {PROC_COMM::CT_Disp_PreProc, PROC_COMM::CT_Disp_Block, PROC_COMM::CT_Ret_Result}) {
            ASSERT_TRUE(wire::SendMessage(*pair.client, folder, type, c.content).Ok()) << c.what;
            EXPECT_TRUE(MsgFiles(folder).empty()) << c.what;
            const wire::Received got = receiver.Receive();
            EXPECT_EQ(got.type, type) << c.what;
            EXPECT_EQ(got.content, c.content) << c.what;
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(os::NativePath(folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
