#include <gtest/gtest.h>

#include "Vedivov/VedivovFrame.h"
#include "VedivovStandIns.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace KVX_VEDIVOV;

namespace {

// The cockpit over stand-ins, headless.
class VedivovShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit.ProjId = 77;
        unit.ProxyId = 7;
        unit.Md5 = L"v1";
        unit.ProjType = L"土建预算";
        VedivovEnv& env = GetVedivovEnv();
        env.data = [this] { return &data; };
        env.findUnit = [this](int id) -> const ProjectRecord* { return id == 7 ? &unit : nullptr; };
        env.functionLog = [this] { return &functionLog; };
        env.logOperation = [this](const CString& f, const ProjectRecord&) { operations.push_back(f); };
        env.files3D = [this] { return &files; };
        env.close3DShow = [this] { ++closed3D; };
        env.hasRight = [this](const CString& name) { return name == L"与价相关" && priceRight; };
        env.onScreen = false;
        item.id = 7;
        item.type = L"土建";
        item.name = L"一号楼";
        item.fileName = L"模型一";
    }
    void TearDown() override
    {
        GetVedivov()->CloseVedivov();
        ResetVedivovEnv();
    }
    CVedivovShow& Show() { return *static_cast<CVedivovShow*>(GetVedivov()); }
    // The cockpit opened without the model question, its data loaded up to `until`.
    CVedivovFrame* OpenLoaded(const COleDateTime& until)
    {
        data.known3D = false;
        EXPECT_TRUE(Show().ShowVedivov(item));
        CVedivovFrame* frame = Show().GetFrame();
        data.loaded = true;
        data.loadedUntil = until;
        if (frame) frame->SendMessage(WM_VEDIVOV_WINDOW_LOADED);
        return frame;
    }

    ProjectRecord unit;
    DataStandIn data;
    FilesStandIn files;
    FunctionLogStandIn functionLog;
    std::vector<CString> operations;
    int closed3D = 0;
    bool priceRight = true;
    StVedivovItem item;
};

}  // namespace

TEST(VedivovModule, EntriesAndCommandCodes)
{
    CAddinHost_Vedivov module;
    EXPECT_EQ(module.GetModuleId(), 5);
    std::list<KVX_AUTHMNG::StCmdNavInfo*> nav;
    std::list<KVX_AUTHMNG::StCmdMenuInfo*> menu;
    std::list<KVX_AUTHMNG::StCmdInfo*> panel;
    // Not registered by the host: no entries.
    EXPECT_EQ(module.GetNavEntries(nav), 1);
    EXPECT_EQ(module.GetPanelEntries(panel), 1);
    EXPECT_TRUE(nav.empty());
    EXPECT_TRUE(panel.empty());

    struct Registry : KVX_AUTHMNG::IAuthCmdReg {
        int RegisterCommand(int moduleId, KVX_AUTHMNG::StCmdInfo* command) override
        {
            EXPECT_EQ(moduleId, 5);
            command->id = 40100;
            command->registered = true;
            return 1;
        }
    } registry;
    EXPECT_EQ(module.RegisterCommands(&registry), 1);
    EXPECT_EQ(module.GetCommand().caption, L"驾驶舱");
    EXPECT_EQ(module.GetCommand().code, L"01005001");
    module.GetNavEntries(nav);
    module.GetMenuEntries(menu);
    module.GetPanelEntries(panel);
    ASSERT_EQ(nav.size(), 1u);
    EXPECT_EQ(nav.front()->order, 5);
    EXPECT_EQ(nav.front()->id, 40100);
    EXPECT_TRUE(menu.empty());
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel.front()->code, L"01005001");

    StVedivovItem item;
    EXPECT_EQ(module.ExecuteCommand(L"01005002", &item), 0);
    EXPECT_EQ(module.ExecuteCommand(L"01005001", nullptr), 0);
}

TEST(VedivovModule, TitleEndsInABlankAndProgressNeedsAWholePeriod)
{
    StVedivovItem item{1, L"土建", L"一号楼", L""};
    EXPECT_EQ(VedivovTitle(item), L"一号楼() ");
    item.fileName = L"模型一";
    EXPECT_EQ(VedivovTitle(item), L"一号楼(模型一) ");

    const COleDateTime u = VedivovUnsetDate(), d = COleDateTime(2024, 3, 1, 0, 0, 0);
    const struct {
        VedivovPeriod period;
        bool progress;
    } cases[] = {
        {{d, d, d, d}, true},  {{d, d, u, u}, true},  {{u, u, d, d}, true},
        {{d, u, u, d}, false}, {{u, u, u, u}, false}, {{u, d, d, u}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HasProgressData(c.period), c.progress);
}

TEST_F(VedivovShow, TheFailureTable)
{
    // No processed unit project: the use is logged, nothing else, no message.
    {
        uikit::ScriptedPrompter prompter;
        StVedivovItem other = item;
        other.id = 8;
        EXPECT_FALSE(Show().ShowVedivov(other));
        ASSERT_EQ(functionLog.records.size(), 1u);
        EXPECT_EQ(functionLog.records[0].functionGroup, L"驾驶舱");
        EXPECT_EQ(functionLog.records[0].ppids, std::vector<int>{8});
        EXPECT_TRUE(data.calls.empty());
    }
    // No progress dates, or the period call failing.
    for (bool ok : {true, false}) {
        data.period = {VedivovUnsetDate(), VedivovUnsetDate(), VedivovUnsetDate(), VedivovUnsetDate()};
        data.periodOk = ok;
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(L"没有进度数据！", uikit::IDOK);
        EXPECT_FALSE(Show().ShowVedivov(item));
        EXPECT_EQ(data.calls.back(), "ForgetPeriod");
        EXPECT_FALSE(Show().IsVedivovOpen());
    }
    // The model is missing and the download is accepted: handed over, nothing opens.
    data.period.planStart = COleDateTime(2024, 3, 1, 0, 0, 0);
    data.period.planEnd = COleDateTime(2024, 12, 31, 0, 0, 0);
    data.periodOk = true;
    {
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(L"三维文件未下载,是否下载?", uikit::IDYES);
        EXPECT_FALSE(Show().ShowVedivov(item));
        EXPECT_EQ(files.downloads, 1);
        EXPECT_EQ(files.askedVersion, L"v1");
        EXPECT_TRUE(operations.empty());
        EXPECT_FALSE(Show().IsVedivovOpen());
    }
}

TEST_F(VedivovShow, OpensWithOrWithoutAModelAndClosesOnce)
{
    {
        // Declined: opens without a model.
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(L"三维文件未下载,是否下载?", uikit::IDNO);
        ASSERT_TRUE(Show().ShowVedivov(item));
        EXPECT_TRUE(Show().GetFrame()->GetView().GetPath().IsEmpty());
    }
    EXPECT_TRUE(Show().IsVedivovOpen());
    EXPECT_EQ(operations, std::vector<CString>{L"驾驶舱"});
    EXPECT_EQ(closed3D, 1);
    CVedivovFrame* first = Show().GetFrame();
    EXPECT_EQ(first->GetWindowText(), L"一号楼(模型一) ");
    EXPECT_TRUE(first->GetValueCurveBar().IsWindowVisible());

    // A second project: the first frame goes first; no model on the server means no question.
    data.known3D = false;
    priceRight = false;
    data.calls.clear();
    {
        uikit::ScriptedPrompter prompter;
        ASSERT_TRUE(Show().ShowVedivov(item));
    }
    EXPECT_EQ(data.calls, (std::vector<std::string>{"ForgetPeriod", "StopLoad", "StartLoad"}));
    EXPECT_FALSE(Show().GetFrame()->GetValueCurveBar().IsWindowVisible());

    // Closing twice runs the procedure once; open is false from the start of the close.
    data.calls.clear();
    Show().CloseVedivov();
    Show().CloseVedivov();
    EXPECT_FALSE(Show().IsVedivovOpen());
    EXPECT_EQ(data.calls, std::vector<std::string>{"StopLoad"});
}

// A frame its user closes is no longer open from the start of its close, while the window object still
// holds it; once closed it is forgotten.
TEST_F(VedivovShow, AFrameItsUserClosesIsNotOpenFromTheStartOfItsClose)
{
    data.known3D = false;
    ASSERT_TRUE(Show().ShowVedivov(item));
    CVedivovFrame* frame = Show().GetFrame();
    bool openDuringClose = true;
    bool heldDuringClose = false;
    data.onTerminate = [&] {
        openDuringClose = Show().IsVedivovOpen();
        heldDuringClose = Show().GetFrame() == frame;
    };
    data.calls.clear();
    ASSERT_TRUE(frame->Close());
    EXPECT_FALSE(openDuringClose);
    EXPECT_TRUE(heldDuringClose);
    EXPECT_FALSE(Show().IsVedivovOpen());
    EXPECT_EQ(Show().GetFrame(), nullptr);
    EXPECT_EQ(data.calls, (std::vector<std::string>{"TerminateLoad", "StopLoad"}));
    data.onTerminate = nullptr;
}

TEST_F(VedivovShow, LoaderMessagesReachOnlyALiveFrame)
{
    data.known3D = false;
    uikit::ScriptedPrompter prompter;
    ASSERT_TRUE(Show().ShowVedivov(item));
    CVedivovFrame* frame = Show().GetFrame();
    data.loaded = true;
    data.loadedUntil = COleDateTime(2024, 3, 31, 0, 0, 0);
    frame->SendMessage(WM_VEDIVOV_WINDOW_LOADED);
    EXPECT_TRUE(frame->HasLoadedUntil());
    EXPECT_EQ(frame->GetLoadedUntil(), data.loadedUntil);

    prompter.ExpectBox(L"驾驶舱数据获取失败！", uikit::IDOK);
    frame->SendMessage(WM_VEDIVOV_LOAD_FAILED);

    // After the close the loader's callback posts nowhere.
    WindowPoster poster = data.poster;
    Show().CloseVedivov();
    poster(WM_VEDIVOV_LOAD_FAILED, 0, 0);
    uikit::RunPendingUiTasks();
    EXPECT_EQ(prompter.Shown().size(), 1u);
    EXPECT_TRUE(prompter.Failures().empty());
}

TEST(VedivovPause, TheRuleByCounts)
{
    const struct {
        VedivovPauseRules rules;
        int red, green;
        bool pause;
        int hold;
    } cases[] = {
        {{1, 1, 0, 0}, 0, 0, false, 0},  // nothing coloured
        {{0, 0, 0, 0}, 3, 3, false, 0},  // no rule
        {{1, 1, 0, 0}, 0, 2, true, 0},  {{1, 0, 0, 4}, 1, 0, true, 0},
        {{1, 0, 0, 4}, 0, 2, false, 4},  // red pauses, green holds
        {{0, 1, 5, 0}, 0, 2, true, 0},  {{0, 1, 5, 0}, 1, 0, false, 5},
        {{0, 0, 5, 4}, 1, 1, false, 5},  // red's hold first
        {{0, 0, 0, 4}, 1, 1, false, 4}, {{0, 0, 5, 0}, 0, 1, false, 0},
    };
    for (const auto& c : cases) {
        const VedivovPauseDecision d = DecidePause(c.rules, c.red, c.green);
        EXPECT_EQ(d.pause, c.pause) << c.red << " " << c.green;
        EXPECT_EQ(d.holdSeconds, c.hold) << c.red << " " << c.green;
    }
}

// A hold stops the ticks for its seconds with a one-shot timer; the next tick comes after it, and a
// close during the hold ends everything.
TEST_F(VedivovShow, AHoldWaitsOnATimerNotOnTheThread)
{
    data.known3D = false;
    uikit::ScriptedPrompter prompter;
    ASSERT_TRUE(Show().ShowVedivov(item));
    CVedivovFrame* frame = Show().GetFrame();
    frame->OnPlay();
    ASSERT_TRUE(frame->HasTimer(kPlayTimer));
    frame->Hold(3);
    EXPECT_FALSE(frame->HasTimer(kPlayTimer));
    ASSERT_TRUE(frame->IsHolding());
    EXPECT_EQ(frame->GetTimerInterval(kHoldTimer), 3000u);
    frame->FireTimer(kHoldTimer);
    EXPECT_FALSE(frame->IsHolding());
    EXPECT_TRUE(frame->HasTimer(kPlayTimer));
    // A pause during a hold leaves no tick to come.
    frame->Hold(2);
    frame->SendMessage(WM_VEDIVOV_PAUSE);
    EXPECT_FALSE(frame->IsHolding());
    EXPECT_FALSE(frame->HasTimer(kPlayTimer));
    frame->OnPlay();
    frame->Hold(2);
    Show().CloseVedivov();
    EXPECT_FALSE(Show().IsVedivovOpen());
}

// Playback as the frame runs it: a pause from the view while paused changes nothing but enables the
// settings again; a speed while paused starts nothing, while playing restarts the timer at its
// interval; the settings with the curves unticked hide that bar, which then follows no time.
TEST_F(VedivovShow, APauseWhilePausedSpeedsAndTheCurvesBarUnticked)
{
    uikit::ScriptedPrompter prompter;
    CVedivovFrame* frame = OpenLoaded(Day(2024, 12, 31));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsPaused());
    frame->GetNavigationBar().SetSettingsEnabled(false);
    const COleDateTime at = frame->GetCurrentTime();
    frame->SendMessage(WM_VEDIVOV_PAUSE);
    EXPECT_TRUE(frame->IsPaused());
    EXPECT_FALSE(frame->HasTimer(kPlayTimer));
    EXPECT_TRUE(frame->GetNavigationBar().IsSettingsEnabled());
    EXPECT_EQ(frame->GetCurrentTime(), at);

    frame->OnSpeed(4);
    EXPECT_FALSE(frame->HasTimer(kPlayTimer));
    frame->OnPlay();
    ASSERT_TRUE(frame->HasTimer(kPlayTimer));
    EXPECT_EQ(frame->GetTimerInterval(kPlayTimer), 1000u / 30u);
    frame->OnSpeed(0);
    EXPECT_TRUE(frame->HasTimer(kPlayTimer));
    EXPECT_EQ(frame->GetTimerInterval(kPlayTimer), 1000u);
    frame->OnPlay();
    ASSERT_TRUE(frame->IsPaused());

    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& s = static_cast<CShowSettingDlg&>(d);
        EXPECT_EQ(s.Box(CShowSettingDlg::IDC_CURVES).GetCheck(), 1);
        s.Box(CShowSettingDlg::IDC_CURVES).Click();
        d.OnCommand(uikit::IDOK);
        return d.GetEndCode();
    });
    frame->OnCommand(kCmdSettings);
    EXPECT_FALSE(frame->GetValueCurveBar().IsWindowVisible());
    EXPECT_TRUE(frame->GetPlanTaskBar().IsWindowVisible());
    const double line = frame->GetValueCurveBar().GetLineX();
    const int rebuilds = frame->GetValueCurveBar().GetRebuildCount();
    frame->OnStep(true);
    EXPECT_EQ(frame->GetValueCurveBar().GetLineX(), line);
    EXPECT_EQ(frame->GetValueCurveBar().GetRebuildCount(), rebuilds);
}

// A time type from the Gantt's settings: playback stops, the Gantt shows that type's rows again from
// the whole period's first day, the time goes back to the period's start.
TEST_F(VedivovShow, ATimeTypeStopsPlaybackAndReloadsTheRows)
{
    data.tasks = {Task(L"010101", L"1", Day(2024, 3, 2), Day(2024, 3, 10), Day(2024, 3, 2), Day(2024, 3, 13)),
                  Task(L"010102", L"2", Day(2024, 3, 5), Day(2024, 3, 30), Day(2024, 3, 5), Day(2024, 3, 28))};
    uikit::ScriptedPrompter prompter;
    CVedivovFrame* frame = OpenLoaded(Day(2024, 3, 31));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPlanTaskBar().GetItemCount(), 8);  // two floors, each a group and a task, two rows each
    frame->OnPlay();
    frame->FireTimer(kPlayTimer);
    EXPECT_EQ(frame->GetCurrentTime(), Day(2024, 3, 2));
    const struct {
        int type;
        int rows;
    } cases[] = {{0, 4}, {1, 4}, {3, 0}, {2, 8}};
    for (const auto& c : cases) {
        frame->SetTimeType(c.type);
        EXPECT_FALSE(frame->HasTimer(kPlayTimer)) << c.type;
        EXPECT_TRUE(frame->IsPaused()) << c.type;
        EXPECT_EQ(frame->GetPlanTaskBar().GetItemCount(), c.rows) << c.type;
        EXPECT_EQ(frame->GetCurrentTime(), frame->GetNavigationBar().GetPeriodStart()) << c.type;
        // The data has no plan, actual or empty period: the bar keeps the whole one it had.
        EXPECT_EQ(frame->GetNavigationBar().GetPeriodStart(), Day(2024, 3, 1)) << c.type;
        EXPECT_EQ(frame->GetNavigationBar().GetPeriodEnd(), Day(2024, 12, 31)) << c.type;
    }
}

TEST_F(VedivovShow, TheGanttSettingsChooseTheTimeType)
{
    const struct {
        int plan, actual;
        int type;
    } cases[] = {{1, 1, 2}, {0, 1, 1}, {1, 0, 0}, {0, 0, 3}};
    for (const auto& c : cases) {
        CPTShowSettingDlg dialog(2);
        uikit::ScriptedPrompter prompter;
        prompter.ExpectDialog([&](uikit::Dialog& d) {
            auto& settings = static_cast<CPTShowSettingDlg&>(d);
            EXPECT_EQ(settings.PlanBox().GetCheck(), 1);
            EXPECT_EQ(settings.ActualBox().GetCheck(), 1);
            settings.PlanBox().SetCheck(c.plan);
            settings.ActualBox().SetCheck(c.actual);
            settings.OnCommand(uikit::IDOK);
            return settings.GetEndCode();
        });
        ASSERT_EQ(prompter.RunModal(dialog), uikit::IDOK);
        EXPECT_EQ(dialog.GetTimeType(), c.type);
    }
    // From the frame: only while stopped; the chosen type reaches the frame.
    uikit::ScriptedPrompter prompter;
    CVedivovFrame* frame = OpenLoaded(Day(2024, 3, 31));
    ASSERT_NE(frame, nullptr);
    frame->OnPlay();
    frame->OnGanttSettings();  // playing: nothing
    EXPECT_TRUE(prompter.Shown().empty());
    frame->OnPlay();
    prompter.ExpectDialog([](uikit::Dialog& d) {
        static_cast<CPTShowSettingDlg&>(d).ActualBox().SetCheck(0);
        d.OnCommand(uikit::IDOK);
        return d.GetEndCode();
    });
    frame->OnGanttSettings();
    EXPECT_EQ(frame->GetTimeType(), 0);
    ASSERT_FALSE(functionLog.records.empty());
    EXPECT_EQ(functionLog.records.back().function, L"计划任务");
    // The cockpit's own records carry the unit project's project id and its proxy id.
    EXPECT_EQ(functionLog.records.back().operDeptIds, std::vector<int>{77});
    EXPECT_EQ(functionLog.records.back().ppids, std::vector<int>{7});
}

// The cockpit's "设置": OK shows the bars by their flags and hands the rules to the frame and the
// view; Cancel changes nothing.
TEST_F(VedivovShow, TheSettingsShowTheBarsAndSetThePauseRules)
{
    data.known3D = false;
    uikit::ScriptedPrompter prompter;
    ASSERT_TRUE(Show().ShowVedivov(item));
    CVedivovFrame* frame = Show().GetFrame();
    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& s = static_cast<CShowSettingDlg&>(d);
        EXPECT_EQ(s.Box(CShowSettingDlg::IDC_PLAN_TASK).GetCheck(), 1);
        EXPECT_EQ(s.Box(CShowSettingDlg::IDC_CURVES).GetCheck(), 1);
        s.Box(CShowSettingDlg::IDC_PLAN_TASK).Click();
        s.Box(CShowSettingDlg::IDC_RED_AUTO).Click();
        s.Spin(CShowSettingDlg::IDC_RED_SPIN).ClickUp();
        s.Box(CShowSettingDlg::IDC_GREEN_MANUAL).Click();
        d.OnCommand(uikit::IDOK);
        return d.GetEndCode();
    });
    frame->OnCommand(kCmdSettings);
    EXPECT_FALSE(frame->GetPlanTaskBar().IsWindowVisible());
    EXPECT_TRUE(frame->GetValueCurveBar().IsWindowVisible());
    const VedivovPauseRules& r = frame->GetPauseRules();
    EXPECT_EQ(r.redManual, 0);
    EXPECT_EQ(r.greenManual, 1);
    EXPECT_EQ(r.redSeconds, 2);
    EXPECT_EQ(r.greenSeconds, 0);
    // The dialog starts from what the frame holds now; Cancel keeps it.
    prompter.ExpectDialog([](uikit::Dialog& d) {
        auto& s = static_cast<CShowSettingDlg&>(d);
        EXPECT_EQ(s.Box(CShowSettingDlg::IDC_PLAN_TASK).GetCheck(), 0);
        EXPECT_EQ(s.SecondsEdit(CShowSettingDlg::IDC_RED_SECONDS).GetWindowText(), L"2");
        s.Box(CShowSettingDlg::IDC_PLAN_TASK).Click();
        s.Box(CShowSettingDlg::IDC_RED_MANUAL).Click();
        d.OnCommand(uikit::IDCANCEL);
        return d.GetEndCode();
    });
    frame->OnCommand(kCmdSettings);
    EXPECT_FALSE(frame->GetPlanTaskBar().IsWindowVisible());
    EXPECT_EQ(frame->GetPauseRules().redSeconds, 2);
    EXPECT_EQ(frame->GetPauseRules().redManual, 0);
}

// The contrast tone chosen during playback stops it at the period start; the same tone again only
// logs the use.
TEST_F(VedivovShow, AColourStyleStopsPlaybackAtThePeriodStart)
{
    uikit::ScriptedPrompter prompter;
    CVedivovFrame* frame = OpenLoaded(Day(2024, 12, 31));
    ASSERT_NE(frame, nullptr);
    CColorStyleCtrDlg& box = frame->GetColorStyleBox();
    ASSERT_NE(box.GetParent(), nullptr);
    EXPECT_EQ(box.GetParent()->GetDlgCtrlID(), kViewToolBar);
    frame->OnPlay();
    frame->FireTimer(kPlayTimer);
    frame->FireTimer(kPlayTimer);
    ASSERT_NE(frame->GetCurrentTime(), frame->GetNavigationBar().GetPeriodStart());
    const size_t logged = functionLog.records.size();
    box.Radio(CColorStyleCtrDlg::IDC_CONTRAST).Click();
    EXPECT_EQ(frame->GetColorStyle(), 1);
    EXPECT_FALSE(frame->HasTimer(kPlayTimer));
    EXPECT_TRUE(frame->IsPaused());
    EXPECT_EQ(frame->GetCurrentTime(), frame->GetNavigationBar().GetPeriodStart());
    ASSERT_EQ(functionLog.records.size(), logged + 1);
    EXPECT_EQ(functionLog.records.back().function, L"模型功能");
    frame->OnPlay();
    const size_t playing = functionLog.records.size();
    box.Choose(1);
    EXPECT_TRUE(frame->HasTimer(kPlayTimer));
    EXPECT_EQ(functionLog.records.size(), playing + 1);
    box.Choose(0);
    EXPECT_EQ(frame->GetColorStyle(), 0);
}
