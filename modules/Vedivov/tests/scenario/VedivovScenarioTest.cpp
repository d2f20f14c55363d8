// The cockpit against PlatformServer on loopback, through the data layer, the cockpit services and
// the local store: series 1 without its model (download declined) and with it on the machine, a
// damaged model, a user holding the cockpit without the price right, and a close while the server
// is silent.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>

#include "AddinHost/AddinHost.h"
#include "CommonKit/SoapCall.h"
#include "FerryLink/FerryLink.h"
#include "FerryStubKit/StubRecord.h"
#include "ModelStory/StoryScene.h"
#include "Reservoir/IPermissionInfo.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/IVedivovData.h"
#include "ServerTestKit/StoreQuery.h"
#include "SignInFixture.h"
#include "SvcFiles/FileServGrp.h"
#include "SwarmTestKit/EngineFetch.h"
#include "TestKit/InstallTree.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "TransferRecords/TransferRecords.h"
#include "Vedivov/VedivovFrame.h"
#include "VedivovStandIns.h"
#include "ViewerGuiKit.h"
#include "Waypoints/Waypoints.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using namespace KVX_VEDIVOV;

namespace {

const TestKit::PrivateRuntimeFolder privateRuntime("kvx-vedivov-rt");
const TestKit::TempFolder configFolder("kvx-vedivov-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);

constexpr int kCivilSeries = 1;
constexpr const wchar_t* kRefusedModel = L"三维文件版本过低，请用算量最新版本重新导出！";

// A model file of the series on this machine as a finished download leaves it: the file in the user's
// folder, told to the local store (which records it in "3DFile.xml") through the transfer manager's
// message. The store is open for the whole process, so a record written beside it would not be seen.
bool RecordDownloadedModel(int series, const std::string& bytes)
{
    const ProjectRecord* unit = GetProjMngObj()->FindProcessedUnitProj(series);
    if (!unit) return false;
    const CString path = GetWaypoints()->GetUserDataDir() + CString(std::to_wstring(series)) + L"EngExp.hsf";
    // The user's record of local models, empty so far (the installation's template).
    const CString records = GetWaypoints()->GetUserDataDir() + L"3DFile.xml";
    if (!os::PathExists(records) &&
        !os::WriteFile(records, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LocalFile/>\n")))
        return false;
    if (!os::WriteFile(path, bytes)) return false;
    StDLOverParam done;
    done.ProjKey = CString(std::to_wstring(series));
    done.ProjName = unit->ProjName;
    done.FilePath = path;
    done.ProjType = L"三维文件";
    done.DLType = L"算量三维";
    std::string text;
    const os::COPYDATASTRUCT data = ArchiveRecordMessage(FERRY_MSG_OPEN_READY, done, text);
    // The client hands the transfer manager's messages to the store and to its 3-D files in turn.
    GetFerryMsg()->OnFerryMessage(&data);
    GetQv3DFileXMsg()->OnFerryMessage(&data);
    return true;
}

// The series' model as the transfer manager gets it: the file half's addresses for the series, the
// download engine's fetch, and the finished download told to the local store, which records the file
// in "3DFile.xml". False when a step failed.
bool FetchModelAsTheTransferManagerDoes(int series, const std::string& baseUrl)
{
    const ProjectRecord* unit = GetProjMngObj()->FindProcessedUnitProj(series);
    File_Serv::IGetSLProj3DServ* serv = GetFileServGrp()->GetSLProj3DServ(L"vedivov");
    if (!unit || !serv) return false;
    serv->GetInput()->SetPPID(series);
    // The transfer manager asks with the session the signed-in client handed over with the task.
    serv->GetInput()->SetSessionCookie(os::text::FromUtf8(TKVX_TOOLBOX::SessionCookieText()));
    if (serv->Run(os::text::FromUtf8(baseUrl)) != 1) return false;
    CString block, peer;
    std::vector<CString> urls;
    serv->GetOutput()->GetDLInfo(block, peer, urls);
    const std::string bytes = SwarmTestKit::EngineFetch(block, urls, "vedivov-model");
    if (bytes.size() < 16 || bytes[0] == '<') return false;
    return RecordDownloadedModel(series, bytes);
}

// Opens a series' cockpit (series 1's by default; declining a download when asked) and waits until
// every window is loaded.
CVedivovFrame* OpenLoaded(uikit::ScriptedPrompter& prompter, bool askDownload,
                          const StVedivovItem& item = {kCivilSeries, L"土建预算", L"土建", L"模型一"})
{
    if (askDownload) prompter.ExpectBox(L"三维文件未下载,是否下载?", uikit::IDNO);
    if (!GetVedivov()->ShowVedivov(item)) return nullptr;
    CVedivovFrame* frame = static_cast<CVedivovShow*>(GetVedivov())->GetFrame();
    COleDateTime start, end;
    if (!frame || !GetVedivovData()->GetWholePeriod(item.id, start, end)) return nullptr;
    for (int i = 0; i < 600 && !(frame->HasLoadedUntil() && frame->GetLoadedUntil() >= end); ++i) {
        viewer_gui::Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return frame;
}

// The bounding box of the pixels that are not white: x0, y0, x1, y1 (x1 < x0 when all are white).
std::array<int, 4> DrawnBounds(const viewer_gui::Image& image)
{
    int x0 = image.w, y0 = image.h, x1 = -1, y1 = -1;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x)
            if (!image.White(x, y))
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return {x0, y0, x1, y1};
}

// Plays at 4X until playback stops; the red and green components the steps made visible.
std::pair<int, int> PlayToTheEnd(CVedivovFrame& frame)
{
    frame.OnSpeed(4);
    frame.OnPlay();
    int red = 0, green = 0;
    for (int i = 0; i < 400 && !frame.IsPaused(); ++i) {
        frame.FireTimer(kPlayTimer);
        red += frame.GetView().GetLastRedCount();
        green += frame.GetView().GetLastGreenCount();
    }
    return {red, green};
}

class VedivovScenario : public SignInFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
        ResetVedivovEnv();
    }
    void TearDown() override
    {
        GetVedivov()->CloseVedivov();
        viewer_gui::Settle();
        SignInFixture::TearDown();
    }
};

}  // namespace

TEST_F(VedivovScenario, DeclinedDownloadOpensWithoutAModelAndLoadsEveryWindow)
{
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"三维文件未下载,是否下载?", uikit::IDNO);
    StVedivovItem item{kCivilSeries, L"土建预算", L"土建", L"模型一"};
    ASSERT_TRUE(GetVedivov()->ShowVedivov(item));
    EXPECT_TRUE(prompter.Failures().empty());
    CVedivovFrame* frame = static_cast<CVedivovShow*>(GetVedivov())->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetView().GetPath().IsEmpty());

    COleDateTime start, end;
    ASSERT_TRUE(GetVedivovData()->GetWholePeriod(kCivilSeries, start, end));
    for (int i = 0; i < 600 && !(frame->HasLoadedUntil() && frame->GetLoadedUntil() >= end); ++i) {
        viewer_gui::Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(frame->HasLoadedUntil());
    EXPECT_GE(frame->GetLoadedUntil(), end);
    EXPECT_GT(frame->GetPlanTaskBar().GetItemCount(), 0);
    EXPECT_EQ(frame->GetPlanTaskBar().GetItemKind(), 2);

    // 4X to the end.
    frame->OnSpeed(4);
    frame->OnPlay();
    EXPECT_EQ(frame->GetTimerInterval(kPlayTimer), 33u);
    for (int i = 0; i < 400 && !frame->IsPaused(); ++i) frame->FireTimer(kPlayTimer);
    EXPECT_TRUE(frame->IsPaused());
    // The last day of the period (its percent reaches 100 there).
    EXPECT_EQ(frame->GetCurrentTime().Format(L"%Y-%m-%d"),
              frame->GetNavigationBar().GetPeriodEnd().Format(L"%Y-%m-%d"));
    frame->GetNavigationBar().ApplyTypedTime(COleDateTime(2024, 6, 15, 0, 0, 0));
    viewer_gui::Settle();
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("VedivovScenario.png"))));
    // The value curves over the seeded cost points, named by the attributes' nick names.
    CValueCurveBar& curves = frame->GetValueCurveBar();
    EXPECT_GT(curves.Chart().GetChart().GetSeriesCount(), 0);
    EXPECT_NE(curves.TextBox().GetWindowText().Find(L"(计划) :"), -1);
}

// Without the model on the machine, Yes to the download question hands one task to the transfer
// manager (the stand-in, running) and opens no cockpit.
TEST_F(VedivovScenario, YesToTheDownloadHandsOneTaskToTheTransferManager)
{
    TestKit::InstallTree install("kvx-vedivov-ferry");
    ASSERT_TRUE(install.Ok());
    FerryStubKit::StubRecord stub(install.Root() + "ferry-record");
    ASSERT_TRUE(FerryStubKit::StubRecord::InstallAsFerry(install.ExeDir()));
    stub.Apply();
    ASSERT_TRUE(FerryLink::CFerryLink(os::text::FromUtf8(install.ExeDir())).FindFerryWindow().has_value());
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"三维文件未下载,是否下载?", uikit::IDYES);
    StVedivovItem item{kCivilSeries, L"土建预算", L"土建", L"模型一"};
    EXPECT_FALSE(GetVedivov()->ShowVedivov(item));
    EXPECT_FALSE(GetVedivov()->IsVedivovOpen());
    EXPECT_TRUE(prompter.Failures().empty());
    for (int i = 0; i < 100 && stub.Received().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(stub.Received().size(), 1u);
    StDLInParam task;
    ASSERT_TRUE(TextArchive::LoadFromText(stub.Payload(stub.Received().front()), task));
    EXPECT_EQ(task.ProjKey, CString(std::to_wstring(kCivilSeries)));
}

// With series 1's model fetched by the download engine from the file half and recorded by the local
// store, the cockpit loads it, plays the seeded components at 4X to the end (red and green ones among
// them), the Gantt's line following; a pause rule stops playback. The screenshots: the cockpit
// mid-period, the item pop-up, the contrast tone, the Gantt's settings.
TEST_F(VedivovScenario, WithTheModelFetchedItPlaysTheSeededComponents)
{
    ASSERT_TRUE(FetchModelAsTheTransferManagerDoes(kCivilSeries, s_server->BaseUrl()));
    std::string recorded;
    ASSERT_TRUE(os::ReadFile(GetWaypoints()->GetUserDataDir() + L"3DFile.xml", recorded));
    EXPECT_NE(recorded.find("EngExp.hsf"), std::string::npos);
    uikit::ScriptedPrompter prompter;
    CVedivovFrame* frame = OpenLoaded(prompter, false);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(prompter.Shown().empty());
    CVedivovView& view = frame->GetView();
    EXPECT_FALSE(view.GetPath().IsEmpty());
    view.FireTimer(kLoadTimer);
    ASSERT_TRUE(view.IsModelLoaded());

    const COleDateTime lineBefore = frame->GetPlanTaskBar().GetChart().GetCurrentTime();
    const auto [red, green] = PlayToTheEnd(*frame);
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    EXPECT_EQ(frame->GetCurrentTime().Format(L"%Y-%m-%d"),
              frame->GetNavigationBar().GetPeriodEnd().Format(L"%Y-%m-%d"));
    EXPECT_GT(frame->GetPlanTaskBar().GetChart().GetCurrentTime(), lineBefore);

    // Pausing on red components stops playback before the end.
    frame->OnStop();
    view.SetPauseRules(VedivovPauseRules{1, 0, 0, 0});
    frame->OnPlay();
    for (int i = 0; i < 400 && !frame->IsPaused(); ++i) frame->FireTimer(kPlayTimer);
    EXPECT_TRUE(frame->IsPaused());
    EXPECT_LT(frame->GetCurrentTime(), frame->GetNavigationBar().GetPeriodEnd());
    EXPECT_GT(view.GetLastRedCount(), 0);
    view.SetPauseRules(VedivovPauseRules{});

    // Mid-period, on a day when a component finished early is still green: the model partly built,
    // green and red among it (the user zooms in a little).
    COleDateTime start, end, mid(2024, 7, 1, 0, 0, 0);
    ASSERT_TRUE(GetVedivovData()->GetWholePeriod(kCivilSeries, start, end));
    std::vector<VedivovEntityView*> records;
    ASSERT_TRUE(GetVedivovData()->GetCompareEntities(kCivilSeries, COleDateTime(start.m_dt - 1), end, records));
    // The day of July to September with the most components green (finished, planned later).
    int most = 0;
    for (COleDateTime day(2024, 7, 1, 0, 0, 0); day < COleDateTime(2024, 10, 1, 0, 0, 0);
         day = COleDateTime(day.m_dt + 1)) {
        int green = 0;
        for (const VedivovEntityView* r : records) green += r->nState == 1 && r->dtFirst <= day && r->dtSecond > day;
        if (green > most) most = green, mid = day;
    }
    ASSERT_GT(most, 0);
    frame->OnStop();
    frame->SetCurrentTime(mid);
    viewer_gui::Settle();
    const std::string viewShot = viewer_gui::Shot("VedivovScenarioView.png");
    {
        // The user zooms to what is built so far.
        ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(viewShot)));
        const viewer_gui::Image first(viewShot);
        const auto [x0, y0, x1, y1] = DrawnBounds(first);
        ASSERT_GE(x1, x0);
        auto sx = [&](int x) { return 2.0f * float(x) / float(first.w) - 1; };
        auto sy = [&](int y) { return 1 - 2.0f * float(y) / float(first.h); };
        view.GetHoopsBaseView()->GetCamera().ZoomToRect(sx(x0), sy(y1), sx(x1), sy(y0));
        view.UpdateView();
        viewer_gui::Settle();
    }
    ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(viewShot)));
    const viewer_gui::Image shown(viewShot);
    EXPECT_GE(shown.DrawnShare(), 0.2);
    EXPECT_GT(shown.GreenPixels(), 0u);
    EXPECT_GT(shown.RedPixels(), 0u);
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("VedivovCockpit.png"))));
    // The Gantt has more rows than fit: beside the grid's vertical scroll bar its last column lies
    // whole in the grid's client area, with no sideways scroll.
    CPlanTaskBar& tasks = frame->GetPlanTaskBar();
    const uikit::GanttGrid& grid = tasks.GetGrid();
    EXPECT_LT(grid.GetVisibleRowCount(), grid.GetShownRowCount());
    EXPECT_EQ(grid.GetScrollX(), 0);
    const uikit::Rect lag = grid.GetHeaderItemRect(kColLag);
    EXPECT_GE(lag.Width(), 76);
    EXPECT_LE(lag.right, grid.GetClientSize().cx);

    // A click on a task bar in view (the task running now stands in the middle) opens its items, with
    // prices for admin.
    ASSERT_TRUE(ClickTaskBarInView(tasks));
    CPTDetailDlg* popup = tasks.GetLastPopup();
    ASSERT_NE(popup, nullptr);
    viewer_gui::Settle();
    EXPECT_GT(popup->GetGrid().GetRowCount(), 0);
    EXPECT_GE(popup->GetGrid().ColumnOf(L"CB_单价"), 0);
    EXPECT_TRUE(popup->SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("VedivovPopup.png"))));
    popup->Deactivate();
    viewer_gui::Settle();

    // The contrast tone over the same time.
    frame->SetColorStyle(1);
    frame->SetCurrentTime(mid);
    viewer_gui::Settle();
    EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot("VedivovContrast.png"))));
    frame->SetColorStyle(0);

    // The Gantt's display settings, as the user sees them.
    prompter.ExpectDialog([](uikit::Dialog& dialog) {
        const CString shot = os::text::FromUtf8(viewer_gui::Shot("VedivovGanttSettings.png"));
        EXPECT_TRUE(dialog.SaveScreenshot(shot));
        viewer_gui::Settle();  // laid out once on screen
        EXPECT_TRUE(dialog.SaveScreenshot(shot));
        return uikit::IDCANCEL;
    });
    frame->OnGanttSettings();
    // The cockpit's settings, cancelled.
    prompter.ExpectDialog([](uikit::Dialog& dialog) {
        const CString shot = os::text::FromUtf8(viewer_gui::Shot("VedivovSettings.png"));
        EXPECT_TRUE(dialog.SaveScreenshot(shot));
        viewer_gui::Settle();
        EXPECT_TRUE(dialog.SaveScreenshot(shot));
        return uikit::IDCANCEL;
    });
    frame->OnSettings();
    EXPECT_TRUE(prompter.Failures().empty());
}

// A model file the viewer refuses: the warning once, and the cockpit plays without a model.
// The installation and the rebar series' cockpits over their demo models, fetched as the transfer
// manager fetches them. The Gantt opens on the whole period; the view fits the model when it opens,
// so with every component played in (the period's end) and the axes hidden, what is drawn spans a
// good part of the view. The screenshots show each cockpit at the end, axes back on.
TEST_F(VedivovScenario, EachDisciplinesModelFillsTheViewAndTheGanttOpensOnThePeriod)
{
    const struct {
        StVedivovItem item;
        const wchar_t* lowestFloor;  // whose axes the view shows
        const char* shot;
    } cases[] = {{{2, L"安装预算", L"安装", L"模型一"}, L"1", "VedivovInstallation.png"},
                 {{3, L"钢筋预算", L"钢筋", L"模型一"}, L"0", "VedivovRebar.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        ASSERT_TRUE(FetchModelAsTheTransferManagerDoes(c.item.id, s_server->BaseUrl()));
        uikit::ScriptedPrompter prompter;
        CVedivovFrame* frame = OpenLoaded(prompter, false, c.item);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(prompter.Shown().empty());

        COleDateTime start, end;
        ASSERT_TRUE(GetVedivovData()->GetWholePeriod(c.item.id, start, end));
        const uikit::GanttChart& chart = frame->GetPlanTaskBar().GetChart();
        const auto [left, right] = chart.GetVisibleRange();
        EXPECT_TRUE(chart.IsFitted()) << chart.GetPixelsPerDay() << " " << chart.GetChartArea().Width();
        EXPECT_LE(left, start) << left.Format().GetString();
        EXPECT_GE(right, end) << right.Format().GetString();
        EXPECT_GT(chart.TimeToX(end) - chart.TimeToX(start), chart.GetChartArea().Width() * 3 / 4);

        CVedivovView& view = frame->GetView();
        view.FireTimer(kLoadTimer);
        ASSERT_TRUE(view.IsModelLoaded());
        PlayToTheEnd(*frame);
        view.ShowAxisQXAll(false);
        view.UpdateView();
        viewer_gui::Settle();
        const std::string viewShot = viewer_gui::Shot((std::string("View") + c.shot).c_str());
        ASSERT_TRUE(view.SaveImage(os::text::FromUtf8(viewShot)));
        const viewer_gui::Image shown(viewShot);
        const auto [x0, y0, x1, y1] = DrawnBounds(shown);
        ASSERT_GE(x1, x0) << "nothing drawn";
        EXPECT_GE(x1 - x0 + 1, shown.w / 2) << x0 << ".." << x1 << " of " << shown.w;
        EXPECT_GE(y1 - y0 + 1, shown.h / 3) << y0 << ".." << y1 << " of " << shown.h;
        view.ShowAxisQXByFlr(c.lowestFloor, true);
        view.UpdateView();
        viewer_gui::Settle();
        EXPECT_TRUE(frame->SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot(c.shot))));
        GetVedivov()->CloseVedivov();
        viewer_gui::Settle();
    }
}

TEST_F(VedivovScenario, ADamagedModelWarnsOnceAndPlaysWithoutIt)
{
    ASSERT_TRUE(RecordDownloadedModel(kCivilSeries, std::string(4096, '\x5a')));
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kRefusedModel, uikit::IDOK);
    CVedivovFrame* frame = OpenLoaded(prompter, false);
    ASSERT_NE(frame, nullptr);
    frame->GetView().FireTimer(kLoadTimer);
    viewer_gui::Settle();
    EXPECT_FALSE(frame->GetView().IsModelLoaded());
    PlayToTheEnd(*frame);
    EXPECT_EQ(frame->GetCurrentTime().Format(L"%Y-%m-%d"),
              frame->GetNavigationBar().GetPeriodEnd().Format(L"%Y-%m-%d"));
    const std::vector<CString> shown = prompter.Shown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), CString(L"box:提示:") + kRefusedModel), 1);
    EXPECT_TRUE(prompter.Failures().empty());
}

// The cockpit closed while the loader waits on a server gone silent: it closes at once, and what the
// loader meets afterwards reaches no window (no failure box).
TEST_F(VedivovScenario, ClosingWhileTheServerIsSilentClosesAtOnce)
{
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    relay.HoldFor("getQDSummary");
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"三维文件未下载,是否下载?", uikit::IDNO);
    StVedivovItem item{kCivilSeries, L"土建预算", L"土建", L"模型一"};
    ASSERT_TRUE(GetVedivov()->ShowVedivov(item));
    ASSERT_TRUE(relay.WaitHeld());
    const auto before = std::chrono::steady_clock::now();
    GetVedivov()->CloseVedivov();
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, std::chrono::milliseconds(500));
    EXPECT_FALSE(GetVedivov()->IsVedivovOpen());
    // The late answer, on the loopback at once, comes to a closed window: nothing more is shown in
    // the next two seconds.
    relay.Release();
    for (int i = 0; i < 6; ++i) {
        viewer_gui::Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(prompter.Shown().size(), 1u);
    EXPECT_TRUE(prompter.Failures().empty());
}

namespace {

// A user of 1001 whose role the test gives the cockpit but not the price right.
class VedivovRightsScenario : public SignInFixture {
protected:
    // The add-in host asks the signed-in user's rights, as the client sets it up.
    struct UserRights : KVX_AUTHMNG::IUserRights {
        int HasModuleRight(int moduleId) override
        {
            KVX_PERMISSION::IPermissionInfo* rights = User()->GetPermissionInfo();
            return rights && rights->HasModuleRight(moduleId) ? 1 : 0;
        }
        int HasFunctionCode(const std::wstring& code) override
        {
            KVX_PERMISSION::IPermissionInfo* rights = User()->GetPermissionInfo();
            return rights && rights->HasFunctionCode(CString(code.c_str())) ? 1 : 0;
        }
    };
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        SignInFixture::SetUp();
        ResetVedivovEnv();
        SetAddinUserRights(&m_rights);
    }
    void TearDown() override
    {
        GetVedivov()->CloseVedivov();
        viewer_gui::Settle();
        SetAddinUserRights(nullptr);
        SignInFixture::TearDown();
    }
    UserRights m_rights;
};

}  // namespace

// Without the cockpit right the add-in host registers no command for the estimator.
TEST_F(VedivovRightsScenario, TheEstimatorHasNoCommand)
{
    ASSERT_EQ(SignIn(L"estimator", L"estimator123", L"1001"), kLoginSuccess);
    CAddinHost_Vedivov module;
    module.RegisterCommands(dynamic_cast<KVX_AUTHMNG::IAuthCmdReg*>(GetUIAddinMng()));
    EXPECT_FALSE(module.GetCommand().registered);
    std::list<KVX_AUTHMNG::StCmdNavInfo*> nav;
    module.GetNavEntries(nav);
    EXPECT_TRUE(nav.empty());
}

// 张工's role given 驾驶舱 (and his user the series' department): no value-curve bar, no curves box in
// the settings, pop-ups with quantities only.
TEST_F(VedivovRightsScenario, TheCockpitWithoutThePriceRight)
{
    std::string error;
    ASSERT_TRUE(ServerTestKit::ExecStore(
        s_server->DbPath(),
        "UPDATE role SET rights = rights || ';01005001' WHERE name = '预算员' AND enterprise_id = "
        "(SELECT id FROM enterprise WHERE code = '1001');"
        "INSERT OR IGNORE INTO user_department (user_id, department_id) SELECT u.id, s.department_id FROM users u, "
        "project_serial s WHERE u.name = '张工' AND s.id = 1;",
        &error))
        << error;
    ASSERT_EQ(SignIn(L"张工", L"zhang123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    CAddinHost_Vedivov module;
    module.RegisterCommands(dynamic_cast<KVX_AUTHMNG::IAuthCmdReg*>(GetUIAddinMng()));
    EXPECT_TRUE(module.GetCommand().registered);

    uikit::ScriptedPrompter prompter;
    CVedivovFrame* frame = OpenLoaded(prompter, true);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->GetValueCurveBar().IsWindowVisible());
    prompter.ExpectDialog([](uikit::Dialog& dialog) {
        EXPECT_FALSE(static_cast<CShowSettingDlg&>(dialog).Box(CShowSettingDlg::IDC_CURVES).IsWindowVisible());
        return uikit::IDCANCEL;
    });
    frame->OnSettings();

    CPlanTaskBar& tasks = frame->GetPlanTaskBar();
    ASSERT_GT(tasks.GetItemCount(), 0);
    int index = -1;
    for (int i = 0; i < tasks.GetItemCount() && index < 0; ++i)
        if (!tasks.GetItem(i).group && tasks.GetItem(i).start != tasks.GetItem(i).finish) index = i;
    ASSERT_GE(index, 0);
    ASSERT_TRUE(tasks.OnClickItem(index, tasks.GetChart().GetBarRect(index)));
    CPTDetailDlg* popup = tasks.GetLastPopup();
    ASSERT_NE(popup, nullptr);
    CPTDetailGrid& grid = popup->GetGrid();
    EXPECT_GE(grid.ColumnOf(L"CB_工程量"), 0);
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
        EXPECT_NE(grid.GetColumnName(c), L"单价");
        EXPECT_NE(grid.GetColumnName(c), L"合价");
    }
    popup->Deactivate();
    viewer_gui::Settle();
    EXPECT_TRUE(prompter.Failures().empty());
}
