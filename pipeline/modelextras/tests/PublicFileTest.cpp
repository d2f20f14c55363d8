// The public-file service against PlatformServer on loopback, through a recording relay. The lists are
// fetched once per process, so each test asks in processes of its own, as the worker processes are, and
// counts the calls they made; the tests pass run one per process or all in one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "CommonKit/Digest.h"
#include "ModelExtras/KVXPublicFile.h"
#include "ServerPaths/ServerPaths.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcExtract/ExtractServices.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using namespace SvcExtract_Serv;

namespace {

constexpr int kAgent = 4;
const wchar_t* const kKey = L"k4";

size_t Count(TestKit::LoopbackHttpServer& relay, const std::string& operation)
{
    size_t n = 0;
    for (const std::string& r : relay.Requests())
        if (r.find("<ns1:" + operation + ">") != std::string::npos) ++n;
    return n;
}

// Runs `body` in a child process, whose lists are its own: its failures show in its output and fail
// the test. The relay runs in this process, so calls are counted here, after the child has ended.
template <class Body>
void InOwnProcess(Body body)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

class PublicFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<ServerTestKit::ServerProcess>();
        if (!s_server->Ok()) return;
        // Rows the queries' cases need, beside the seed's.
        ServerTestKit::ExecStore(
            s_server->DbPath(),
            "INSERT INTO sl_cal_item (proj_type, item_code, item_name) VALUES (3, 12, '十二号'), (3, 0, '零号'), "
            "(1, 7001, '第一个'), (1, 7001, '第二个');"
            "INSERT INTO tj_comp_cal (comp_key, cal_item_id, q_type) VALUES ('KZ', 9001, 2), ('KZ', 9001, 3);"
            "INSERT INTO tj_component_ref (comp_key, big_comp, sub_comp) VALUES ('ZZ-TEST', '柱', '框柱');");
        s_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
        s_paths = std::make_unique<TestKit::TempFolder>("modelextras-paths");
        setenv("KVX_SERVER_DIR", s_paths->Path().c_str(), 1);
        os::CopyFile(os::GetProgramFolder() + L"server/config/ServUrl.ini",
                     GetServerPaths()->GetConfigFolder() + L"ServUrl.ini", false);
    }
    static void TearDownTestSuite()
    {
        s_relay.reset();
        s_server.reset();
        unsetenv("KVX_SERVER_DIR");
        s_paths.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        ProjServerInfo info;
        info.agentId = kAgent;
        info.projKey = kKey;
        info.platformUrl = os::text::FromUtf8(s_relay->BaseUrl());
        info.userName = L"estimator";
        TKVX_TOOLBOX::Md5EnCode(L"estimator123", info.password);
        info.enterpriseId = L"1001";
        ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(info));
    }
    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(s_server->DbPath(), sql); }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    static std::unique_ptr<TestKit::LoopbackHttpServer> s_relay;
    static std::unique_ptr<TestKit::TempFolder> s_paths;
};

std::unique_ptr<ServerTestKit::ServerProcess> PublicFileTest::s_server;
std::unique_ptr<TestKit::LoopbackHttpServer> PublicFileTest::s_relay;
std::unique_ptr<TestKit::TempFolder> PublicFileTest::s_paths;

TEST_F(PublicFileTest, QueriesAnswerFromListsFetchedOncePerProcess)
{
    const size_t items = Count(*s_relay, "getSLCalItemInfo"), maps = Count(*s_relay, "getTJCompCalMap"),
                 components = Count(*s_relay, "getTJComponentList");
    InOwnProcess([] {
        IKVXPublicFile* service = GetKVXPublicFile();
        EXPECT_EQ(GetKVXPublicFile(), service);

        struct NameCase {
            const wchar_t* code;
            const wchar_t* name;
        } names[] = {{L"12ab", L"十二号"}, {L"abc", L"零号"}, {L"  +12", L"十二号"}, {L"99999", L""}};
        for (const auto& c : names) {
            CString name = L"old";
            EXPECT_TRUE(service->GetNameById(kAgent, kKey, c.code, name)) << c.code;
            EXPECT_EQ(name, CString(c.name)) << c.code;
        }

        struct QTypeCase {
            int calItem;
            const wchar_t* compKey;
            bool listed;
            int qType;
        } qtypes[] = {{9001, L"KZ", true, 2}, {9001, L"OTHER", false, 0}, {123456, L"KZ", false, 0}};
        for (const auto& c : qtypes) {
            int qType = 77;
            EXPECT_EQ(service->GetCalcItemCode(kAgent, kKey, c.calItem, c.compKey, qType), c.listed) << c.compKey;
            EXPECT_EQ(qType, c.qType) << c.compKey;
        }

        CString name;
        int id = -5;
        EXPECT_TRUE(service->GetListItem(kAgent, kKey, 7001, name, id));
        EXPECT_EQ(name, CString(L"第一个"));  // the first of two with one code
        const std::string first = Query("SELECT id FROM sl_cal_item WHERE item_code = 7001 ORDER BY id LIMIT 1");
        EXPECT_EQ(id, std::atoi(first.c_str()));
        id = -5;
        EXPECT_TRUE(service->GetListItem(kAgent, kKey, 424242, name, id));
        EXPECT_TRUE(name.IsEmpty());
        EXPECT_EQ(id, -5);

        CString path;
        EXPECT_TRUE(service->GetItemName(kAgent, kKey, L"ZZ-TEST", path));
        EXPECT_EQ(path, CString(L"柱\\框柱"));
        EXPECT_TRUE(service->GetItemName(kAgent, kKey, L"zz-test", path));
        EXPECT_TRUE(path.IsEmpty());
    });

    // One server call per list, however often it is asked.
    EXPECT_EQ(Count(*s_relay, "getSLCalItemInfo") - items, 2u);  // civil works and installation
    EXPECT_EQ(Count(*s_relay, "getTJCompCalMap") - maps, 1u);
    EXPECT_EQ(Count(*s_relay, "getTJComponentList") - components, 1u);
}

TEST_F(PublicFileTest, TwoThreadsAskingFirstMakeOneCall)
{
    const size_t before = Count(*s_relay, "getSLCalItemInfo");
    InOwnProcess([] {
        IKVXPublicFile* service = GetKVXPublicFile();
        CString names[2];
        std::thread a([&] { service->GetNameById(kAgent, kKey, L"12", names[0]); });
        std::thread b([&] { service->GetNameById(kAgent, kKey, L"12", names[1]); });
        a.join();
        b.join();
        EXPECT_EQ(names[0], CString(L"十二号"));
        EXPECT_EQ(names[1], CString(L"十二号"));
    });
    EXPECT_EQ(Count(*s_relay, "getSLCalItemInfo") - before, 1u);
}

TEST_F(PublicFileTest, AFailedFetchIsAskedAgain)
{
    const size_t before = Count(*s_relay, "getSLCalItemInfo");
    s_relay->PushFor("getSLCalItemInfo", {"HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n", "down"});
    InOwnProcess([] {
        IKVXPublicFile* service = GetKVXPublicFile();
        CString name;
        EXPECT_FALSE(service->GetNameById(kAgent, kKey, L"12", name));
        EXPECT_TRUE(service->GetNameById(kAgent, kKey, L"12", name));
        EXPECT_EQ(name, CString(L"十二号"));
        EXPECT_TRUE(service->GetNameById(kAgent, kKey, L"12", name));
    });
    // The failed call and the one after it; the third query answers from the list.
    EXPECT_EQ(Count(*s_relay, "getSLCalItemInfo") - before, 2u);
}

// Two worker processes each fetch every list once, whichever asks first; a process that fails its
// first fetch (the server away) fetches again on its next query.
TEST_F(PublicFileTest, EachProcessFetchesItsListsOnce)
{
    auto queries = [] {
        IKVXPublicFile* service = GetKVXPublicFile();
        CString name, path;
        int qType = 0;
        return service->GetNameById(kAgent, kKey, L"12", name) && name == CString(L"十二号") &&
               service->GetCalcItemCode(kAgent, kKey, 9001, L"KZ", qType) && qType == 2 &&
               service->GetItemName(kAgent, kKey, L"ZZ-TEST", path) && path == CString(L"柱\\框柱") &&
               service->GetNameById(kAgent, kKey, L"0", name) && name == CString(L"零号");
    };
    const size_t items = Count(*s_relay, "getSLCalItemInfo"), maps = Count(*s_relay, "getTJCompCalMap"),
                 components = Count(*s_relay, "getTJComponentList");
    // The first worker's first item list request finds the server down.
    s_relay->PushFor("getSLCalItemInfo", {"HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n", "down"});
    InOwnProcess([&] {
        CString name;
        EXPECT_FALSE(GetKVXPublicFile()->GetNameById(kAgent, kKey, L"12", name));
        EXPECT_TRUE(queries());
    });
    InOwnProcess([&] {
        EXPECT_TRUE(queries());
        EXPECT_TRUE(queries());
    });
    // The first: the failed item list and its second try, the two maps; the second: each list once.
    EXPECT_EQ(Count(*s_relay, "getSLCalItemInfo") - items, 3u);
    EXPECT_EQ(Count(*s_relay, "getTJCompCalMap") - maps, 2u);
    EXPECT_EQ(Count(*s_relay, "getTJComponentList") - components, 2u);
}

// A server that accepts and never answers: each call waits out its receive time-out (1 s here). The
// first failure is asked again at once; after the second the queries fail at once until the back-off
// has passed, and then one asks again. Each block of a worker so no longer waits out the time-out.
TEST_F(PublicFileTest, WithTheServerStallingFailedFetchesAreRetriedAfterABackOff)
{
    TestKit::LoopbackHttpServer silent;
    // The server addresses answer empty, so every call goes to this server, which then never answers.
    silent.PushFor(
        "getServUrl",
        {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\""
         "http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"http://extractMutualService.webservice.platform/\">"
         "<SOAP-ENV:Body><ns1:getServUrlResponse/></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
    for (int i = 0; i < 10; ++i) silent.Push({"", "", true});
    const CString settings = GetWaypoints()->GetUrlSettingFile();
    std::string saved;
    const bool had = os::ReadFile(settings, saved);
    InOwnProcess([&] {
        os::WritePrivateProfileString(L"wsurl", L"recvtimeout", L"1", settings);
        ProjServerInfo info;
        info.agentId = kAgent + 1;
        info.projKey = kKey;
        info.platformUrl = os::text::FromUtf8(silent.BaseUrl());
        ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(info));
        IKVXPublicFile* service = GetKVXPublicFile();
        CString path;
        for (int block = 0; block < 6; ++block) EXPECT_FALSE(service->GetItemName(kAgent + 1, kKey, L"ZZ-TEST", path));
        // Past the first back-off (a second from the second failure, before this wait began) one query asks again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000) + std::chrono::milliseconds(50));
        EXPECT_FALSE(service->GetItemName(kAgent + 1, kKey, L"ZZ-TEST", path));
    });
    if (had) os::WriteFile(settings, saved);
    else os::DeleteFile(settings);
    // Two calls for the six blocks (the first failure asked again, then the back-off), one after it.
    EXPECT_EQ(Count(silent, "getTJComponentList"), 3u);
}

}  // namespace
