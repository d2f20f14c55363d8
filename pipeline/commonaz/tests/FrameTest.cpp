/*
 * Runs whole frames, from the archived public data to the final report, and checks the progress
 * lines, the return codes, the uploads and the output. The fixture fills data_ with a project that
 * succeeds; a test then changes data_, script_ or an entry of Tools(), starts a frame and looks at
 * the FrameRun it gets back. Input() makes the input text from data_ when it is called, so changes
 * to data_ have to come first. Tools() is one object for the whole process and the frame's thread
 * reads it, so entries are replaced before a start and put back before the next case relies on
 * them.
 */
#include "CommonKit.h"
#include "DimsScriptKit/ReadsAhead.h"

using namespace CommonAZ;
using BlockOutputTestKit::SplitTable;

using DimsScripted::FrameRun;

// A frame over public data the test writes: a 3D file and a section file in the work folder, the
// scripted runners, uploads and export.
class CommonAZFrame : public ScriptedAz, protected DimsScripted::FrameDriver<CProcessFrame, AZ_V8::PublicData> {
protected:
    void SetUp() override
    {
        ScriptedAz::SetUp();
        const std::string work = DimsScripted::WorkFolder(temp_.Path(), {"EngExp.hsf", "Region.hsf"});
        data_.ModelFilePath = Relative(work + "pubfiles/EngExp.hsf");
        data_.RegionFilePath = Relative(work + "pubfiles/Region.hsf");
        data_.ProjectPath = os::text::FromUtf8(work + "project/");
        // The folder is given with its closing slash here; the test for a folder without its
        // separator cuts that last character off again.
        data_.UploadDir = Relative(work + "uploadfile") + L"/";
        // The same folder as UploadDir, in the form the tests use to look for files on the disk.
        uploadDir_ = work + "uploadfile/";
        data_.QDDEDim = Libraries();
        // The first nine digits of the first code, 030411001, are in AzCatalogue, so that bill
        // finds its library item. 030999999 is not there, so the second bill goes to the other
        // chapter. Both still give a row, which is why a full run expects two rows in projqddim.
        data_.QDDEDim.QDs = {{L"030411001001", L"配管", L"m", L""}, {L"030999999001", L"自编", L"项", L""}};
        data_.QDDEDim.DEs = {{L"4-1142", L"暗配钢管", L"100m"}};
        data_.SysDim.SystemKeys = {L"给水&J1"};
        data_.RegionDim.Regions = {{L"1.000000.", L"A区", L"给排水"}};
    }

    std::string uploadDir_;
};

TEST_F(CommonAZFrame, KindsAndStatusBeforeAnySetter) { ExpectKindsAndIdleBeforeAnySetter(DISCIPLINE_AZ); }

TEST_F(CommonAZFrame, AFullRunAndAnUnchangedSecondRun)
{
    // A reset script leaves the export off, and a run without it succeeds without a line, so it
    // has to be switched on for its lines and calls to be seen.
    script_.exportEnabled = true;
    // The conversion runs beside the uploads of the files it reads (the model's finds it under way), and
    // the snapshot follows it at once (the section model's upload finds it under way, before the
    // conversion's turn); the uploads and lines keep their order.
    script_.meetKinds = {0, 1};
    // One frame serves both runs, so the second run also shows that a finished frame takes new
    // input and starts again with emptied tables and codes.
    CProcessFrame frame;
    const FrameRun run = Dispatch(frame, Input());
    DimsScripted::ExpectSucceeded(run);
    // A fatal failure inside the helper returns from the helper only. Without this check the test
    // would go on to compare the output of a run that did not succeed.
    if (HasFatalFailure()) return;
    EXPECT_EQ(script_.met, (std::vector<int>{0, 1}));
    script_.meetKinds.clear();
    // The order is part of the check. Kinds 0 and 1 are the model and the section file, which go
    // up before the files that follow the conversion.
    EXPECT_EQ(script_.uploaded, (std::vector<int>{0, 1, 2, 6, 3, 4}));
    std::vector<CString> modelLines{
        L"[正在]上传工程三维文件",   L"[开始]上传文件0",         L"[结束]上传文件0", L"[结束]上传工程三维文件",
        L"[正在]上传施工段三维文件", L"[开始]上传文件1",         L"[结束]上传文件1", L"[结束]上传施工段三维文件",
        L"[开始]升级新格式三维文件", L"[结束]升级新格式三维文件"};
    const std::vector<CString> converted = DimsScripted::ConvertedModelLines();
    modelLines.insert(modelLines.end(), converted.begin(), converted.end());
    const auto first = std::find(run.lines.begin(), run.lines.end(), modelLines.front());
    // The lines must stand together as one block, so they are compared from the first one on. If
    // that line is absent, first is the end of the list, and without this check the vector built
    // below would read past it.
    ASSERT_LE(modelLines.size(), std::size_t(run.lines.end() - first));
    EXPECT_EQ(std::vector<CString>(first, first + modelLines.size()), modelLines);
    EXPECT_EQ(script_.cvtIn.strProjectKey, L"projkey");
    for (const wchar_t* line :
         {L"[开始]反序列化输入数据", L"[结束]反序列化输入数据", L"[正在]上传工程三维文件", L"[开始]上传文件0",
          L"[结束]上传工程三维文件", L"[开始]升级新格式三维文件", L"[开始]生成Hoops三维应用信息", L"[开始]处理系统数据",
          L"[结束]处理系统数据", L"[开始]处理清单定额数据", L"[结束]处理清单定额数据", L"[开始]处理分区数据",
          L"[结束]处理分区数据", L"[开始]序列化输出", L"[结束]序列化输出", L"[开始]导出工程PDF文件",
          L"[结束]导出工程PDF文件"})
        EXPECT_TRUE(run.Has(line)) << os::text::ToUtf8(CString(line));
    std::vector<CString> names;
    for (const auto& t : run.output.tables) names.push_back(t.name);
    // The tables stand in the order of the steps: system, then bills before norms, then regions.
    EXPECT_EQ(names, (std::vector<CString>{L"sysdim_az", L"projqddim", L"projdedim", L"regiondim"}));
    EXPECT_EQ(run.output.Rows(L"projqddim").size(), 2u);
    // There is one code for each step, not for each table: bills and norms share "qddedim", so
    // four tables come with three codes.
    EXPECT_EQ(run.output.checkCodes.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(uploadDir_ + "comp.region"));
    EXPECT_TRUE(std::filesystem::exists(uploadDir_ + "comp.componentdetail"));
    EXPECT_EQ(script_.exportCalls.front(), L"id 12");
    EXPECT_TRUE(frame.GetBlockOutput()->tables.empty());  // the report emptied them
    EXPECT_TRUE(frame.GetBlockOutput()->checkCodes.empty());

    // The codes carried: no dimension table; the summaries already there stay.
    data_.SysDim.CheckCode = run.output.checkCodes.at(L"sysdim");
    data_.QDDEDim.CheckCode = run.output.checkCodes.at(L"qddedim");
    data_.RegionDim.CheckCode = run.output.checkCodes.at(L"regiondim");
    // Text that no run would write: finding it unchanged at the end proves that the second run did
    // not make the summary again.
    DimsScripted::WriteText(uploadDir_ + "comp.region", "kept");
    // Taken after the first run, so that only lines of the second run count.
    const LogMark mark;
    const FrameRun again = Dispatch(frame, Input());
    ASSERT_EQ(again.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_TRUE(again.output.tables.empty());
    EXPECT_EQ(again.output.checkCodes, run.output.checkCodes);
    for (const wchar_t* line : {L"系统维度不需要更新。", L"清单定额维度不需要更新！", L"分区维度不需要更新。"})
        EXPECT_TRUE(mark.Has(line)) << os::text::ToUtf8(CString(line));
    EXPECT_EQ(TestKit::FileBytes(uploadDir_ + "comp.region"), "kept");
}

TEST_F(CommonAZFrame, FailuresCarryTheirMessageAndKind)
{
    // Each case breaks one thing in a project that otherwise succeeds. The third argument is the
    // raw input text, which only the bad-input cases set; the others leave it alone and change the
    // script or the tools.
    const struct {
        const char* name;
        std::function<void(DimsScripted::Script&, AZ_V8::PublicData&, std::string&)> arrange;
        CString message, kind, code;
    } kCases[] = {
        {"not an archive", [](auto&, auto&, std::string& in) { in = "22 serialization::archive 9 0 0 0 0 3"; },
         L"反序列化输入失败！", L"数据错误", L""},
        {"empty input", [](auto&, auto&, std::string& in) { in.clear(); }, L"反序列化输入失败！", L"数据错误", L""},
        {"another record's input",
         [](auto&, auto&, std::string& in) {
             in = TextArchive::SaveToText(AZ_V8::RegionDimInfo{L"code", {}});
         },
         L"反序列化输入失败！", L"数据错误", L""},
        {"no upload interface",
         [](auto&, auto&, std::string&) {
             // The script has no switch for this, so the entry itself is replaced; MakeTools at
             // the head of the loop puts the scripted one back for the next case.
             CommonAZ::Tools().model.upload = [] { return static_cast<V_8_0::IUpload3DFile*>(nullptr); };
         },
         L"上传工程三维文件失败！", L"三维错误", L""},
        {"model upload", [](auto& s, auto&, std::string&) { s.failingKinds = {0}; }, L"上传工程三维文件失败！",
         L"三维错误", L""},
        {"section upload", [](auto& s, auto&, std::string&) { s.failingKinds = {1}; }, L"上传施工段三维文件失败！",
         L"三维错误", L""},
        {"conversion", [](auto& s, auto&, std::string&) { s.convert = false; }, L"升级新格式三维文件失败:damaged",
         L"三维错误", L""},
        {"graphics upload", [](auto& s, auto&, std::string&) { s.failingKinds = {6}; }, L"上传文件6失败！", L"三维错误",
         L""},
        {"application information", [](auto& s, auto&, std::string&) { s.snapshot = false; },
         L"生成Hoops三维应用信息失败！", L"三维错误", L""},
        {"large picture", [](auto& s, auto&, std::string&) { s.failingKinds = {4}; }, L"上传文件4失败！", L"三维错误",
         L""},
        {"library", [](auto& s, auto&, std::string&) { s.address = false; }, L"获取服务路径失败 ！", L"标准库错误",
         L""},
        {"export",
         [](auto& s, auto&, std::string&) {
             s.exportEnabled = true;
             s.exportOk = false;
         },
         L"导出工程PDF文件失败！", L"三维错误", L""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ResetScript();
        CommonAZ::Tools() = DimsScripted::MakeTools(script_, *holder_);
        std::string input;
        c.arrange(script_, data_, input);
        // The kind decides which text is sent: cases of kind 数据错误 send what arrange wrote, and the
        // others send the good input, made after arrange has run.
        const bool badInput = c.kind == L"数据错误";
        if (!badInput) input = Input();
        const FrameRun run = Dispatch(input);
        ASSERT_NO_FATAL_FAILURE(DimsScripted::ExpectFailed(run, c.message, c.kind, c.code));
        EXPECT_TRUE(run.Has(c.message));
        // A failure of the 3D kind can also come from the export, which runs after the output was
        // serialised, so only that kind may carry a result. The other kinds end the run before
        // SerializeOutput.
        EXPECT_TRUE(run.ret.strResult.empty() || c.kind == L"三维错误");
        if (badInput) {
            EXPECT_TRUE(script_.uploaded.empty());  // before any upload
        }
    }
    CommonAZ::Tools() = DimsScripted::MakeTools(script_, *holder_);
}

TEST_F(CommonAZFrame, WithoutTheExportToolTheRunFailsWithItsCodeOnly)
{
    // Run asks for the exporter twice: at the start for the work done ahead, where null is
    // accepted, and again in ExportPDF, where null fails the run. The steps in between therefore
    // complete, and since ExportPDF sets no error text, the report has only the code given to the
    // frame's constructor.
    CommonAZ::Tools().model.drawingExport = [] { return static_cast<PDF_EXT::IDrawingExport*>(nullptr); };
    const FrameRun run = Dispatch(Input());
    EXPECT_EQ(run.ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(run.ret.strErrorCode, L"03050004");
    EXPECT_EQ(run.ret.strErrorText, L"");
    EXPECT_FALSE(run.ret.strResult.empty());  // serialised before the export

    // Export switched off: success without a line.
    ResetScript();
    // Brings the scripted exporter back, so this run differs from the one above in having an
    // exporter whose export is switched off.
    CommonAZ::Tools() = DimsScripted::MakeTools(script_, *holder_);
    const FrameRun off = Dispatch(Input());
    EXPECT_EQ(off.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_FALSE(off.Has(L"[开始]导出工程PDF文件"));
}

TEST_F(CommonAZFrame, WithoutA3DFileOnlyItsLine)
{
    // The path is named but no such file was made. The run logs that and goes on to the dimensions
    // instead of failing.
    data_.ModelFilePath = Relative(temp_.Path() + "missing.hsf");
    const FrameRun run = Dispatch(Input());
    EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_TRUE(run.Has(L"工程没有工程三维文件！"));
    EXPECT_FALSE(run.Has(L"[正在]上传工程三维文件"));
    // Region.hsf does exist in the work folder, yet it is not uploaded either: without the
    // project's own file the section file is left alone.
    EXPECT_TRUE(script_.uploaded.empty());
}

// The application-information folder named without its closing separator still receives the summaries
// (inside it, not beside it).
TEST_F(CommonAZFrame, AnInformationFolderWithoutItsSeparatorReceivesTheSummaries)
{
    data_.UploadDir = data_.UploadDir.Left(data_.UploadDir.GetLength() - 1);
    const FrameRun run = Dispatch(Input());
    EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(uploadDir_ + "comp.region"));
    EXPECT_TRUE(std::filesystem::exists(uploadDir_ + "comp.componentdetail"));
    // Joining folder and name without a separator would give "uploadfilecomp.region" next to the
    // folder; this is the path that must not appear.
    EXPECT_FALSE(std::filesystem::exists(uploadDir_.substr(0, uploadDir_.size() - 1) + "comp.region"));
}

// A section file that is missing, or not named at all: only the project's file goes up before the
// conversion, which gets the named path or none.
TEST_F(CommonAZFrame, AMissingSectionFileIsStillHandedToTheConversion)
{
    const struct {
        const char* name;
        CString section;
        CString handedOn;  // the end of the conversion's section path
    } kCases[] = {
        {"missing", Relative(temp_.Path() + "nosection.hsf"), L"nosection.hsf"},
        {"not named", L"", L""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ResetScript();
        // Clears what the previous case's conversion received, so the paths checked below come
        // from this run.
        script_.cvtIn = {};
        data_.RegionFilePath = c.section;
        const FrameRun run = Dispatch(Input());
        EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
        // Compared with a full run's 0, 1, 2, 6, 3, 4, only kind 1, the section file, drops out.
        EXPECT_EQ(script_.uploaded, (std::vector<int>{0, 2, 6, 3, 4}));
        // Only the end of the path is compared, as the conversion gets more than the bare file
        // name. For the case without a name this compares Right(0) with an empty text, which holds
        // for any path, so the check below decides that case.
        EXPECT_EQ(script_.cvtIn.strSectionModelPath.Right(c.handedOn.GetLength()), c.handedOn);
        if (c.handedOn.IsEmpty()) {
            EXPECT_EQ(script_.cvtIn.strSectionModelPath, L"");
        }
        EXPECT_FALSE(script_.cvtIn.strModelPath.IsEmpty());
    }
}

TEST_F(CommonAZFrame, APauseDuringThe3DStepEndsTheRunBeforeTheDimensions)
{
    CProcessFrame frame;
    // Kept so that it can be wrapped for the first run and put back for the second.
    auto convert = CommonAZ::Tools().model.convert;
    CommonAZ::Tools().model.convert = DimsScripted::PausingFirst(frame, convert);
    const FrameRun run = Dispatch(frame, Input());
    EXPECT_EQ(run.ret.nRet, PROCESS_R_PAUSED);
    EXPECT_FALSE(run.Has(L"[开始]处理系统数据"));
    // The pause does not cut the 3D step short: it runs to its closing line, and Run looks at
    // m_paused before it starts the system step.
    EXPECT_TRUE(run.Has(L"[结束]生成Hoops三维应用信息"));
    EXPECT_EQ(frame.GetStatus(), S_IDLE);

    // The next start clears the pause.
    CommonAZ::Tools().model.convert = convert;
    const FrameRun next = Dispatch(frame, Input());
    EXPECT_EQ(next.ret.nRet, PROCESS_R_SUCCESS);
}

// A pause asked while the region step runs: the step ends, then the run, before the output is made.
TEST_F(CommonAZFrame, APauseDuringTheRegionStepEndsTheRunBeforeTheOutput)
{
    CProcessFrame frame;
    // The pause is asked for when the region step's opening line arrives. No further step of the
    // loop is left to notice it, so it is the check after the loop in Run that ends the run ahead
    // of SerializeOutput.
    DimsScripted::PausingAt<CProcessFrame> recorder(frame, L"[开始]处理分区数据");
    const FrameRun run = DimsScripted::RunFrame(frame, Input(), recorder);
    ASSERT_TRUE(run.delivered);
    EXPECT_EQ(run.ret.nRet, PROCESS_R_PAUSED);
    EXPECT_TRUE(run.Has(L"[结束]处理分区数据"));
    EXPECT_FALSE(run.Has(L"[开始]序列化输出"));
    EXPECT_TRUE(run.ret.strResult.empty());
}

// A step that fails once the pause is asked (the pause stopped its uploads or gave up its call) ends the
// run as paused, without the failure's texts.
TEST_F(CommonAZFrame, AStepThatFailsAfterThePauseEndsTheRunAsPaused)
{
    const struct {
        const char* name;
        std::function<void(CProcessFrame&)> arrange;
    } kCases[] = {
        {"a 3D upload",
         [](CProcessFrame& frame) {
             CommonAZ::Tools().model.snapshot = [&frame](const StHoopsAppIn&, StHoopsAppOut&, bool, bool, CString&) {
                 // The pause must be asked for before the call fails. The frame then finds a
                 // failure with the pause already set and reports the pause; a failure with no
                 // pause set would be reported with its texts.
                 frame.Pause();
                 return false;
             };
         }},
        {"the library service's address",
         [](CProcessFrame& frame) {
             CommonAZ::Tools().library.serviceAddress = [&frame](int, const CString&, int, CString&) {
                 frame.Pause();
                 return false;
             };
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ResetScript();
        script_.localBill = false;  // the bill library comes from the library service
        CommonAZ::Tools() = DimsScripted::MakeTools(script_, *holder_);
        CProcessFrame frame;
        // The replaced entry holds a reference to this turn's frame, so it may be called only
        // while that frame lives.
        c.arrange(frame);
        const FrameRun run = Dispatch(frame, Input());
        EXPECT_EQ(run.ret.nRet, PROCESS_R_PAUSED);
        EXPECT_EQ(run.ret.strErrorTitle, L"");
        EXPECT_EQ(run.ret.strErrorText, L"");
        EXPECT_EQ(run.ret.strErrorCode, L"");
        EXPECT_TRUE(run.ret.strResult.empty());
    }
    // Drops the last case's entry, whose frame ended with the loop.
    CommonAZ::Tools() = DimsScripted::MakeTools(script_, *holder_);
}

TEST_F(CommonAZFrame, ASecondStartWhileRunningIsRefused)
{
    std::promise<void> release;
    // A shared_future can be copied into the conversion's lambda and waited on more than once.
    std::shared_future<void> released = release.get_future().share();
    auto convert = CommonAZ::Tools().model.convert;
    // Holds the first run inside the 3D step until the promise is set, so the refusal and the
    // S_RUN status below do not depend on how fast the run is.
    CommonAZ::Tools().model.convert = [&, released](const StHoopsCvtIn& in, StHoopsCvtOut& out, bool a, bool b,
                                                    CString& m) {
        released.wait();
        return convert(in, out, a, b, m);
    };
    CProcessFrame frame;
    ModuleTestKit::Recorder recorder;
    frame.SetInputData(Input());
    frame.SetSchedulerOb(&recorder);
    ASSERT_TRUE(frame.Start());
    // Taken after the first start, so the line found below belongs to the refused one.
    const LogMark mark;
    EXPECT_FALSE(frame.Start());
    EXPECT_TRUE(mark.Has(L"安装公共处理线程:状态在运行中，开启运行失败。"));
    EXPECT_EQ(frame.GetStatus(), S_RUN);
    // Lets the held conversion go on; the refused start must not have harmed the run that was
    // under way, which still has to succeed.
    release.set_value();
    tagProcessRet ret;
    ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(30), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
}

TEST_F(CommonAZFrame, WithoutAnObserverTheRunEndsIdle)
{
    const LogMark mark;
    ExpectIdleAfterARunWithoutObserver();
    // With nobody observing, the progress lines can only be read back from the module log.
    for (const wchar_t* line : {L"[开始]反序列化输入数据", L"[结束]处理分区数据", L"[结束]序列化输出"})
        EXPECT_TRUE(mark.Has(line)) << os::text::ToUtf8(CString(line));
}

// The frame's own destructor calls StopRun because members of a derived class are destroyed before
// the base destructor runs: leaving the wait to the base would let the thread go on using m_data
// after it is gone.
TEST_F(CommonAZFrame, AFrameDeletedWhileRunningWaitsForItsThread) { ExpectDeleteWaitsForTheRun(); }

// The bill and norm step's reads go on beside the 3D step: its lines are those of a run without a 3D
// file (whose step reads at its turn), and the files downloaded ahead are the ones it takes.
TEST_F(CommonAZFrame, LibrariesReadAheadOfThe3DStepKeepTheStepsLines)
{
    // With no local bill library the files have to be downloaded, which gives the reads ahead
    // something to fetch.
    script_.localBill = false;
    script_.download = true;
    const FrameRun ahead = Dispatch(Input());
    ASSERT_NO_FATAL_FAILURE(DimsScripted::ExpectSucceeded(ahead));
    // Read before the second run, so that the downloads of the first run stay known by themselves.
    const int downloadsAhead = script_.downloads;
    // Without a 3D file there is no 3D step to read beside, so this run gives the lines to compare
    // with.
    data_.ModelFilePath.Empty();
    const FrameRun atItsTurn = Dispatch(Input());
    ASSERT_NO_FATAL_FAILURE(DimsScripted::ExpectSucceeded(atItsTurn));
    // One download in all: had the step fetched the files again at its turn, there would be two.
    EXPECT_EQ(downloadsAhead, 1);
    DimsScripted::ExpectStepLinesAsAtItsTurn(ahead, atItsTurn, downloadsAhead, script_.downloads);
}

TEST_F(CommonAZFrame, AFailureOrPauseOfThe3DStepStopsTheLibraryReadsAhead)
{
    // The reset and the input are passed as callables, so the helper can run them itself, with the
    // input made at the time of the call.
    DimsScripted::ExpectReadsAheadStopAtA3DFailureOrPause<CProcessFrame>(
        script_, [this] { ResetScript(); }, [this] { return Input(); }, 6, 2, 6, L"正在获取清单库", PROCESS_R_PAUSED);
}
