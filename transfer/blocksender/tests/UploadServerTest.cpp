// The block sender against PlatformServer on loopback, through the real SvcMongoStore and SvcFiles:
// whole uploads booked as versions, the server's short and zero answers, completions refused, a
// server stopped half-way and started again.
#include <algorithm>
#include <regex>
#include <thread>
#include <vector>

#include "BlockSenderFixture.h"
#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TlsFront.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "TestKit/LoopbackHttp.h"
#include "UpLTool.h"
#include "uikit/Prompter.h"

namespace {

using namespace BlockSenderTest;
using namespace NORQ_BLOCKUPL;
using AddinTestKit::SampleBytes;
using AddinTestKit::SampleMd5;

constexpr int kBlock = 51200;

std::string Digest(const wchar_t* password)
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(password, digest);
    return U(digest);
}

// The offsets and last-block flags of the uploadFile requests a relay saw, in the order of their
// offsets (a run keeps several blocks in flight, so they reach the relay in any order).
struct Sent {
    std::vector<std::string> offsets;
    std::vector<std::string> lastFlags;
};
Sent BlocksSent(TestKit::LoopbackHttpServer& relay, std::size_t from = 0)
{
    static const std::regex offset("offset>([0-9]+)<"), over("bIsOver>(true|false)<");
    std::vector<std::pair<long long, std::string>> blocks;
    const auto requests = relay.Requests();
    for (std::size_t i = from; i < requests.size(); ++i) {
        if (requests[i].find("uploadFile") == std::string::npos) continue;
        std::smatch m;
        if (!std::regex_search(requests[i], m, offset)) continue;
        const long long at = std::stoll(m[1]);
        blocks.emplace_back(at, std::regex_search(requests[i], m, over) ? m[1].str() : "");
    }
    std::stable_sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Sent sent;
    for (const auto& [at, flag] : blocks) {
        sent.offsets.push_back(std::to_string(at));
        sent.lastFlags.push_back(flag);
    }
    return sent;
}

class UploadToServer : public ManagerFixture {
protected:
    // The server trusts the balancer's address, as an office's behind it does (the https case).
    static void SetUpTestSuite()
    {
        ServerTestKit::ServerProcessOptions options;
        options.extraArgs = {"--trusted-proxy", "127.0.0.1"};
        s_server = std::make_unique<ServerTestKit::ServerProcess>(options);
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        PointAt(s_server->BaseUrl() + "/");
        ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
        m_series = std::atoi(Query("SELECT MIN(s.id) FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                                   "WHERE e.code = '1001'")
                                 .c_str());
        ASSERT_GT(m_series, 0);
    }

    static std::string Query(const std::string& sql, const ServerTestKit::ServerProcess& server = *s_server)
    {
        return ServerTestKit::QueryStore(server.DbPath(), sql);
    }
    // The bytes stored for a booked version.
    static std::string VersionBytes(int projId, const ServerTestKit::ServerProcess& server = *s_server)
    {
        std::string row = Query(
            "SELECT s.path FROM version_file v JOIN stored_file s ON s.uuid = v.file_uuid "
            "WHERE v.project_id = " +
                std::to_string(projId),
            server);
        if (row.size() < 2) return "<none>";
        std::string bytes;
        os::ReadFile(W(server.StorePath() + "/" + row.substr(0, row.size() - 1)), bytes);
        return bytes;
    }

    // A task as the transfer manager hands it: the estimator's upload into the demo series.
    Ferry::UpProjXUnit Task(const CString& id, const CString& file, const std::string& endpoint)
    {
        Ferry::UpProjXUnit u = Unit(id, file, W(endpoint));
        u.UsrName = L"estimator";
        u.Password = W(Digest(L"estimator123"));
        u.ProxyID = m_series;
        u.DeptID = 0;
        u.UUID = id + CString::Formatted(L"-%d", static_cast<int>(getpid()));
        return u;
    }

    // Polls as the transfer manager does: the display statuses in the order they changed, until
    // complete (7) or failed (3); a lost connection is counted down and run again.
    static std::vector<int> Drive(IUpLoadMng& m, const CString& id, int limitSeconds = 60)
    {
        std::vector<int> seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            m.UpdateStatus(id);
            int status = m.GetStatus(id);
            if (seen.empty() || seen.back() != status) seen.push_back(status);
            if (status == 5) {
                int waiting = 6;
                m.SetStatus(id, waiting);
            } else if (status == 6 && m.CountDownReconnect(id)) {
                m.RunTask(id);
            } else if (status == 7 || status == 3) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return seen;
    }

    // The task's file written with `bytes`, the task added, started and driven to its end: the statuses seen.
    std::vector<int> UploadWhole(Ferry::UpProjXUnit& u, const std::string& bytes)
    {
        IUpLoadMng& m = Manager();
        if (!os::WriteFile(u.FilePath, bytes) || !m.AddTask(&u) || !m.StartTask(u.TaskID)) return {};
        return Drive(m, u.TaskID);
    }

    int m_series = 0;
    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
};

std::unique_ptr<ServerTestKit::ServerProcess> UploadToServer::s_server;

TEST_F(UploadToServer, AFileGoesWholeInBlocksAndIsBookedOnce)
{
    TestKit::LoopbackHttpServer relay(s_server->Port());
    const std::string bytes = SampleBytes(120000, 21);
    Ferry::UpProjXUnit u = Task(L"whole", SampleFile("whole.kvx", 0), relay.BaseUrl());
    const std::vector<int> seen = UploadWhole(u, bytes);
    ASSERT_FALSE(seen.empty());
    ASSERT_EQ(seen.back(), 7) << ::testing::PrintToString(seen);
    IUpLoadMng& m = Manager();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 2), 1);
    EXPECT_EQ(m.GetPercent(L"whole"), 100);
    EXPECT_EQ(m.GetTotalSize(L"whole"), 120000);

    const Sent sent = BlocksSent(relay);
    EXPECT_EQ(sent.offsets, (std::vector<std::string>{"0", "51200", "102400"}));
    EXPECT_EQ(sent.lastFlags, (std::vector<std::string>{"false", "false", "true"}));
    const std::string wire = relay.Requests().empty() ? "" : relay.Requests().back();
    EXPECT_NE(wire.find("uploadComplete"), std::string::npos);
    // Every block carries the signed-in user's account, which proves the upload booked.
    for (const std::string& request : relay.Requests())
        if (request.find("uploadFile") != std::string::npos) {
            EXPECT_NE(request.find("<username>estimator</username>"), std::string::npos) << request.substr(0, 2000);
        }

    UploadedProjInfo* info = m.GetResult(L"whole");
    ASSERT_NE(info, nullptr);
    ASSERT_GT(info->projId, 0);
    EXPECT_EQ(info->proxyId, m_series);
    EXPECT_EQ(info->projSize, 120000);
    EXPECT_EQ(info->projName, L"办公楼");
    EXPECT_EQ(info->uploadUserName, L"estimator");
    EXPECT_EQ(
        Query("SELECT serial_id, name, guid, md5, memo, size FROM project WHERE id = " + std::to_string(info->projId)),
        std::to_string(m_series) + "|办公楼|" + U(u.GUID) + "|" + U(u.MD5) + "|说明|120000;");
    EXPECT_EQ(SampleMd5(VersionBytes(info->projId)), SampleMd5(bytes));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM version_file v JOIN stored_file s ON s.uuid = v.file_uuid WHERE s.md5 = '" +
                    SampleMd5(bytes) + "'"),
              "1;");
}

// Blocks of 1 MiB: each call is a body the server takes as large, and it reads one such body of a caller
// without a session at a time and answers another one busy; the upload still goes whole.
TEST_F(UploadToServer, BlocksOfAMebibyteGoWhole)
{
    Setting(L"blocksize", L"1M");
    const std::string bytes = SampleBytes(5 * 1048576 + 1000, 22);
    Ferry::UpProjXUnit u = Task(L"mebibyte", SampleFile("mebibyte.kvx", 0), s_server->BaseUrl() + "/");
    const std::vector<int> seen = UploadWhole(u, bytes);
    ASSERT_FALSE(seen.empty());
    ASSERT_EQ(seen.back(), 7) << ::testing::PrintToString(seen);
    UploadedProjInfo* info = Manager().GetResult(L"mebibyte");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(SampleMd5(VersionBytes(info->projId)), SampleMd5(bytes));
}

// Two uploads of 1 MiB blocks at once: the server reads one large body of callers without a session at a
// time and answers the other busy, which is a call to come back, not a failure: both go whole.
TEST_F(UploadToServer, TwoUploadsOfMebibyteBlocksAtOnceBothGoWhole)
{
    Setting(L"blocksize", L"1M");
    Setting(L"maxupnum", L"2");
    IUpLoadMng& m = Manager();
    const std::string bytes[] = {SampleBytes(4 * 1048576 + 100, 25), SampleBytes(4 * 1048576 + 200, 26)};
    Ferry::UpProjXUnit units[] = {Task(L"first", SampleFile("first.kvx", 0), s_server->BaseUrl() + "/"),
                                  Task(L"second", SampleFile("second.kvx", 0), s_server->BaseUrl() + "/")};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(os::WriteFile(units[i].FilePath, bytes[i]));
        ASSERT_TRUE(m.AddTask(&units[i]));
    }
    for (auto& u : units) ASSERT_TRUE(m.StartTask(u.TaskID));
    for (int i = 0; i < 2; ++i) {
        const std::vector<int> seen = Drive(m, units[i].TaskID);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), 7) << os::text::ToUtf8(units[i].TaskID) << ::testing::PrintToString(seen);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 6), 0) << "no wait to reconnect";
        UploadedProjInfo* info = m.GetResult(units[i].TaskID);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(SampleMd5(VersionBytes(info->projId)), SampleMd5(bytes[i]));
    }
}

// At an https:// server address, through the balancer ending TLS: the blocks and the completion go over TLS and
// the version is booked with the file's bytes; at a front whose certificate names another host no block is taken
// and nothing is booked.
TEST_F(UploadToServer, AtAnHttpsAddressTheFileGoesOverTls)
{
    ServerTestKit::TrustedCa();  // before the process's first TLS context
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ServerTestKit::TlsFronts fronts({"127.0.0.1:" + std::to_string(s_server->Port())});
    ASSERT_TRUE(fronts.Ok()) << fronts.error;
    IUpLoadMng& m = Manager();
    const std::string bytes = SampleBytes(120000, 23);
    Ferry::UpProjXUnit u = Task(L"tls", SampleFile("tls.kvx", 0), fronts.trusted->Root());
    ASSERT_TRUE(os::WriteFile(u.FilePath, bytes));
    ASSERT_TRUE(m.AddTask(&u));
    ASSERT_TRUE(m.StartTask(L"tls"));
    const std::vector<int> seen = Drive(m, L"tls");
    ASSERT_EQ(seen.back(), 7) << ::testing::PrintToString(seen);
    UploadedProjInfo* info = m.GetResult(L"tls");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(SampleMd5(VersionBytes(info->projId)), SampleMd5(bytes));

    const std::string stored = Query("SELECT COUNT(*) FROM stored_file");
    Ferry::UpProjXUnit refused = Task(L"misnamed", SampleFile("misnamed.kvx", 0), fronts.misnamed->Root());
    ASSERT_TRUE(os::WriteFile(refused.FilePath, SampleBytes(120000, 24)));
    ASSERT_TRUE(m.AddTask(&refused));
    ASSERT_TRUE(m.StartTask(L"misnamed"));
    const std::vector<int> failed = Drive(m, L"misnamed", 5);
    EXPECT_NE(failed.back(), 7) << ::testing::PrintToString(failed);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM stored_file"), stored);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM upload_part"), "0;");
}

// A finished upload keeps its slot until the transfer manager removes it: with one slot, the upload waiting
// behind it starts when the finished one is removed, not when it finishes.
TEST_F(UploadToServer, AFinishedUploadKeepsItsSlotUntilItIsRemoved)
{
    Setting(L"maxupnum", L"1");
    IUpLoadMng& m = Manager();
    Ferry::UpProjXUnit first = Task(L"a-first", SampleFile("first.kvx", 1000, 31), s_server->BaseUrl() + "/");
    Ferry::UpProjXUnit next = Task(L"b-next", SampleFile("next.kvx", 1000, 32), s_server->BaseUrl() + "/");
    ASSERT_TRUE(m.AddTask(&first));
    ASSERT_TRUE(m.AddTask(&next));
    ASSERT_TRUE(m.StartTask(L"a-first"));
    ASSERT_TRUE(m.StartTask(L"b-next"));
    ASSERT_EQ(Drive(m, L"a-first").back(), 7);
    EXPECT_EQ(Manager().TaskOf(L"b-next")->m_state, UPL_WAITING);
    ASSERT_TRUE(m.RemoveTask(L"a-first"));
    EXPECT_EQ(Manager().TaskOf(L"b-next")->m_state, UPL_RUNNING);
    EXPECT_EQ(Drive(m, L"b-next").back(), 7);
}

// A run keeps several blocks in flight, each on a connection of its own, and takes their answers in
// the order of their offsets. The first block held back at a relay while the blocks after it reach
// the server: they are answered what the server holds (nothing), and once the first is acknowledged
// each goes once more; the file goes whole in one run, and no short answer is logged. A block in the
// middle refused (a fault the rules rate 0): the run ends as a lost connection (the answers of the
// blocks after it go unread), and the next run goes on from that block.
TEST_F(UploadToServer, BlocksInFlightAreAnsweredInTheOrderOfTheirOffsets)
{
    Setting(L"reconnsecs", L"1");
    const std::string fault =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>bad</faultstring>"
        "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const struct {
        const char* name;
        bool holdSecond;      // the second block waits at the relay until the ones after it reached the server
        const char* refused;  // the block answered the fault once, or null
        bool reconnects;
    } cases[] = {{"second block late", true, nullptr, false},
                 {"a block refused mid-flight", false, "<offset>102400<", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestKit::LoopbackHttpServer relay(s_server->Port());
        const int window = kBlocksInFlight * kFlightsPerLane;  // blocks sent and not yet taken in
        const std::string bytes = SampleBytes((window + 2) * kBlock + 777, 50 + n);
        const CString id = CString::Formatted(L"flight%d", ++n);
        Ferry::UpProjXUnit u = Task(id, SampleFile("flight.kvx", 0), relay.BaseUrl());
        ASSERT_TRUE(os::WriteFile(u.FilePath, bytes));
        if (c.holdSecond) relay.HoldFor("<offset>" + std::to_string(kBlock) + "<");
        if (c.refused)
            relay.PushFor(
                c.refused,
                {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\nConnection: close\r\n", fault});
        IUpLoadMng& m = Manager();
        ASSERT_TRUE(m.AddTask(&u));
        ASSERT_TRUE(m.StartTask(id));
        if (c.holdSecond) {
            // The first block goes alone (its answer tells where the server stands); the window opens after it.
            ASSERT_TRUE(relay.WaitHeld());
            ASSERT_TRUE(WaitFor([&] { return relay.RequestCount() >= static_cast<std::size_t>(window) + 1; }));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the others reach the server and wait
            EXPECT_EQ(m.GetPercent(id),
                      static_cast<int>(std::int64_t{100} * kBlock /
                                       static_cast<std::int64_t>(bytes.size())));  // the first block alone
            relay.Release();
        }
        const std::vector<int> seen = Drive(m, id);
        ASSERT_EQ(seen.back(), 7) << ::testing::PrintToString(seen);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 5), c.reconnects ? 1 : 0) << ::testing::PrintToString(seen);
        UploadedProjInfo* info = m.GetResult(id);
        ASSERT_GT(info->projId, 0);
        EXPECT_EQ(VersionBytes(info->projId), bytes);
        std::string log;
        os::ReadFile(Places().logDir + kUploadLogFile, log);
        EXPECT_EQ(log.find(os::text::ToGbk(u.UUID)), std::string::npos) << log;  // no short answer was read
        const Sent sent = BlocksSent(relay);
        std::vector<std::string> once;
        for (int at = 0; at < static_cast<int>(bytes.size()); at += kBlock) once.push_back(std::to_string(at));
        if (!c.reconnects) {
            // The first two once, each block after the held one within its flight twice. A block sent
            // after those waits at the server for the ones before it, which go again one at a time: it
            // goes once, or twice when they took longer than the server waits.
            for (std::size_t i = 0; i < once.size(); ++i) {
                const auto times = std::count(sent.offsets.begin(), sent.offsets.end(), once[i]);
                if (i <= static_cast<std::size_t>(window)) EXPECT_EQ(times, i > 1 ? 2 : 1) << once[i];
                else EXPECT_TRUE(times == 1 || times == 2) << once[i] << ": " << times;
            }
        }
        // After the refusal the next run starts at the refused block.
        if (c.reconnects) {
            EXPECT_EQ(std::count(sent.offsets.begin(), sent.offsets.end(), "102400"), 2);
        }
        ASSERT_TRUE(m.RemoveTask(id));
    }
}

TEST_F(UploadToServer, TheBlockSizeSettingCutsTheFile)
{
    TestKit::LoopbackHttpServer relay(s_server->Port());
    const struct {
        const wchar_t* blocksize;  // null: not written
        std::vector<std::string> offsets;
    } cases[] = {{nullptr, {"0", "51200", "102400"}},
                 {L"2M", {"0"}},
                 {L"7x", {"0", "51200", "102400"}},
                 {L"100K", {"0", "102400"}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocksize ? U(c.blocksize) : "none");
        os::DeleteFile(Places().settingFile);
        if (c.blocksize) Setting(L"blocksize", c.blocksize);
        const CString id = CString::Formatted(L"size%d", ++n);
        Ferry::UpProjXUnit u = Task(id, SampleFile("size.kvx", 120000, 40 + n), relay.BaseUrl());
        IUpLoadMng& m = Manager();
        ASSERT_TRUE(m.AddTask(&u));
        const std::size_t before = relay.RequestCount();
        ASSERT_TRUE(m.StartTask(id));
        EXPECT_EQ(Drive(m, id).back(), 7);
        EXPECT_EQ(BlocksSent(relay, before).offsets, c.offsets);
        ASSERT_TRUE(m.RemoveTask(id));
    }
}

TEST_F(UploadToServer, ShortAndZeroAnswers)
{
    // A first block of the same client uuid already held by the server: a task restored past it
    // gets the shorter held length back.
    const std::string bytes = SampleBytes(3 * kBlock, 22);
    const CString file = SampleFile("short.kvx", 0);
    ASSERT_TRUE(os::WriteFile(file, bytes));
    Ferry::UpProjXUnit shortTask = Task(L"short", file, s_server->BaseUrl());
    {
        auto* serv = GeMDBServGrp()->GetServ(L"short-first");
        serv->GetInput()->SetData(bytes.data());
        serv->GetInput()->SetSize(kBlock);
        serv->GetInput()->SetOffset(L"0");
        serv->GetInput()->SetIsOver(false);
        serv->GetInput()->SetFileInfo(
            {L"1001", W(SampleMd5(bytes)), shortTask.UUID, CString::Formatted(L"%d", m_series), {}, {}});
        ASSERT_EQ(serv->Run(W(s_server->BaseUrl())), 1);
    }
    shortTask.TotalSize = static_cast<int>(bytes.size());
    Ferry::UpProjXUnit zeroTask = Task(L"zero", file, s_server->BaseUrl());
    zeroTask.TotalSize = shortTask.TotalSize;
    IUpLoadMng& m = Manager();
    const std::map<CString, UpProgressInfo> progress{{L"short", {L"", 2 * kBlock, 2, L""}},
                                                     {L"zero", {L"", kBlock, 1, L""}}};
    m.AddTasks({&shortTask, &zeroTask}, progress);

    ASSERT_TRUE(m.StartTask(L"short"));
    CUpLTask* t = Manager().TaskOf(L"short");
    ASSERT_TRUE(WaitFor([&] { return t->m_state == UPL_RECONNECT; }));
    EXPECT_EQ(t->m_upSize, 2 * kBlock);
    EXPECT_EQ(t->BlockIdx, 2);
    m.UpdateStatus(L"short");
    m.UpdateStatus(L"short");
    EXPECT_EQ(m.GetStatus(L"short"), 5);
    std::string log;
    ASSERT_TRUE(os::ReadFile(Places().logDir + kUploadLogFile, log));
    const std::string record =
        os::text::ToGbk(L"\r\nFileName:办公楼.kvxUUID:" + shortTask.UUID + L"Offset:102400RetSize:51200\r\n");
    EXPECT_NE(log.find(record), std::string::npos) << log;
    EXPECT_EQ(log.find(record), 19u);  // after "YYYY-MM-DD hh:mm:ss"
    ASSERT_TRUE(m.PauseTask(L"short"));

    // Nothing held under that uuid: the server answers 0, the task stops for good.
    {
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(kMsgServiceFailed, uikit::IDOK, uikit::MB_OK | uikit::MB_ICONERROR);
        ASSERT_TRUE(m.StartTask(L"zero"));
        EXPECT_EQ(Drive(m, L"zero").back(), 3);
        EXPECT_EQ(Manager().TaskOf(L"zero")->m_upSize, kBlock);
        DropManager();
        EXPECT_TRUE(prompter.Failures().empty()) << U(prompter.Failures().front());
    }
}

// A restart after the last block's answer: with the server's file id kept the upload is booked,
// without it (an older task list) it is reported complete unbooked.
// A sender killed about its last block: the record it saved holds every byte with the server's file
// id, every byte without it, or the bytes before the last block (its answer lost). The next run books
// with the kept id, or sends the last block (again) and learns the id from the answer: the server
// answers a block of an upload it stored with the stored length and id. A further restart (killed
// after the booking, before the record was saved) books no second version.
TEST_F(UploadToServer, ARestartAboutTheLastBlockBooksOneVersion)
{
    const std::string bytes = SampleBytes(2 * kBlock + 99, 24);
    const CString file = SampleFile("atend.kvx", 0);
    ASSERT_TRUE(os::WriteFile(file, bytes));
    IUpLoadMng& m = Manager();
    const struct {
        const wchar_t* id;
        int upSize, blockIdx;
        bool keptId;
    } cases[] = {
        {L"kept", 2 * kBlock + 99, 3, true},
        {L"lost", 2 * kBlock + 99, 3, false},
        {L"unanswered", 2 * kBlock, 2, false},
    };
    for (const auto& c : cases) {
        const CString id = c.id;
        SCOPED_TRACE(U(id));
        Ferry::UpProjXUnit u = Task(id, file, s_server->BaseUrl());
        u.TotalSize = static_cast<int>(bytes.size());
        CString fileId;
        auto* serv = GeMDBServGrp()->GetServ(L"atend-" + id);
        for (int offset = 0; offset < u.TotalSize; offset += kBlock) {
            const int n = std::min(kBlock, u.TotalSize - offset);
            serv->GetInput()->SetData(bytes.data() + offset);
            serv->GetInput()->SetSize(n);
            serv->GetInput()->SetOffset(CString::Formatted(L"%d", offset));
            serv->GetInput()->SetIsOver(offset + n >= u.TotalSize);
            serv->GetInput()->SetFileInfo(
                {L"1001", W(SampleMd5(bytes)), u.UUID, CString::Formatted(L"%d", m_series), {}, {}});
            ASSERT_EQ(serv->Run(W(s_server->BaseUrl())), 1);
            UploadFileResult answer;
            serv->GetOutput()->GetResult(answer);
            fileId = answer.uuid;
        }
        ASSERT_FALSE(fileId.IsEmpty());
        const std::string booked = "SELECT COUNT(*) FROM version_file WHERE file_uuid = '" + U(fileId) + "'";
        int projId = 0;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            TestKit::LoopbackHttpServer relay(s_server->Port());
            u.ServUrl = W(relay.BaseUrl());
            m.AddTasks({&u}, {{id, {L"", c.upSize, c.blockIdx, c.keptId ? fileId : CString()}}});
            std::map<CString, UpProgressInfo> saved;
            m.GetTasks(saved);
            EXPECT_EQ(saved[id].FileUUID, c.keptId ? fileId : CString());
            ASSERT_TRUE(m.StartTask(id));
            EXPECT_EQ(Drive(m, id).back(), 7);
            UploadedProjInfo* info = m.GetResult(id);
            ASSERT_GT(info->projId, 0);
            EXPECT_EQ(VersionBytes(info->projId), bytes);
            if (run == 0) projId = info->projId;
            EXPECT_EQ(info->projId, projId);
            EXPECT_EQ(Query(booked), "1;");
            m.GetTasks(saved);
            EXPECT_EQ(saved[id].FileUUID, fileId);
            EXPECT_EQ(saved[id].BlockIdx, 3);
            // The last block only, and only without the kept id.
            EXPECT_EQ(BlocksSent(relay).offsets,
                      c.keptId ? std::vector<std::string>{} : std::vector<std::string>{"102400"});
        }
    }
}

TEST_F(UploadToServer, CompletionsRefusedOrNotRead)
{
    const struct {
        const char* name;
        std::function<void(Ferry::UpProjXUnit&)> change;
        std::vector<const wchar_t*> boxes;
        int status;
    } cases[] = {
        {"wrong password",
         [](Ferry::UpProjXUnit& u) { u.Password = L"0123"; },
         {kMsgUserRejected, kMsgServiceFailed},
         3},
        {"series gone", [](Ferry::UpProjXUnit& u) { u.ProxyID = 999999; }, {kMsgPlaceDeleted, kMsgServiceFailed}, 3},
        {"unreadable date", [](Ferry::UpProjXUnit& u) { u.CreateDate = L"yesterday"; }, {}, 7},
        {"tozj", [](Ferry::UpProjXUnit& u) { u.ProjType = L"tozj"; }, {}, 7},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString id = CString::Formatted(L"refused%d", ++n);
        Ferry::UpProjXUnit u = Task(id, SampleFile("refused.kvx", 70000, 30 + n), s_server->BaseUrl());
        c.change(u);
        uikit::ScriptedPrompter prompter;
        for (const wchar_t* box : c.boxes) prompter.ExpectBox(box, uikit::IDOK);
        IUpLoadMng& m = Manager();
        ASSERT_TRUE(m.AddTask(&u));
        ASSERT_TRUE(m.StartTask(id));
        EXPECT_EQ(Drive(m, id).back(), c.status);
        UploadedProjInfo* info = m.GetResult(id);
        if (u.ProjType == L"tozj") {
            EXPECT_EQ(info->projId, -1);  // the answer is not read
            EXPECT_EQ(info->md5, u.MD5);
        }
        if (c.status == 7 && u.ProjType != L"tozj") {
            EXPECT_GT(info->projId, 0);
        }
        DropManager();
        EXPECT_TRUE(prompter.Failures().empty()) << U(prompter.Failures().front());
        EXPECT_TRUE(prompter.AllAnswered());
    }
}

// A server stopped half-way: the next block fails, the task waits out its count-down, and the run
// after it goes on at the offset the restarted server holds.
TEST_F(UploadToServer, AServerStoppedHalfWayIsResumedAfterTheCountDown)
{
    TestKit::TempFolder work("blocksender-restart");
    ServerTestKit::ServerProcessOptions options;
    options.workDir = work.Path();
    auto server = std::make_unique<ServerTestKit::ServerProcess>(options);
    ASSERT_TRUE(server->Ok()) << server->Error();
    const int port = server->Port();
    const int series =
        std::atoi(Query("SELECT MIN(s.id) FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                        "WHERE e.code = '1001'",
                        *server)
                      .c_str());
    TestKit::LoopbackHttpServer relay(port);
    Setting(L"reconnsecs", L"2");
    const std::string bytes = SampleBytes(60 * kBlock + 123, 23);
    Ferry::UpProjXUnit u = Task(L"restart", SampleFile("restart.kvx", 0), relay.BaseUrl());
    ASSERT_TRUE(os::WriteFile(u.FilePath, bytes));
    u.ProxyID = series;
    IUpLoadMng& m = Manager();
    ASSERT_TRUE(m.AddTask(&u));
    ASSERT_TRUE(m.StartTask(L"restart"));
    CUpLTask* t = Manager().TaskOf(L"restart");
    ASSERT_TRUE(WaitFor([&] { return t->m_upSize >= 5 * kBlock; }));
    server->Kill();
    server.reset();
    ASSERT_TRUE(WaitFor([&] { return t->m_state == UPL_RECONNECT; }));
    const int heldAtStop = t->m_upSize;
    EXPECT_LT(heldAtStop, static_cast<int>(bytes.size()));
    const std::size_t before = relay.RequestCount();

    options.seedDemo = false;
    options.extraArgs = {"--port", std::to_string(port)};
    server = std::make_unique<ServerTestKit::ServerProcess>(options);
    ASSERT_TRUE(server->Ok()) << server->Error();
    const std::vector<int> seen = Drive(m, L"restart");
    ASSERT_EQ(seen.back(), 7) << ::testing::PrintToString(seen);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 6), seen.end());  // the count-down ran
    const Sent after = BlocksSent(relay, before);
    ASSERT_FALSE(after.offsets.empty());
    EXPECT_EQ(after.offsets.front(), std::to_string(heldAtStop));
    UploadedProjInfo* info = m.GetResult(L"restart");
    ASSERT_GT(info->projId, 0);
    EXPECT_EQ(SampleMd5(VersionBytes(info->projId, *server)), SampleMd5(bytes));
    DropManager();
}

}  // namespace
