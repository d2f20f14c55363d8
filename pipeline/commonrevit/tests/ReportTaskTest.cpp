/*
 * Checks the report step apart from the rest of the run: it finds the store's address, gets a file
 * name from the verify call, uploads the package, follows the progress and writes the report file.
 * StepFrame supplies a frame that has read the public data, and docs_ plays the store. The tests
 * compare the step's result, the uuid handed back, the reported lines and the requests the
 * scripted tools recorded.
 */
#include "RevitKit.h"
#include "RevitReportTask.h"

using CommonRevit::CRevitReportTask;

class RevitReport : public ScriptedRevit {
public:
    // The report step alone over the public data; its lines recorded.
    bool RunStep(CString& uuid, std::vector<CString>& lines)
    {
        StepFrame f(data_);
        const bool ok = CRevitReportTask(&f.frame).Run(uuid);
        // Copied out while the recorder, a member of the local frame, still exists.
        lines = f.recorder.Lines();
        return ok;
    }
    static bool Has(const std::vector<CString>& lines, const CString& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(RevitReport, TheReportFileLine)
{
    StepFrame f(data_);
    // Size, uuid and md5, in that order. The other values of the line come from StepFrame: "1001"
    // from its server info and 25 from its project id.
    CommonRevit::StReportFileInfo info{2048, L"u1", L"abc"};
    EXPECT_EQ(CRevitReportTask(&f.frame).BuildReportJson(info),
              "{\"epid\":\"1001\",\"fs\":2048,\"md5\":\"abc\",\"ppid\":25,\"rn\":\"revit报表\",\"uuid\":\"u1\"}\n");
}

// Each case: how the store and the settings answer, whether the step succeeds, the lines it must
// have reported, the uuid it hands back.
TEST_F(RevitReport, Cases)
{
    using A = ScriptedDocUpload::Answer;
    struct Case {
        const char* what;
        std::function<void(RevitReport&)> arrange;
        bool ok;
        std::vector<const wchar_t*> lines;
        const wchar_t* uuid;
        int stops = 0;  // the upload given up on is stopped
    };
    const Case cases[] = {
        {"no package", [](RevitReport& t) { t.data_.scheduleFile.Empty(); }, true, {L"此工程没有报表文件"}, L""},
        {"a package", [](RevitReport&) {}, true, {L"上传报表文件到资料库：上传成功！"}, L"u1"},
        {"three polls uploading",
         [](RevitReport& t) {
             // Pairs of state and bytes done: 1 is still uploading, 2 failed, 3 finished. The
             // total of 9 in the lines is the length of "PK-report", the package's content.
             t.docs_.answers = {A{1, 3}, A{1, 6}, A{1, 8}, A{3, 9}};
         },
         true,
         {L"上传报表文件到资料库大小：9--已上传:3！", L"上传报表文件到资料库大小：9--已上传:6！",
          L"上传报表文件到资料库大小：9--已上传:8！", L"上传报表文件到资料库：上传成功！"},
         L"u1"},
        {"finished with an empty uuid",
         [](RevitReport& t) { t.docs_.uuid.Empty(); },
         true,
         {L"上传报表文件到资料库：上传成功！"},
         L""},
        {"the store failing",
         [](RevitReport& t) {
             t.docs_.answers = {A{1, 3}, A{2, 3}};
         },
         false,
         {L"上传报表文件到资料库：上传失败！", L"上传报表文件到资料库：25-projkey上传失败"},
         L""},
        {"a stalled upload",
         [](RevitReport& t) {
             // The last answer repeats, so the progress stays at 4 and the 50 ms stall limit ends
             // the wait.
             t.docs_.answers = {A{1, 4}};
             CommonRevit::Tools().timings.stallLimit = std::chrono::milliseconds(50);
         },
         false,
         {L"上传报表文件到资料库：上传失败！", L"上传报表文件到资料库：25-projkey上传失败"},
         L"",
         1},
        {"the progress unknown",
         [](RevitReport& t) { t.docs_.known = false; },
         false,
         {L"上传报表文件到资料库:获得上传信息失败！", L"上传报表文件到资料库：25-projkey上传失败"},
         L""},
        {"the verify call failing",
         [](RevitReport& t) { t.verify_ = false; },
         false,
         {L"上传报表文件：25-projkey获得验证文件名失败"},
         L""},
        {"no store address at all",
         [](RevitReport& t) { t.serviceAddress_.Empty(); },
         false,
         {L"获取mongodb服务地址失败", L"读取资料服务地址失败"},
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Before arrange, so that a case can take the package away again.
        AddSchedule();
        c.arrange(*this);
        // Filled beforehand to show that the step clears it: failing cases expect an empty uuid.
        CString uuid = L"stale";
        std::vector<CString> lines;
        EXPECT_EQ(RunStep(uuid, lines), c.ok);
        for (const wchar_t* line : c.lines) EXPECT_TRUE(Has(lines, line)) << os::text::ToUtf8(line);
        EXPECT_EQ(uuid, c.uuid);
        EXPECT_EQ(docs_.stops, c.stops);
        // Success alone is not enough for a report file; an upload that finished with an empty
        // uuid leaves none.
        EXPECT_EQ(fs::exists(Upload() + "revit.reportFile"), c.ok && *c.uuid);
    }
}

TEST_F(RevitReport, TheStoreAddressFromTheSettingsComesWithoutItsTrailingSlash)
{
    AddSchedule();
    SetHostPort("127.0.0.1:8080/mongodb//");
    CString uuid;
    std::vector<CString> lines;
    ASSERT_TRUE(RunStep(uuid, lines));
    EXPECT_EQ(docs_.request.baseUrl, L"127.0.0.1:8080/mongodb");
    EXPECT_TRUE(addressKinds_.empty()) << "the service address is not asked";

    // SetUp empties the config folder, which removes the setting, so the second half has to ask
    // for the service address.
    TearDown();
    SetUp();
    AddSchedule();
    ASSERT_TRUE(RunStep(uuid, lines));
    EXPECT_EQ(addressKinds_, std::vector<int>{3}) << "without the setting: the document database's address";
    EXPECT_EQ(docs_.request.baseUrl, serviceAddress_);
}

TEST_F(RevitReport, APackageOf2GiBIsRefusedBeforeTheVerifyCall)
{
    AddSchedule();
    // 2^31 bytes is one more than an int holds, and the verify call takes the size as an int. The
    // -1 below is SetUp's value and shows that the call was not made.
    fs::resize_file(Model() + "Schedule.rar", (2ull << 30));
    CString uuid;
    std::vector<CString> lines;
    EXPECT_FALSE(RunStep(uuid, lines));
    EXPECT_TRUE(Has(lines, L"上传报表文件：25-projkey获得验证文件名失败"));
    EXPECT_EQ(verifiedSize_, -1);
    // One byte less is 0x7fffffff, the largest size that still fits.
    fs::resize_file(Model() + "Schedule.rar", (2ull << 30) - 1);
    EXPECT_TRUE(RunStep(uuid, lines));
    EXPECT_EQ(verifiedSize_, 0x7fffffff);
}

TEST_F(RevitReport, WithoutAFrameTheStepFails)
{
    // Not empty at the start, so the last check proves that the uuid is cleared even without a
    // frame.
    CString uuid = L"x";
    EXPECT_FALSE(CRevitReportTask(nullptr).Run(uuid));
    EXPECT_TRUE(uuid.IsEmpty());
}
