// The real Ferry killed in the middle of its transfers and started again by the next hand-off, against
// PlatformServer on loopback through a slow relay, with a stand-in client window taking the reports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CommonKit/Digest.h"
#include "FerryApp.h"
#include "FerryInstall.h"
#include "FerryLink/FerryLink.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/SignIn.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "TestKit/TransferRequests.h"
#include "TextArchive/TextArchive.h"
#include "TransferRecords/TransferRecords.h"
#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace killresume {

constexpr const wchar_t* kTitle = FerryLink::kFerryTitle;
// The client frame's title, as "ClientWndTitle.ini" names it for client type QX.
constexpr const char* kClientTitle = "Tavrel Polvane";
constexpr const wchar_t* kProjName = L"万科城市花园1号楼（土建）";
constexpr int kBlock = 51200;
constexpr int kMirrorBlock = 65536;
// The download engine reads each of the server's three mirrors with two readers: as many blocks held at
// the relay stop them all.
constexpr int kMirrorReaders = 6;
// Each relayed request waits this long: the transfers take seconds, so they can be stopped half-way.
constexpr int kPaceMs = 40;

CString W(const std::string& s) { return os::text::FromUtf8(s); }
std::string U(const CString& s) { return os::text::ToUtf8(s); }

bool WaitFor(const std::function<bool()>& done, int limitMs = 60000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string Read(const std::string& path)
{
    std::string bytes;
    os::ReadFile(W(path), bytes);
    return bytes;
}

int CountLines(const std::string& text, const std::string& line)
{
    int n = 0;
    for (size_t at = 0; (at = text.find(line + "\n", at)) != std::string::npos; at += line.size() + 1)
        if (at == 0 || text[at - 1] == '\n') ++n;
    return n;
}

class FerryKillResume : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Download blocks of 64 KiB: the package is a score of them.
        ServerTestKit::ServerProcessOptions options;
        options.extraArgs = {"--block-size", std::to_string(kMirrorBlock)};
        s_server = new ServerTestKit::ServerProcess(options);
        s_fixtures = new TestKit::TempFolder("kvx-ferry-kill");
        // A civil-works package of about 1.2 MB: two dozen blocks of 50k.
        s_generated =
            s_fixtures->Ok() && TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                                    {"--kind", "tj", "--out", s_fixtures->Path(), "--scale", "200"}, {})
                                    .Succeeded();
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        delete s_fixtures;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
        ASSERT_TRUE(s_generated) << "ModelFixtureGen failed";
        ASSERT_TRUE(temp.Ok());
        ASSERT_TRUE(FerryGuiTest::InstallFerry(tree));
        ASSERT_TRUE(tree.CopyFromBuild("StubClient"));
        ASSERT_TRUE(tree.CopyFromBuild("config/WSPubAddin.ini"));
        for (const char* name : {"LocalProjTmpl.xml", "3DFileTmpl.xml", "Proj3DInfoTmpl.xml", "usrsettingtmpl.ini"})
            ASSERT_TRUE(tree.CopyFromBuild(std::string("common/template/") + name)) << name;
        package = s_fixtures->Path() + "tj/tj.kvx";
        packageMd5 = TKVX_TOOLBOX::GetFileMD5Code(package.c_str());
        series = ServerTestKit::QueryStore(s_server->DbPath(),
                                           "SELECT MIN(s.id) FROM project_serial s JOIN enterprise e "
                                           "ON e.id = s.enterprise_id WHERE e.code = '1001'");
        series = series.substr(0, series.find(';'));
        ASSERT_FALSE(series.empty());
        relay.SetPace(kPaceMs);

        // Ferry and the stand-in client are started from here and inherit these.
        const std::string ready = "KVX_STUBCLIENT_READY-" + std::to_string(os::process::CurrentId());
        clientReady = os::NamedEvent::Create(W(ready));
        ASSERT_TRUE(clientReady);
        ::setenv("KVX_STUBCLIENT_RECORD", (temp.Path() + "record").c_str(), 1);
        ::setenv("KVX_STUBCLIENT_CODES", (temp.Path() + "codes").c_str(), 1);
        ::setenv("KVX_STUBCLIENT_READY", ready.c_str(), 1);
        // The client window stays until TearDown ends it, however long a loaded machine makes the test (ten
        // minutes at most, should the test end without its TearDown).
        ::setenv("KVX_STUBCLIENT_LIFE_MS", "600000", 1);
        ::setenv("KVX_CONFIG_DIR", (temp.Path() + "config").c_str(), 1);
        // The tree's programs keep their installation's data folder, which the test reads.
        ::setenv("KVX_DATA_DIR", (tree.Root() + "data").c_str(), 1);
        ::setenv("LD_LIBRARY_PATH", KVX_BIN_DIR, 1);
        ::setenv(Ferry::kLogPromptsVariable, "1", 1);
        ::unsetenv(Ferry::kPressVariable);
        ASSERT_TRUE(os::process::Start(W(tree.ExeDir() + "StubClient"), {W(kClientTitle)}, client));
        ASSERT_TRUE(clientReady->Wait(60000)) << "the client window joined the bus";
    }
    void TearDown() override
    {
        if (const auto ferry = os::bus::FindWindow(kTitle)) os::process::Terminate(ferry->pid);
        if (client) os::process::Terminate(client);
        for (const char* name :
             {"KVX_STUBCLIENT_RECORD", "KVX_STUBCLIENT_CODES", "KVX_STUBCLIENT_READY", "KVX_STUBCLIENT_LIFE_MS",
              "KVX_CONFIG_DIR", "LD_LIBRARY_PATH", Ferry::kLogPromptsVariable, Ferry::kPressVariable})
            ::unsetenv(name);
    }

    // One hand-off as the client makes it: Ferry is started when it does not run. Its output (the
    // rows the press switch writes) goes to `log`.
    int HandOff(int code, const std::string& payload, const std::string& log)
    {
        const int saved = ::dup(2);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, 2);
        const int answer = FerryLink::HandOff(W(tree.ExeDir()), code, payload, {});
        ::dup2(saved, 2);
        ::close(saved);
        ::close(out);
        return answer;
    }
    // Ferry killed where it stands, and gone from the bus.
    static void KillFerry()
    {
        const auto ferry = os::bus::FindWindow(kTitle);
        ASSERT_TRUE(ferry);
        ASSERT_TRUE(os::process::Terminate(ferry->pid));
        EXPECT_TRUE(WaitFor([] { return !os::bus::FindWindow(kTitle); }));
    }
    // Ferry ends itself once its last row went.
    static bool FerryEnded()
    {
        return WaitFor([] { return !os::bus::FindWindow(kTitle); });
    }
    std::string Query(const std::string& sql) const { return ServerTestKit::QueryStore(s_server->DbPath(), sql); }
    std::string Codes() const { return Read(temp.Path() + "codes"); }
    // The user's data folder of the installation (where the record files are made).
    std::string DataFolder() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(tree.Root()))
            if (entry.path().filename() == "TavrelProjX.xml") return entry.path().parent_path().string() + "/";
        return tree.Root();
    }

    StULInParam Upload(const std::string& id) const
    {
        CString password;
        TKVX_TOOLBOX::Md5EnCode(L"estimator123", password);
        StULInParam p;
        p.ProxyID = std::atoi(series.c_str());
        p.MD5 = packageMd5;
        p.GUID = W("{" + id + "}");
        p.CreateDate = L"2026 12 17 12 0 0";
        p.FilePath = W(package);
        p.ProjTitle = CString(kProjName) + L".kvx";
        p.ProjName = kProjName;
        p.ProjType = L"土建预算";
        p.UsrName = L"estimator";
        p.EPID = L"1001";
        p.ServUrl = W(relay.BaseUrl() + "management");
        p.LocalPath = W(tree.Root());
        p.UUID = W(id);
        p.Password = password;
        p.ClientType = L"QX";
        return p;
    }

    // The bytes the server holds of the partial upload of that client uuid (0 when it holds none).
    long PartBytes(const std::string& uuid) const
    {
        const std::string part = Query("SELECT id FROM upload_part WHERE client_uuid = '" + uuid + "'");
        if (part.empty()) return 0;
        std::error_code ec;
        const auto size = fs::file_size(
            fs::path(s_server->StorePath()) / ".partial" / (part.substr(0, part.find(';')) + ".part"), ec);
        return ec ? 0 : static_cast<long>(size);
    }
    // The bytes of the blocks the download engine's break-point file holds finished, which a restart
    // resumes from (-1 while there is no such file).
    long BreakPointBytes() const
    {
        static const std::regex finished("<BlockItem[^>]*FinishTag=\"true\"[^>]*>([\\s\\S]*?)</BlockItem>");
        static const std::regex size("<DownloadedSize>([0-9]+)</DownloadedSize>");
        for (const auto& e : fs::recursive_directory_iterator(tree.Root())) {
            if (e.path().extension() != ".bp") continue;
            const std::string text = killresume::Read(e.path().string());
            long bytes = 0;
            for (std::sregex_iterator it(text.begin(), text.end(), finished), end; it != end; ++it) {
                std::smatch m;
                const std::string item = (*it)[1];
                if (std::regex_search(item, m, size)) bytes += std::stol(m[1]);
            }
            return bytes;
        }
        return -1;
    }
    StDLInParam Download(const std::string& id, const std::string& projKey) const
    {
        StDLInParam d;
        d.ProjKey = W(projKey);
        d.ProjName = kProjName;
        d.GUID = W("{" + id + "}");
        d.MD5 = packageMd5;
        d.ProjType = L"土建预算";
        d.DLPath = W(temp.Path() + "dl/");
        d.UsrName = L"estimator";
        d.EPID = L"1001";
        d.ServUrl = W(relay.BaseUrl() + "management");
        d.LocalPath = W(tree.Root());
        // The 3-D folder the client names with every download, where the unpacked package's model goes.
        d.HoopsDLPath = W(temp.Path() + "3d/");
        d.DLType = L"打开工程";
        // The signed-in client's session, which the address call carries.
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(L"estimator123", digest);
        d.SessionCookie = W(ServerTestKit::SignInCookie(s_server->Port(), "estimator", U(digest), "1001"));
        return d;
    }
    // The package uploaded through Ferry as a booked version: its project id.
    std::string BookedVersion(const std::string& id)
    {
        const int reports = CountLines(Codes(), "7002");
        if (HandOff(FERRY_MSG_UPLOAD_TASK, TextArchive::SaveToText(Upload(id)), temp.Path() + id + ".log") != 1 ||
            !WaitFor([&] { return CountLines(Codes(), "7002") > reports; }) || !FerryEnded())
            return std::string();
        const std::string booked = Query("SELECT p.id FROM project p WHERE p.guid = '{" + id + "}'");
        return booked.substr(0, booked.find(';'));
    }

    // The upload blocks and mirror bytes the relay saw from request `from` on.
    std::vector<long> BlocksSent(size_t from) { return TestKit::UploadBlockOffsets(relay.Requests(), from); }
    long MirrorBytes(size_t from) { return TestKit::MirrorRangeBytes(relay.Requests(), from); }
    std::string Files()
    {
        std::string out;
        for (const auto& e : fs::recursive_directory_iterator(tree.Root())) {
            out += e.path().string() + "\n";
            const std::string name = e.path().filename().string();
            if (name == "Ferry.log" || name == "TavrelProjX.xml" || name == "P2SPTask.xml")
                out += killresume::Read(e.path().string()) + "\n";
        }
        for (const auto& e : fs::recursive_directory_iterator(temp.Path())) out += e.path().string() + "\n";
        return out;
    }
    // The first line of each request the relay saw, for failure messages.
    std::string Seen()
    {
        std::string seen;
        for (const std::string& r : relay.Requests()) seen += r.substr(0, std::min<size_t>(r.find('\n'), 160)) + "\n";
        return seen;
    }

    static ServerTestKit::ServerProcess* s_server;
    static TestKit::TempFolder* s_fixtures;
    static bool s_generated;
    TestKit::TempFolder temp{"kvx-ferry-kill-run"};
    TestKit::InstallTree tree{"kvx-ferry-kill-inst"};
    TestKit::LoopbackHttpServer relay{s_server->Port()};
    std::unique_ptr<os::NamedEvent> clientReady;
    os::process::ProcessId client = 0;
    std::string package;
    CString packageMd5;
    std::string series;
};

ServerTestKit::ServerProcess* FerryKillResume::s_server = nullptr;
TestKit::TempFolder* FerryKillResume::s_fixtures = nullptr;
bool FerryKillResume::s_generated = false;

}  // namespace killresume

using killresume::FerryKillResume;
using killresume::kBlock;

// An upload killed after some blocks, and one killed after the last block's answer before its
// completion: the next hand-off starts Ferry again with the task paused, "开始" resumes it, and the
// server books exactly one version of the package, reported once (7002) and kept in LocalProj.xml.
TEST_F(FerryKillResume, UploadsKilledHalfWayAndBeforeTheCompletionBookOneVersion)
{
    const long size = static_cast<long>(fs::file_size(package));
    const long blocks = (size + kBlock - 1) / kBlock;
    ASSERT_GT(blocks, 12);
    const struct {
        const char* id;
        std::string held;  // the request Ferry is killed in, held at the relay (never reaching the server)
        long stored;       // the bytes the server has then
    } cases[] = {
        {"kill-at-block-10", "offset>" + std::to_string(10 * kBlock) + "<", 10L * kBlock},
        {"kill-before-completion", "uploadComplete", size},
    };
    const std::string md5 = killresume::U(packageMd5);
    const std::string versions =
        "SELECT COUNT(*) FROM version_file v JOIN stored_file s ON s.uuid = v.file_uuid "
        "WHERE s.md5 = '" +
        md5 + "'";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string id = c.id + std::string("-") + std::to_string(os::process::CurrentId());
        const std::string before = Query(versions);
        const std::string payload = TextArchive::SaveToText(Upload(id));
        const int reports = killresume::CountLines(Codes(), "7002");

        relay.HoldFor(c.held);
        ASSERT_EQ(HandOff(FERRY_MSG_UPLOAD_TASK, payload, temp.Path() + id + "-1.log"), 1);
        ASSERT_TRUE(relay.WaitHeld(15000)) << "the upload reached " << c.held << "\n"
                                           << Seen() << killresume::Read(temp.Path() + id + "-1.log");
        KillFerry();
        // The held request dies with Ferry and is dropped: it never reaches the server. Blocks before it
        // still on their way reach the server or die with Ferry: once the relay has seen each of them
        // through, the server holds what its part file holds (the blocks up to the held one, or fewer).
        EXPECT_TRUE(killresume::WaitFor([&] { return relay.OpenConnections() == 0; }));
        EXPECT_EQ(Query(versions), before);
        long stored = c.stored;
        if (c.stored < size) {
            stored = PartBytes(id);
            EXPECT_LE(stored, c.stored);
        }

        const size_t restart = relay.RequestCount();
        const std::string log = temp.Path() + id + "-2.log";
        ::setenv(Ferry::kPressVariable, "1000", 1);
        EXPECT_EQ(HandOff(FERRY_MSG_UPLOAD_TASK, payload, log), 1);
        ::unsetenv(Ferry::kPressVariable);
        ASSERT_TRUE(killresume::WaitFor([&] { return killresume::CountLines(Codes(), "7002") > reports; }))
            << killresume::Read(log);
        // Listed paused (status 3) before "开始" was clicked.
        EXPECT_NE(killresume::Read(log).find("row 0 " + id + " 3\n"), std::string::npos) << killresume::Read(log);
        EXPECT_TRUE(FerryEnded());

        // What the server lacked, and at most one block it held.
        const std::vector<long> sent = BlocksSent(restart);
        EXPECT_LE(TestKit::BlocksSentAgain(sent, stored), 1) << ::testing::PrintToString(sent);
        const std::set<long> offsets(sent.begin(), sent.end());
        for (long at = stored; at < size; at += kBlock)
            EXPECT_TRUE(offsets.count(at)) << at << " " << ::testing::PrintToString(sent);

        EXPECT_EQ(std::atoi(Query(versions).c_str()), std::atoi(before.c_str()) + 1);
        EXPECT_EQ(killresume::CountLines(Codes(), "7002"), reports + 1);
        const std::string booked = Query("SELECT p.id FROM project p WHERE p.guid = '{" + id + "}'");
        ASSERT_NE(booked, "");
        const std::string projId = booked.substr(0, booked.find(';'));
        EXPECT_EQ(
            Query("SELECT s.md5 FROM version_file v JOIN stored_file s ON s.uuid = v.file_uuid WHERE v.project_id = " +
                  projId),
            md5 + ";");
        const std::string local = killresume::Read(DataFolder() + "LocalProj.xml");
        EXPECT_NE(local.find("{" + id + "}"), std::string::npos) << local;
    }
}

// A download of a booked version killed half-way: the next hand-off of the same download starts Ferry
// again, which restarts the task from its break-point file; the mirror sends at most the rest plus
// the blocks that were in flight, the unpacked project file equals the package's, and the client gets
// one 7003.
TEST_F(FerryKillResume, ADownloadKilledHalfWayResumesFromItsBreakPoint)
{
    // The version: the package uploaded through Ferry.
    const std::string id = "download-" + std::to_string(os::process::CurrentId());
    const std::string projKey = BookedVersion(id);
    ASSERT_NE(projKey, "") << Files();
    const long size = static_cast<long>(fs::file_size(package));
    const StDLInParam d = Download(id, projKey);
    ASSERT_TRUE(os::CreateDirectory(d.DLPath));
    ASSERT_TRUE(os::CreateDirectory(d.HoopsDLPath));
    ASSERT_FALSE(d.SessionCookie.IsEmpty());
    const std::string payload = TextArchive::SaveToText(d);

    // Killed half-way: the mirror holds back blocks 10 to 15, which stops the engine's readers once
    // blocks 0 to 9 (and a block from the end, dealt early) have arrived.
    const size_t first = relay.RequestCount();
    constexpr int kHeld = killresume::kMirrorReaders;
    for (int block = 10; block < 10 + kHeld; ++block)
        relay.HoldFor("bytes=" + std::to_string(block * killresume::kMirrorBlock) + "-");
    ASSERT_EQ(HandOff(FERRY_MSG_DOWNLOAD_TASK, payload, temp.Path() + "download-1.log"), 1);
    ASSERT_TRUE(killresume::WaitFor([&] { return relay.HeldCount() == kHeld; })) << Seen();
    // Every block that arrived is in the break-point file.
    const auto committed = [&] { return BreakPointBytes() == MirrorBytes(first) - kHeld * killresume::kMirrorBlock; };
    ASSERT_TRUE(killresume::WaitFor(committed)) << BreakPointBytes() << "\n" << Seen();
    const long arrived = BreakPointBytes();
    KillFerry();
    EXPECT_TRUE(killresume::WaitFor([&] { return relay.OpenConnections() == 0; }));
    EXPECT_EQ(killresume::CountLines(Codes(), "7003"), 0);

    const size_t restart = relay.RequestCount();
    EXPECT_EQ(HandOff(FERRY_MSG_DOWNLOAD_TASK, payload, temp.Path() + "download-2.log"), 1);
    ASSERT_TRUE(killresume::WaitFor([&] { return killresume::CountLines(Codes(), "7003") == 1; }))
        << Seen() << killresume::Read(temp.Path() + "download-2.log") << Files();
    EXPECT_TRUE(FerryEnded());
    const long after = MirrorBytes(restart);
    // The blocks of the break-point file are not asked for again.
    EXPECT_LE(after, size - arrived) << "arrived " << arrived << "\n" << Seen();
    EXPECT_EQ(killresume::CountLines(Codes(), "7003"), 1);
    // The unpacked project file is the package's.
    std::string unpacked;
    for (const auto& e : fs::recursive_directory_iterator(temp.Path() + "dl/"))
        if (e.path().extension() == ".wkp") unpacked = killresume::Read(e.path().string());
    const std::string wkp = killresume::Read(s_fixtures->Path() + "tj/tree/" + killresume::U(d.ProjName) + "/" +
                                             killresume::U(d.ProjName) + ".wkp");
    ASSERT_FALSE(wkp.empty());
    EXPECT_EQ(unpacked, wkp);
    EXPECT_TRUE(fs::exists(temp.Path() + "3d/" + killresume::U(d.ProjName) + "_" + killresume::U(d.ProjKey) + ".hsf"))
        << "the model goes to the 3-D folder";
}

// One Ferry in the middle of an upload and a download at once, killed (SIGKILL) once the server holds ten
// blocks of the upload and the download's break-point file every block that reached it: the next hand-off
// of the download starts it again, which takes both tasks from its task list and restarts them. The
// server books the upload once, whole (its stored file of the package's size and digest, no part left),
// having been sent again no block it held but the one that tells a resumed upload where it stands; the
// mirror sends only what the break-point file lacks; the download is unpacked once and reported once.
TEST_F(FerryKillResume, AnUploadAndADownloadKilledTogetherResumeFromTheirRecords)
{
    const std::string pid = std::to_string(os::process::CurrentId());
    const std::string projKey = BookedVersion("both-booked-" + pid);
    ASSERT_NE(projKey, "") << Files();
    const StDLInParam d = Download("both-booked-" + pid, projKey);
    ASSERT_TRUE(os::CreateDirectory(d.DLPath));
    ASSERT_TRUE(os::CreateDirectory(d.HoopsDLPath));
    ASSERT_FALSE(d.SessionCookie.IsEmpty());
    const std::string download = TextArchive::SaveToText(d);
    const long downloadSize = static_cast<long>(fs::file_size(package));

    // The upload: another package of the same project (its own digest), not on the server yet.
    ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                    {"--kind", "tj", "--out", temp.Path() + "second", "--scale", "200", "--variant",
                                     "md5=0c1d2e3f4a5b5e1f0c2b9a7d4e3f8a6b"},
                                    {})
                    .Succeeded());
    const std::string id = "both-upload-" + pid;
    StULInParam up = Upload(id);
    up.FilePath = killresume::W(temp.Path() + "second/tj/tj.kvx");
    up.MD5 = TKVX_TOOLBOX::GetFileMD5Code(up.FilePath);
    const std::string md5 = killresume::U(up.MD5);
    ASSERT_NE(md5, killresume::U(packageMd5));
    const long size = static_cast<long>(fs::file_size(killresume::U(up.FilePath)));
    ASSERT_GT(size, 12L * kBlock);
    const std::string upload = TextArchive::SaveToText(up);

    // Every unpacking makes its temporary folder in the download folder and moves the project folder in.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, killresume::U(d.DLPath).c_str(), IN_CREATE | IN_MOVED_TO), 0);

    // Both stop half-way: the relay holds the upload's eleventh block and the download's blocks 10 to
    // 15 (which stops the engine's readers).
    constexpr int kHeld = killresume::kMirrorReaders;
    relay.HoldFor("offset>" + std::to_string(10 * kBlock) + "<");
    for (int block = 10; block < 10 + kHeld; ++block)
        relay.HoldFor("bytes=" + std::to_string(block * killresume::kMirrorBlock) + "-");
    const size_t first = relay.RequestCount();
    const int uploads = killresume::CountLines(Codes(), "7002");
    ASSERT_EQ(HandOff(FERRY_MSG_UPLOAD_TASK, upload, temp.Path() + "both-1.log"), 1);
    ASSERT_EQ(HandOff(FERRY_MSG_DOWNLOAD_TASK, download, temp.Path() + "both-1.log"), 1);
    // Killed once the server holds the ten blocks before the held one, and the break-point file every
    // block that arrived.
    ASSERT_TRUE(killresume::WaitFor([&] {
        return relay.HeldCount() == 1 + kHeld && PartBytes(id) == 10L * kBlock &&
               BreakPointBytes() == MirrorBytes(first) - kHeld * killresume::kMirrorBlock;
    })) << "held "
        << relay.HeldCount() << ", part " << PartBytes(id) << ", break-point " << BreakPointBytes() << "\n"
        << Seen();
    const long arrived = BreakPointBytes();
    ASSERT_GT(arrived, 0);
    ASSERT_LT(arrived, downloadSize);
    KillFerry();
    EXPECT_TRUE(killresume::WaitFor([&] { return relay.OpenConnections() == 0; }));
    const long stored = PartBytes(id);
    EXPECT_EQ(stored, 10L * kBlock);
    // Both tasks are in Ferry's records; nothing is booked or reported yet.
    const std::string records = killresume::Read(DataFolder() + "TavrelProjX.xml");
    EXPECT_NE(records.find(id), std::string::npos) << records;
    EXPECT_NE(records.find(killresume::U(d.ProjKey + d.DLType)), std::string::npos) << records;
    const std::string versions = "SELECT COUNT(*) FROM stored_file WHERE md5 = '" + md5 + "'";
    EXPECT_EQ(Query(versions), "0;");
    EXPECT_EQ(killresume::CountLines(Codes(), "7002"), uploads);
    EXPECT_EQ(killresume::CountLines(Codes(), "7003"), 0);

    const size_t restart = relay.RequestCount();
    const std::string log = temp.Path() + "both-2.log";
    ASSERT_EQ(HandOff(FERRY_MSG_DOWNLOAD_TASK, download, log), 1);
    ASSERT_TRUE(killresume::WaitFor([&] {
        return killresume::CountLines(Codes(), "7002") > uploads && killresume::CountLines(Codes(), "7003") > 0;
    })) << Seen()
        << killresume::Read(log) << Files();
    EXPECT_TRUE(FerryEnded());

    // The upload: booked once, whole, and sent again only the block that found where it stood.
    EXPECT_EQ(killresume::CountLines(Codes(), "7002"), uploads + 1);
    EXPECT_EQ(Query(versions), "1;");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM version_file v JOIN project p ON p.id = v.project_id WHERE p.guid = '{" + id +
                    "}'"),
              "1;");
    const std::vector<std::vector<std::string>> file = ServerTestKit::QueryStoreRows(
        s_server->DbPath(), "SELECT s.size, s.path FROM stored_file s WHERE s.md5 = '" + md5 + "'");
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0][0], std::to_string(size));
    const std::string storedPath = s_server->StorePath() + "/" + file[0][1];
    EXPECT_EQ(static_cast<long>(fs::file_size(storedPath)), size);
    EXPECT_EQ(killresume::U(TKVX_TOOLBOX::GetFileMD5Code(storedPath.c_str())), md5);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM upload_part WHERE client_uuid = '" + id + "'"), "0;");
    const std::vector<long> sent = BlocksSent(restart);
    EXPECT_LE(TestKit::BlocksSentAgain(sent, stored), 1) << ::testing::PrintToString(sent);
    const std::set<long> offsets(sent.begin(), sent.end());
    for (long at = stored; at < size; at += kBlock)
        EXPECT_TRUE(offsets.count(at)) << at << " " << ::testing::PrintToString(sent);

    // The download: only what the break-point file lacked, unpacked once, reported once.
    EXPECT_LE(MirrorBytes(restart), downloadSize - arrived) << "arrived " << arrived << "\n" << Seen();
    EXPECT_EQ(killresume::CountLines(Codes(), "7003"), 1);
    int unpackings = 0, projectFolders = 0;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            const std::string name = event->len ? event->name : "";
            if ((event->mask & IN_CREATE) && (event->mask & IN_ISDIR) && name.rfind("TJTemp", 0) == 0) ++unpackings;
            if ((event->mask & IN_MOVED_TO) && name == killresume::U(d.ProjName + d.ProjKey)) ++projectFolders;
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_EQ(unpackings, 1);
    EXPECT_EQ(projectFolders, 1);
    std::string unpacked;
    for (const auto& e : fs::recursive_directory_iterator(temp.Path() + "dl/"))
        if (e.path().extension() == ".wkp") unpacked = killresume::Read(e.path().string());
    EXPECT_EQ(unpacked, killresume::Read(s_fixtures->Path() + "tj/tree/" + killresume::U(d.ProjName) + "/" +
                                         killresume::U(d.ProjName) + ".wkp"));
}
