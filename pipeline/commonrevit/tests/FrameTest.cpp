/*
 * Runs whole frames on their worker thread, as the scheduler would: input, observer and project
 * are set, Start is called, and the single result is awaited with a time limit. The fixture's
 * scripted tools stand in for conversion, uploads and the document store, and record what they
 * were asked. Where timing matters, a test holds the worker inside an observer callback, a
 * scripted upload or a store that does not answer, and acts while it is held. The last test leaves
 * the worker out and checks only the reading of the input.
 */
#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>

#include "RevitKit.h"
#include "TestKit/LoopbackHttp.h"

using CommonRevit::CRevitPubFrame;

namespace {

// A recorder that also hands each line to the test, on the frame's thread.
struct LineHook : ModuleTestKit::Recorder {
    std::function<void(const CString&)> onLine;
    void OnProcStatus(int id, const CString& key, const CString& text) override
    {
        // Recorded before the hook is called, so a hook that blocks holds the run with its line
        // already in the list.
        Recorder::OnProcStatus(id, key, text);
        if (onLine) onLine(text);
    }
};

}  // namespace

class RevitFrame : public ScriptedRevit {
public:
    // Gives each step something to do: a model, a packed report, one template with a group, one
    // component and one axis crossing. A test that skips this gets a run with empty lists, which
    // also succeeds.
    void FullData()
    {
        AddModel();
        AddSchedule();
        data_.templates = {{L"t1", L"W", L"G", L"C", {{L"D", {Item(L"L", L"1", L"", true, true)}}}}};
        data_.floors = {{L"1", {{L"W", L"G", L"C", L"t1", L"e1", {}}}}};
        data_.axisPoints = {{L"1", L"0", L"A", L"1", L"A-1", L"0.000", L"0.000", L"首层"}};
    }
    // The dispatch of project 25 over the public data, then the start.
    bool Dispatch(CRevitPubFrame& frame, IKVXSchedulerOb& ob)
    {
        // Everything is set before Start, because the worker begins to use it from then on. The
        // observer is passed by address and has to live until the result has been delivered.
        frame.SetInputData(REVIT_PUB::FileText(data_));
        frame.SetSchedulerOb(&ob);
        frame.SetProjectId(25);
        frame.SetProjectMd5(L"projkey");
        return frame.Start();
    }
};

TEST_F(RevitFrame, KindsAndStatusBeforeAnySetter)
{
    CRevitPubFrame frame;
    EXPECT_EQ(frame.GetDiscipline(), DISCIPLINE_REVIT);
    EXPECT_EQ(frame.GetModuleKind(), STAGE_COMMON);
    EXPECT_EQ(frame.GetStatus(), S_IDLE);
    // Pausing an idle frame is accepted although there is nothing to stop. If the request were
    // kept, the run below would end as paused before its first step.
    EXPECT_TRUE(frame.Pause());

    // The pause of an idle frame is cleared by the next start: the run goes through.
    FullData();
    ModuleTestKit::Recorder recorder;
    ASSERT_TRUE(Dispatch(frame, recorder));
    tagProcessRet ret;
    ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(30), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_TRUE(recorder.Logged(L"[结束]序列化输出"));
}

TEST_F(RevitFrame, AFullRun)
{
    FullData();
    const DimsScripted::LogMark log("CommonRevit.log");
    // The snapshot runs beside the uploads of the converted model (the graphics file's finds it under
    // way); the uploads and lines keep their order.
    script_.meetKinds = {6};
    const DimsScripted::FrameRun run = RunFrame();
    ASSERT_TRUE(run.delivered);
    EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(run.ret.strErrorText);
    // The scripted upload of kind 6 notes that it met the snapshot while that was still under way.
    // Were the snapshot begun only after the uploads, the list would stay empty.
    EXPECT_EQ(script_.met, (std::vector<int>{6}));
    EXPECT_EQ(run.ret.eStage, STAGE_COMMON);
    EXPECT_EQ(run.ret.nProjId, 25);
    EXPECT_EQ(run.ret.strProjKey, L"projkey");
    EXPECT_EQ(run.ret.strBlockKey, L"blocksfile-1");
    // The uuid the document store gave the report travels back in this field; it stays empty for a
    // project without a report.
    EXPECT_EQ(run.ret.strExtValue3, L"u1");
    EXPECT_TRUE(run.ret.strErrorCode.IsEmpty());
    const std::vector<CString> steps = {L"[开始]反序列化输入数据",
                                        L"[结束]反序列化输入数据",
                                        L"[开始]处理属性信息",
                                        L"[结束]处理属性信息",
                                        L"[开始]处理交点信息",
                                        L"[结束]处理交点信息",
                                        L"[开始]上传工程三维文件",
                                        L"[结束]上传工程三维文件",
                                        L"[开始]生成Hoops三维应用信息",
                                        L"[结束]生成Hoops三维应用信息",
                                        L"[开始]上传报表文件到服务器",
                                        L"[结束]上传报表文件到服务器",
                                        L"[开始]序列化输出",
                                        L"[结束]序列化输出"};
    // Matches the steps as a subsequence: other lines may stand between them, but the position
    // moves on only at the next expected line. If the third step line were missing, it would stop
    // at 2 and not reach 14.
    size_t at = 0;
    for (const CString& line : run.lines)
        if (at < steps.size() && line == steps[at]) ++at;
    EXPECT_EQ(at, steps.size()) << "the steps in order";
    // The output: the header, the code and the table, no serial files.
    EXPECT_EQ(run.output.projectId, 25);
    EXPECT_EQ(run.output.projectKey, L"projkey");
    EXPECT_TRUE(run.output.blockKey1.IsEmpty() && run.output.blockKey2.IsEmpty());
    ASSERT_EQ(run.output.Rows(L"ikor_axis_intersection_base").size(), 1u);
    // The last of the 11 columns has to be the code in the output's header, since the rows and the
    // header are matched by it.
    EXPECT_EQ(run.output.Rows(L"ikor_axis_intersection_base")[0][10], run.output.checkCodes.at(L"ikor_axis_dim"));
    EXPECT_TRUE(run.output.serialFiles.empty());
    // Kinds 2 and 6 belong to the 3D upload step. Kinds 3 and 4 follow only after that step has
    // ended, so the order also shows that the snapshot did not move its uploads forward.
    EXPECT_EQ(script_.uploaded, (std::vector<int>{2, 6, 3, 4}));
    EXPECT_EQ(script_.cvtIn.strSectionModelPath, L"") << "the second model file is passed empty";
    for (const char* f : {"revit.templateAttr", "revit.componentAttr", "revit.attrList", "revit.reportFile",
                          "comp.region", "comp.componentdetail"})
        EXPECT_TRUE(fs::exists(Upload() + f)) << f;
    // The report went to store 0 under the verified name, with the five texts.
    EXPECT_EQ(docs_.store, Doc_Upload::STORE_MODEL_DB);
    // The name returned by the verify call is used twice, as the upload's key and as the request's
    // uuid.
    EXPECT_EQ(docs_.key, L"server-name.rar");
    EXPECT_EQ(docs_.request.baseUrl, serviceAddress_);
    EXPECT_EQ(docs_.request.epid, L"1001");
    EXPECT_EQ(docs_.request.ppid, L"25");
    EXPECT_EQ(docs_.request.uuid, L"server-name.rar");
    EXPECT_EQ(docs_.request.filePath, os::text::FromUtf8(Model() + "Schedule.rar"));
    EXPECT_EQ(verifiedSize_, 9);
    EXPECT_TRUE(log.Has(L"Revit公共分块:对象地址"));
    EXPECT_TRUE(log.Has(L"--处理成功通知完成"));
    // The destructor's line can be checked here because the frame is already gone when RunFrame
    // returns.
    EXPECT_TRUE(log.Has(L"--对象析构"));
}

// The model's conversion, and the snapshot after it, go on beside the attribute and axis steps: the attribute
// step's first line waits here (at most 10 s) until the conversion has been called. Its answer is still taken at
// its place in the 3D step, so the lines, the uploads and their order are a run's that converts there.
TEST_F(RevitFrame, TheConversionRunsBesideTheAttributeAndAxisSteps)
{
    FullData();
    std::mutex mutex;
    std::condition_variable changed;
    bool converting = false;
    // The scripted conversion is copied before it is replaced. Calling it through Tools() inside
    // the new function would make the function call itself.
    const auto convert = CommonRevit::Tools().model.convert;
    CommonRevit::Tools().model.convert = [&](const StHoopsCvtIn& in, StHoopsCvtOut& out, bool a, bool b,
                                             CString& message) {
        {
            // The lock covers only the flag. It is released before the conversion goes on, so the
            // waiting attribute step can wake up while the conversion is still running.
            std::lock_guard<std::mutex> lock(mutex);
            converting = true;
        }
        changed.notify_all();
        return convert(in, out, a, b, message);
    };
    // Written on the frame's thread and read on the test's, hence atomic.
    std::atomic<bool> beside{false};
    LineHook recorder;
    recorder.onLine = [&](const CString& line) {
        if (line != L"[开始]处理属性信息") return;
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before waiting, so a conversion that began earlier is not
        // missed. If the conversion were called only in the 3D step, this wait would run out after
        // 10 s, leave false behind and let the run finish, so the test fails and does not hang.
        beside = changed.wait_for(lock, std::chrono::seconds(10), [&] { return converting; });
    };
    tagProcessRet ret;
    {
        // The inner block destroys the frame before the mutex, the flag and the copied conversion,
        // which the replaced function uses by reference.
        CRevitPubFrame frame;
        ASSERT_TRUE(Dispatch(frame, recorder));
        ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(30), ret));
    }
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_TRUE(beside) << "the conversion was called while the attribute step waited to begin";
    // From the axis step's end on, the lines of a run that converts in its 3D step.
    const std::vector<CString> lines = recorder.Lines();
    // These lines must follow one another directly, without others between them. The begin and end
    // of the conversion still appear inside the 3D step, although the work started earlier.
    const std::vector<CString> step = {L"[结束]处理交点信息",       L"[开始]上传工程三维文件",
                                       L"[开始]升级新格式三维文件", L"[结束]升级新格式三维文件",
                                       L"[开始]上传文件2",          L"[结束]上传文件2",
                                       L"[开始]上传文件6",          L"[结束]上传文件6",
                                       L"[结束]上传工程三维文件",   L"[开始]生成Hoops三维应用信息"};
    const auto from = std::find(lines.begin(), lines.end(), step.front());
    // Guards the copy below: if the first line is not found, the distance is 0 and the test stops
    // here instead of reading past the end.
    ASSERT_GE(lines.end() - from, static_cast<std::ptrdiff_t>(step.size()));
    EXPECT_EQ(std::vector<CString>(from, from + static_cast<std::ptrdiff_t>(step.size())), step);
    EXPECT_EQ(script_.uploaded, (std::vector<int>{2, 6, 3, 4}));
}

TEST_F(RevitFrame, FailuresEndTheRunWithTheirKindAndMessage)
{
    struct Case {
        const char* what;
        std::function<void(RevitFrame&)> arrange;
        const wchar_t* kind;
        const wchar_t* message;
        const wchar_t* lastStep;  // the last begin line reported
    };
    // The last begin line may be that of an inner part: with an unwritable folder it is the
    // template part, not the attribute step around it. Only the failing snapshot is reported as a
    // 3D error; a failing conversion counts as a data error. The conversion runs ahead, but its
    // failure is still reported at its place in the 3D step, after the attribute and axis steps
    // have gone through.
    const Case cases[] = {
        {"unreadable input", [](RevitFrame& t) { t.input_ = "22 serialization::archive 19 0 0 5 0 0"; }, L"数据错误",
         L"反序列化输入失败！", L"[开始]反序列化输入数据"},
        {"an upload folder that cannot be written",
         [](RevitFrame& t) {
             t.FullData();
             t.data_.uploadDir = Relative(t.temp_.Path() + "no-such-folder/");
         },
         L"数据错误", L"处理属性失败！", L"[开始]处理模板属性"},
        {"the conversion failing",
         [](RevitFrame& t) {
             t.FullData();
             t.script_.convert = false;
         },
         L"数据错误", L"上传工程三维文件失败！", L"[开始]升级新格式三维文件"},
        {"the snapshot failing",
         [](RevitFrame& t) {
             t.FullData();
             t.script_.snapshot = false;
         },
         L"三维错误", L"生成Hoops三维应用信息失败！", L"[开始]生成Hoops三维应用信息"},
        {"the report's verify call failing",
         [](RevitFrame& t) {
             t.FullData();
             t.verify_ = false;
         },
         L"数据错误", L"上传报表文件失败！", L"[开始]上传报表文件到服务器"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework calls these once per test, not per case. Doing it by hand gives each case
        // fresh scripts and folders, so a failure arranged by one case does not reach the next.
        TearDown();
        SetUp();
        c.arrange(*this);
        const DimsScripted::FrameRun run = RunFrame();
        ASSERT_TRUE(run.delivered);
        EXPECT_EQ(run.ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(run.ret.strErrorTitle, c.kind);
        EXPECT_EQ(run.ret.strErrorText, c.message);
        EXPECT_TRUE(run.ret.strErrorCode.IsEmpty());
        EXPECT_TRUE(run.ret.strResult.empty()) << "no output step ran";
        EXPECT_TRUE(run.Has(c.message));
        CString lastBegin;
        // The begin mark is four characters long, brackets included, so comparing the first four
        // finds the begin lines of steps and inner parts alike.
        for (const CString& line : run.lines)
            if (line.Left(4) == L"[开始]") lastBegin = line;
        EXPECT_EQ(lastBegin, c.lastStep);
    }
}

TEST_F(RevitFrame, ASecondStartWhileRunningIsRefusedAndAPauseEndsTheRunBeforeItsNextStep)
{
    FullData();
    LineHook recorder;
    // The two promises form a handshake: the first tells the test that the worker is held inside
    // the attribute step, the second lets it go. All that is checked in between therefore happens
    // during a running step, whatever the machine's speed.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    recorder.onLine = [&](const CString& line) {
        if (line == L"[开始]处理属性信息") {
            entered.set_value();
            released.wait();
        }
    };
    const DimsScripted::LogMark log("CommonRevit.log");
    tagProcessRet ret;
    {
        CRevitPubFrame frame;
        ASSERT_TRUE(Dispatch(frame, recorder));
        entered.get_future().wait();
        EXPECT_FALSE(frame.Start());
        // Pause returns while the worker is still held, so it only leaves a request and does not
        // wait for the step to end.
        EXPECT_TRUE(frame.Pause());
        EXPECT_EQ(frame.GetStatus(), S_RUN) << "busy until the report";
        release.set_value();
        ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(30), ret));
        // By the time the observer has the result, the frame is idle again.
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
    }
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
    EXPECT_TRUE(ret.strResult.empty());
    // The refused second start delivers no result of its own; only the paused run reports.
    EXPECT_EQ(recorder.Results(), 1);
    const std::vector<CString> lines = recorder.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), CString(L"[结束]处理属性信息")), lines.end())
        << "the step under way ends";
    EXPECT_EQ(std::find(lines.begin(), lines.end(), CString(L"[开始]处理交点信息")), lines.end())
        << "no step begins after it";
    EXPECT_TRUE(log.Has(L"Revit公共处理线程:状态在运行中，开启运行失败。"));
    EXPECT_TRUE(log.Has(L"收到处理25工程暂停命令。"));
    EXPECT_TRUE(log.Has(L"--查询状态为运行中####################"));
    EXPECT_TRUE(log.Has(L"处理暂停通知完成"));
}

// A report upload to a store that accepts the connection and never answers: a pause, or the frame's
// destruction (the worker quitting), ends the run without waiting out the call's time-out, and the
// upload with it: none of its calls outlives the run (one still waiting at the process's end met the
// upload service's objects destroyed under it).
TEST_F(RevitFrame, APauseOrTheFramesEndStopsAReportUploadToAStoreThatNeverAnswers)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "the frame destroyed" : "a pause");
        TearDown();
        SetUp();
        FullData();
        TestKit::LoopbackHttpServer store;
        store.Push({"", "", true});
        SetHostPort(store.BaseUrl().substr(0, store.BaseUrl().size() - 1));
        // Puts the real upload service in place of the scripted one, because the stopping of its
        // open call is what is tested here.
        CommonRevit::Tools().docUpload = [] { return GetDocUpLPtr(); };
        CommonRevit::Tools().timings.poll = std::chrono::seconds(2);
        ModuleTestKit::Recorder recorder;
        tagProcessRet ret;
        {
            CRevitPubFrame frame;
            ASSERT_TRUE(Dispatch(frame, recorder));
            // Waits up to 3000 times 10 ms, 30 s in all, for the request to arrive. Acting earlier
            // could stop the run before the upload began, and the test would pass without having
            // met the open call.
            for (int i = 0; i < 3000 && store.RequestCount() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(store.RequestCount(), 1u) << "the upload reached the store";
            if (!destroy) {
                EXPECT_TRUE(frame.Pause());
                ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(30), ret));
            }
        }
        if (destroy) {
            // The wait is zero, so the result must be there already: the frame's destructor has to
            // end the run and let its result out before it returns.
            ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(0), ret)) << "the result went before the frame";
        }
        EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
        EXPECT_EQ(recorder.Results(), 1);
        // The store still holds the call open; the upload has ended as stopped all the same.
        int state = -1, done = -1;
        CString text;
        // The service still answers for this name after the run. A failed state with the stop text
        // shows that the upload itself was ended and not merely left behind by the worker.
        ASSERT_TRUE(GetDocUpLPtr()->GetProgress(L"server-name.rar", state, done));
        EXPECT_EQ(state, Doc_Upload::STATUS_FAILED);
        EXPECT_TRUE(GetDocUpLPtr()->GetStatusText(L"server-name.rar", text));
        EXPECT_EQ(text, L"上传已停止");
        const std::vector<CString> lines = recorder.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), CString(L"上传报表文件到资料库：上传已停止！")), lines.end());
    }
}

// A pause during a 3D upload stops the project's uploads; the run ends as paused, no later step begun.
TEST_F(RevitFrame, APauseStopsThe3DUploadUnderWay)
{
    FullData();
    script_.holdUploads = true;
    ModuleTestKit::Recorder recorder;
    tagProcessRet ret;
    CRevitPubFrame frame;
    ASSERT_TRUE(Dispatch(frame, recorder));
    {
        // Waits on the script's own lock until an upload has been recorded. Since uploads are
        // held, the pause below is certain to fall into one and not between two steps.
        std::unique_lock<std::mutex> hold(script_.lock);
        ASSERT_TRUE(
            script_.changed.wait_for(hold, std::chrono::seconds(30), [&] { return !script_.uploaded.empty(); }));
    }
    EXPECT_TRUE(frame.Pause());
    ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(30), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
    // The project's uploads are stopped by one call, not by one for each kind.
    EXPECT_EQ(script_.stops, 1);
    const std::vector<CString> lines = recorder.Lines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), CString(L"[开始]上传报表文件到服务器")), lines.end());
}

TEST_F(RevitFrame, WithoutAnObserverOrAReportTheRunStillEnds)
{
    FullData();
    // An empty file name is how the public data says that the model has no report.
    data_.scheduleFile.Empty();
    const DimsScripted::LogMark log("CommonRevit.log");
    // Without an observer no result can be delivered, so the end of this run is seen in the files
    // it wrote and in the module log, which gets the step lines as well.
    const DimsScripted::FrameRun quiet = RunFrame(false);
    EXPECT_FALSE(quiet.delivered);
    EXPECT_TRUE(fs::exists(Upload() + "revit.attrList"));
    for (const wchar_t* line : {L"[结束]处理属性信息", L"[结束]处理交点信息", L"[结束]序列化输出"})
        EXPECT_TRUE(log.Has(line)) << os::text::ToUtf8(CString(line));

    // Empties the folder so that the missing revit.reportFile below is judged on the second run
    // alone.
    fs::remove_all(Upload());
    fs::create_directories(Upload());
    const DimsScripted::FrameRun run = RunFrame();
    ASSERT_TRUE(run.delivered);
    EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_TRUE(run.ret.strExtValue3.IsEmpty());
    EXPECT_TRUE(run.Has(L"此工程没有报表文件"));
    EXPECT_FALSE(fs::exists(Upload() + "revit.reportFile"));
    EXPECT_EQ(docs_.store, -1) << "nothing uploaded";
}

TEST_F(RevitFrame, AnOutputWithoutCrossingsIsTheHeaderAlone)
{
    // FullData is not called, so there are no templates, floors or crossings. The run still counts
    // as a success, and its output names the project but has neither table nor check code.
    const DimsScripted::FrameRun run = RunFrame();
    ASSERT_TRUE(run.delivered);
    EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(run.output.projectId, 25);
    EXPECT_EQ(run.output.projectKey, L"projkey");
    EXPECT_TRUE(run.output.blockKey1.IsEmpty());
    EXPECT_TRUE(run.output.blockKey2.IsEmpty());
    EXPECT_TRUE(run.output.checkCodes.empty());
    EXPECT_TRUE(run.output.tables.empty());
    EXPECT_TRUE(run.output.serialFiles.empty());
}

// The public data as the preprocessing writes it: flags and non-ASCII texts read back as they were, empty
// lists read, and a cut archive is refused.
TEST(RevitInput, ReadsBackWhatThePreprocessingWrote)
{
    REVIT_PUB::PublicData data;
    data.uploadDir = L"uploadfile/";
    // This item's flags are true and false, those of the floor's item false and true. An exchange
    // of the two flags, or one fixed at a default, would be noticed in at least one of them.
    data.templates = {{L"t1", L"墙", L"基本墙", L"常规", {{L"尺寸标注", {Item(L"长度", L"1", L"mm", true, false)}}}}};
    data.floors = {
        {L"首层", {{L"墙", L"基本墙", L"常规", L"t1", L"e1", {{L"约束", {Item(L"底部", L"F1", L"", false, true)}}}}}}};
    StepFrame step(data);
    const REVIT_PUB::PublicData& read = step.frame.Data();
    ASSERT_EQ(read.templates.size(), 1u);
    const REVIT_PUB::StItemAttr& first = read.templates[0].groups.at(0).items.at(0);
    EXPECT_EQ(first.name, L"长度");
    EXPECT_TRUE(first.nameFromEntry4);
    EXPECT_FALSE(first.entry9Set);
    ASSERT_EQ(read.floors.size(), 1u);
    EXPECT_EQ(read.floors[0].floorKey, L"首层");
    const REVIT_PUB::StItemAttr& second = read.floors[0].elements.at(0).groups.at(0).items.at(0);
    EXPECT_FALSE(second.nameFromEntry4);
    EXPECT_TRUE(second.entry9Set);
    EXPECT_EQ(read.uploadDir, L"uploadfile/");

    CRevitPubFrame empty;
    // Public data with empty lists is still a whole archive and is accepted, whereas an empty
    // string, tried further down, is not.
    empty.SetInputData(REVIT_PUB::FileText(REVIT_PUB::PublicData{}));
    EXPECT_TRUE(empty.ReadInput());
    EXPECT_TRUE(empty.Data().templates.empty() && empty.Data().floors.empty() && empty.Data().axisPoints.empty());

    const std::string text = REVIT_PUB::FileText(data);
    // One cut leaves nothing at all, the other the first half of the archive; both have to be
    // refused by the return value.
    for (const std::string& cut : {std::string(), text.substr(0, text.size() / 2)}) {
        CRevitPubFrame frame;
        frame.SetInputData(cut);
        EXPECT_FALSE(frame.ReadInput()) << cut.size();
    }
    // A cut input after a whole one leaves the whole one's data.
    REVIT_PUB::PublicData other = data;
    other.uploadDir = L"other/";
    const std::string otherText = REVIT_PUB::FileText(other);
    // Only the last 20 characters are missing, so much of the archive can be read before the
    // failure shows. The old folder "uploadfile/" must still be there afterwards, which means a
    // read may replace the frame's data only once it has succeeded as a whole.
    step.frame.SetInputData(otherText.substr(0, otherText.size() - 20));
    EXPECT_FALSE(step.frame.ReadInput());
    EXPECT_EQ(step.frame.Data().uploadDir, L"uploadfile/");
    EXPECT_EQ(step.frame.Data().floors.size(), 1u);
}
