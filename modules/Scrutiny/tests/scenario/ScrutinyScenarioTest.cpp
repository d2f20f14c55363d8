// The audit window against PlatformServer on loopback, signed in as admin, through the data layer
// and the audit service, on screen: the tree's project holding the demo series opens with its title,
// its areas, each tab's grid with totals and shares and its curves; screenshots of the civil tab, the
// hovered curves, the display settings and a report.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "AddinHost/CmdContexts.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IProjTreeData.h"
#include "Reservoir/TreeNodes.h"
#include "Scrutiny/AttrKeys.h"
#include "Scrutiny/AttrSettingDlg.h"
#include "Scrutiny/AuditReportDlg.h"
#include "Scrutiny/ReportEvents.h"
#include "Scrutiny/ScrutinyDlg.h"
#include "Scrutiny/ScrutinyModule.h"
#include "SignInFixture.h"
#include "TestKit/DirectingPrompter.h"
#include "TestKit/ExportReadBack.h"
#include "TestKit/InstallTree.h"
#include "TestKit/MenuWatch.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "ViewerGuiKit.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"
#include "uikit/ImageList.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

#include <wx/uiaction.h>
#include <wx/window.h>

using namespace Scrutiny;

namespace {

const TestKit::PrivateRuntimeFolder privateRuntime("kvx-scrutiny-rt");
const TestKit::TempFolder configFolder("kvx-scrutiny-config");
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);

CString Shot(const char* name) { return CString(os::text::FromUtf8(TestKit::InstallTree::BuildDir() + "../" + name)); }

// The projects of the quantity tree as the client's tree hands them out (the first nodes of kind 3,
// in tree order), and the one holding the model of the series.
struct TreeProjects {
    std::vector<int> all;
    int holding = 0;
};

bool Walk(const TavrelQX_Tree::NodeTree& component, int project, int series, TreeProjects& out)
{
    auto* node = component ? dynamic_cast<TavrelQX_Tree::NodeInfo*>(component->GetNode()) : nullptr;
    if (!node) return false;
    const int id = static_cast<int>(std::wcstol(node->strId.c_str(), nullptr, 10));
    if (node->nType == 3 && project == 0) {
        project = id;
        out.all.push_back(id);
    }
    if (node->nType == 8 && id == series && out.holding == 0) out.holding = project;
    auto children = component->CreateIterator();
    while (children->HasNext()) Walk(children->Next(), project, series, out);
    return true;
}

// The data layer's audit answers, the detail fetches (the grid's and the curves') held until Open.
class HeldDetailData : public KVX_SCRUTINY::IScrutinyData {
public:
    explicit HeldDetailData(KVX_SCRUTINY::IScrutinyData* real) : m_real(real) {}
    // The first held fetch is waiting.
    bool Waiting()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_waiting > 0;
    }
    // Every held fetch goes on (and later ones are not held).
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    int Answered()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_answered;
    }

    bool GetDeptQDDEQtyAndPrice(const std::vector<DimFilter>& f, const CString& t,
                                std::vector<KVX_SCRUTINY::QtyPriceRecord*>& r) override
    {
        Hold();
        return Answer(m_real->GetDeptQDDEQtyAndPrice(f, t, r));
    }
    bool GetDeptQDDEQtyAndPriceByTime(const std::vector<DimFilter>& f, const CString& t,
                                      std::vector<KVX_SCRUTINY::QtyPriceTimeRecord*>& r) override
    {
        Hold();
        return Answer(m_real->GetDeptQDDEQtyAndPriceByTime(f, t, r));
    }
    bool GetEVChartData(const std::vector<DimFilter>& f, const CString& t,
                        std::vector<KVX_SCRUTINY::EVChartRecord*>& r) override
    {
        return m_real->GetEVChartData(f, t, r);
    }
    bool GetUnitProjTargetReportData(const std::vector<DimFilter>& f, const CString& t,
                                     std::vector<KVX_SCRUTINY::UnitProjTarget*>& r) override
    {
        return m_real->GetUnitProjTargetReportData(f, t, r);
    }
    bool GetGJMasterReportData(const std::vector<DimFilter>& f, std::vector<KVX_SCRUTINY::UnitProjTarget*>& r) override
    {
        return m_real->GetGJMasterReportData(f, r);
    }
    bool GetTJSWLReportData(const std::vector<DimFilter>& f, const CString& t,
                            std::vector<KVX_SCRUTINY::TJSWLRow*>& r) override
    {
        return m_real->GetTJSWLReportData(f, t, r);
    }
    bool GetAzMaterialTargetReportData(const std::vector<DimFilter>& f, const CString& t,
                                       std::vector<KVX_SCRUTINY::AzMaterialRow*>& r) override
    {
        return m_real->GetAzMaterialTargetReportData(f, t, r);
    }
    bool GetAzAnnexReportData(const std::vector<DimFilter>& f, std::vector<KVX_SCRUTINY::AzAnnexRow*>& r) override
    {
        return m_real->GetAzAnnexReportData(f, r);
    }
    bool GetGjComponentReportData(const std::vector<DimFilter>& f,
                                  std::vector<KVX_SCRUTINY::GjComponentRow*>& r) override
    {
        return m_real->GetGjComponentReportData(f, r);
    }
    bool GetGjGradeAndDiameterReportData(const std::vector<DimFilter>& f,
                                         std::vector<KVX_SCRUTINY::GjDiameterRow*>& r) override
    {
        return m_real->GetGjGradeAndDiameterReportData(f, r);
    }
    bool GetLapTargetReportData(const std::vector<DimFilter>& f, std::vector<KVX_SCRUTINY::GjLapRow*>& r) override
    {
        return m_real->GetLapTargetReportData(f, r);
    }
    bool GetGjQtyReportData(const std::vector<DimFilter>& f, std::vector<KVX_SCRUTINY::GjQtyRow*>& r) override
    {
        return m_real->GetGjQtyReportData(f, r);
    }
    bool GetLevelTargetReportData(const std::vector<DimFilter>& f, const CString& t,
                                  std::vector<KVX_SCRUTINY::LevelTargetRow*>& r) override
    {
        return m_real->GetLevelTargetReportData(f, t, r);
    }
    bool GetDepartArea(int id, KVX_SCRUTINY::DepartArea& area) override { return m_real->GetDepartArea(id, area); }

private:
    void Hold()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        ++m_waiting;
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool Answer(bool ok)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_answered;
        return ok;
    }

    KVX_SCRUTINY::IScrutinyData* m_real;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_waiting = 0;
    int m_answered = 0;
    bool m_open = false;
};

// Opens the held fetches after 20 s unless it went first: a window that waits for its fetch on the
// window's thread holds the test no longer.
class OpensLate {
public:
    explicit OpensLate(HeldDetailData& held)
        : m_thread([this, &held] {
              std::unique_lock<std::mutex> lock(m_lock);
              if (!m_wake.wait_for(lock, std::chrono::seconds(20), [this] { return m_gone; })) held.Open();
          })
    {}
    ~OpensLate()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_gone = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_gone = false;
    std::thread m_thread;
};

// A point of a window's client area on the screen.
uikit::Point OnScreen(const uikit::Window& window, uikit::Point client)
{
    const uikit::Point origin = window.ScreenToClient(uikit::Point{0, 0});
    return uikit::Point{client.x - origin.x, client.y - origin.y};
}

class ScrutinyScenario : public SignInFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configSet);
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
        ResetScrutinyEnv();
        Walk(GetProjTreeDataObj()->GetOrgTree(2, 8), 0, 1, m_projects);
        ASSERT_NE(m_projects.holding, 0);
    }
    // The audit command run on the tree's project holding the demo series: its window.
    CScrutinyDlg* Open(CAddinHost_Audit& frame)
    {
        ScrutinyCommandContext context{m_projects.holding, m_projects.all};
        frame.ExecuteCommand(kCommandCode, &context);
        return frame.GetDialog();
    }
    TreeProjects m_projects;
};

}  // namespace

// The tree's project is the department holding the demo series: the summary shows its civil,
// installation and rebar series, each discipline's tab its own.
TEST_F(ScrutinyScenario, TheCheckedProjectOpensWithItsTitleAreasGridsAndCurves)
{
    CAddinHost_Audit frame;
    CScrutinyDlg* dlg = Open(frame);
    ASSERT_NE(dlg, nullptr);
    std::wstring name;
    GetProjFileDataObj()->GetDeptNameText(name, m_projects.holding);
    EXPECT_EQ(dlg->GetWindowText(), CString(name));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(dlg->GetAreaTexts()[i].IsEmpty()) << i;
    // The analysis information of the department's processed series preselects its keys.
    EXPECT_EQ(AttrKeyStore::Instance().GetSelection(), (std::vector<CString>{L"SLYS-ZB", L"SLYS-CB"}));
    EXPECT_EQ(AnalysisKeyCache::Instance().FindProxyId(1, L"SLYS-ZB"), 1);
    // Rows: "合计" and one per series of the tab's discipline.
    const int rows[] = {4, 2, 2, 2};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        dlg->GetTabs().SetActiveTab(tab);
        CMultiLineHeaderGridCtrl& grid = dlg->GetGrid(tab);
        ASSERT_TRUE(grid.IsLoaded());
        ASSERT_EQ(grid.GetRowCount(), rows[tab]);
        EXPECT_EQ(grid.GetCellText(0, 0), L"合计");
        EXPECT_FALSE(grid.GetCellText(1, 4).IsEmpty());
        EXPECT_EQ(grid.GetCellText(0, 5), L"100.00");
        // 预算-中标 is still being processed on the civil series: its cells stay empty, its header says so.
        EXPECT_EQ(grid.GetHeader().IsProcessing(2), tab < 2);
        if (tab < 2) {
            EXPECT_EQ(grid.GetCellText(1, 2), L"");
        }
        EXPECT_FALSE(dlg->GetChart(tab).GetSeriesCaptions().empty());
        EXPECT_GE(dlg->GetChart(tab).GetPeriodNames().size(), 3u);
    }
    EXPECT_EQ(dlg->GetChart(1).GetSeriesCaptions(), std::vector<CString>{L"预算-成本-实际时间"});

    // On screen: the civil tab with its key still being processed.
    dlg->GetTabs().SetActiveTab(1);
    viewer_gui::Settle();
    EXPECT_TRUE(dlg->SaveScreenshot(Shot("ScrutinyCivilTab.png")));
    // The tab row is 28 pixels high whatever the font gives the toolkit's tabs.
    uikit::Rect margins;
    ASSERT_TRUE(dlg->GetTabs().GetPageMargins(margins));
    EXPECT_EQ(margins.top, CMyTabWnd::kTabRowHeight);
    // The curves hovered at their second period.
    CEVChartPanel& panel = dlg->GetChart(1);
    uikit::ChartCtrl& ctrl = panel.GetChartCtrl();
    const chart::PointF p = ctrl.GetChart().PointToScreen(0, 1);
    ctrl.MouseMove(uikit::Point{static_cast<int>(p.x) + 3, static_cast<int>(p.y) - 15});
    EXPECT_FALSE(panel.GetHoverPoints().empty());
    viewer_gui::Settle();
    EXPECT_TRUE(dlg->SaveScreenshot(Shot("ScrutinyChartHover.png")));

    // The display settings and a report of the tree, each taken as the user sees it.
    uikit::ScriptedPrompter script;
    script.ExpectDialog([](uikit::Dialog& d) {
        viewer_gui::Settle();
        EXPECT_TRUE(d.SaveScreenshot(Shot("ScrutinySettings.png")));
        return uikit::IDCANCEL;
    });
    dlg->ShowSettings();
    script.ExpectDialog([](uikit::Dialog& d) {
        auto& report = static_cast<CAuditReportDlg&>(d);
        viewer_gui::Settle();
        EXPECT_GT(report.GetViewer().GetPageCount(), 0);
        EXPECT_TRUE(d.SaveScreenshot(Shot("ScrutinyReport1.png")));
        return uikit::IDCANCEL;
    });
    dlg->OpenDetailReport(1);
    EXPECT_TRUE(script.Failures().empty());

    // A double-click on the name of the civil part: report 13 of both keys, its difference column
    // picked (grey); then its header settings.
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& report = static_cast<CAuditReportDlg&>(d);
        viewer_gui::Settle();
        // The report belongs to the grid it was opened from, in the audit window.
        wxWindow* parent = d.GetPeer() ? d.GetPeer()->GetParent() : nullptr;
        EXPECT_EQ(parent, dlg->GetGrid(0).GetPeer());
        EXPECT_EQ(parent ? wxGetTopLevelParent(parent) : nullptr, dlg->GetPeer());
        // Clicked where its title cell stands on the page on view.
        reportview::ReportViewer& viewer = report.GetViewer();
        std::optional<uikit::Point> at;
        const uikit::Size view = viewer.GetClientSize();
        for (int y = 0; y < view.cy && !at; y += 3)
            for (int x = 0; x < view.cx && !at; x += 3)
                if (viewer.TitleAt(uikit::Point{x, y}) == L"Qty-SLYS-CB-SLYS-ZB") at = uikit::Point{x, y};
        EXPECT_TRUE(at);
        if (at) viewer.LButtonDown(*at);
        EXPECT_EQ(report.GetSelectedColumn(), L"Qty-SLYS-CB-SLYS-ZB");
        viewer_gui::Settle();
        EXPECT_TRUE(d.SaveScreenshot(Shot("ScrutinyReport13.png")));
        report.EditHeader();
        return uikit::IDCANCEL;
    });
    script.ExpectDialog([](uikit::Dialog& d) {
        viewer_gui::Settle();
        EXPECT_TRUE(d.SaveScreenshot(Shot("ScrutinyHeader.png")));
        return uikit::IDCANCEL;
    });
    dlg->GetTabs().SetActiveTab(0);
    CMultiLineHeaderGridCtrl& grid = dlg->GetGrid(0);
    grid.DoubleClickCell(1, 0);
    for (int i = 0; i < 200 && !script.AllAnswered(); ++i) viewer_gui::Settle();
    EXPECT_TRUE(script.Failures().empty());

    // A picked period of the curves: report 15, belonging to the chart panel.
    script.ExpectDialog([&](uikit::Dialog& d) {
        viewer_gui::Settle();
        EXPECT_EQ(d.GetPeer() ? d.GetPeer()->GetParent() : nullptr, dlg->GetChart(0).GetPeer());
        EXPECT_GT(static_cast<CAuditReportDlg&>(d).GetViewer().GetPageCount(), 0);
        EXPECT_TRUE(d.SaveScreenshot(Shot("ScrutinyReport15.png")));
        return uikit::IDCANCEL;
    });
    CEVChartPanel& summary = dlg->GetChart(0);
    uikit::ChartCtrl& curves = summary.GetChartCtrl();
    const chart::PointF second = curves.GetChart().PointToScreen(0, 1);
    curves.MouseMove(uikit::Point{static_cast<int>(second.x) + 3, static_cast<int>(second.y) - 15});
    curves.MouseUp(uikit::Point{static_cast<int>(second.x), static_cast<int>(second.y) - 15});
    for (int i = 0; i < 200 && !script.AllAnswered(); ++i) viewer_gui::Settle();
    EXPECT_TRUE(script.Failures().empty());
}

// The audit run again (the ribbon's command) while a detail fetch of its window still waits for the
// server: the user double-clicked a grid cell, or picked a period of the curves, and the window stands
// disabled under the progress window. The old window goes at once, its progress window with it; the new
// window is enabled and takes clicks; the old fetch's answer, when it comes, opens nothing.
TEST_F(ScrutinyScenario, RunningTheAuditAgainDuringADetailFetchClosesItsProgressWindowAndDropsItsAnswer)
{
    struct Case {
        const char* name;
        // Starts the fetch on screen as the user does.
        std::function<void(CScrutinyDlg&)> start;
    };
    const Case cases[] = {
        {"grid",
         [](CScrutinyDlg& dlg) {
             CMultiLineHeaderGridCtrl& grid = dlg.GetGrid(0);
             const uikit::Point cell = OnScreen(grid, TestKit::Centre(grid.GetItemRect(1, 0)));
             wxUIActionSimulator mouse;
             mouse.MouseMove(cell.x, cell.y);
             mouse.MouseDblClick();
         }},
        {"curves",
         [](CScrutinyDlg& dlg) {
             uikit::ChartCtrl& curves = dlg.GetChart(0).GetChartCtrl();
             const chart::PointF second = curves.GetChart().PointToScreen(0, 1);
             const uikit::Point at =
                 OnScreen(curves, uikit::Point{static_cast<int>(second.x), static_cast<int>(second.y) - 15});
             wxUIActionSimulator mouse;
             mouse.MouseMove(at.x + 3, at.y);
             TestKit::PumpWhile([&] { return !dlg.GetChart(0).GetHoverPoints().empty(); });
             mouse.MouseMove(at.x, at.y);
             viewer_gui::Settle();
             mouse.MouseClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScrutinyEnv();
        KVX_SCRUTINY::IScrutinyData* real = GetScrutinyEnv().data();
        HeldDetailData held(real);
        GetScrutinyEnv().data = [&held] { return &held; };
        std::vector<uikit::Window*> opened;  // the windows a detail report opened from
        CMultiLineHeaderGridCtrl::Opener() = [&](CMultiLineHeaderGridCtrl& grid, const DetailRequest&, DetailRows&) {
            opened.push_back(&grid);
        };
        CEVChartPanel::Opener() = [&](CEVChartPanel& panel, EVDetail&) { opened.push_back(&panel); };
        // Should the old window wait for its fetch, the test does not hang: the fetch goes on after a while.
        const OpensLate breaker(held);
        const struct OpenersBack {
            ~OpenersBack()
            {
                CMultiLineHeaderGridCtrl::Opener() = nullptr;
                CEVChartPanel::Opener() = nullptr;
            }
        } openersBack;
        {
            CAddinHost_Audit frame;
            CScrutinyDlg* first = Open(frame);
            ASSERT_NE(first, nullptr);
            ASSERT_TRUE(TestKit::PumpUntilShown(*first));
            viewer_gui::Settle();
            c.start(*first);
            EXPECT_TRUE(TestKit::PumpWhile([&] { return held.Waiting(); }));
            EXPECT_TRUE(uikit::IsProgressBarShown());
            EXPECT_FALSE(first->IsWindowEnabled());

            CScrutinyDlg* second = Open(frame);
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(held.Answered(), 0);  // the old window did not wait for its fetch
            EXPECT_FALSE(uikit::IsProgressBarShown());
            ASSERT_TRUE(TestKit::PumpUntilShown(*second));
            viewer_gui::Settle();
            EXPECT_TRUE(uikit::SaveScreenArea(
                uikit::Rect{0, 0, uikit::GetScreenMetrics().width, uikit::GetScreenMetrics().height},
                Shot((std::string("ScrutinyAgainDuringFetch-") + c.name + ".png").c_str())));
            // The old fetch answers: nothing opens.
            held.Open();
            EXPECT_TRUE(TestKit::PumpWhile([&] { return held.Answered() == 1; }));
            viewer_gui::Settle();
            EXPECT_TRUE(opened.empty());
            EXPECT_FALSE(uikit::IsProgressBarShown());
            // The new window is enabled: the same clicks open its report.
            EXPECT_TRUE(second->IsWindowEnabled());
            c.start(*second);
            EXPECT_TRUE(TestKit::PumpWhile([&] { return !opened.empty(); }));
            ASSERT_EQ(opened.size(), 1u);
            uikit::Window* top = opened[0];
            while (top->GetParent()) top = top->GetParent();
            EXPECT_EQ(top, second);
            EXPECT_FALSE(uikit::IsProgressBarShown());
            EXPECT_TRUE(second->IsWindowEnabled());
        }
    }
}

// The rebar tab on screen: each key's curve ends at the tonnes its grid's "合计" shows (the curve ended near 360 t
// of the rebar bills and norms beside the grid's 35.955 t of collection weights); the civil tab's scaffolding
// report lists the civil data's scaffolding (it was empty).
TEST_F(ScrutinyScenario, TheRebarCurvesEndAtTheirGridsTotalsAndTheScaffoldingReportHasRows)
{
    CAddinHost_Audit frame;
    CScrutinyDlg* dlg = Open(frame);
    ASSERT_NE(dlg, nullptr);
    dlg->GetTabs().SetActiveTab(2);
    viewer_gui::Settle();
    CMultiLineHeaderGridCtrl& grid = dlg->GetGrid(2);
    ASSERT_TRUE(grid.IsLoaded());
    chart::Chart& curves = dlg->GetChart(2).GetChartCtrl().GetChart();
    const std::vector<CString> keys = AttrKeyStore::Instance().GetSelection();
    ASSERT_FALSE(keys.empty());
    for (size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(os::text::ToUtf8(keys[k]));
        // A key's amount column follows the name and kind columns, its share beside it.
        const double total = std::wcstod(grid.GetCellText(0, static_cast<int>(2 + 2 * k)).GetString(), nullptr);
        EXPECT_GT(total, 0);
        const std::string caption = os::text::ToUtf8(AttrKeyStore::Instance().GetCaption(keys[k]));
        bool drawn = false;
        for (int i = 0; i < curves.GetSeriesCount(); ++i) {
            const chart::Series& series = curves.GetSeries(i);
            // The key's curves, one per time kind ("预算-中标-实际时间").
            if (series.name.rfind(caption, 0) != 0 || series.points.empty()) continue;
            drawn = true;
            EXPECT_NEAR(series.points.back().value, total, 0.01);
        }
        std::string names;
        for (int i = 0; i < curves.GetSeriesCount(); ++i) names += curves.GetSeries(i).name + "|";
        EXPECT_TRUE(drawn) << caption << " among " << names;
    }
    EXPECT_TRUE(dlg->SaveScreenshot(Shot("ScrutinyRebarTab.png")));

    dlg->GetTabs().SetActiveTab(1);
    viewer_gui::Settle();
    uikit::ScriptedPrompter script;
    script.ExpectDialog([](uikit::Dialog& d) {
        auto& report = static_cast<CAuditReportDlg&>(d);
        viewer_gui::Settle();
        EXPECT_GE(report.GetReport().DetailGrid().Recordset().RecordCount(), 2);  // 综合脚手架 and 里脚手架
        EXPECT_TRUE(d.SaveScreenshot(Shot("ScrutinyScaffolding.png")));
        return uikit::IDCANCEL;
    });
    dlg->OpenDetailReport(kReportScaffolding);
    EXPECT_TRUE(script.Failures().empty());
}

// The name-and-code grid on screen: "名称-编码" over both columns, its "编码" in red, the columns'
// own captions below in the header's colour.
TEST(NameCodeGridOnScreen, TheCaptionOverBothColumnsEndsInRed)
{
    uikit::Frame frame(L"名称-编码");
    CQVMutiLineHeaderBCGPGridCtrl grid;
    frame.SetView(&grid);
    ASSERT_TRUE(frame.CreateFrame(uikit::Size{260, 120}));
    for (int i = 0; i < 50 && grid.GetWindowRect().Width() <= 0; ++i) viewer_gui::Settle();
    viewer_gui::Settle();
    const uikit::Rect area = grid.GetWindowRect();
    const CString shot = Shot("ScrutinyNameCodeGrid.png");
    ASSERT_TRUE(uikit::SaveScreenArea(area, shot));
    const uikit::Picture picture = uikit::Picture::Load(shot);
    ASSERT_FALSE(picture.IsEmpty());
    // Red pixels lie in the upper header line, right of the middle of the two columns, and nowhere else.
    const int line = grid.GetHeaderHeight() / 2;
    int redAbove = 0, redLeft = 0, redBelow = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = &picture.rgba[static_cast<size_t>((y * picture.width + x) * 4)];
            if (!(p[0] > 200 && p[1] < 80 && p[2] < 80)) continue;
            if (y >= line) ++redBelow;
            else if (x < CQVMutiLineHeaderBCGPGridCtrl::kColumnWidth) ++redLeft;
            else ++redAbove;
        }
    EXPECT_GT(redAbove, 10);
    EXPECT_EQ(redLeft, 0);
    EXPECT_EQ(redBelow, 0);
    frame.Close();
    viewer_gui::Settle();
}

// A report of the audit window exported through its "输出" menu, each item clicked on screen: the file
// is in the format picked (a workbook the spreadsheet reader opens, a word-processor file, a PDF), the
// save dialog proposing the remembered folder.
TEST_F(ScrutinyScenario, EachItemOfTheReportsExportMenuWritesItsFormat)
{
    CAddinHost_Audit frame;
    CScrutinyDlg* dlg = Open(frame);
    ASSERT_NE(dlg, nullptr);
    viewer_gui::Settle();
    const std::string folder = configFolder.Path() + "exports/";
    std::filesystem::create_directories(folder);
    struct Case {
        int row;  // of the menu: EXCEL文件, PDF文件, WORD文件
        const char* file;
    };
    constexpr unsigned kTickMs = 100;
    for (const Case& c : {Case{0, "指标.xlsx"}, Case{1, "指标.pdf"}, Case{2, "指标.rtf"}}) {
        SCOPED_TRACE(c.file);
        const std::string path = folder + c.file;
        std::filesystem::remove(path);
        TestKit::DirectingPrompter director;
        director.file = CString(os::text::FromUtf8(path));
        TestKit::MenuWatch menus;
        director.onDialog = [&](uikit::Dialog& d) {
            auto* report = dynamic_cast<CAuditReportDlg*>(&d);
            if (!report) return;
            auto tick = std::make_shared<int>(0);
            auto shown = std::make_shared<int>(0);    // the tick the report was first seen laid out at
            auto clicked = std::make_shared<int>(0);  // the tick the item was clicked at
            auto timer = std::make_shared<unsigned>(0);
            *timer = uikit::StartUiTimer(kTickMs, [report, tick, shown, clicked, timer, &c, &path, &menus](unsigned) {
                const uikit::Rect button = report->GetButton(CAuditReportDlg::IDC_EXPORT).GetWindowRect();
                ++*tick;
                if (*shown == 0 && report->IsWindowVisible() && button.Width() > 1) *shown = *tick;
                // Opened from the audit window, the report is in front once shown: the clicks at its
                // button reach it (again after 2 s without a menu: a window not yet mapped took none);
                // the item is clicked once the menu is up.
                if (menus.opened == 0 && *tick < 150) {
                    if (*shown && *tick >= *shown + 3 && (*tick - *shown - 3) % 20 == 0)
                        TestKit::ClickWithoutPumping(TestKit::Centre(button));
                } else if (menus.opened > 0 && *clicked == 0) {
                    *clicked = *tick;
                    TestKit::ClickWithoutPumping(TestKit::MenuItemPoint(button, c.row));
                } else if (*clicked && *tick == *clicked + 30 && menus.closed == 0) {
                    wxUIActionSimulator().Char(WXK_ESCAPE);  // a menu that took no click
                } else if (std::filesystem::exists(path) || *clicked == 0 || *tick > *clicked + 100) {
                    uikit::StopUiTimer(*timer);
                    report->EndDialog(uikit::IDCANCEL);
                }
            });
        };
        dlg->OpenDetailReport(1);
        ASSERT_TRUE(std::filesystem::exists(path));
        ASSERT_EQ(director.savesProposed.size(), 1u);
        TestKit::ExpectExportReadsBack(path);
        // The folder exported to is remembered and proposed the next time.
        if (c.row > 0) {
            EXPECT_EQ(director.savesProposed[0].Left(folder.size()), CString(os::text::FromUtf8(folder)));
        }
    }
}

// With the server gone the window still opens, titled, with empty grids and no curves; the data
// layer says what failed in its warning box.
TEST_F(ScrutinyScenario, WithTheServerStoppedTheWindowOpensWithEmptyGrids)
{
    s_server.reset();
    CAddinHost_Audit frame;
    CScrutinyDlg* dlg = Open(frame);
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->GetWindowText().IsEmpty());
    EXPECT_EQ(dlg->GetGrid(0).GetRowCount(), 0);
    EXPECT_FALSE(dlg->GetGrid(0).IsLoaded());
    EXPECT_TRUE(dlg->GetChart(0).GetSeriesCaptions().empty());
    EXPECT_FALSE(m_boxes.empty());
}
