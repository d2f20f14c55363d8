// The library as the transfer manager loads it ("HttpFetch.dll", which loads the engine by name),
// against PlatformServer's file half on loopback with its demo data: whole files through the real
// engine, each download kind's question, the refusals, and a restore after the library was
// unloaded and loaded again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "AddinTestKit/UploadSamples.h"
#include "CommonKit/SoapCall.h"
#include "HttpFetch/QvDownloader.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TlsFront.h"
#include "TestKit/OwnProcess.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "TestText.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace {

using namespace JWN_APPCLIENT;

// Waits (bounded) until `done` holds.
template <class Pred>
bool WaitFor(Pred done, int seconds = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// "HttpFetch.dll" loaded from the program folder, with its downloader set up as the transfer
// manager sets it: the shared folder and the engine's task list in the data folder.
class LoadedDownloader {
public:
    // `unload` false: the library stays until the process exits, as when a program never frees it.
    explicit LoadedDownloader(const CString& dataDir, bool unload = true) : m_unload(unload)
    {
        m_module = os::LoadModule(L"HttpFetch.dll");
        using Get = IQvDownloader* (*)();
        auto get = reinterpret_cast<Get>(os::FindSymbol(m_module, "GetHttpDownLoader"));
        m_downloader = get ? get() : nullptr;
        if (!m_downloader) return;
        m_downloader->SetShareDir(dataDir + L"Shared");
        m_downloader->SetTaskListFile(dataDir + L"P2SPTask.xml");
    }
    ~LoadedDownloader()
    {
        if (m_module && m_unload) os::FreeModule(m_module);
    }
    IQvDownloader* operator->() const { return m_downloader; }
    IQvDownloader* get() const { return m_downloader; }

private:
    bool m_unload = true;
    os::ModuleHandle m_module = nullptr;
    IQvDownloader* m_downloader = nullptr;
};

class HttpFetchServerTest : public AddinTestKit::AddinFixture {
protected:
    HttpFetchServerTest()
        : AddinTestKit::AddinFixture(L"httpfetch"), m_work("httpfetch-server"), m_dataDir(W(m_work.Path() + "/data/")),
          m_dlPath(W(m_work.Path() + "/dl/"))
    {}

    // The server trusts the balancer's address, as an office's behind it does (the https case below).
    static void SetUpTestSuite()
    {
        ServerTestKit::ServerProcessOptions options;
        options.extraArgs = {"--trusted-proxy", "127.0.0.1"};
        s_server = std::make_unique<ServerTestKit::ServerProcess>(options);
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        PointAt(s_server->BaseUrl() + "/");
        ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
        ASSERT_TRUE(os::CreateDirectory(m_dataDir));
        ASSERT_TRUE(os::CreateDirectory(m_dlPath));
    }

    static CString Base() { return W(s_server->BaseUrl()); }
    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(s_server->DbPath(), sql); }
    // The columns of the first row.
    static std::vector<std::string> Row(const std::string& sql)
    {
        std::string rows = Query(sql);
        rows = rows.substr(0, rows.find(';'));
        std::vector<std::string> cells;
        for (size_t start = 0;;) {
            const size_t bar = rows.find('|', start);
            cells.push_back(rows.substr(start, bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        return cells;
    }

    Ferry::DownProjXUnit Record(const std::string& id, const wchar_t* dlType, const std::string& key,
                                const std::string& projType) const
    {
        Ferry::DownProjXUnit rec;
        rec.Kind = 2;
        rec.TaskID = W(id);
        rec.ProjName = L"办公楼/A";
        rec.ProjType = W(projType);
        rec.ServUrl = Base();
        rec.EPID = L"1001";
        rec.UsrName = L"estimator";
        // The sign-in's cookie, as the client hands it over with the download.
        rec.SessionCookie = W(TKVX_TOOLBOX::SessionCookieText());
        rec.ProjKey = W(key);
        rec.DLType = dlType;
        rec.DLPath = m_dlPath;
        rec.Unpack = true;
        return rec;
    }

    // Adds and starts the download and refreshes it as the transfer manager's timer does, until it
    // ends; returns the display statuses seen, each change once.
    static std::vector<int> Run(IQvDownloader* dl, Ferry::DownProjXUnit rec)
    {
        std::vector<int> seen;
        if (!dl->AddTask(&rec)) return seen;
        if (!WaitFor([&] { return dl->GetStatus(rec.TaskID) != 0; })) return seen;
        seen.push_back(dl->GetStatus(rec.TaskID));
        if (seen.back() != QVDL_STATUS_CREATED) return seen;
        EXPECT_TRUE(dl->StartTask(rec.TaskID));
        WaitFor([&] {
            dl->UpdateStatus(rec.TaskID);
            dl->GetPercent(rec.TaskID);
            dl->GetSpeed(rec.TaskID);
            const int status = dl->GetStatus(rec.TaskID);
            if (status != seen.back()) seen.push_back(status);
            return status == QVDL_STATUS_FINISHED || status == QVDL_STATUS_FAILED;
        });
        return seen;
    }

    static std::string FileMd5(const CString& path)
    {
        std::string bytes;
        return os::ReadFile(path, bytes) ? AddinTestKit::SampleMd5(bytes) : "<no file>";
    }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    TestKit::TempFolder m_work;
    CString m_dataDir;
    CString m_dlPath;
};

std::unique_ptr<ServerTestKit::ServerProcess> HttpFetchServerTest::s_server;

const wchar_t* const kOpen = L"打开工程";

const char* const kVersionSql =
    "SELECT p.id, s.kind, f.md5 FROM version_file v JOIN project p ON p.id = v.project_id JOIN project_serial s "
    "ON s.id = p.serial_id JOIN stored_file f ON f.uuid = v.file_uuid WHERE s.kind = '土建预算' ORDER BY p.id ";

// Statuses 3, 2 once, 1 while it runs, 11 at the end.
void ExpectFinishedRun(const std::vector<int>& seen)
{
    ASSERT_GE(seen.size(), 3u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen.front(), QVDL_STATUS_CREATED);
    EXPECT_EQ(seen[1], QVDL_STATUS_STARTED);
    EXPECT_EQ(seen.back(), QVDL_STATUS_FINISHED) << ::testing::PrintToString(seen);
    for (size_t i = 2; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i], QVDL_STATUS_DOWNLOADING) << ::testing::PrintToString(seen);
}

TEST_F(HttpFetchServerTest, EachKindAsksItsServiceAndDownloadsTheWholeFile)
{
    const auto project = Row(std::string(kVersionSql) + "LIMIT 1");
    const auto report = Row(std::string(kVersionSql) + "LIMIT 1 OFFSET 1");
    ASSERT_EQ(project.size(), 3u);
    ASSERT_EQ(report.size(), 3u);
    const auto series =
        Row("SELECT p.serial_id, f.md5 FROM model_3d_file m JOIN project p ON p.id = m.project_id JOIN stored_file f "
            "ON f.uuid = m.file_uuid WHERE m.unit_id IS NULL AND p.removed = 0 ORDER BY p.id DESC LIMIT 1");
    const auto unit =
        Row("SELECT u.unit_key, f.md5 FROM unit_project u JOIN model_3d_file m ON m.unit_id = u.id JOIN stored_file f "
            "ON f.uuid = m.file_uuid LIMIT 1");
    ASSERT_EQ(series.size(), 2u);
    ASSERT_EQ(unit.size(), 2u);

    struct Case {
        const char* id;
        const wchar_t* dlType;
        std::string key, projType, md5;
        bool unpack;
        std::string file;
        const char* notices;
    };
    const Case cases[] = {
        {"open", L"打开工程", project[0], project[1], project[2], true, "办公楼_A_" + project[0] + ".kvx", "1;2;"},
        {"report", L"查看报表", report[0], report[1], report[2], false, "办公楼_A.kvx", "1;2;"},
        {"quantity3d", L"算量三维", series[0], "土建预算", series[1], false, "办公楼_A.hsf", ""},
        {"cost3d", L"造价三维", unit[0], "造价工程", unit[1], true, "办公楼_A_" + unit[0] + ".qvzj", ""},
    };
    LoadedDownloader dl(m_dataDir);
    ASSERT_TRUE(dl.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Ferry::DownProjXUnit rec = Record(c.id, c.dlType, c.key, c.projType);
        rec.Unpack = c.unpack;
        ExpectFinishedRun(Run(dl.get(), rec));
        CString path;
        dl->GetTaskFilePath(path, rec.TaskID);
        EXPECT_EQ(U(path), U(m_dlPath) + c.file);
        EXPECT_TRUE(dl->GetLocalFilePath(&rec, path));
        EXPECT_EQ(FileMd5(path), c.md5);
        // A project's file is its package, which declares the project's digest.
        if (std::string(c.id) == "open") {
            std::string hash;
            EXPECT_TRUE(TestKit::ReadZipEntry(U(path), "hash.ini", hash)) << U(path);
            EXPECT_NE(hash.find("MD5Value=" + Query("SELECT md5 FROM project WHERE id = " + c.key).substr(0, 32)),
                      std::string::npos)
                << hash;
        }
        EXPECT_EQ(dl->GetState(rec.TaskID), QVDL_FINISHED);
        EXPECT_EQ(dl->GetPercent(rec.TaskID), 100);
        // Download notices only for projects and reports.
        EXPECT_EQ(Query("SELECT status FROM download_notice WHERE proj_id = '" + c.key +
                        "' AND user_name = 'estimator' "
                        "AND enterprise_id = '1001' ORDER BY id"),
                  c.notices);
    }
    EXPECT_EQ(dl->GetSpeed(L"open"), -1);
    EXPECT_TRUE(m_boxes.empty());
}

// At an https:// server address, through the balancer ending TLS: the file service's question and the file's
// blocks go over TLS (the addresses the server hands out begin with https://) and the file arrives whole; at a
// front whose certificate names another host the question fails and nothing is written.
TEST_F(HttpFetchServerTest, AtAnHttpsAddressTheFileComesOverTls)
{
    ServerTestKit::TrustedCa();  // before the process's first TLS context
    if (const std::string why = ServerTestKit::TlsFront::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ServerTestKit::TlsFronts fronts({"127.0.0.1:" + std::to_string(s_server->Port())});
    ASSERT_TRUE(fronts.Ok()) << fronts.error;
    const auto project = Row(std::string(kVersionSql) + "LIMIT 1");
    ASSERT_EQ(project.size(), 3u);
    PointAt(fronts.trusted->Root() + "/");
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
    LoadedDownloader dl(m_dataDir);
    ASSERT_TRUE(dl.get());
    Ferry::DownProjXUnit rec = Record("tls", kOpen, project[0], project[1]);
    rec.ServUrl = W(fronts.trusted->Root());
    ExpectFinishedRun(Run(dl.get(), rec));
    CString path;
    EXPECT_TRUE(dl->GetLocalFilePath(&rec, path));
    EXPECT_EQ(FileMd5(path), project[2]);

    Ferry::DownProjXUnit refused = Record("misnamed", kOpen, project[0], project[1]);
    refused.ServUrl = W(fronts.misnamed->Root());
    refused.DLPath = W(m_work.Path() + "/refused/");
    ASSERT_TRUE(os::CreateDirectory(refused.DLPath));
    EXPECT_EQ(Run(dl.get(), refused), std::vector<int>{QVDL_STATUS_CREATE_FAILED});
    EXPECT_TRUE(std::filesystem::is_empty(U(refused.DLPath)));
}

// The engine finished, but the file is no longer in the download folder when the refresh looks.
TEST_F(HttpFetchServerTest, AFinishedFileThatIsGoneIsAFailure)
{
    const auto project = Row(std::string(kVersionSql) + "LIMIT 1");
    ASSERT_EQ(project.size(), 3u);
    LoadedDownloader dl(m_dataDir);
    ASSERT_TRUE(dl.get());
    Ferry::DownProjXUnit rec = Record("gone", kOpen, project[0], project[1]);
    ASSERT_TRUE(dl->AddTask(&rec));
    ASSERT_TRUE(WaitFor([&] { return dl->GetStatus(rec.TaskID) == QVDL_STATUS_CREATED; }));
    CString path;
    dl->GetTaskFilePath(path, rec.TaskID);
    ASSERT_TRUE(dl->StartTask(rec.TaskID));
    ASSERT_TRUE(WaitFor([&] { return os::PathExists(path); }));
    ASSERT_TRUE(os::DeleteFile(path));
    std::vector<int> seen{QVDL_STATUS_CREATED};
    ASSERT_TRUE(WaitFor([&] {
        dl->UpdateStatus(rec.TaskID);
        const int status = dl->GetStatus(rec.TaskID);
        if (status != seen.back()) seen.push_back(status);
        return status == QVDL_STATUS_FINISHED || status == QVDL_STATUS_FAILED;
    }));
    EXPECT_EQ(seen.back(), QVDL_STATUS_FAILED) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[1], QVDL_STATUS_STARTED);
    // It keeps its slot until it is paused.
    EXPECT_EQ(dl->GetState(rec.TaskID), QVDL_RUNNING);
}

// A library left loaded is torn down at exit, its downloader first: it stops its engine tasks and
// sends the closing notices through the file service client, which must still be there. The
// library is left in a process of its own that then exits, so a crash at exit fails this test and
// the library is not left in this one for the tests after it.
TEST_F(HttpFetchServerTest, ALibraryLeftLoadedEndsCleanlyAtExit)
{
    TestKit::ExpectPassesInAProcessOfItsOwn([this] {
        const auto project = Row(std::string(kVersionSql) + "LIMIT 1");
        ASSERT_EQ(project.size(), 3u);
        LoadedDownloader dl(m_dataDir, false);
        ASSERT_TRUE(dl.get());
        ExpectFinishedRun(Run(dl.get(), Record("kept", kOpen, project[0], project[1])));
    });
}

// What goes to the file service for each kind, read at a relay in front of the server; answers
// without a block table, and a table the engine refuses.
TEST_F(HttpFetchServerTest, ServiceQuestionsAndRefusals)
{
    AddinTestKit::StubHttpServer relay;
    TestKit::LoopbackHttpServer::Reply empty{"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n", ""};
    const auto answer = [&](const std::string& op, const std::string& blockInfo) {
        TestKit::LoopbackHttpServer::Reply reply = empty;
        reply.body = AddinTestKit::StubHttpServer::Envelope(AddinTestKit::StubHttpServer::Response(
            "http://fileservice.webservice.platform/", op,
            "<return><blockInfo>" + blockInfo + "</blockInfo><p2pServerURL/></return>"));
        return reply;
    };
    const std::string refused =
        "&lt;QVFileBlockInfo FileMD5=\"00000000000000000000000000000000\" BlockSize=\"0\" FileSize=\"1\"/&gt;";
    struct Case {
        const char* id;
        const wchar_t* dlType;
        const char* key;
        TestKit::LoopbackHttpServer::Reply reply;
        const wchar_t* box;
        const char* request;
    };
    const Case cases[] = {
        {"proj", L"打开工程", "15", answer("getProjDLInfo", ""), L"下载文件不存在，请确认！", "<projId>15</projId>"},
        {"sl", L"算量三维", "16", answer("getProj3DDLInfo", ""), L"下载算量三维文件不存在，请确认！",
         "<ppid>16</ppid>"},
        {"zj", L"造价三维", "UP-17", answer("getUnitProj3DDLInfo", ""), L"下载文件不存在，请确认！",
         "<unitProjKey>UP-17</unitProjKey>"},
        {"bad-table", L"查看报表", "18", answer("getProjDLInfo", refused), L"创建下载任务失败!", "<projId>18</projId>"},
        {"fault",
         L"打开工程",
         "19",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n",
          AddinTestKit::StubHttpServer::Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                                                 "<faultstring>工程不存在</faultstring></SOAP-ENV:Fault>")},
         L"下载服务调用失败！",
         "<projId>19</projId>"},
    };
    LoadedDownloader dl(m_dataDir);
    ASSERT_TRUE(dl.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(c.box, uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
        relay.Push(c.reply);
        Ferry::DownProjXUnit rec = Record(c.id, c.dlType, c.key, "土建预算");
        rec.ServUrl = W(relay.BaseUrl());
        const std::vector<int> seen = Run(dl.get(), rec);
        EXPECT_EQ(seen, std::vector<int>{QVDL_STATUS_CREATE_FAILED});
        EXPECT_NE(relay.LastRequest().find(c.request), std::string::npos) << relay.LastRequest();
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_TRUE(prompter.Failures().empty()) << (prompter.Failures().empty() ? "" : U(prompter.Failures().front()));
        // A failed creation keeps only the id: no notices, nothing to start.
        EXPECT_TRUE(dl->StartTask(rec.TaskID));
        EXPECT_TRUE(dl->DeleteTask(rec.TaskID));
    }
    // An unknown project at the real server.
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"下载服务调用失败！", uikit::IDOK);
    EXPECT_EQ(Run(dl.get(), Record("unknown", L"打开工程", "999999", "土建预算")),
              std::vector<int>{QVDL_STATUS_CREATE_FAILED});
    EXPECT_TRUE(prompter.AllAnswered());
}

// The transfer manager restarts: the library is unloaded and loaded again, and the saved tasks
// are handed back. Those the engine or the download folder still holds stay.
TEST_F(HttpFetchServerTest, RestoreAfterTheLibraryWasLoadedAgain)
{
    // The newest versions of the signed-in user's enterprise (every demo version has its file).
    const std::string versions =
        "SELECT p.id, s.kind FROM version_file v JOIN project p ON p.id = v.project_id JOIN project_serial s "
        "ON s.id = p.serial_id JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' ORDER BY p.id DESC ";
    const auto v = Row(versions + "LIMIT 1");
    const auto w = Row(versions + "LIMIT 1 OFFSET 1");
    ASSERT_EQ(v.size(), 2u);
    ASSERT_EQ(w.size(), 2u);
    Ferry::DownProjXUnit finished = Record("finished", L"打开工程", v[0], v[1]);
    Ferry::DownProjXUnit fileOnly = Record("file-only", L"打开工程", w[0], w[1]);
    fileOnly.ProjName = L"B";
    Ferry::DownProjXUnit gone = Record("gone", L"打开工程", "1", "土建预算");
    gone.ProjName = L"C";
    std::map<CString, CString> names;
    {
        LoadedDownloader dl(m_dataDir);
        ASSERT_TRUE(dl.get());
        ExpectFinishedRun(Run(dl.get(), finished));
        ExpectFinishedRun(Run(dl.get(), fileOnly));
        // The engine forgets this one; its file stays.
        CString path;
        dl->GetTaskFilePath(path, fileOnly.TaskID);
        ASSERT_TRUE(dl->DeleteTask(fileOnly.TaskID));
        ASSERT_TRUE(WaitFor([&] { return dl->GetState(fileOnly.TaskID) == 0; }));
        dl->GetTasks(names);
        names[gone.TaskID] = L"C_1.kvx";
        names[fileOnly.TaskID] = path.Mid(m_dlPath.GetLength());
    }
    // Unloaded for real: the records now come only from what is handed back.
    std::string maps;
    ASSERT_TRUE(os::ReadFile(L"/proc/self/maps", maps));
    EXPECT_NE(maps.find("libSvcFiles.so"), std::string::npos);
    EXPECT_EQ(maps.find("libHttpFetch.so"), std::string::npos);
    EXPECT_EQ(maps.find("libSwarm.so"), std::string::npos) << "the engine went with it";
    const std::string before = Query("SELECT COUNT(*) FROM download_notice");

    LoadedDownloader dl(m_dataDir);
    ASSERT_TRUE(dl.get());
    dl->AddTasks({&finished, &fileOnly, &gone}, names);
    std::map<CString, CString> restored;
    dl->GetTasks(restored);
    EXPECT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored.count(gone.TaskID), 0u);
    for (const Ferry::DownProjXUnit* rec : {&finished, &fileOnly}) {
        SCOPED_TRACE(U(rec->TaskID));
        EXPECT_EQ(dl->GetState(rec->TaskID), QVDL_STOPPED);
        EXPECT_EQ(dl->GetStatus(rec->TaskID), QVDL_STATUS_NONE);
        EXPECT_EQ(dl->GetPercent(rec->TaskID), 100);
    }
    // Without an engine task, a start finds the file and finishes at once, with the closing notice.
    ASSERT_TRUE(dl->StartTask(fileOnly.TaskID));
    ASSERT_TRUE(WaitFor([&] { return dl->GetState(fileOnly.TaskID) == QVDL_FINISHED; }));
    EXPECT_EQ(dl->GetStatus(fileOnly.TaskID), QVDL_STATUS_FINISHED);
    EXPECT_EQ(Query("SELECT status FROM download_notice WHERE proj_id = '" + w[0] + "' ORDER BY id DESC LIMIT 1"),
              "2;");
    EXPECT_GT(dl->GetTotalSize(fileOnly.TaskID), 0);
    // The engine's task, found again in its task list, finishes again.
    ASSERT_TRUE(dl->StartTask(finished.TaskID));
    ASSERT_TRUE(WaitFor([&] {
        dl->UpdateStatus(finished.TaskID);
        return dl->GetStatus(finished.TaskID) == QVDL_STATUS_FINISHED ||
               dl->GetStatus(finished.TaskID) == QVDL_STATUS_FAILED;
    }));
    EXPECT_EQ(dl->GetStatus(finished.TaskID), QVDL_STATUS_FINISHED);
    EXPECT_NE(Query("SELECT COUNT(*) FROM download_notice"), before);
}

}  // namespace
