/*
 * Carries archived inputs through complete runs and compares what a run leaves behind: its result,
 * its log lines, its output tables and its check codes. Work turns an Inputs value into the input
 * text under a named folder, Run takes that text through a frame, and script_ decides how the
 * scripted services behave meanwhile. The hooks in DimsTJ::Tools() and the fields of script_
 * outlast a single run, so the loops over cases put them back before the next one. The later tests
 * have library reads going on beside the model files step and fix their timing through the script
 * rather than by sleeping.
 */
#include <gtest/gtest.h>

#include "DimsFlowKit.h"

// A static data member needs one definition in the test program. It starts null, so nothing may
// use it before the fixture has set it.
TestKit::TempFolder* DimsFlow::fixture_ = nullptr;

namespace {

const CString kBillLib = L"房屋建筑与装饰工程工程量计算规范";
const CString kQuotaLib = L"房屋建筑与装饰工程消耗量定额";

// The log of a library step in which both libraries are found locally, in exact order. The two
// halves are not symmetric: the path line of the bill library comes after its "[开始]初始化清单库", that
// of the quota library before "[开始]初始化定额库". Tests compare the whole list, so a line moved in the
// step has to be moved here too.
std::vector<CString> LibraryLines()
{
    const CString billText = L"库Guid:7D3E2A10-0C4B-4F7A-9B51-QD2013000001, 库名称:" + kBillLib + L".mdb";
    const CString quotaText = L"库Guid:7D3E2A10-0C4B-4F7A-9B51-DE2013000001, 库名称:" + kQuotaLib + L".mdb";
    return {L"[开始]生成库校验码",
            L"[结束]生成库校验码",
            L"[开始]关联标准清单库",
            L"[开始]获取清单库",
            L"正在获取清单库, " + billText,
            L"[结束]获取清单库",
            L"[开始]初始化清单库",
            L"正在初始化清单库:/local/" + kBillLib + L".mdb",
            L"[结束]初始化清单库",
            L"[结束]关联标准清单库",
            L"[开始]生成清单导入文件",
            L"[结束]生成清单导入文件",
            L"[开始]关联标准定额库",
            L"[开始]获取定额库",
            L"正在获取定额库, " + quotaText,
            L"[结束]获取定额库",
            L"正在初始化定额库:/local/" + kQuotaLib + L".mdb",
            L"[开始]初始化定额库",
            L"[结束]初始化定额库",
            L"[结束]关联标准定额库",
            L"[开始]生成定额导入文件",
            L"[结束]生成定额导入文件"};
}

// Takes the first list by value, so a braced list can be passed and extended without touching a
// list of the caller.
std::vector<CString> Concat(std::vector<CString> a, const std::vector<CString>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(DimsFlow, BadInputEndsTheRunAtOnce)
{
    // Three ways to be unreadable: nothing at all, text that is no archive, and a real archive cut
    // after its first 80 bytes.
    for (const std::string& input : {std::string(), std::string("not an archive"), Work(Inputs(false)).substr(0, 80)}) {
        SCOPED_TRACE(input);
        const FlowRun run = Run(input);
        ASSERT_TRUE(run.delivered);
        EXPECT_EQ(run.ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(run.ret.eStage, STAGE_COMMON);
        EXPECT_EQ(run.ret.strErrorTitle, L"公共处理错误");
        EXPECT_EQ(run.ret.strErrorText, L"反序列化输入文件失败！");
        EXPECT_EQ(run.ret.strErrorCode, L"03050003");
        // The failure text stands where the "[结束]" line would be, and no later step adds a line.
        EXPECT_EQ(run.lines, (std::vector<CString>{L"[开始]反序列化输入文件", L"反序列化输入文件失败！"}));
        // The project id and key are in the output although the input could not be read, so they
        // cannot depend on the archive.
        EXPECT_EQ(run.output.projectId, 12);
        EXPECT_EQ(run.output.projectKey, L"projkey");
        EXPECT_TRUE(run.output.tables.empty());
    }
}

TEST_F(DimsFlow, AFirstRunWithoutModelFilesLinksEveryItem)
{
    const FlowRun run = Run(Work(Inputs(false)));
    ASSERT_TRUE(run.delivered);
    EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(run.ret.strErrorTitle, L"");
    EXPECT_EQ(run.ret.strErrorCode, L"");
    EXPECT_EQ(run.ret.nProjId, 12);
    EXPECT_EQ(run.ret.strBlockKey, L"block");
    EXPECT_EQ(run.lines, Concat({L"[开始]反序列化输入文件", L"[结束]反序列化输入文件"}, LibraryLines()));
    // An ASSERT, because the checks below index the three tables.
    ASSERT_EQ(run.output.tables.size(), 3u);
    EXPECT_EQ(run.output.tables[0].name, L"regiondim");
    EXPECT_EQ(run.output.tables[1].name, L"projqddim");
    EXPECT_EQ(run.output.tables[2].name, L"projdedim");
    // Three tables but two codes: bills and quotas share "qddedim", so a change in either kind of
    // item changes that one code.
    EXPECT_EQ(run.output.checkCodes.size(), 2u);
    EXPECT_EQ(run.output.checkCodes.at(L"qddedim").GetLength(), 32);
    EXPECT_EQ(run.output.checkCodes.at(L"regiondim").GetLength(), 32);
    EXPECT_TRUE(script_.uploaded.empty());
    // The code the library lacks takes the other chapter; the others their library's texts.
    int others = 0;
    // Columns 3 to 7 come from the library link (chapter, chapter code, code, name, unit) and
    // columns 8 onwards from the item itself. For 010401003 the link falls back on the item, hence
    // the same code in 5 and 8 and the same name in 6 and 9.
    for (const auto& row : run.output.Rows(L"projqddim")) {
        if (row[8] == L"010401003") {
            ++others;
            EXPECT_EQ(row[3], L"其他章φ其他节");
            EXPECT_EQ(row[4], L"999999999999");
            EXPECT_EQ(row[5], L"010401003");
            EXPECT_EQ(row[6], row[9]);
        } else {
            EXPECT_NE(row[3], L"其他章φ其他节");
        }
        EXPECT_EQ(row[2], kBillLib);
    }
    // Without this count the loop would also pass if the item were missing from the table.
    EXPECT_EQ(others, 1);
    for (const auto& row : run.output.Rows(L"projdedim")) EXPECT_EQ(row[2], kQuotaLib);
}

TEST_F(DimsFlow, UnchangedRegionsAndItemsWriteNoTables)
{
    // The same inputs are changed step by step over three runs, and the codes of the first run
    // serve as the previous codes of the later ones.
    DimsTestKit::Inputs in = Inputs(false);
    const FlowRun first = Run(Work(in));
    ASSERT_TRUE(first.delivered);

    // Regions unchanged (in another order), items changed.
    in.previousRegionCode = first.output.checkCodes.at(L"regiondim");
    // The order is turned after the code was taken, so a code that depended on the order would
    // differ here and bring the table back.
    std::reverse(in.regions.begin(), in.regions.end());
    const FlowRun regions = Run(Work(in, "w2"));
    EXPECT_EQ(regions.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_FALSE(regions.output.Find(L"regiondim"));
    // An unchanged region list leaves out its code along with its table. The item code behaves
    // differently: it is written even when the items are unchanged, as the third run shows.
    EXPECT_EQ(regions.output.checkCodes.count(L"regiondim"), 0u);
    EXPECT_TRUE(regions.output.Find(L"projqddim"));

    // Items unchanged too (in another order): nothing but the item code.
    in.previousItemCode = first.output.checkCodes.at(L"qddedim");
    std::reverse(in.bills.begin(), in.bills.end());
    std::reverse(in.quotas.begin(), in.quotas.end());
    const FlowRun items = Run(Work(in, "w3"));
    EXPECT_EQ(items.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_TRUE(items.output.tables.empty());
    EXPECT_EQ(items.output.checkCodes, (std::map<CString, CString>{{L"qddedim", in.previousItemCode}}));
    EXPECT_EQ(items.lines.back(), L"标准库不需要更新！");
}

TEST_F(DimsFlow, BillsWithoutQuotas)
{
    DimsTestKit::Inputs in = Inputs(false);
    // An empty quota list is no failure. The run notes it in a line and leaves the quota table out
    // altogether instead of writing one without rows.
    in.quotas.clear();
    const FlowRun run = Run(Work(in));
    EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_TRUE(run.Has(L"定额条目为空"));
    EXPECT_TRUE(run.output.Find(L"projqddim"));
    EXPECT_FALSE(run.output.Find(L"projdedim"));
}

TEST_F(DimsFlow, LibraryFailuresAndPauses)
{
    // set changes the script, the inputs or the fixture before the run. detail is expected twice,
    // as the error text and as the last log line.
    struct Case {
        const char* name;
        std::function<void(DimsScripted::Script&, DimsTestKit::Inputs&, DimsFlow&)> set;
        KVX_PROCESS_RESULT status;
        CString detail;
    };
    const Case cases[] = {
        {"no service address though a local copy exists", [](auto& s, auto&, auto&) { s.address = false; },
         PROCESS_R_FAILED, L"获取服务路径失败！"},
        {"no local bill library and no download", [](auto& s, auto&, auto&) { s.localBill = false; }, PROCESS_R_FAILED,
         L"获取清单库失败, 库Guid:7D3E2A10-0C4B-4F7A-9B51-QD2013000001, 库名称:" + kBillLib + L".mdb"},
        {"quota library neither local nor on the server", [](auto& s, auto&, auto&) { s.localQuota = false; },
         PROCESS_R_FAILED,
         L"获取定额库失败, 库Guid:7D3E2A10-0C4B-4F7A-9B51-DE2013000001, 库名称:" + kQuotaLib + L".mdb"},
        {"no supported version", [](auto& s, auto&, auto&) { s.support = false; }, PROCESS_R_FAILED,
         L"获取造价库模块支持的大版本号失败！"},
        {"pause while linking",
         [](auto& s, auto&, DimsFlow& t) { s.onItem = [&t](const CString&) { t.frame_->Pause(); }; }, PROCESS_R_PAUSED,
         L"关联标准清单库失败！"},
        {"pause before the quota library",
         [](auto& s, auto& in, DimsFlow& t) {
             // With the bills gone, the quota library is the first one the run would turn to. The
             // lambda just raises the flag; the loop below installs the hook that does the
             // pausing.
             in.bills.clear();
             s.onItem = nullptr;
             s.support = true;
             // The support question comes after the check code and before the libraries.
             t.pauseAtSupport_ = true;
         },
         PROCESS_R_PAUSED, L"抽取暂停！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case switches off one answer, so everything is switched on again first; otherwise
        // the second case would still fail on the service address of the first.
        script_.address = script_.localBill = script_.localQuota = script_.support = true;
        script_.onItem = nullptr;
        pauseAtSupport_ = false;
        DimsTestKit::Inputs in = Inputs(false);
        c.set(script_, in, *this);
        // The hook asks for the pause and then answers normally. The run therefore has to notice
        // the pause itself and cannot mistake it for a missing version, which would end in
        // PROCESS_R_FAILED with another text.
        if (pauseAtSupport_) {
            DimsTJ::Tools().library.support = [this] {
                frame_->Pause();
                return boost::shared_ptr<ZJPUBLIB::ISupportInfo>(new DimsScripted::Support(script_));
            };
        }
        const FlowRun run = Run(Work(in, c.name));
        // The tools go back before the first ASSERT: a failed one leaves the test at once, and the
        // hook above, which holds this fixture's pointer, would stay installed.
        DimsTJ::Tools() = DimsScripted::MakeTools(script_, *holder_);
        ASSERT_TRUE(run.delivered);
        EXPECT_EQ(run.ret.nRet, c.status);
        // Paused runs carry the same title and code as failed ones; nRet tells them apart.
        EXPECT_EQ(run.ret.strErrorTitle, L"标准库错误");
        EXPECT_EQ(run.ret.strErrorText, c.detail);
        EXPECT_EQ(run.ret.strErrorCode, L"03050003");
        EXPECT_EQ(run.lines.back(), c.detail);
        // The item code is worked out before the libraries are touched, so it is in the output of
        // these unsuccessful runs as well, while the quota table is not.
        EXPECT_EQ(run.output.checkCodes.count(L"qddedim"), 1u);
        EXPECT_FALSE(run.output.Find(L"projdedim"));
    }
}

TEST_F(DimsFlow, APauseWhileCollectingStopsTheRun)
{
    // The conversion runs before the library step: a pause there is seen while collecting.
    auto convert = DimsTJ::Tools().model.convert;
    // The wrapper replaces the hook, so it calls the copy taken above; calling through Tools()
    // here would lead back into itself. The conversion still succeeds, which leaves the pause as
    // the one reason to stop.
    DimsTJ::Tools().model.convert = [this, convert](const StHoopsCvtIn& in, StHoopsCvtOut& out, bool a, bool b,
                                                    CString& m) {
        frame_->Pause();
        return convert(in, out, a, b, m);
    };
    const FlowRun run = Run(Work(Inputs(true)));
    EXPECT_EQ(run.ret.nRet, PROCESS_R_PAUSED);
    EXPECT_EQ(run.ret.strErrorText, L"库信息转化失败！");
    // The pause is seen before the item code is worked out, unlike the library failures above,
    // where the code is already present.
    EXPECT_EQ(run.output.checkCodes.count(L"qddedim"), 0u);
    EXPECT_TRUE(run.output.Find(L"regiondim")) << "the region table comes before the libraries";
}

// A 3D upload that fails once the pause is asked (the pause gave up its call): the run stopped on the
// pause, with the step's texts.
TEST_F(DimsFlow, A3DUploadThatFailsAfterThePauseStopsTheRun)
{
    auto convert = DimsTJ::Tools().model.convert;
    DimsTJ::Tools().model.convert = [this, convert](const StHoopsCvtIn& in, StHoopsCvtOut& out, bool a, bool b,
                                                    CString& m) {
        frame_->Pause();
        return convert(in, out, a, b, m);
    };
    // Kind 2 goes up after the conversion, so the pause asked there comes before the refusal. The
    // same refusal without a pause ends in PROCESS_R_FAILED.
    script_.failingKinds = {2};
    const FlowRun run = Run(Work(Inputs(true)));
    ASSERT_TRUE(run.delivered);
    EXPECT_EQ(run.ret.nRet, PROCESS_R_PAUSED);
    EXPECT_EQ(run.ret.strErrorTitle, L"三维错误");
    EXPECT_EQ(run.ret.strErrorText, L"上传文件2失败！");
    EXPECT_EQ(run.output.checkCodes.count(L"qddedim"), 0u);
}

// The library step's reads go on beside the model files step; its lines stay after the export's and are
// those of a run without a model file (whose step reads at its turn), and the step takes the file
// downloaded and the libraries opened ahead instead of reading them again (a library that does not open
// too: its failure is the step's, at its place).
TEST_F(DimsFlow, LibrariesReadAheadKeepTheirLinesAfterTheModelFiles)
{
    // Cuts the log from the first library line to its end, so that runs with and without model
    // files can be compared. A log without that line gives an empty list.
    const auto libraryLines = [](const FlowRun& run) {
        return std::vector<CString>(std::find(run.lines.begin(), run.lines.end(), L"[开始]生成库校验码"),
                                    run.lines.end());
    };
    for (const bool billOpens : {true, false}) {
        SCOPED_TRACE(billOpens ? "both libraries open" : "the bill library does not open");
        script_.exportEnabled = true;
        script_.localBill = false;
        script_.download = true;
        script_.billOpens = billOpens;
        // The counts below are exact and cover the first run of the pass alone, so both start from
        // zero.
        script_.downloads = script_.opens = 0;
        const FlowRun ahead = Run(Work(Inputs(true), billOpens ? "ahead" : "ahead-unopened"));
        ASSERT_TRUE(ahead.delivered);
        EXPECT_EQ(ahead.ret.nRet, billOpens ? PROCESS_R_SUCCESS : PROCESS_R_FAILED);
        EXPECT_EQ(script_.downloads, 1) << "one download, ahead, taken by the step";
        // When the bill library does not open, the quota library is not opened either: one attempt
        // instead of two.
        EXPECT_EQ(script_.opens, billOpens ? 2 : 1) << "each library opened once, ahead";
        const auto exportEnd = std::find(ahead.lines.begin(), ahead.lines.end(), L"[结束]导出工程PDF文件");
        ASSERT_NE(exportEnd, ahead.lines.end());
        // The export's last line must be followed directly by the first library line, although the
        // reading itself began earlier.
        EXPECT_EQ(exportEnd + 1, std::find(ahead.lines.begin(), ahead.lines.end(), L"[开始]生成库校验码"));

        // Same library settings, but no model files and no export: the reads now happen in the
        // step itself and must leave the same lines and the same result.
        script_.exportEnabled = false;
        const FlowRun atItsTurn = Run(Work(Inputs(false), billOpens ? "turn" : "turn-unopened"));
        EXPECT_EQ(atItsTurn.ret.nRet, ahead.ret.nRet);
        EXPECT_EQ(libraryLines(ahead), libraryLines(atItsTurn));
        if (billOpens) {
            // The bill library is downloaded here, so its path line names the downloaded copy; the
            // quota library is still local and keeps its line.
            std::vector<CString> expected = LibraryLines();
            std::replace(expected.begin(), expected.end(), CString(L"正在初始化清单库:/local/" + kBillLib + L".mdb"),
                         CString(L"正在初始化清单库:/downloaded/QD"));
            EXPECT_EQ(libraryLines(ahead), expected);
        } else {
            EXPECT_EQ(ahead.ret.strErrorText, L"初始化清单库失败！");
        }
    }
}

// A model files step that fails: before the snapshot's answer nothing of the libraries is read yet; while a
// download ahead is under way beside the pictures' uploads or the export, it is stopped before the result goes
// out. The uploads and lines are the failure's as before, nothing of the libraries is in the output.
TEST_F(DimsFlow, AModelFilesFailureStopsTheLibraryReadsAhead)
{
    // uploads lists the kinds attempted, the refused one included. downloads is the number begun
    // ahead, and the same number must have been cancelled.
    struct Case {
        const char* name;
        std::function<void(DimsScripted::Script&)> set;
        std::vector<int> uploads;
        CString detail;
        int downloads;
    };
    const Case cases[] = {
        {"the converted model's upload refused",
         [](auto& s) { s.failingKinds = {2}; },
         {0, 1, 2},
         L"上传文件2失败！",
         0},
        {"the large picture's upload refused once the download ahead has begun",
         [](auto& s) {
             s.failingKinds = {4};
             // Ties this upload to a download already begun. Without it the expected count of 1
             // would depend on which thread came first.
             s.uploadAfterDownload = 4;
         },
         {0, 1, 2, 6, 3, 4},
         L"上传文件4失败！",
         1},
        {"the export failing",
         [](auto& s) {
             s.exportEnabled = true;
             s.exportOk = false;
             s.exportAfterDownload = true;
         },
         {0, 1, 2, 6, 3, 4},
         L"导出工程PDF文件失败！",
         1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_.failingKinds.clear();
        script_.uploaded.clear();
        script_.exportEnabled = script_.exportAfterDownload = false;
        script_.uploadAfterDownload = -1;
        script_.exportOk = true;
        script_.downloads = script_.cancelledDownloads = 0;
        script_.localBill = false;
        // Keeps a begun download under way, so that it is still there to be cancelled when the
        // step fails.
        script_.holdDownload = true;
        c.set(script_);
        DimsTJ::ModelFrame frame;  // alive at the checks: its end would stop what goes on
        const FlowRun run = Run(Work(Inputs(true), "failure" + std::to_string(n++)), &frame);
        ASSERT_TRUE(run.delivered);
        {
            // The counters are also touched by work beside the run, so they are read under the
            // script's lock.
            std::lock_guard<std::mutex> hold(script_.lock);
            EXPECT_EQ(script_.downloads, c.downloads) << "the bill library's download ahead, beside the export";
            EXPECT_EQ(script_.downloading, 0) << "no download goes on after the result";
            EXPECT_EQ(script_.cancelledDownloads, c.downloads);
        }
        EXPECT_EQ(script_.uploaded, c.uploads);
        EXPECT_EQ(run.ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(run.ret.strErrorTitle, L"三维错误");
        EXPECT_EQ(run.ret.strErrorText, c.detail);
        EXPECT_EQ(run.lines.back(), c.detail);
        EXPECT_FALSE(run.Has(L"[开始]生成库校验码"));
        // The model files step comes before the region table, so a failure there leaves no table
        // at all, not even the regions.
        EXPECT_TRUE(run.output.tables.empty());
        EXPECT_EQ(run.output.checkCodes.count(L"qddedim"), 0u);
    }
}

// A pause while a library download ahead is under way beside the export ends it at once (the export, which
// waits for the download to end, finds none left), and the run ends paused.
TEST_F(DimsFlow, APauseStopsALibraryDownloadAhead)
{
    script_.localBill = false;
    script_.holdDownload = true;
    script_.exportEnabled = true;
    // The pause is asked from inside the download, so one is certainly under way at that moment.
    script_.onDownload = [this] { frame_->Pause(); };
    script_.exportAfterDownload = script_.exportAfterNoDownload = true;
    const FlowRun run = Run(Work(Inputs(true)));
    ASSERT_TRUE(run.delivered);
    EXPECT_EQ(run.ret.nRet, PROCESS_R_PAUSED);
    std::lock_guard<std::mutex> hold(script_.lock);
    // One begun and one cancelled: the pause ended the download, and no second one was tried.
    EXPECT_EQ(script_.downloads, 1);
    EXPECT_EQ(script_.downloadingAtUpload, 0);
    EXPECT_EQ(script_.cancelledDownloads, 1);
}
