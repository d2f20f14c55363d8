// SvcExtract against PlatformServer on loopback, through a recording relay, as the pipeline's
// programs use it: the demo account estimator of enterprise 1001.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "CommonKit/Digest.h"
#include "EndpointText.h"
#include "ServerPaths/ServerPaths.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcExtract/ExtractServices.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

using namespace SvcExtract_Serv;

namespace {

CString Digest(const wchar_t* password)
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(password, digest);
    return digest;
}

class ExtractScenarioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<ServerTestKit::ServerProcess>();
        if (!s_server->Ok()) return;
        s_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
        // The pipeline's settings in a folder of this process, with the shipped "ServUrl.ini".
        s_paths = std::make_unique<TestKit::TempFolder>("svcextract-paths");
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

    void SetUp() override { ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : ""); }

    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(s_server->DbPath(), sql); }
    static bool Exec(const std::string& sql) { return ServerTestKit::ExecStore(s_server->DbPath(), sql); }
    static int Number(const std::string& sql) { return std::atoi(Query(sql).c_str()); }

    // Registers a project of the demo account on the relay's address.
    static ProjServerInfo Project(int agentId, const CString& key, const CString& password = Digest(L"estimator123"))
    {
        ProjServerInfo info;
        info.agentId = agentId;
        info.projKey = key;
        info.platformUrl = os::text::FromUtf8(s_relay->BaseUrl());
        info.userName = L"estimator";
        info.password = password;
        info.enterpriseId = L"1001";
        return info;
    }
    static CString NewestMd5(int series)
    {
        return os::text::FromUtf8(
            ServerTestKit::QueryStore(s_server->DbPath(),
                                      "SELECT md5 FROM project WHERE serial_id = " + std::to_string(series) +
                                          " AND removed = 0 ORDER BY id DESC LIMIT 1")
                .substr(0, 32));
    }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    static std::unique_ptr<TestKit::LoopbackHttpServer> s_relay;
    static std::unique_ptr<TestKit::TempFolder> s_paths;
};

std::unique_ptr<ServerTestKit::ServerProcess> ExtractScenarioTest::s_server;
std::unique_ptr<TestKit::LoopbackHttpServer> ExtractScenarioTest::s_relay;
std::unique_ptr<TestKit::TempFolder> ExtractScenarioTest::s_paths;

TEST_F(ExtractScenarioTest, ServersAreAskedOncePerPlatformAddressAndTheAccountFollowsTheLatestRegistration)
{
    IExtractWebServ* web = GetExtractWebInterface();
    const size_t before = s_relay->RequestCount();
    ASSERT_TRUE(web->SetProjServerInfo(Project(1, L"key-a")));
    ASSERT_TRUE(web->SetProjServerInfo(Project(2, L"key-b")));
    EXPECT_EQ(s_relay->RequestCount(), before + 1);
    const std::string ask = TestKit::LoopbackHttpServer::BodyOf(s_relay->Requests()[before]);
    EXPECT_NE(ask.find("<serverNames>mongodb</serverNames><serverNames>extract</serverNames>"
                       "<serverNames>management</serverNames>"),
              std::string::npos)
        << ask;

    ExtractConnInfo info;
    ASSERT_TRUE(GetServUrlInterface()->GetServUrl(2, L"key-b", kExtractServer, info));
    EXPECT_EQ(info.baseUrl, os::text::FromUtf8(s_relay->BaseUrl() + "data"));
    EXPECT_EQ(info.userName, CString(L"estimator"));
    ASSERT_TRUE(GetServUrlInterface()->GetServUrl(2, L"key-b", kPlatformServer, info));
    EXPECT_FALSE(GetServUrlInterface()->GetServUrl(2, L"key-b", 0, info));
    EXPECT_FALSE(GetServUrlInterface()->GetServUrl(3, L"key-b", kPlatformServer, info));

    // A new password replaces the account of the next call; the wrong one is refused by the server.
    ASSERT_TRUE(web->SetProjServerInfo(Project(1, L"key-a", L"0123456789abcdef0123456789abcdef")));
    int status = 7;
    EXPECT_FALSE(web->getExtractStatus(1, L"key-a", status));
    EXPECT_EQ(status, 7);
    EXPECT_NE(s_relay->LastRequest().find("<password>0123456789abcdef0123456789abcdef</password>"), std::string::npos);
    ASSERT_TRUE(web->SetProjServerInfo(Project(1, L"key-a")));
    EXPECT_TRUE(web->getExtractStatus(1, L"key-a", status));
}

// A block served by a peer scheduler carries no enterprise id: the server takes the user's only
// enterprise, and refuses a user with none or several (which one would be a guess).
TEST_F(ExtractScenarioTest, ACallWithoutAnEnterpriseActsInTheUsersOnlyEnterprise)
{
    struct Case {
        const wchar_t* user;
        const wchar_t* password;
        bool answered;
    };
    const Case cases[] = {
        {L"admin", L"admin123", true},           // 1001 alone
        {L"estimator", L"estimator123", false},  // 1001 and 1002
        {L"loner", L"loner123", false},          // no enterprise
        {L"admin", L"wrong-password", false},
    };
    IExtractWebServ* web = GetExtractWebInterface();
    for (const Case& c : cases) {
        ProjServerInfo info = Project(1, L"key-a", Digest(c.password));
        info.userName = c.user;
        info.enterpriseId = L"";
        ASSERT_TRUE(web->SetProjServerInfo(info));
        int status = -1;
        EXPECT_EQ(web->getExtractStatus(1, L"key-a", status), c.answered) << os::text::ToUtf8(c.user);
    }
    ASSERT_TRUE(web->SetProjServerInfo(Project(1, L"key-a")));
}

TEST_F(ExtractScenarioTest, TheExtractionStateMovesTheProjectsProcessingText)
{
    IExtractWebServ* web = GetExtractWebInterface();
    const CString key = NewestMd5(1);
    ASSERT_TRUE(web->SetProjServerInfo(Project(1, key)));
    ExtractStatusInfo state;
    state.agentId = 1;
    state.projKey = key;
    state.dataVersion = L"8.0.0";
    bool answer = false;
    ASSERT_TRUE(web->setExtractStatus(state, answer));
    EXPECT_TRUE(answer);
    EXPECT_NE(s_relay->LastRequest().find("<nStatus>0</nStatus><strErrorCode></strErrorCode>"), std::string::npos)
        << s_relay->LastRequest();
    const std::string newest = "(SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0)";
    EXPECT_EQ(Query("SELECT process_status FROM project WHERE id = " + newest), "处理中;");
    int status = 9;
    ASSERT_TRUE(web->getExtractStatus(1, key, status));
    EXPECT_EQ(status, 0);

    state.status = -1;
    state.errorCode = L"E2 模型错误";
    ASSERT_TRUE(web->setExtractStatus(state, answer));
    EXPECT_EQ(Query("SELECT process_status || '|' || extract_error FROM project WHERE id = " + newest),
              "处理失败|E2 模型错误;");
    ASSERT_TRUE(web->getExtractStatus(1, key, status));
    EXPECT_EQ(status, -1);
    int version = -1;
    ASSERT_TRUE(web->getExtractDataVersion(1, key, version));
    EXPECT_EQ(version, 0);

    // A series of another enterprise is unknown.
    const int foreign = Number(
        "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
        "WHERE e.code = '1002' LIMIT 1");
    ASSERT_TRUE(web->SetProjServerInfo(Project(foreign, L"x")));
    state.agentId = foreign;
    state.projKey = L"x";
    answer = true;
    ASSERT_TRUE(web->setExtractStatus(state, answer));
    EXPECT_FALSE(answer);

    bool uploaded = false;
    // The file's flag is status bit 1; a processed version also carries bit 8, and is uploaded all
    // the same (the scheduler processes it again).
    const struct {
        const char* processText;
        int fileFlag;
        bool uploaded;
    } files[] = {{"处理失败", 1, true}, {"处理失败", 0, false}, {"处理成功", 1, true}, {"处理成功", 0, false}};
    for (const auto& c : files) {
        SCOPED_TRACE(std::string(c.processText) + " " + std::to_string(c.fileFlag));
        ASSERT_TRUE(Exec("UPDATE project SET process_status = '" + std::string(c.processText) +
                         "', status = " + std::to_string(c.fileFlag) + " WHERE id = " + newest));
        ASSERT_TRUE(web->isProjFileUpload(1, key, uploaded));
        EXPECT_EQ(uploaded, c.uploaded);
    }
    const CString other = L"00000000000000000000000000000000";
    ASSERT_TRUE(web->SetProjServerInfo(Project(1, other)));
    ASSERT_TRUE(web->isProjFileUpload(1, other, uploaded));
    EXPECT_FALSE(uploaded);
}

// The processing of an upload starts as the upload does, so its start, and a failure, can come while the
// series has no version yet (a new project whose file is still on its way): the state is taken and kept,
// and the version booked into the series takes it with its processing text. (The state was refused, and
// the processing failed with 06050002, whenever it outran the upload.)
TEST_F(ExtractScenarioTest, AStateSetBeforeASeriesFirstVersionIsBookedGoesToThatVersion)
{
    IExtractWebServ* web = GetExtractWebInterface();
    const std::string enterprise = "(SELECT id FROM enterprise WHERE code = '1001')";
    const CString key = L"5e1f0c2b9a7d4e3f8a6b0c1d2e3f4a5b";
    const struct {
        const char* name;
        std::vector<int> states;  // set in turn
        const char* error;        // with the last
        const char* booked;       // the booked version's processing text, state and error
    } cases[] = {
        {"started", {0}, "", "处理中|0|"},
        {"failed", {0, -1}, "E3 模型错误", "处理失败|-1|E3 模型错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Exec("INSERT INTO project_serial (enterprise_id, department_id, name, kind) SELECT " + enterprise +
                         ", id, 'first-" + c.name + "', '土建' FROM department WHERE enterprise_id = " + enterprise +
                         " LIMIT 1"));
        const int series = Number("SELECT MAX(id) FROM project_serial");
        ASSERT_TRUE(web->SetProjServerInfo(Project(series, key)));
        ExtractStatusInfo state;
        state.agentId = series;
        state.projKey = key;
        state.dataVersion = L"8.0.0";
        for (int value : c.states) {
            state.status = value;
            if (value == c.states.back()) state.errorCode = os::text::FromUtf8(c.error);
            bool answer = false;
            ASSERT_TRUE(web->setExtractStatus(state, answer));
            EXPECT_TRUE(answer) << value;
        }
        int status = 9;
        ASSERT_TRUE(web->getExtractStatus(series, key, status));
        EXPECT_EQ(status, c.states.back());

        // The upload booked, as the file service books it.
        ASSERT_TRUE(
            Exec("INSERT INTO project (serial_id, name, md5, size, status, process_status, create_date, "
                 "upload_date) VALUES (" +
                 std::to_string(series) + ", 'first', '" + os::text::ToUtf8(key) + "', 1, 1, '待处理', 0, 0)"));
        EXPECT_EQ(Query("SELECT process_status || '|' || extract_status || '|' || COALESCE(extract_error, '') FROM "
                        "project WHERE serial_id = " +
                        std::to_string(series)),
                  std::string(c.booked) + ";");
        ASSERT_TRUE(web->getExtractStatus(series, key, status));
        EXPECT_EQ(status, c.states.back());
        // The next state goes to the version itself.
        state.status = 0;
        bool answer = false;
        ASSERT_TRUE(web->setExtractStatus(state, answer));
        EXPECT_TRUE(answer);
        EXPECT_EQ(Query("SELECT process_status FROM project WHERE serial_id = " + std::to_string(series)), "处理中;");
    }
}

TEST_F(ExtractScenarioTest, CheckCodesReferenceListsAndSerialFiles)
{
    IExtractWebServ* web = GetExtractWebInterface();
    ASSERT_TRUE(
        Exec("DELETE FROM block_check_code WHERE serial_id = 4; DELETE FROM dim_check_code WHERE serial_id = 4;"
             "INSERT INTO block_check_code (serial_id, floor, com_index, check_sum) VALUES "
             "(4, 'a1', '1', 'x1'), (4, 'A1', '1', 'x2'), (4, 'A1', '1', 'x3');"
             "INSERT INTO dim_check_code (serial_id, dim_type, check_sum) VALUES (4, 'floor', 'd1');"));
    ASSERT_TRUE(web->SetProjServerInfo(Project(4, L"k4")));
    BlockCheckCodes blocks;
    std::vector<StDimCheckCode> dims{{L"old", L"old"}};
    ASSERT_TRUE(web->getCheckCodeInfo(4, L"k4", blocks, dims));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks.begin()->first.floor, CString(L"A1"));  // upper case first, a later code replaces
    EXPECT_EQ(blocks.begin()->second.checkSum, CString(L"x3"));
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(dims[1].dimType, CString(L"floor"));

    // An unknown series: false, both containers as they were.
    ASSERT_TRUE(web->SetProjServerInfo(Project(999999, L"k")));
    EXPECT_FALSE(web->getCheckCodeInfo(999999, L"k", blocks, dims));
    EXPECT_EQ(blocks.size(), 2u);
    EXPECT_EQ(dims.size(), 2u);

    std::vector<StCompCalMapItem> cal{{9, 9, L"old"}};
    ASSERT_TRUE(web->getTJCompCalMap(4, L"k4", cal));
    EXPECT_EQ(cal.size(), static_cast<size_t>(Number("SELECT COUNT(*) FROM tj_comp_cal")));
    std::vector<StSLCalItem> civil, rebar;
    ASSERT_TRUE(web->getSLCalItemInfo(4, L"k4", 1, civil));
    ASSERT_TRUE(web->getSLCalItemInfo(4, L"k4", 3, rebar));
    ASSERT_FALSE(civil.empty());
    EXPECT_EQ(civil[0].itemName, CString(L"混凝土体积"));
    EXPECT_EQ(rebar.size(), static_cast<size_t>(Number("SELECT COUNT(*) FROM sl_cal_item WHERE proj_type = 3")));
    std::vector<StTJComponent> components;
    ASSERT_TRUE(web->getTJComponentList(4, L"k4", components));
    EXPECT_EQ(components.size(), static_cast<size_t>(Number("SELECT COUNT(*) FROM tj_component_ref")));

    const int withFiles = Number("SELECT serial_id FROM serial_file LIMIT 1");
    ASSERT_TRUE(web->SetProjServerInfo(Project(withFiles, L"s")));
    std::vector<StSerialFileInfo> files(1);
    ASSERT_TRUE(web->getSerialFileInfo(withFiles, L"s", files));
    EXPECT_EQ(files.size(),
              1u + Number("SELECT COUNT(*) FROM serial_file WHERE serial_id = " + std::to_string(withFiles)));

    std::map<CString, CString> urls{{L"mongodb", L"old"}, {L"other", L"kept"}};
    ASSERT_TRUE(web->getServUrl(Project(4, L"k4"), urls));
    EXPECT_EQ(urls[L"mongodb"], os::text::FromUtf8(s_relay->BaseUrl() + "mongodb"));
    EXPECT_EQ(urls[L"other"], CString(L"kept"));
}

TEST_F(ExtractScenarioTest, DrawingsFileNamesModelUploadsAndDeletion)
{
    IExtractWebServ* web = GetExtractWebInterface();
    ASSERT_TRUE(web->SetProjServerInfo(Project(5, L"k5")));
    IDrawingExportWebServ* drawings = GetDrawingExportWebServ();
    std::vector<StPdfClassifyInfo> classes;
    ASSERT_TRUE(drawings->getPDFClassifyList({5, L"k5"}, classes));
    ASSERT_FALSE(classes.empty());
    PdfAddInfo a;
    a.fileName = L"一层平面图.pdf";
    a.classifyId = classes[0].classifyId;
    a.fileMd5 = L"m1";
    a.fileSize = 100;
    a.width = 841.5;
    PdfAddInfo b = a;
    b.fileName = L"二层平面图.pdf";
    ASSERT_TRUE(drawings->saveOrUpdateExtractPdf({5, L"k5"}, {}, {a, b}));
    std::vector<StPdfExtractInfo> pdfs;
    ASSERT_TRUE(drawings->getExtractPDFInfo({5, L"k5"}, pdfs));
    ASSERT_EQ(pdfs.size(), 2u);
    EXPECT_EQ(pdfs[0].pdfFilename, CString(L"一层平面图.pdf"));
    PdfReplaceInfo r;
    r.pdfId = pdfs[1].pdfId;
    r.checksum = L"c2";
    ASSERT_TRUE(drawings->saveOrUpdateExtractPdf({5, L"k5"}, {r}, {}));
    pdfs.clear();
    ASSERT_TRUE(drawings->getExtractPDFInfo({5, L"k5"}, pdfs));
    EXPECT_EQ(pdfs[1].pdfChecksum, CString(L"c2"));
    // A change naming a drawing the enterprise does not have stores nothing.
    const std::string stored = Query("SELECT id, checksum FROM pdf_drawing ORDER BY id");
    ASSERT_NE(stored.find("|c2;"), std::string::npos) << stored;
    r.pdfId = 999999;
    EXPECT_FALSE(drawings->saveOrUpdateExtractPdf({5, L"k5"}, {r}, {a}));
    EXPECT_EQ(Query("SELECT id, checksum FROM pdf_drawing ORDER BY id"), stored);

    I3DFileMngService* models = Get3DFileMngInterface();
    CString name1, name2, enterprise;
    ASSERT_TRUE(models->getVerifyFileName(5, L"k5", 2048, name1, enterprise));
    ASSERT_TRUE(models->getVerifyFileName(5, L"k5", -1, name2, enterprise));
    EXPECT_NE(name1, name2);
    EXPECT_EQ(enterprise, CString(L"1001"));
    EXPECT_FALSE(models->isSLModelUpload(5, L"k5", L"hsf"));
    ASSERT_TRUE(models->uploadSL3DComplete(5, L"k5", name1, L"f-md5", L"hsf"));
    EXPECT_NE(s_relay->LastRequest().find("<filesize>0</filesize>"), std::string::npos);
    EXPECT_TRUE(models->isSLModelUpload(5, L"k5", L"hsf"));
    // A version's own 3-D file (the old format's) is its model, which its 3-D download and the cockpit
    // take; no other kind is.
    const std::string newest = os::text::ToUtf8(NewestMd5(5));
    const std::string model =
        "SELECT f.file_uuid FROM model_3d_file f JOIN project p ON p.id = f.project_id "
        "WHERE p.serial_id = 5 AND p.md5 = '" +
        newest + "' AND f.file_name = 'EngExp.hsf'";
    ASSERT_TRUE(GetExtractWebInterface()->SetProjServerInfo(Project(5, NewestMd5(5))));
    ASSERT_TRUE(models->uploadSL3DComplete(5, NewestMd5(5), name1, L"f-md5", L"newhsf"));
    EXPECT_EQ(Query(model), "");
    ASSERT_TRUE(models->uploadSL3DComplete(5, NewestMd5(5), name2, L"f-md5", L"engexp"));
    EXPECT_EQ(Query(model), os::text::ToUtf8(name2) + ";");

    // Deletion carries the account registered for the agent id; without one the server refuses.
    IKvxFileServ* files = GetKvxFileServ();
    const int enterpriseId = 1001;
    EXPECT_TRUE(files->deleteKvxFiles(os::text::FromUtf8(s_relay->BaseUrl() + "qx\\"), enterpriseId, 5));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM pdf_drawing WHERE serial_id = 5"), "0;");
    EXPECT_FALSE(models->isSLModelUpload(5, L"k5", L"hsf"));
    EXPECT_FALSE(files->deleteKvxFiles(os::text::FromUtf8(s_relay->BaseUrl() + "data/"), enterpriseId, 6));
    EXPECT_EQ(s_relay->LastRequest().find("<username>"), std::string::npos);
}

TEST_F(ExtractScenarioTest, ThreadsAskingAtOnceEachKeepAContextOfTheirOwn)
{
    IExtractWebServ* web = GetExtractWebInterface();
    const CString key = NewestMd5(1);
    ASSERT_TRUE(web->SetProjServerInfo(Project(1, key)));
    // Straight to the server: the relay answers one connection at a time.
    ProjServerInfo direct = Project(1, key);
    direct.platformUrl = os::text::FromUtf8(s_server->BaseUrl());
    ASSERT_TRUE(web->SetProjServerInfo(direct));
    bool expected = false;
    ASSERT_TRUE(web->isProjFileUpload(1, key, expected));
    std::atomic<int> failures{0}, wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                bool uploaded = !expected;
                if (!web->isProjFileUpload(1, key, uploaded)) ++failures;
                else if (uploaded != expected) ++wrong;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

TEST(EndpointText, JoinsBaseAndPathWithOneSlash)
{
    const struct {
        const wchar_t *base, *relative, *joined;
    } cases[] = {
        {L"http://h:1", L"qx/ws", L"http://h:1/qx/ws"},
        {L"http://h:1/", L"/qx/ws", L"http://h:1/qx/ws"},
        {L"http://h:1//\\\\", L"\\\\//qx/ws", L"http://h:1/qx/ws"},
        {L"http://h:1\\/", L"qx/ws", L"http://h:1\\/qx/ws"},  // "\" then "/": the "\" stays
        {L"http://h:1/\\", L"qx/ws", L"http://h:1/qx/ws"},    // "/" then "\": both go
        {L"http://h:1", L"/\\qx/ws", L"http://h:1/\\qx/ws"},  // "/" then "\": the "\" stays
        {L"http://h:1", L"\\/qx/ws", L"http://h:1/qx/ws"},    // "\" then "/": both go
        {L"", L"qx/ws", L"/qx/ws"},                           // an unregistered project
        {L"", L"", L"/"},                                     // kind 0: no section
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinEndpoint(c.base, c.relative), CString(c.joined)) << os::text::ToUtf8(c.base);
}

}  // namespace
