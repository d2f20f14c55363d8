#include "DimsScriptKit/ReadsAhead.h"
#include "GJKit.h"

#include <future>
#include <thread>

using namespace CommonGJ;
using DimsScripted::FrameRun;

// A frame over public data the test writes: the project's, the segments' and the annotation 3D files
// in the work folder, the scripted runners and uploads, the scripted template lists.
class CommonGJFrame : public ScriptedGj, protected DimsScripted::FrameDriver<CGJProcessFrame, GJ_V8::PublicData> {
protected:
    void SetUp() override
    {
        ScriptedGj::SetUp();
        const std::string work =
            DimsScripted::WorkFolder(temp_.Path(), {"EngExp.hsf", "Region.hsf", "GraphTagging.hsf"});
        data_.projectModelFile = Relative(work + "pubfiles/EngExp.hsf");
        data_.regionModelFile = Relative(work + "pubfiles/Region.hsf");
        data_.tagModelFile = Relative(work + "pubfiles/GraphTagging.hsf");
        data_.projectGuid = L"GUID-7";
        data_.uploadDir = Relative(work + "uploadfile") + L"/";
        data_.qddeDimInfo.qddeDir = L"pubfiles/QDDEDir";
        data_.regionDimInfo.regions = {{L"未分区", L"未分类", L"1$$梁"}};
        uploadDir_ = work + "uploadfile/";
    }

    std::string uploadDir_;
};

TEST_F(CommonGJFrame, KindsAndStatusBeforeAnySetter) { ExpectKindsAndIdleBeforeAnySetter(DISCIPLINE_GJ); }

TEST_F(CommonGJFrame, AFullRunAndAnUnchangedSecondRun)
{
    CGJProcessFrame frame;
    const GjLog log;
    // The runs go beside the uploads, before their turns: the project model's conversion beside the
    // model's upload, then, as soon as it has succeeded, its snapshot and the annotation model's
    // conversion at once beside the section model's upload; the uploads and lines keep their order.
    script_.meetKinds = {0, 1};
    script_.meetRunners = {{1, 2}};
    const FrameRun run = Dispatch(frame, Input());
    DimsScripted::ExpectSucceeded(run);
    if (HasFatalFailure()) return;
    EXPECT_EQ(script_.met, (std::vector<int>{0, 1}));
    script_.meetKinds.clear();
    script_.meetRunners.clear();
    EXPECT_EQ(script_.uploaded, (std::vector<int>{0, 1, 5, 7, 2, 6, 3, 4}));
    EXPECT_EQ(script_.cvtIn.strProjectKey, L"tag");  // the last conversion: the annotation model's
    std::vector<CString> lines{L"[开始]上传文件0", L"[结束]上传文件0",          L"[开始]上传文件1",
                               L"[结束]上传文件1", L"[开始]升级新格式三维文件", L"[结束]升级新格式三维文件",
                               L"[开始]上传文件5", L"[结束]上传文件5",          L"[开始]上传文件7",
                               L"[结束]上传文件7", L"[开始]升级新格式三维文件", L"[结束]升级新格式三维文件"};
    const std::vector<CString> converted = DimsScripted::ConvertedModelLines();
    lines.insert(lines.end(), converted.begin(), converted.end());
    lines.insert(lines.end(), {L"[开始]处理清单定额数据", L"[开始]读取清单定额模板"});
    EXPECT_EQ(std::vector<CString>(run.lines.begin(), run.lines.begin() + lines.size()), lines);
    const std::vector<CString> tail{L"[结束]处理清单定额数据", L"[开始]处理分区数据", L"正在处理分区维度",
                                    L"[结束]处理分区数据",     L"[开始]序列化输出",   L"[结束]序列化输出"};
    EXPECT_EQ(std::vector<CString>(run.lines.end() - tail.size(), run.lines.end()), tail);
    EXPECT_FALSE(run.Has(L"开始反序列化输入数据。"));  // the log's alone
    EXPECT_TRUE(log.Has(L"开始反序列化输入数据。"));
    EXPECT_TRUE(log.Has(L"开始序列化输出。"));
    EXPECT_TRUE(log.Has(L"--处理成功通知完成"));
    std::vector<CString> names;
    for (const auto& t : run.output.tables) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<CString>{L"projqddim", L"projdedim", L"regiondim"}));
    EXPECT_EQ(run.output.checkCodes.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(uploadDir_ + "comp.region"));
    EXPECT_TRUE(std::filesystem::exists(uploadDir_ + "comp.componentdetail"));
    EXPECT_TRUE(frame.GetBlockOutput()->tables.empty());

    // The codes carried: no table; the summaries already there stay.
    data_.qddeDimInfo.checkCode = run.output.checkCodes.at(L"qddedim");
    data_.regionDimInfo.checkCode = run.output.checkCodes.at(L"regiondim");
    DimsScripted::WriteText(uploadDir_ + "comp.region", "kept");
    const FrameRun again = Dispatch(frame, Input());
    ASSERT_EQ(again.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_TRUE(again.output.tables.empty());
    EXPECT_EQ(again.output.checkCodes, run.output.checkCodes);
    EXPECT_TRUE(again.Has(L"清单定额维度不需要更新！"));
    EXPECT_EQ(TestKit::FileBytes(uploadDir_ + "comp.region"), "kept");
}

TEST_F(CommonGJFrame, The3DFilesThatAreThere)
{
    const struct {
        const char* name;
        std::function<void(GJ_V8::PublicData&)> arrange;
        std::vector<int> uploaded;
        bool converted;  // the project model reached the conversion
    } kCases[] = {
        {"no project file", [](auto& d) { d.projectModelFile = L"nothing/EngExp.hsf"; }, {}, false},
        {"no segments", [](auto& d) { d.regionModelFile.Empty(); }, {0, 5, 7, 2, 6, 3, 4}, true},
        {"segments named, missing",
         [](auto& d) { d.regionModelFile = L"nothing/Region.hsf"; },
         {0, 5, 7, 2, 6, 3, 4},
         true},
        {"no annotation", [](auto& d) { d.tagModelFile.Empty(); }, {0, 1, 2, 6, 3, 4}, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ResetScript();
        SetUp();
        script_.cvtIn = {};
        c.arrange(data_);
        const FrameRun run = Dispatch(Input());
        EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
        EXPECT_EQ(script_.uploaded, c.uploaded);
        EXPECT_EQ(run.Has(L"工程三维文件不存在！"), !c.converted);
        // The project model's conversion comes first.
        const StHoopsCvtIn first = script_.cvtIns.empty() ? StHoopsCvtIn{} : script_.cvtIns.front();
        EXPECT_EQ(first.strProjectKey, c.converted ? L"projkey" : L"");
        if (std::string(c.name) == "no segments") {
            EXPECT_EQ(first.strSectionModelPath, L"");
        }
        if (std::string(c.name) == "segments named, missing") {  // still handed to the conversion
            EXPECT_EQ(first.strSectionModelPath.Right(18), L"nothing/Region.hsf");
        }
    }
}

TEST_F(CommonGJFrame, FailuresCarryTheirMessageAndKind)
{
    const struct {
        const char* name;
        std::function<void(DimsScripted::Script&, ModelExtrasTestKit::FakePublicFile&, std::string&)> arrange;
        CString message, kind, code;
        bool notified;
    } kCases[] = {
        {"not an archive", [](auto&, auto&, std::string& in) { in = "22 serialization::archive 9 0 0 0 0 3"; },
         L"反序列化输入失败！", L"数据错误", L"", false},
        {"empty input", [](auto&, auto&, std::string& in) { in.clear(); }, L"反序列化输入失败！", L"数据错误", L"",
         false},
        {"model upload", [](auto& s, auto&, std::string&) { s.failingKinds = {0}; }, L"上传文件0失败！", L"三维错误",
         L"", true},
        {"annotation conversion", [](auto& s, auto&, std::string&) { s.convert = false; },
         L"升级新格式三维文件失败:damaged", L"三维错误", L"", true},
        // The project model's conversion, the first, fails: the annotation model's still runs at its turn and
        // its two files go up before the failure.
        {"project model conversion",
         [](auto&, auto&, std::string&) {
             auto convert = CommonGJ::Tools().dims.model.convert;
             CommonGJ::Tools().dims.model.convert = [convert](const StHoopsCvtIn& in, StHoopsCvtOut& out, bool a,
                                                              bool b, CString& m) {
                 if (in.strProjectKey != L"projkey") return convert(in, out, a, b, m);
                 m = L"damaged";
                 return false;
             };
         },
         L"升级新格式三维文件失败:damaged", L"三维错误", L"", true},
        {"annotation graphics", [](auto& s, auto&, std::string&) { s.failingKinds = {7}; }, L"上传文件7失败！",
         L"三维错误", L"", true},
        {"snapshot", [](auto& s, auto&, std::string&) { s.snapshot = false; }, L"生成Hoops三维应用信息失败！",
         L"三维错误", L"", true},
        {"small picture", [](auto& s, auto&, std::string&) { s.failingKinds = {3}; }, L"上传文件3失败！", L"三维错误",
         L"", true},
        // The snapshot succeeds without naming its small picture: that upload fails under its kind's name.
        {"no small picture named",
         [](auto&, auto&, std::string&) {
             auto snapshot = CommonGJ::Tools().dims.model.snapshot;
             CommonGJ::Tools().dims.model.snapshot = [snapshot](const StHoopsAppIn& in, StHoopsAppOut& out, bool a,
                                                                bool b, CString& m) {
                 const bool made = snapshot(in, out, a, b, m);
                 out.strSmallPicture.Empty();
                 return made;
             };
         },
         L"上传文件3失败！", L"三维错误", L"", true},
        {"template", [](auto&, auto& t, std::string&) { t.templatesAnswer = false; }, L"读取清单定额模板失败！",
         L"标准库错误", L"", true},
        {"library address", [](auto& s, auto&, std::string&) { s.address = false; }, L"获取服务路径失败！",
         L"标准库错误", L"", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ResetScript();
        SetUp();
        std::string input = Input();
        c.arrange(script_, templates_, input);
        const FrameRun run = Dispatch(input);
        ASSERT_NO_FATAL_FAILURE(DimsScripted::ExpectFailed(run, c.message, c.kind, c.code));
        EXPECT_EQ(run.Has(c.message), c.notified);
        EXPECT_TRUE(run.ret.strResult.empty());
        if (std::string(c.name) ==
            "annotation conversion") {  // the project's failed first; the annotation's at its turn
            EXPECT_EQ(script_.cvtIn.strModelPath.Right(16), L"GraphTagging.hsf");
        }
        if (std::string(c.name) == "project model conversion") {
            EXPECT_EQ(script_.uploaded, (std::vector<int>{0, 1, 5, 7}));
        }
        if (std::string(c.name) == "no small picture named") {
            EXPECT_EQ(script_.uploaded.back(), 3);
        }
    }
}

TEST_F(CommonGJFrame, WithoutTheUploadInterfaceTheRunFailsWithAnEmptyMessage)
{
    // Without the upload interface the upload fails with an empty message: the 3D kind, no code.
    CommonGJ::Tools().dims.model.upload = [] { return static_cast<V_8_0::IUpload3DFile*>(nullptr); };
    const FrameRun run = Dispatch(Input());
    EXPECT_EQ(run.ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(run.ret.strErrorTitle, L"三维错误");
    EXPECT_EQ(run.ret.strErrorText, L"");
    EXPECT_EQ(run.ret.strErrorCode, L"");
}

TEST_F(CommonGJFrame, PausesTakeEffectAtTheNextTest)
{
    // During the 3D step: it finishes, then the pause report; no dimension step, no output.
    CGJProcessFrame frame;
    auto snapshot = CommonGJ::Tools().dims.model.snapshot;
    CommonGJ::Tools().dims.model.snapshot = DimsScripted::PausingFirst(frame, snapshot);
    const FrameRun run = Dispatch(frame, Input());
    EXPECT_EQ(run.ret.nRet, PROCESS_R_PAUSED);
    EXPECT_TRUE(run.Has(L"[结束]上传文件4"));
    EXPECT_FALSE(run.Has(L"[开始]处理清单定额数据"));
    EXPECT_TRUE(run.ret.strResult.empty());
    EXPECT_EQ(frame.GetStatus(), S_IDLE);

    // A 3D step the pause made fail (its uploads stopped, its call given up): paused, without the
    // failure's texts.
    CommonGJ::Tools().dims.model.snapshot = [&](const StHoopsAppIn&, StHoopsAppOut&, bool, bool, CString&) {
        frame.Pause();
        return false;
    };
    const FrameRun stopped = Dispatch(frame, Input());
    EXPECT_EQ(stopped.ret.nRet, PROCESS_R_PAUSED);
    EXPECT_EQ(stopped.ret.strErrorTitle, L"");
    EXPECT_EQ(stopped.ret.strErrorText, L"");
    EXPECT_FALSE(stopped.Has(L"[开始]处理清单定额数据"));

    // Between the bill items: the step fails, the run is a library failure.
    CommonGJ::Tools().dims.model.snapshot = snapshot;
    script_.onItem = [&](const CString&) { frame.Pause(); };
    const FrameRun items = Dispatch(frame, Input());
    EXPECT_EQ(items.ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(items.ret.strErrorTitle, L"标准库错误");
    EXPECT_EQ(items.ret.strErrorText, L"清单处理失败！");

    // After the region step has begun: that step ends, then the pause report; no output.
    script_.onItem = nullptr;
    DimsScripted::PausingAt<CGJProcessFrame> atRegions(frame, L"[开始]处理分区数据");
    const FrameRun regions = DimsScripted::RunFrame(frame, Input(), atRegions);
    EXPECT_EQ(regions.ret.nRet, PROCESS_R_PAUSED);
    EXPECT_TRUE(regions.Has(L"[结束]处理分区数据"));
    EXPECT_FALSE(regions.Has(L"[开始]序列化输出"));
    EXPECT_TRUE(regions.ret.strResult.empty());

    // A pause before the start is cleared by it.
    frame.Pause();
    const FrameRun next = Dispatch(frame, Input());
    EXPECT_EQ(next.ret.nRet, PROCESS_R_SUCCESS);
}

// The frame's lines in the module log: its start, the status asked while it runs, a pause, and the
// two lines of each report.
TEST_F(CommonGJFrame, TheFramesLinesInTheLog)
{
    const struct {
        const char* name;
        bool pause, fail;
        const wchar_t* what;
    } kCases[] = {
        {"success", false, false, L"成功"}, {"failure", false, true, L"失败"}, {"pause", true, false, L"暂停"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ResetScript();
        SetUp();
        CGJProcessFrame frame;
        const CString address = CString::Formatted(L"%p", static_cast<const void*>(&frame));
        auto snapshot = CommonGJ::Tools().dims.model.snapshot;
        CommonGJ::Tools().dims.model.snapshot = [&](const StHoopsAppIn& in, StHoopsAppOut& out, bool a, bool b,
                                                    CString& m) {
            EXPECT_EQ(frame.GetStatus(), S_RUN);
            if (c.pause) frame.Pause();
            return !c.fail && snapshot(in, out, a, b, m);
        };
        const GjLog log;
        const FrameRun run = Dispatch(frame, Input());
        EXPECT_EQ(run.ret.nRet, c.pause ? PROCESS_R_PAUSED : c.fail ? PROCESS_R_FAILED : PROCESS_R_SUCCESS);
        EXPECT_TRUE(log.Has(L"钢筋公共处理线程：线程开始处理--对象地址:" + address));
        EXPECT_TRUE(log.Has(L"钢筋公共处理:对象地址" + address + L"--查询状态为处理中################"));
        EXPECT_TRUE(log.Has(L"钢筋公共分块:对象地址:" + address + L"--处理" + c.what + L"通知开始"));
        EXPECT_TRUE(log.Has(L"钢筋公共分块:对象地址:" + address + L"--处理" + c.what + L"通知完成"));
        if (c.pause) {
            EXPECT_TRUE(log.Has(L"收到处理12工程暂停命令。"));
        }
        // Nothing follows the report (the log, shared with the tests beside, now holds its lines).
        EXPECT_EQ(log.Since().find(os::text::ToUtf8(CString(L"--状态为处理中"))), std::string::npos);
    }
}

TEST_F(CommonGJFrame, WithoutAnObserverTheRunEndsIdle)
{
    const GjLog log;
    ExpectIdleAfterARunWithoutObserver();
    for (const wchar_t* line : {L"[结束]上传文件4", L"[结束]处理分区数据", L"[结束]序列化输出"})
        EXPECT_TRUE(log.Has(line)) << os::text::ToUtf8(CString(line));
}

// Two equal region records in the input's set are one record: one region row.
TEST_F(CommonGJFrame, EqualRegionRecordsInTheInputAreOne)
{
    // Two records apart in their last text alone, which the archive holds as raw UTF-16 units.
    data_.regionDimInfo.regions = {{L"A区", L"梁", L"QQQQQQQQ"}, {L"A区", L"梁", L"ZZZZZZZZ"}};
    std::string input = Input();
    std::string second, first;
    for (int i = 0; i < 8; ++i) {
        second += std::string("Z\0", 2);
        first += std::string("Q\0", 2);
    }
    const std::string::size_type z = input.find(second);
    ASSERT_NE(z, std::string::npos);
    ASSERT_EQ(input.find(second, z + 1), std::string::npos);
    input.replace(z, second.size(), first);  // the second record now equals the first
    GJ_V8::PublicData read;
    ASSERT_TRUE(TextArchive::LoadFromText(input, read));
    EXPECT_EQ(read.regionDimInfo.regions.size(), 1u);
    const FrameRun run = Dispatch(input);
    DimsScripted::ExpectSucceeded(run);
    EXPECT_EQ(run.output.Rows(L"regiondim").size(), 1u);
}

TEST_F(CommonGJFrame, AFrameDeletedWhileRunningWaitsForItsThread) { ExpectDeleteWaitsForTheRun(); }

// The bill and norm step's reads go on beside the 3D step: its lines are those of a run without a 3D
// file (whose step reads at its turn), and the files downloaded ahead are the ones it takes.
TEST_F(CommonGJFrame, LibrariesReadAheadOfThe3DStepKeepTheStepsLines)
{
    script_.localBill = script_.localQuota = false;
    script_.download = true;
    const FrameRun ahead = Dispatch(Input());
    ASSERT_NO_FATAL_FAILURE(DimsScripted::ExpectSucceeded(ahead));
    const int downloadsAhead = script_.downloads;
    data_.projectModelFile.Empty();
    const FrameRun atItsTurn = Dispatch(Input());
    ASSERT_NO_FATAL_FAILURE(DimsScripted::ExpectSucceeded(atItsTurn));
    EXPECT_EQ(downloadsAhead, 2);
    DimsScripted::ExpectStepLinesAsAtItsTurn(ahead, atItsTurn, downloadsAhead, script_.downloads);
}

// (A step the pause made fail reports a failure in this module.)
TEST_F(CommonGJFrame, AFailureOrPauseOfThe3DStepStopsTheLibraryReadsAhead)
{
    DimsScripted::ExpectReadsAheadStopAtA3DFailureOrPause<CGJProcessFrame>(
        script_, [this] { ResetScript(); }, [this] { return Input(); }, 6, 5, 2, L"[开始]获取清单库", PROCESS_R_FAILED);
}
