// DownloadLibrary as a processing module runs it (a program in an installation tree, whose data
// folder is the tree's) against PlatformServer's demo libraries on loopback, through the download
// engine with the server's peer exchange running.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "AddinTestKit/StubHttpServer.h"
#include "ItemVaultGen/InstalledTree.h"
#include "LogLines.h"  // W
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "StandardItems/StdLibInfo.h"
#include "TestKit/FileBytes.h"
#include "TestKit/InstallTree.h"
#include "TestKit/LoopbackHttp.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

struct Outcome {
    bool ok = false;
    std::string path;
};

class DownloadLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ServerTestKit::ServerProcessOptions options;
        options.peerExchange = true;
        s_server = std::make_unique<ServerTestKit::ServerProcess>(options);
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        ASSERT_TRUE(m_tree.Ok());
        ASSERT_TRUE(m_tree.CopyFromBuild("LibraryFetchProbe"));
        ASSERT_TRUE(m_tree.LinkFromBuild("libSwarm.so"));
        // The file service's path below the management address.
        ASSERT_TRUE(os::CreateDirectory(W(m_tree.ExeDir() + "config")));
        ASSERT_TRUE(m_tree.CopyFromBuild("config/WSPubAddin.ini"));
        ASSERT_TRUE(os::CreateDirectory(W(m_tree.Root() + "data")));
    }

    static std::string Query(const std::string& sql)
    {
        const std::string rows = ServerTestKit::QueryStore(s_server->DbPath(), sql);
        return rows.substr(0, rows.find(';'));
    }
    Outcome Fetch(const std::string& base, const std::string& type, const std::string& guid, int big,
                  const char* stallMs = nullptr, int threads = 1)
    {
        std::vector<std::string> args = {
            base, type, guid, std::to_string(big), stallMs ? stallMs : "0", std::to_string(threads)};
        const TestKit::ProgramRun run = m_tree.Run("LibraryFetchProbe", args);
        Outcome out;
        EXPECT_TRUE(run.Succeeded()) << run.exitCode << " " << run.output;
        const std::size_t eol = run.output.find('\n');
        out.ok = run.output.substr(0, eol) == "1";
        out.path = run.output.substr(eol + 1, run.output.size() - eol - 2);
        return out;
    }
    // The management address, as getServUrl announces it.
    static std::string Management() { return s_server->BaseUrl() + "/management"; }
    std::string Lib() const { return m_tree.Root() + "data/Lib/"; }
    // The probe's log, complete once it has ended.
    std::string Log() const { return TestKit::FileBytes(m_tree.ExeDir() + "log/PubLibMngLog.log"); }
    static bool Holds(const std::string& log, const std::string& utf8)
    {
        return log.find(os::text::ToGbk(os::text::FromUtf8(utf8))) != std::string::npos;
    }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    TestKit::InstallTree m_tree{"libraryfetch"};
};

std::unique_ptr<ServerTestKit::ServerProcess> DownloadLibrary::s_server;

// Opens a downloaded library as the modules do and looks one item up.
bool LookUp(const std::string& type, const std::string& path, const wchar_t* code, ZJPUBLIB::StdItemInfo& item)
{
    if (type == "QD") {
        const auto bills = GetStdQDInfo();
        return bills->InitLibrary(W(path)) && bills->GetItem(code, item);
    }
    const auto quotas = GetStdDEInfo();
    return quotas->InitLibrary(W(path)) && quotas->GetItem(code, item);
}

TEST_F(DownloadLibrary, TheDemoLibrariesComeDownOnceAndThenTheLocalCopyServes)
{
    const struct {
        const char* type;
        const wchar_t* guid;  // the civil demo library of the type (the server also holds the installation pair)
        const char* extension;
        bool compressed;  // stored gzip-compressed, placed as the library it holds
        const wchar_t* code;
        const wchar_t* name;
        const wchar_t* chapterPath;
    } libraries[] = {
        {"DE", ItemVaultGen::kQuotaGuid, ".dek", true, L"5-1", L"现浇混凝土 矩形柱",
         L"建筑工程φ混凝土及钢筋混凝土工程φ现浇混凝土"},
        {"QD", ItemVaultGen::kBillGuid, ".qdk", false, L"010502001", L"矩形柱", L"混凝土及钢筋混凝土工程φ现浇混凝土柱"},
    };
    for (const auto& lib : libraries) {
        const std::string type = lib.type;
        SCOPED_TRACE(type);
        const std::string where = " FROM std_library WHERE lib_type = '" + type + "' AND lib_guid = '" +
                                  os::text::ToUtf8(lib.guid) + "' ORDER BY id DESC LIMIT 1";
        const std::string guid = Query("SELECT lib_guid" + where);
        const std::string small = Query("SELECT small_version" + where);
        ASSERT_FALSE(guid.empty());
        const Outcome first = Fetch(Management(), type, guid, 1);
        ASSERT_TRUE(first.ok);
        EXPECT_EQ(first.path, Lib() + guid + "_1_" + small + lib.extension);
        EXPECT_TRUE(Holds(Log(), Lib().substr(0, Lib().size() - 1) + "找不到，GUID为" + guid + "的文件"));
        const std::string stored =
            TestKit::FileBytes(s_server->StorePath() + "/" +
                               Query("SELECT f.path FROM std_library l JOIN stored_file f ON f.uuid = l.file_uuid "
                                     "WHERE l.lib_guid = '" +
                                     guid + "' ORDER BY l.id DESC LIMIT 1"));
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored.substr(0, 2) == "\x1f\x8b", lib.compressed);
        EXPECT_EQ(TestKit::FileBytes(first.path) == stored, !lib.compressed);
        ZJPUBLIB::StdItemInfo item;
        ASSERT_TRUE(LookUp(type, first.path, lib.code, item));
        EXPECT_EQ(item.SecondText, lib.name);
        EXPECT_EQ(item.ChapterPath, lib.chapterPath);

        const Outcome again = Fetch(Management(), type, guid, 1);
        EXPECT_TRUE(again.ok);
        EXPECT_EQ(again.path, first.path);
        EXPECT_TRUE(Holds(Log(), "开始下载公共库!参数:" + Management() + ", " + type + ", " + guid + ", 1, " + small +
                                     ", " + Lib().substr(0, Lib().size() - 1)));
        EXPECT_TRUE(Holds(Log(), "本地库文件与服务端库文件一致不需要下载。"));
    }
    // Nothing but the libraries is left in the download folder.
    std::size_t entries = 0;
    for (const auto& e : os::FindFiles(W(Lib() + "*.*"))) entries += e.name.Find(L".part") < 0 ? 1 : 100;
    EXPECT_EQ(entries, 2u);
}

// Callers of one process for the same library: the first transfers under the download lock, the others
// wait for it and then find the file.
TEST_F(DownloadLibrary, CallersAtOnceShareOneDownload)
{
    const std::string guid = os::text::ToUtf8(ItemVaultGen::kQuotaGuid);
    const Outcome out = Fetch(Management(), "DE", guid, 1, nullptr, 4);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.path, Lib() + guid + "_1_20240601.dek");
    // The library alone, no file beside it left by a caller, and no transfer failed.
    EXPECT_EQ(os::FindFiles(W(Lib() + "*.*")).size(), 1u);
    EXPECT_FALSE(Holds(Log(), "p2sp下载标准库失败！"));
}

TEST_F(DownloadLibrary, TheNewestLocalCopyIsOfferedAndKeptWhenTheServerHasNone)
{
    os::CreateDirectory(W(Lib()));
    for (const char* f : {"G_3_9.dek", "G_3_10.dek", "G_3_11.txt", "H_3_12.dek", "G_4_13.dek"})
        ASSERT_TRUE(os::WriteFile(W(Lib() + f), "x"));
    TestKit::LoopbackHttpServer relay(s_server->Port());
    const Outcome out = Fetch(relay.BaseUrl() + "management", "DE", "G", 3);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.path, Lib() + "G_3_10.dek");
    ASSERT_FALSE(relay.Requests().empty());
    EXPECT_NE(relay.Requests().back().find("<smallVersion>10</smallVersion>"), std::string::npos)
        << relay.Requests().back();
    const std::string log = Log();
    const std::size_t none = log.find(os::text::ToGbk(L"服务端没有找到对应的库文件。"));
    EXPECT_NE(none, std::string::npos);
    EXPECT_GT(log.find(os::text::ToGbk(L"下载GUID为G的文件失败!")), none);
}

TEST_F(DownloadLibrary, AGuidThatIsNoPlainNamePartFailsBeforeAnything)
{
    const Outcome out = Fetch(Management(), "DE", "../up", 1);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.path, "(untouched)");
    EXPECT_TRUE(Holds(Log(), "下载GUID为../up的文件失败!"));
    EXPECT_FALSE(os::PathExists(W(m_tree.Root() + "data/up_1_")));
}

// The file service's answer decides without a transfer: the mirrors named are on a closed port, so any
// transfer would fail.
TEST_F(DownloadLibrary, AnswersThatNeedNoTransfer)
{
    const struct {
        const char* name;
        const char* type;
        const char* local;  // a file already in the download folder, or null
        bool same;
        const char* expected;  // the out path, from the download folder, or "(untouched)"
    } cases[] = {
        {"sameWithoutACopy", "DE", nullptr, true, "(untouched)"},
        {"theServersVersionIsThere", "DE", "G_3_7.dek", false, "G_3_7.dek"},
        {"billOfTheVersion", "QD", "G_3_7.qdk", false, "G_3_7.qdk"},
        // Only "QD" and "DE" name an extension.
        {"lowerCaseQd", "qd", "G_3_7", false, "G_3_7"},
        {"otherType", "RCJ", "G_3_7", false, "G_3_7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(os::NativePath(W(Lib()).GetString()));
        os::CreateDirectory(W(Lib()));
        if (c.local) {
            ASSERT_TRUE(os::WriteFile(W(Lib() + c.local), "x"));
        }
        AddinTestKit::StubHttpServer stub;
        stub.PushSoap(AddinTestKit::StubHttpServer::Response(
            "http://fileservice.webservice.platform/", "getZJStdLibDLInfo",
            std::string("<return><blockInfo>&lt;QVFileBlockInfo/&gt;</blockInfo><p2pServerURL>127.0.0.1:9</"
                        "p2pServerURL><urlList>http://127.0.0.1:9/x</urlList><canFindLib>true</canFindLib>"
                        "<compress>false</compress><same>") +
                (c.same ? "true" : "false") + "</same><smallVersion>7</smallVersion></return>"));
        const Outcome out = Fetch(stub.BaseUrl() + "management", c.type, "G", 3);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.path, c.local ? Lib() + c.expected : std::string(c.expected));
        EXPECT_FALSE(Holds(Log(), "p2sp下载标准库失败！"));
        if (c.local) continue;
        // No local copy: the small version asked with is empty, after the line that says so.
        ASSERT_FALSE(stub.Requests().empty());
        const std::string request = stub.Requests().back();
        EXPECT_TRUE(request.find("<smallVersion></smallVersion>") != std::string::npos ||
                    request.find("<smallVersion/>") != std::string::npos)
            << request;
        const std::string log = Log();
        const std::size_t none =
            log.find(os::text::ToGbk(W(Lib().substr(0, Lib().size() - 1) + "找不到，GUID为G的文件")));
        ASSERT_NE(none, std::string::npos);
        EXPECT_GT(log.find(os::text::ToGbk(W("开始下载公共库!参数:" + stub.BaseUrl() + "management, DE, G, 3, , " +
                                             Lib().substr(0, Lib().size() - 1)))),
                  none);
    }
}

// Transfers that go wrong, each against a server of its own: nothing is left at the target or beside it.
class FailedTransfer : public DownloadLibrary {
protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {}

    bool Start(std::vector<std::string> args)
    {
        ServerTestKit::ServerProcessOptions options;
        options.peerExchange = true;
        options.extraArgs = std::move(args);
        s_server = std::make_unique<ServerTestKit::ServerProcess>(options);
        if (!s_server->Ok()) return false;
        DownloadLibrary::SetUp();
        return !HasFatalFailure();
    }
    void TearDown() override { s_server.reset(); }

    // The relay answers the service but never a file request: the mirrors are named for the host the
    // service was asked on, so every block request hangs there.
    static void HangFileRequests(TestKit::LoopbackHttpServer& relay)
    {
        for (int i = 0; i < 64; ++i) relay.PushFor("GET ", {"", "", true});
    }

    // The download folder's names, but the earlier copies a test put there.
    std::vector<std::string> LibNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : os::FindFiles(W(Lib() + "*.*"))) names.push_back(os::text::ToUtf8(e.name));
        return names;
    }
};

TEST_F(FailedTransfer, ATransferThatDoesNotMoveFailsAfterTheLimit)
{
    ASSERT_TRUE(Start({}));
    TestKit::LoopbackHttpServer relay(s_server->Port());
    HangFileRequests(relay);
    const std::string guid = os::text::ToUtf8(ItemVaultGen::kQuotaGuid);
    const auto began = std::chrono::steady_clock::now();
    const Outcome out = Fetch(relay.BaseUrl() + "management", "DE", guid, 1, "1000");
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.path, "(untouched)");
    EXPECT_TRUE(LibNames().empty());
    const std::string log = Log();
    const std::size_t failed = log.find(os::text::ToGbk(L"p2sp下载标准库失败！"));
    EXPECT_NE(failed, std::string::npos);
    EXPECT_GT(log.find(os::text::ToGbk(os::text::FromUtf8("下载GUID为" + guid + "的文件失败!"))), failed);
}

// A pause or the worker's exit cancels a transfer that does not move, long before its stall limit.
TEST_F(FailedTransfer, ACancelledTransferEndsWithinAPoll)
{
    ASSERT_TRUE(Start({}));
    TestKit::LoopbackHttpServer relay(s_server->Port());
    HangFileRequests(relay);
    const std::string guid = os::text::ToUtf8(ItemVaultGen::kQuotaGuid);
    const std::unique_ptr<TestKit::StartedProgram> probe =
        m_tree.Start("LibraryFetchProbe", {relay.BaseUrl() + "management", "DE", guid, "1", "0", "1", "1500"});
    ASSERT_TRUE(probe && probe->Started());
    ASSERT_TRUE(probe->WaitForEnd(60000)) << "the transfer's stall limit is ten minutes";
    EXPECT_EQ(probe->ExitCode(), 0);
    EXPECT_EQ(probe->Output().substr(0, 15), "0\n(untouched)\n") << probe->Output();
    EXPECT_TRUE(LibNames().empty());
    EXPECT_NE(Log().find(os::text::ToGbk(L"p2sp下载标准库失败！")), std::string::npos);
}

TEST_F(FailedTransfer, ACompressedLibraryThatDoesNotInflateLeavesNoFile)
{
    ASSERT_TRUE(Start({}));
    // The stored file's bytes (its block table is made from them): a gzip header, then no deflate data.
    std::string broken("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
    broken += std::string(5000, '\xff');
    // The server stores its demo libraries once it listens (each file and its block table): the broken bytes go in
    // after that, and the table is forgotten, so that the server makes it from them.
    const std::string stored = "demo/lib_DE_20240601.qdb";
    const std::string file = s_server->StorePath() + "/" + stored;
    const std::string kept = "SELECT COALESCE(block_table, '') <> '' FROM stored_file WHERE path = '" + stored + "'";
    for (int i = 0; i < 1000 && !(Query(kept) == "1" && os::PathExists(W(file))); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(os::WriteFile(W(file), broken));
    std::string error;
    ASSERT_TRUE(ServerTestKit::ExecStore(
        s_server->DbPath(), "UPDATE stored_file SET block_table = NULL WHERE path = '" + stored + "'", &error))
        << error;
    const Outcome out = Fetch(Management(), "DE", os::text::ToUtf8(ItemVaultGen::kQuotaGuid), 1);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(LibNames().empty());
    EXPECT_TRUE(Holds(Log(), "p2sp下载标准库失败！"));
}

// Both ways of placing: the compressed norm library inflated beside the target, the bill library moved
// onto it.
struct PlacedKind {
    const char* type;
    const wchar_t* guid;
    const char* extension;
};
void PrintTo(const PlacedKind& kind, std::ostream* out) { *out << kind.type; }

class FolderAtTheTarget : public FailedTransfer, public ::testing::WithParamInterface<PlacedKind> {};

TEST_P(FolderAtTheTarget, IsNoLibrary)
{
    ASSERT_TRUE(Start({}));
    const std::string guid = os::text::ToUtf8(GetParam().guid), extension = GetParam().extension;
    // A newer local copy makes the server's version a download; its target name is taken by a folder.
    os::CreateDirectory(W(Lib()));
    ASSERT_TRUE(os::WriteFile(W(Lib() + guid + "_1_99999999" + extension), "newer"));
    ASSERT_TRUE(os::CreateDirectory(W(Lib() + guid + "_1_20240601" + extension)));
    const Outcome out = Fetch(Management(), GetParam().type, guid, 1);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.path, Lib() + guid + "_1_99999999" + extension);
    EXPECT_TRUE(os::IsDirectory(W(Lib() + guid + "_1_20240601" + extension)));
    EXPECT_EQ(LibNames().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(FailedTransfer, FolderAtTheTarget,
                         ::testing::Values(PlacedKind{"DE", ItemVaultGen::kQuotaGuid, ".dek"},
                                           PlacedKind{"QD", ItemVaultGen::kBillGuid, ".qdk"}),
                         [](const ::testing::TestParamInfo<PlacedKind>& info) { return std::string(info.param.type); });

// The server's small version becomes part of the target's name: one that is no plain name part
// fails before anything is fetched.
TEST_F(FailedTransfer, AServerSmallVersionThatIsNoPlainNamePartFails)
{
    ASSERT_TRUE(Start({}));
    AddinTestKit::StubHttpServer stub;
    stub.PushSoap(AddinTestKit::StubHttpServer::Response(
        "http://fileservice.webservice.platform/", "getZJStdLibDLInfo",
        "<return><blockInfo>&lt;QVFileBlockInfo/&gt;</blockInfo><p2pServerURL>127.0.0.1:9</p2pServerURL>"
        "<urlList>http://127.0.0.1:9/x</urlList><canFindLib>true</canFindLib><compress>false</compress><same>false</"
        "same>"
        "<smallVersion>../../up</smallVersion></return>"));
    const Outcome out = Fetch(stub.BaseUrl() + "management", "DE", "G", 1);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.path, "(untouched)");
    EXPECT_TRUE(Holds(Log(), "下载GUID为G的文件失败!"));
    EXPECT_FALSE(os::PathExists(W(m_tree.Root() + "up.dek")));
    EXPECT_TRUE(LibNames().empty());
}

// A transfer that never moves polls once a second until the (shortened) stall limit, counted from the
// first poll's figure, ends it: 9 s end it at the tenth poll, after its progress line; 21 s at the
// twenty-second, after the lines of the tenth and the twentieth; then the failure.
TEST_F(FailedTransfer, EveryTenthPollLogsTheProgress)
{
    ASSERT_TRUE(Start({}));
    TestKit::LoopbackHttpServer relay(s_server->Port());
    HangFileRequests(relay);
    const std::string guid = os::text::ToUtf8(ItemVaultGen::kQuotaGuid);
    const struct {
        const char* stallMs;
        std::size_t lines;
    } cases[] = {{"9000", 1}, {"21000", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stallMs);
        const std::size_t before = Log().size();
        const Outcome out = Fetch(relay.BaseUrl() + "management", "DE", guid, 1, c.stallMs);
        EXPECT_FALSE(out.ok);
        const std::string log = Log().substr(before), line = os::text::ToGbk(L"正在进行p2sp下载标准库,下载进度:");
        std::vector<std::size_t> at;
        for (std::size_t p = log.find(line); p != std::string::npos; p = log.find(line, p + 1)) at.push_back(p);
        ASSERT_EQ(at.size(), c.lines) << log;
        // "%.2f" and then "%".
        std::string shown = log.substr(at[0] + line.size(), log.find('\n', at[0]) - at[0] - line.size());
        while (!shown.empty() && (shown.back() == '\r' || shown.back() == '\n')) shown.pop_back();
        EXPECT_EQ(shown, "0.00%");
        EXPECT_GT(log.find(os::text::ToGbk(L"p2sp下载标准库失败！")), at.back());
    }
}

}  // namespace
