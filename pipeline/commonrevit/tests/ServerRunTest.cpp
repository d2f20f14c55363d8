// The plug-in with the pipeline's own pieces against PlatformServer on loopback (demo seed): the
// pictures of a model-less export, the schedule report in the document store.
#include "ModuleTestKit/ServerSuite.h"
#include "RevitKit.h"
#include "ServerTestKit/StoreQuery.h"

namespace {

// The upload query in the first test spells this number out as serial_id = 5, so the two must
// change together.
constexpr int kSeries = 5;

// One server serves the whole suite, so its rows and stored files outlive a test; each test
// therefore runs under a project key of its own. The folder, the input data and the recorded lines
// are new for each test.
class CommonRevitServer : public ::testing::Test, protected ModuleTestKit::ServerSuite {
protected:
    static void SetUpTestSuite() { Start("commonrevit", ""); }
    static void TearDownTestSuite() { Stop(); }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(Ok()) << Error();
        fs::create_directories(temp_.Path() + "uploadfile");
        fs::create_directories(temp_.Path() + "pubfiles");
        data_.uploadDir = Relative(temp_.Path() + "uploadfile/");
    }

    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(DbPath(), sql); }
    // The bytes the server stored under the uuid, "<none>" without them.
    static std::string Stored(const CString& uuid)
    {
        const std::string row = Query("SELECT path FROM stored_file WHERE uuid = '" + os::text::ToUtf8(uuid) + "'");
        // The query ends a row with ';', so a lone "a/b;" becomes the path "a/b". Fewer than two
        // characters means no row or an empty path.
        if (row.size() < 2) return "<none>";
        return TestKit::FileBytes(StorePath() + "/" + row.substr(0, row.size() - 1));
    }

    // Fill data_ before the call, as it is turned into the module's input text here. The checks
    // inside are EXPECTs because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    tagProcessRet Run(const CString& key)
    {
        EXPECT_TRUE(Register(kSeries, key));
        ModuleTestKit::ModuleRun run(L"CommonRevit.dll");
        EXPECT_TRUE(run.Ok()) << run.Error();
        ModuleTestKit::CommonDispatch d;
        d.inputData = REVIT_PUB::FileText(data_);
        d.blockKey = L"input.pubdata";
        d.serverInfo[0] = L"1001";
        d.projId = kSeries;
        d.projKey = key;
        tagProcessRet ret;
        EXPECT_TRUE(run.Run(d, ret, std::chrono::seconds(60)));
        // Copied out because the run and its recorder are gone once this returns; Has() searches
        // the copy.
        lines_ = run.recorder.Lines();
        return ret;
    }
    bool Has(const CString& line) const { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); }

    TestKit::TempFolder temp_{"commonrevit-server"};
    REVIT_PUB::PublicData data_;
    std::vector<CString> lines_;
};

}  // namespace

TEST_F(CommonRevitServer, AModelLessExportWithAReport)
{
    // The zip signature and 14 more characters, 18 bytes in all, so the report line must hold
    // "fs":18.
    const std::string package = "PK\x03\x04 two schedules";
    ASSERT_TRUE(DimsScripted::WriteText(temp_.Path() + "pubfiles/Schedule.rar", package));
    data_.scheduleFile = Relative(temp_.Path() + "pubfiles/Schedule.rar");
    data_.axisPoints = {{L"1", L"0", L"A", L"1", L"A-1", L"0.000", L"0.000", L"首层"}};
    const tagProcessRet ret = Run(L"revitkey");
    ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    // Fatal, since the stored bytes and the report line are both looked up by this id.
    ASSERT_EQ(ret.strExtValue3.GetLength(), 32) << os::text::ToUtf8(ret.strExtValue3);
    EXPECT_EQ(Stored(ret.strExtValue3), package);
    const std::string line = TestKit::FileBytes(temp_.Path() + "uploadfile/revit.reportFile");
    EXPECT_NE(line.find("\"uuid\":\"" + os::text::ToUtf8(ret.strExtValue3) + "\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"fs\":" + std::to_string(package.size())), std::string::npos) << line;
    // Two blank pictures uploaded, nothing copied.
    EXPECT_EQ(ServerTestKit::QueryStoreList(
                  DbPath(),
                  "SELECT file_type FROM sl_model_upload WHERE serial_id = 5 AND md5 = 'revitkey' ORDER BY file_type"),
              "hsfpic,hsfpic_big;");
    EXPECT_FALSE(fs::exists(temp_.Path() + "uploadfile/comp.region"));
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(ret.strResult, out));
    // The single axis point given above comes out as a single row.
    EXPECT_EQ(out.Rows(L"ikor_axis_intersection_base").size(), 1u);
}

TEST_F(CommonRevitServer, AnEmptyReportTheStoreRefusesFailsTheRun)
{
    // The file exists but holds no bytes, so the run fails at the upload and leaves neither an id
    // nor a report line.
    ASSERT_TRUE(DimsScripted::WriteText(temp_.Path() + "pubfiles/Schedule.rar", ""));
    data_.scheduleFile = Relative(temp_.Path() + "pubfiles/Schedule.rar");
    const tagProcessRet ret = Run(L"revitkey2");
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorText, L"上传报表文件失败！");
    EXPECT_TRUE(Has(L"上传报表文件到资料库：上传失败！"));
    EXPECT_TRUE(ret.strExtValue3.IsEmpty());
    EXPECT_FALSE(fs::exists(temp_.Path() + "uploadfile/revit.reportFile"));
}
