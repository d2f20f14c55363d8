// SvcExtractFeed against PlatformServer on loopback, through a recording relay, as the scheduler and
// the data import use it: the demo account estimator of enterprise 1001, the import file uploaded
// beforehand through SvcDataUpload.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/FaultLog.h"
#include "CommonKit/Digest.h"
#include "CommonKit/SoapFault.h"
#include "ExtractFeedSoapExtractMutualWebServiceImplServiceSoapBindingProxy.h"
#include "ExtractSoapExtractMutualSCAServiceImplServiceSoapBindingProxy.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SoapEnv/AccountHeader.h"
#include "SvcDataUpload/DataFileUpload.h"
#include "SvcExtractFeed/ExtractImport.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace TKVX_WebServ;

namespace {

CString W(const std::string& s) { return os::text::FromUtf8(s); }

class ExtractFeedServerTest : public AddinTestKit::AddinFixture {
protected:
    ExtractFeedServerTest() : AddinTestKit::AddinFixture(L"extractfeed") {}

    static void SetUpTestSuite()
    {
        s_server = std::make_unique<ServerTestKit::ServerProcess>();
        if (!s_server->Ok()) return;
        s_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
        // The extraction result as the scheduler uploads it before the import.
        TestKit::TempFolder folder("extractfeed-upload");
        const CString path = W(folder.Path() + "/result.zip");
        os::WriteFile(path, std::string(7000, 'r'));
        ExtractConnInfo doc = Account();
        doc.baseUrl = W(s_server->BaseUrl() + "/doc");
        s_uploaded = GetDataFileUploadInterface()->UploadFile(doc, path, W(kImportFile), 1);
    }
    static void TearDownTestSuite()
    {
        s_relay.reset();
        s_server.reset();
    }
    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        ASSERT_TRUE(s_uploaded);
    }

    static ExtractConnInfo Account(const wchar_t* password = L"estimator123")
    {
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(password, digest);
        return {W(s_relay->BaseUrl() + "data"), L"estimator", digest, L"1001"};
    }
    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(s_server->DbPath(), sql); }
    // The first series of an enterprise and the md5 of its newest version.
    static int Series(const char* enterprise)
    {
        return std::atoi(
            Query(
                std::string("SELECT MIN(s.id) FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                            "JOIN project p ON p.serial_id = s.id WHERE p.removed = 0 AND p.md5 <> '' AND e.code = '") +
                enterprise + "'")
                .c_str());
    }
    static CString NewestMd5(int series)
    {
        const std::string row = Query("SELECT md5 FROM project WHERE serial_id = " + std::to_string(series) +
                                      " AND removed = 0 ORDER BY id DESC LIMIT 1");
        return W(row.substr(0, row.size() - 1));
    }
    static std::string CheckCodes(int series)
    {
        return Query("SELECT floor, com_index, check_sum FROM block_check_code WHERE serial_id = " +
                     std::to_string(series) + " ORDER BY rowid") +
               "/" +
               Query("SELECT dim_type, check_sum FROM dim_check_code WHERE serial_id = " + std::to_string(series) +
                     " ORDER BY rowid");
    }
    static std::string LastJobParams()
    {
        return Query(
            "SELECT name, value FROM extract_feed_param WHERE job_id = (SELECT MAX(id) FROM extract_feed_job) ORDER BY "
            "seq");
    }
    // The zip of `entries` written to `zip`, uploaded under the zip's own name and imported for the
    // version (series, md5) as the scheduler imports its upload folder; the service answers `accepted`.
    static void ImportZip(int series, const CString& md5, const std::vector<TestKit::ZipEntry>& entries,
                          const std::string& zip, bool accepted = true)
    {
        ASSERT_TRUE(TestKit::WriteZip(zip, entries));
        const CString uuid = W(std::filesystem::path(zip).stem().string());
        ExtractConnInfo doc = Account();
        doc.baseUrl = W(s_server->BaseUrl() + "/doc");
        ASSERT_TRUE(GetDataFileUploadInterface()->UploadFile(doc, W(zip), uuid, 1));
        ExtractImportParam param;
        param.proxyId = series;
        param.md5 = md5;
        param.importFile = uuid;
        bool answer = false;
        ASSERT_EQ(GetExtractImportInterface()->ImportExtractData(Account(), param, {}, {}, &answer), 1);
        EXPECT_EQ(answer, accepted);
    }
    static constexpr const char* kImportFile = "extract-result-1";
    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    static std::unique_ptr<TestKit::LoopbackHttpServer> s_relay;
    static bool s_uploaded;
};

std::unique_ptr<ServerTestKit::ServerProcess> ExtractFeedServerTest::s_server;
std::unique_ptr<TestKit::LoopbackHttpServer> ExtractFeedServerTest::s_relay;
bool ExtractFeedServerTest::s_uploaded = false;

TEST_F(ExtractFeedServerTest, AnImportLeavesItsCodesInOrderAndTheVersionProcessed)
{
    const int series = Series("1001");
    ASSERT_GT(series, 0);
    ExtractImportParam param;
    param.proxyId = series;
    param.md5 = NewestMd5(series);
    param.dataVer = 7;
    param.importFile = W(kImportFile);
    param.extractVer = L"2.1";
    param.projType = L"土建预算";
    param.projDesc = L"一号楼";
    param.projMode = L"";
    param.zipId = L"z9";
    param.revitReport = L"r.xml";
    // Check codes differ in letter case only: both are kept, each as sent.
    const std::vector<BlockCheckCode> blocks = {
        {L"首层", L"1", L"A1"}, {L"首层", L"2", L"a1"}, {L"第2层", L"1", L"b2"}};
    const std::vector<DimCheckCode> dims = {{L"d1", L"floor"}};
    bool answer = false;
    ASSERT_EQ(GetExtractImportInterface()->ImportExtractData(Account(), param, blocks, dims, &answer), 1);
    EXPECT_TRUE(answer);
    EXPECT_EQ(CheckCodes(series), "首层|1|A1;首层|2|a1;第2层|1|b2;/floor|d1;");
    EXPECT_EQ(Query("SELECT process_status, progress, data_version FROM project WHERE serial_id = " +
                    std::to_string(series) + " AND md5 = '" + os::text::ToUtf8(param.md5) + "'"),
              "处理成功|100|7;");
    EXPECT_EQ(LastJobParams(), "projdesc|一号楼;projmode|;zipid|z9;revitreport|r.xml;");
    // The extraction service answers what the import left.
    ExtractSoap::ExtractMutualSCAServiceImplServiceSoapBindingProxy extract;
    const std::string endpoint = s_server->BaseUrl() + "/data/webservice/extract/extractMutualService";
    soap_env::AttachAccountHeader(extract.soap, "estimator", os::text::ToUtf8(Account().password), "1001");
    ExtractSoap::ns1__getCheckCodeInfo codesRq;
    codesRq.nProxyId = series;
    ExtractSoap::ns1__getCheckCodeInfoResponse codesRs;
    ASSERT_EQ(extract.getCheckCodeInfo(endpoint.c_str(), "", &codesRq, codesRs), SOAP_OK);
    ASSERT_NE(codesRs.return_, nullptr);
    std::string codes;
    for (const auto* b : codesRs.return_->bkCodeList) codes += *b->checkSum + " ";
    for (const auto* d : codesRs.return_->dkCodeList) codes += *d->dimType + " ";
    EXPECT_EQ(codes, "A1 a1 b2 floor ");
    soap_env::AttachAccountHeader(extract.soap, "estimator", os::text::ToUtf8(Account().password), "1001");
    ExtractSoap::ns1__getExtractDataVersion versionRq;
    versionRq.nProxyId = series;
    ExtractSoap::ns1__getExtractDataVersionResponse versionRs;
    ASSERT_EQ(extract.getExtractDataVersion(endpoint.c_str(), "", &versionRq, versionRs), SOAP_OK);
    EXPECT_EQ(versionRs.return_, 7);
    EXPECT_EQ(Query("SELECT kind, type_text, extract_ver, file_uuid FROM extract_feed_job ORDER BY id DESC LIMIT 1"),
              std::string("import|土建预算|2.1|") + kImportFile + ";");
}

// The scheduler's import file is its packed upload folder; the "<md5>.serialfile_data" member names
// the packs that now hold the series' serial files.
TEST_F(ExtractFeedServerTest, AnImportReplacesTheSerialFilesItsPackNames)
{
    const int series = Series("1001");
    const CString md5 = NewestMd5(series);
    const std::string id = std::to_string(series);
    const auto serialFiles = [&] {
        return Query("SELECT type, floor, com_index, md5, uuid FROM serial_file WHERE serial_id = " + id +
                     " ORDER BY type");
    };
    ServerTestKit::ExecStore(s_server->DbPath(),
                             "DELETE FROM serial_file WHERE serial_id = " + id +
                                 "; INSERT INTO serial_file (serial_id, floor, com_index, md5, type, uuid) VALUES (" +
                                 id + ", '', '', 'm0', 'rhdata', 'u0'), (" + id + ", '', '', 'm0', 'keep', 'u0')");
    const std::string member = os::text::ToUtf8(md5) + ".serialfile_data";
    TestKit::TempFolder folder("extractfeed-serial");
    const struct {
        const char* name;
        std::vector<TestKit::ZipEntry> entries;
        std::string after;
    } cases[] = {
        {"a zip without the member",
         {{"other.serialfile_data", id + "\t\t\tm9\tu9\trhdata\tneed_delete_all\r\n"}},
         "keep|||m0|u0;rhdata|||m0|u0;"},
        {"rows of this series replace by name, one of another series is passed over",
         {{member, id + "\t\t\tm1\tu1\trhdata\tneed_delete_all\r\n" + id +
                       "\tF\\t1\t1\tm2\tu2\tnew\tneed_delete_all\r\n" +
                       "999999\t\t\tm3\tu3\tkeep\tneed_delete_all\r\n"},
          {"KEY.tj_floor", "x\r\n"}},
         "keep|||m0|u0;new|F\t1|1|m2|u2;rhdata|||m1|u1;"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(
            ImportZip(series, md5, c.entries, folder.Path() + "/import" + std::to_string(++n) + ".zip"));
        EXPECT_EQ(serialFiles(), c.after);
    }
    // A file that is no zip changes none.
    ExtractImportParam param;
    param.proxyId = series;
    param.md5 = md5;
    param.importFile = W(kImportFile);
    bool answer = false;
    ASSERT_EQ(GetExtractImportInterface()->ImportExtractData(Account(), param, {}, {}, &answer), 1);
    EXPECT_TRUE(answer);
    EXPECT_EQ(serialFiles(), cases[1].after);
}

// A civil-works version's import carries its model: the bill and norm items of the common processing and
// the quantity rows of its blocks become the version's civil data (as the seed writes the demo's), which
// the analyses, the data import's structure trees and the dispatch's tasks read. A file without those
// tables leaves them; a version whose tables hold norms only has no bill to dispatch.
TEST_F(ExtractFeedServerTest, ACivilImportBecomesTheVersionsCivilData)
{
    const int series = Series("1001");
    const CString md5 = NewestMd5(series);
    const std::string key = os::text::ToUtf8(md5);
    const std::string version =
        Query("SELECT id FROM project WHERE serial_id = " + std::to_string(series) + " AND md5 = '" + key + "'");
    const std::string of = " WHERE project_id = " + version.substr(0, version.size() - 1);
    const std::string lib = "房屋建筑与装饰工程工程量计算规范";
    // A bill of the library, one outside it (its own texts, the other chapter), a nameless link the
    // processing writes for a result without an item (passed over), a bill of the first one's code with
    // other features (keyed by the code and its number: the code is taken); a norm. Items are keyed by their
    // codes.
    const std::string bills =
        "kb1\t1\t" + lib +
        "\t土石方工程φ土方工程\t010101\t010101001\t平整场地\tm2\t010101001\t平整场地\tm2\t土壤类别\r\n" + "kb2\t1\t" +
        lib + "\t其他章φ其他节\t999999999999\t010401003\t实心砖墙\tm3\t010401003\t实心砖墙\tm3\t砖\\r\\n砂浆\r\n" +
        "kb0\t1\t" + lib + "\t其他章φ其他节\t999999999999\t\t\t\t\t\t\t\r\n" + "kb3\t1\t" + lib +
        "\t土石方工程φ土方工程\t010101\t010101001\t平整场地\tm2\t010101001\t平整场地\tm2\t三类土\r\n";
    const std::string norms =
        "kd1\t1\t消耗量定额\t建筑工程φ土石方工程\tA.1\t1-1\t平整场地\t100m2\t1-1\t平整场地\t100m2\r\n";
    // Rows: item, component kind (its "\" escaped), floor, region, region type, quantity.
    const auto row = [](const char* item, const char* kind, const char* floor, const char* zone, const char* type,
                        const char* qty) {
        return std::string("r\t1\t") + item + "\t" + kind + "\t" + floor + "\t" + zone + "\t" + type + "\t" + qty +
               "\tc\tk\r\n";
    };
    const std::string billRows = row("kb1", "Q\\\\TWQ", "1", "施工段1", "主体", "3.000000") +
                                 row("kb1", "Q\\\\TWQ", "3,5", "未分区", "", "2.500000") +
                                 row("kb3", "Q\\\\TWQ", "2", "施工段2", "主体", "1.000000") +
                                 row("kb2", "Z\\\\KZ", "0", "未分区", "", "0.250000");
    const std::string normRows = row("kd1", "Q\\\\TWQ", "1", "施工段1", "主体", "0.030000");
    TestKit::TempFolder folder("extractfeed-civil");
    const struct {
        const char* name;
        std::vector<TestKit::ZipEntry> entries;
        const char* items;    // set, dimension key, code, name, unit, features, library, chapter
        const char* rows;     // set, item, component, floor, zone, plan
        const char* struct_;  // floor, zone, type, component
        const char* floors;   // the series' floors in order
    } cases[] = {
        {"a version's civil tables",
         {{key + ".projqddim", bills},
          {key + ".projdedim", norms},
          {key + ".tjqd_model", billRows},
          {key + ".tjde_model", normRows}},
         "DE|1-1|1-1|平整场地|100m2||消耗量定额|建筑工程φ土石方工程;"
         "QD|010101001|010101001|平整场地|m2|土壤类别|房屋建筑与装饰工程工程量计算规范|土石方工程φ土方工程;"
         "QD|010101001-2|010101001|平整场地|m2|三类土|房屋建筑与装饰工程工程量计算规范|土石方工程φ土方工程;"
         "QD|010401003|010401003|实心砖墙|m3|砖\r\n砂浆|房屋建筑与装饰工程工程量计算规范|其他章φ其他节;",
         "DE|1-1|Q\\TWQ|1|施工段1|300;QD|010101001|Q\\TWQ|1|施工段1|30000;QD|010101001|Q\\TWQ|3,5|未分区|25000;"
         "QD|010101001-2|Q\\TWQ|2|施工段2|10000;QD|010401003|Z\\KZ|0|未分区|2500;",
         "0|未分区||Z\\KZ;1|施工段1|主体|Q\\TWQ;2|施工段2|主体|Q\\TWQ;3,5|未分区||Q\\TWQ;",
         "0;1;2;3,5;"},
        {"a file without them keeps the data",
         {{key + ".serialfile_data", ""}},
         nullptr,
         nullptr,
         nullptr,
         "0;1;2;3,5;"},
        {"norms alone: no bill",
         {{key + ".projdedim", norms}, {key + ".tjde_model", normRows}},
         "DE|1-1|1-1|平整场地|100m2||消耗量定额|建筑工程φ土石方工程;",
         "DE|1-1|Q\\TWQ|1|施工段1|300;",
         "1|施工段1|主体|Q\\TWQ;",
         "1;"},
    };
    const auto items = [&] {
        return Query(
            "SELECT kind, dim_key, proj_code, proj_name, proj_unit, characterist, lib_name, chapter_name "
            "FROM tj_item" +
            of + " ORDER BY kind, proj_code, dim_key");
    };
    const auto rows = [&] {
        return Query("SELECT row_set, item_key, comp_key, floor, zone, plan_e4 FROM tj_row" + of +
                     " ORDER BY row_set, item_key, floor");
    };
    const auto structure = [&] {
        return Query("SELECT floor, zone, region_type, comp_key FROM tj_struct" + of + " ORDER BY floor, zone");
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before[] = {items(), rows(), structure()};
        ASSERT_NO_FATAL_FAILURE(
            ImportZip(series, md5, c.entries, folder.Path() + "/civil" + std::to_string(++n) + ".zip"));
        EXPECT_EQ(items(), c.items ? c.items : before[0]);
        EXPECT_EQ(rows(), c.rows ? c.rows : before[1]);
        EXPECT_EQ(structure(), c.struct_ ? c.struct_ : before[2]);
        EXPECT_EQ(Query("SELECT floor FROM model_floor WHERE ppid = " + std::to_string(series) + " ORDER BY sort"),
                  c.floors);
    }
    // A row that does not read refuses the import: the version keeps its data and processing state, the job
    // the reason.
    const std::string held[] = {items(), rows(), structure()};
    for (const auto& [table, text, reason] :
         {std::tuple{".tjqd_model", row("kb1", "Q", "1", "施工段1", "主体", "not a number"),
                     "tjqd_model第1行的工程量不是数字"},
          std::tuple{".projqddim", std::string("kb1\t1\t") + lib + "\r\n", "projqddim第1行有3个字段，应为12"}}) {
        SCOPED_TRACE(reason);
        ASSERT_NO_FATAL_FAILURE(ImportZip(series, md5, {{key + ".projdedim", norms}, {key + table, text}},
                                          folder.Path() + "/refused" + std::to_string(++n) + ".zip", false));
        EXPECT_EQ(items(), held[0]);
        EXPECT_EQ(rows(), held[1]);
        EXPECT_EQ(structure(), held[2]);
        EXPECT_EQ(Query("SELECT state, reason FROM extract_feed_job ORDER BY id DESC LIMIT 1"),
                  std::string("refused|") + reason + ";");
    }
    // The kinds the rows name are in the catalogue, with the extraction's names.
    EXPECT_EQ(Query("SELECT big_comp, sub_comp FROM tj_component WHERE comp_key = 'Q\\TWQ'"), "墙|砼外墙;");
}

// A civil version's import makes its bills and norms its series' cockpit tasks and audit items, at the
// quantities its rows sum to (under the model, ZB and CB alike: the import measures no attribute), as the data
// import and the dispatch read them: after the README's new version of the demo civil project, the dispatch showed
// the package's 矩形柱 4.62 and the cockpit and the audit the seed's 120.65.
TEST_F(ExtractFeedServerTest, ACivilImportBecomesItsSeriesCockpitTasksAndAuditItems)
{
    const int series = Series("1001");
    const CString md5 = NewestMd5(series);
    const std::string key = os::text::ToUtf8(md5);
    const std::string bills =
        "kb1\t1\t房屋建筑与装饰工程工程量计算规范\t混凝土及钢筋混凝土工程φ现浇混凝土柱\t010502\t"
        "010502001\t矩形柱\tm3\t010502001\t矩形柱\tm3\tC30\r\n";
    const std::string norms = "kd1\t1\t消耗量定额\t建筑工程φ混凝土工程\tA.4\t4-1\t矩形柱\t10m3\t4-1\t矩形柱\t10m3\r\n";
    const auto row = [](const char* item, const char* floor, const char* qty) {
        return std::string("r\t1\t") + item + "\tZ\\\\KZ\t" + floor + "\t未分区\t\t" + qty + "\tc\tk\r\n";
    };
    TestKit::TempFolder folder("extractfeed-follow");
    ASSERT_NO_FATAL_FAILURE(ImportZip(series, md5,
                                      {{key + ".projqddim", bills},
                                       {key + ".projdedim", norms},
                                       {key + ".tjqd_model", row("kb1", "1", "3.500000") + row("kb1", "2", "1.120000")},
                                       {key + ".tjde_model", row("kd1", "1", "0.462000")}},
                                      folder.Path() + "/follow.zip"));
    const std::string of = " WHERE serial_id = " + std::to_string(series);
    EXPECT_EQ(Query("SELECT t.kind, t.label, t.name, d.attr, d.quantity FROM vedivov_task t JOIN vedivov_detail d ON "
                    "d.task_id = t.id" +
                    of + " ORDER BY t.kind, d.attr"),
              "DE|4-1|矩形柱|CB|0.462;DE|4-1|矩形柱|ZB|0.462;QD|010502001|矩形柱|CB|4.62;QD|010502001|矩形柱|ZB|4.62;");
    // The model's quantity, ZB and CB the rows', JS the model's times 1.02 (the seed's rule).
    EXPECT_EQ(Query("SELECT code, attr, qty FROM audit_item" + of +
                    " AND side = 'SLYS' AND attr <> 'JS' ORDER BY code, attr"),
              "010502001|CB|4.62;010502001|SLMD|4.62;010502001|ZB|4.62;4-1|CB|0.462;4-1|SLMD|0.462;4-1|ZB|0.462;");
}

TEST_F(ExtractFeedServerTest, AnAnswerDoesNotEchoTheCredentials)
{
    ExtractFeedSoap::ExtractMutualWebServiceImplServiceSoapBindingProxy proxy;
    const ExtractConnInfo account = Account();
    soap_env::AttachAccountHeader(proxy.soap, "estimator", os::text::ToUtf8(account.password), "1001");
    ExtractFeedSoap::ns1__startInverseCompute rq;
    ExtractFeedSoap::ns1__startInverseComputeResponse rs;
    const std::string endpoint = s_server->BaseUrl() + "/data/webservice/extract/extractDataService";
    ASSERT_EQ(proxy.startInverseCompute(endpoint.c_str(), "", &rq, rs), SOAP_OK);
    EXPECT_FALSE(rs.return_);
    // The context holds the answer's header, and there was none.
    EXPECT_EQ(proxy.soap->header, nullptr);
}

TEST_F(ExtractFeedServerTest, AnImportTheServerCannotPlaceIsRefusedAndChangesNothing)
{
    const int series = Series("1001");
    const int foreign = Series("1002");
    ASSERT_GT(foreign, 0);
    const std::string before = CheckCodes(series) + CheckCodes(foreign);
    const struct {
        const char* name;
        int proxyId;
        CString md5;
        const char* file;
    } cases[] = {
        {"unknown series", 999999, NewestMd5(series), kImportFile},
        {"md5 of no version of the series", series, L"0123456789abcdef0123456789abcdef", kImportFile},
        {"series of another enterprise", foreign, NewestMd5(foreign), kImportFile},
        {"import file never uploaded", series, NewestMd5(series), "never-uploaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExtractImportParam param;
        param.proxyId = c.proxyId;
        param.md5 = c.md5;
        param.importFile = W(c.file);
        bool answer = true;
        EXPECT_EQ(GetExtractImportInterface()->ImportExtractData(Account(), param, {{L"f", L"1", L"x"}}, {}, &answer),
                  1);
        EXPECT_FALSE(answer);
    }
    EXPECT_EQ(CheckCodes(series) + CheckCodes(foreign), before);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ExtractFeedServerTest, AWrongPasswordFailsTheCallAndIsLoggedOnce)
{
    const AddinTestKit::FaultLog faults;
    ExtractImportParam param;
    param.proxyId = Series("1001");
    param.md5 = NewestMd5(param.proxyId);
    param.importFile = W(kImportFile);
    bool answer = true;
    EXPECT_EQ(GetExtractImportInterface()->ImportExtractData(Account(L"wrong"), param, {}, {}, &answer), 0);
    EXPECT_TRUE(answer);  // untouched
    answer = true;
    EXPECT_EQ(GetExtractImportInterface()->StartInverseCompute(Account(L"wrong"), L"土建", W(kImportFile), {}, &answer),
              0);
    EXPECT_TRUE(answer);
    EXPECT_FALSE(
        GetExtractImportInterface()->LoadBVCompnameUpgrade(Account(L"wrong"), param.proxyId, L"土建", W(kImportFile)));
    const std::string log = faults.TextSince(s_relay->BaseUrl());
    for (const char* op : {"importExtractData", "startInverseCompute", "loadBVCompnameUpgrade"}) {
        SCOPED_TRACE(op);
        const std::string record = std::string("EndPoint:") + s_relay->BaseUrl() +
                                   "data/webservice/extract/extractDataService\r\n"
                                   "Function:" +
                                   op + "\r\nFaultCode:soap-env:server\r\nFaultStr:用户名或密码错误\r\n";
        const std::size_t at = log.find(record);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(record, at + 1), std::string::npos);
    }
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_posts.empty());
}

TEST_F(ExtractFeedServerTest, InverseComputationAndUpgradeAreRecordedForAStoredFileAndAKnownSeries)
{
    const int series = Series("1001");
    const std::string ppid = std::to_string(series);
    // The stored file is no import package: a call that names it is kept, refused with the reason
    // (PlatformServer's own tests apply real packages).
    const struct {
        const char* name;
        CString file;
        std::vector<ExtractParam> params;
        const char* refusal;  // null: nothing kept
    } cases[] = {
        {"budget discipline",
         W(kImportFile),
         {{L"projattr", L"1"}, {L"projtype", L"土建预算"}, {L"ppid", W(ppid)}},
         "导入包不是zip文件"},
        {"no ppid", W(kImportFile), {{L"projattr", L"2"}, {L"projtype", L"Revit"}}, "没有ppid参数"},
        {"unknown ppid", W(kImportFile), {{L"ppid", L"999999"}}, nullptr},
        {"ppid of another enterprise", W(kImportFile), {{L"ppid", W(std::to_string(Series("1002")))}}, nullptr},
        {"file never uploaded", L"nothing-here", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jobs = Query("SELECT COUNT(*) FROM extract_feed_job");
        bool answer = true;
        // The data type goes in the ANSI code page and is read back as such.
        ASSERT_EQ(GetExtractImportInterface()->StartInverseCompute(Account(), L"工程量", c.file, c.params, &answer), 1);
        EXPECT_FALSE(answer);
        if (!c.refusal) {
            EXPECT_EQ(Query("SELECT COUNT(*) FROM extract_feed_job"), jobs);
            continue;
        }
        EXPECT_EQ(Query("SELECT kind, type_text, state, reason FROM extract_feed_job ORDER BY id DESC LIMIT 1"),
                  std::string("inverse|工程量|refused|") + c.refusal + ";");
        std::string params;
        for (const auto& p : c.params) params += os::text::ToUtf8(p.name) + "|" + os::text::ToUtf8(p.value) + ";";
        EXPECT_EQ(LastJobParams(), params);
    }
    EXPECT_NE(os::text::FromGbk(s_relay->Requests().back()).find(L"<dataType>工程量</dataType>"), std::wstring::npos);

    EXPECT_TRUE(GetExtractImportInterface()->LoadBVCompnameUpgrade(Account(), series, L"钢筋", W(kImportFile)));
    EXPECT_EQ(Query("SELECT kind, serial_id, type_text FROM extract_feed_job ORDER BY id DESC LIMIT 1"),
              "upgrade|" + ppid + "|钢筋;");
    EXPECT_FALSE(GetExtractImportInterface()->LoadBVCompnameUpgrade(Account(), 999999, L"钢筋", W(kImportFile)));
    EXPECT_FALSE(GetExtractImportInterface()->LoadBVCompnameUpgrade(Account(), series, L"钢筋", L"nothing-here"));
}

TEST_F(ExtractFeedServerTest, ThreadsCallingAtOnceEachGetTheirAnswer)
{
    // Each thread its own series and md5, so each its own service object, all made at once.
    const std::string rows = Query(
        "SELECT s.id, p.md5 FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
        "JOIN project p ON p.serial_id = s.id WHERE e.code = '1001' AND p.removed = 0 AND p.md5 <> '' "
        "AND p.id = (SELECT MAX(id) FROM project WHERE serial_id = s.id AND removed = 0) ORDER BY s.id LIMIT 8");
    std::vector<ExtractImportParam> params;
    for (std::size_t at = 0; at < rows.size();) {
        const std::size_t bar = rows.find('|', at), end = rows.find(';', at);
        ExtractImportParam p;
        p.proxyId = std::atoi(rows.substr(at, bar - at).c_str());
        p.md5 = W(rows.substr(bar + 1, end - bar - 1));
        p.importFile = W(kImportFile);
        params.push_back(p);
        at = end + 1;
    }
    ASSERT_GE(params.size(), 4u);
    std::vector<int> results(params.size(), -1);
    std::vector<char> answers(params.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < params.size(); ++i)
        threads.emplace_back([&, i] {
            bool answer = false;
            results[i] =
                GetExtractImportInterface()->ImportExtractData(Account(), params[i], {{L"f", L"1", L"t"}}, {}, &answer);
            answers[i] = answer;
        });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < params.size(); ++i) {
        SCOPED_TRACE(params[i].proxyId);
        EXPECT_EQ(results[i], 1);
        EXPECT_TRUE(answers[i]);
        EXPECT_EQ(CheckCodes(params[i].proxyId), "f|1|t;/");
    }
}

}  // namespace
