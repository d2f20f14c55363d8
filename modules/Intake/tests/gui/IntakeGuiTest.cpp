// The import window on screen against PlatformServer on loopback, signed in as admin: the module's
// calls (a query of the analysis, the window object's load and show), the window as the user meets
// it (a quantity changed, an entry added, "确定" clicked), and a second query showing the import stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <wx/uiaction.h>

#include "AZConsumptionView.h"
#include "Analyzer/IntakeAnalysis.h"
#include "Arbor/DAInput.h"
#include "ExcelBindDlg.h"
#include "Intake/IntakeEnv.h"
#include "Intake/IntakeShow.h"
#include "IntakeDlg.h"
#include "IntakeSignIn.h"
#include "IntakeStandIns.h"
#include "QDDEView.h"
#include "Reservoir/IIntake.h"
#include "TJConsumptionView.h"
#include "TestKit/InstallTree.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XWindows.h"
#include "XkbSWLView.h"
#include "uikit/Application.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace intake;
using namespace TavrelKVX_DA;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("IntakeGuiTests"));

// The window manager lets the user maximise the window of that title.
void ExpectMaximisable(const char* title)
{
    std::string all;
    // As the window manager tells once it has the window.
    TestKit::PumpWhile([&] {
        all.clear();
        if (auto w = TestKit::xwindows::FindTopLevel(title))
            for (const std::string& a : TestKit::xwindows::AllowedActions(*w)) all += a + " ";
        return all.find("_NET_WM_ACTION_MAXIMIZE_HORZ") != std::string::npos;
    });
    EXPECT_NE(all.find("_NET_WM_ACTION_MAXIMIZE_HORZ"), std::string::npos) << title << ": " << all;
}

// Beside the program folder, with the other screen tests' pictures: nothing a test writes goes into it.
CString Shot(const char* name) { return CString(os::text::FromUtf8(TestKit::InstallTree::BuildDir() + "../" + name)); }

class WholeModel : public IDAInput {
public:
    void GetSelectedItems(std::vector<StDimFilter>& filters) override { filters = {{L"TJ_Proj", L"==", {L"1"}}}; }
};

class IntakeOnScreen : public IntakeSignedIn {
protected:
    void SetUp() override
    {
        IntakeSignedIn::SetUp();
        GetIntakeShowInterface(show_);
        ASSERT_TRUE(show_);
    }
    void TearDown() override
    {
        show_.reset();
        IntakeSignedIn::TearDown();
    }
    // What the module's OK road does: the query, the attribute held, the conditions handed over.
    void Query(int kind, const wchar_t* dataType)
    {
        CImportDataMng::Release();
        GetIntakeAnalysis()->SetQueryInfo(intake_test::QueryInfo(1, L"土建预算", L"1号楼土建"));
        WholeModel input;
        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, kind, {L"CB"}), 1);
        ASSERT_TRUE(GetIntakeAnalysis()->HasData());
        InverseStatusRecord status{1, L"CB", L"", dataType, 1, L""};
        bool held = false;
        ASSERT_TRUE(GetIntakeInterface()->SetSLProjInverseStatus(status, held));
        ASSERT_TRUE(held);
        show_->SetParamList1({});
        show_->SetParamList3({});
        show_->LoadImportData();
    }
    static void Type(CBaseView& view, int row, int column, const wchar_t* text)
    {
        view.SetCurSel(row, column);
        view.GetRow(row)->GetItem(column)->SetValue(uikit::GridValue(CString(text)));
        view.OnItemChanged(view.GetRow(row)->GetItem(column), row, column);
    }
    // The button's click as the user's gives it (its command through the dialog, done when the click
    // returns; what it queued is handled).
    static void Click(CIntakeDlg& dlg, int id)
    {
        dlg.GetButton(id)->Click();
        uikit::PumpEvents();
    }
    // "确定" runs the whole import inside its click: the button's command as a click gives it.
    static void Confirm(CIntakeDlg& dlg)
    {
        dlg.GetButton(CIntakeDlg::kOk)->Click();
        uikit::PumpEvents();
    }
    // Puts the dialog on the screen (the scripted run has not shown it), so its place is known: the shot
    // waits until the window manager has placed it and it has painted.
    static void OnScreen(CIntakeDlg& dlg) { dlg.SaveScreenshot(Shot("IntakeShown.png")); }
    // The scripted run's dialog on the screen with its view of that class; null (a failure) when it shows
    // another.
    template <typename View>
    static View* ViewOnScreen(uikit::Dialog& d)
    {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        auto* view = dynamic_cast<View*>(dlg.GetView());
        EXPECT_NE(view, nullptr);
        if (view) OnScreen(dlg);
        return view;
    }
    static std::string Status()
    {
        return One("SELECT MAX(status) FROM inverse_status WHERE serial_id = 1 AND attribute = 'CB'");
    }
    // The module's OK road for a whole model of the demo data: the query of the dialog's kind, the
    // attribute CB held, the data loaded into the window object.
    void QueryAndHold(int model, const wchar_t* discipline, const wchar_t* unitName, const wchar_t* wholeField,
                      int kind)
    {
        GetIntakeAnalysis()->SetQueryInfo(intake_test::QueryInfo(model, discipline, unitName));
        struct Input : IDAInput {
            StDimFilter filter;
            void GetSelectedItems(std::vector<StDimFilter>& f) override { f = {filter}; }
        } input;
        input.filter = {wholeField, L"==", {CString(std::to_wstring(model))}};
        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, kind, {L"CB"}), 1);
        InverseStatusRecord status{model, L"CB", L"", L"", 1, L""};
        bool held = false;
        ASSERT_TRUE(GetIntakeInterface()->SetSLProjInverseStatus(status, held));
        show_->LoadImportData();
    }
    // The rebar series' data of the kind in its view: a quantity edited (the totals follow), the shot,
    // "确定"; a new query finds the quantity stored.
    void ShowRebar(int kind, const char* shot)
    {
        CImportDataMng::Release();
        ASSERT_NO_FATAL_FAILURE(QueryAndHold(3, L"钢筋预算", L"3号楼钢筋", L"gj_ppid", kind));
        std::vector<CString> ids;  // the edited cell's four texts
        uikit::ScriptedPrompter prompts;
        prompts.ExpectDialog([&](uikit::Dialog& d) {
            auto& dlg = static_cast<CIntakeDlg&>(d);
            auto* view = ViewOnScreen<CXkbSWLView>(d);
            if (!view) return uikit::IDCANCEL;
            const int last = view->GetColumnCount() - 1;
            const CString before = view->CellText(view->GetRowCount() - 1, last);
            int row = 0;
            while (row < view->GetRowCount() && !view->IsCellEditable(view->GetRow(row)->GetItem(2), view->GetRow(row)))
                ++row;
            EXPECT_LT(row, view->GetRowCount());
            if (row >= view->GetRowCount()) return uikit::IDCANCEL;
            Type(*view, row, 2, L"1000");
            const uintptr_t data = view->GetRow(row)->GetItem(2)->GetData();
            if (kind == 9) {
                const auto* cell = reinterpret_cast<const TavrelKVX_DA::XkbJointCell*>(data);
                ids = {cell->id1, cell->id2, cell->id3, cell->id4};
            } else {
                const auto* cell = reinterpret_cast<const TavrelKVX_DA::XkbSummaryCell*>(data);
                ids = {cell->id1, cell->id2, cell->id3, cell->id4};
            }
            EXPECT_NE(view->CellText(view->GetRowCount() - 1, last), before);
            EXPECT_TRUE(dlg.SaveScreenshot(Shot(shot)));
            Confirm(dlg);
            EXPECT_TRUE(dlg.IsEnded());
            return dlg.GetEndCode();
        });
        EXPECT_TRUE(show_->ShowImportDlg());
        EXPECT_TRUE(prompts.Failures().empty());
        EXPECT_EQ(One("SELECT MAX(status) FROM inverse_status WHERE serial_id = 3 AND attribute = 'CB'"), "0");

        ASSERT_EQ(ids.size(), 4u);
        struct Input : IDAInput {
            void GetSelectedItems(std::vector<StDimFilter>& f) override { f = {{L"gj_ppid", L"==", {L"3"}}}; }
        } input;
        ASSERT_EQ(GetIntakeAnalysis()->Query({&input}, kind, {L"CB"}), 1);
        CImportDataMng& data = CImportDataMng::Get();
        data.Load();
        TavrelKVX_DA::XkbColumnMap columns;
        TavrelKVX_DA::XkbRowMap rows;
        double stored = 0;
        const auto same = [&](const auto& c) { return std::vector<CString>{c.id1, c.id2, c.id3, c.id4} == ids; };
        if (kind == 9) {
            TavrelKVX_DA::XkbJointCellMap cells;
            std::vector<TavrelKVX_DA::XkbJointCell> totals;
            data.GetJointData(columns, rows, cells, totals);
            for (const auto& entry : cells)
                for (const auto& c : entry.second)
                    if (same(c)) stored = c.count;
        } else {
            TavrelKVX_DA::XkbSummaryCellMap cells;
            std::vector<TavrelKVX_DA::XkbSummaryCell> totals;
            data.GetSummaryData(columns, rows, cells, totals);
            for (const auto& entry : cells)
                for (const auto& c : entry.second)
                    if (same(c)) stored = c.weight;
        }
        EXPECT_NEAR(stored, 1000, 0.01);
    }

    std::shared_ptr<IIntakeShow> show_;
};

}  // namespace

TEST_F(IntakeOnScreen, IntakeEndToEndBillItemsOfTheCivilSeries)
{
    Query(15, L"TJQD");
    uikit::ScriptedPrompter prompts;
    CString changedKey;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        auto* view = dynamic_cast<CImportQDDEView*>(dlg.GetView());
        EXPECT_NE(view, nullptr);
        if (!view) return uikit::IDCANCEL;
        OnScreen(dlg);
        // The first item's quantity changed (red), two equal entries added (painted as duplicates).
        int row = 0;
        while (row < view->GetRowCount() && reinterpret_cast<StQDDEItem*>(view->GetRow(row)->GetData())->rowKind != 2)
            ++row;
        changedKey = reinterpret_cast<StQDDEItem*>(view->GetRow(row)->GetData())->itemKey;
        Type(*view, row, CImportQDDEView::kQuantity, L"888");
        Click(dlg, CIntakeDlg::kAdd);
        Click(dlg, CIntakeDlg::kAdd);
        for (int r : {view->GetRowCount() - 2, view->GetRowCount() - 1}) {
            Type(*view, r, CImportQDDEView::kCode, L"ZDY-01");
            Type(*view, r, CImportQDDEView::kName, L"自定义条目");
            Type(*view, r, CImportQDDEView::kUnit, L"项");
            Type(*view, r, CImportQDDEView::kQuantity, L"4");
            Type(*view, r, CImportQDDEView::kPrice, L"12.5");
        }
        view->PaintRows({view->GetRowCount() - 1, view->GetRowCount()}, kDuplicateBack);
        view->EnsureVisible(view->GetRowCount() - 1);
        EXPECT_TRUE(dlg.SaveScreenshot(Shot("IntakeBill.png")));
        EXPECT_EQ(TestKit::xwindows::IconSizesOf("数据导入"), TestKit::xwindows::kBigAndSmallIcon);
        // "确定" refuses the duplicates; one entry deleted, then it imports.
        Confirm(dlg);
        EXPECT_FALSE(dlg.IsEnded());
        view->SetCurSel(view->GetRowCount() - 1);
        Click(dlg, CIntakeDlg::kDelete);
        Confirm(dlg);
        EXPECT_TRUE(dlg.IsEnded());
        return dlg.GetEndCode();
    });
    prompts.ExpectBox(L"有条目内容重复，请检查！", uikit::IDOK);
    EXPECT_TRUE(show_->ShowImportDlg());
    EXPECT_TRUE(prompts.Failures().empty())
        << (prompts.Failures().empty() ? "" : os::text::ToUtf8(prompts.Failures()[0]));
    EXPECT_EQ(Status(), "0");

    // A second run shows them stored: the quantity as the model's value, the entry as a stored one.
    Query(15, L"TJQD");
    std::vector<StQDDEItem> items;
    CImportDataMng::Get().GetItems(items);
    auto changed =
        std::find_if(items.begin(), items.end(), [&](const StQDDEItem& i) { return i.itemKey == changedKey; });
    ASSERT_NE(changed, items.end());
    EXPECT_EQ(changed->quantityText, CString(L"888"));
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(items.back().isUser);
    EXPECT_EQ(items.back().code, CString(L"ZDY-01"));
    EXPECT_EQ(items.back().unitPriceText, CString(L"12.50"));
}

TEST_F(IntakeOnScreen, IntakeEndToEndCivilQuantities)
{
    Query(17, L"TJQDSWL");
    uikit::ScriptedPrompter prompts;
    CString name;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        auto* view = dynamic_cast<CTJConsumptionView*>(dlg.GetView());
        EXPECT_NE(view, nullptr);
        if (!view) return uikit::IDCANCEL;
        OnScreen(dlg);
        name = view->CellText(0, CTJConsumptionView::kName);
        Type(*view, 0, CTJConsumptionView::kQuantity, L"99.5");
        Click(dlg, CIntakeDlg::kAdd);
        const int r = view->GetRowCount() - 1;
        Type(*view, r, CTJConsumptionView::kName, L"自定义钢板");
        Type(*view, r, CTJConsumptionView::kUnit, L"t");
        Type(*view, r, CTJConsumptionView::kSpec, L"Q235");
        Type(*view, r, CTJConsumptionView::kQuantity, L"2.5");
        EXPECT_TRUE(dlg.SaveScreenshot(Shot("IntakeCivil.png")));
        Confirm(dlg);
        EXPECT_TRUE(dlg.IsEnded());
        return dlg.GetEndCode();
    });
    EXPECT_TRUE(show_->ShowImportDlg());
    EXPECT_TRUE(prompts.Failures().empty())
        << (prompts.Failures().empty() ? "" : os::text::ToUtf8(prompts.Failures()[0]));
    EXPECT_EQ(Status(), "0");

    Query(17, L"TJQDSWL");
    std::vector<TavrelKVX_DA::StCivilSwlItem> items;
    CImportDataMng::Get().GetCivilItems(items);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().name, name);
    EXPECT_EQ(items.front().quantityText, CString(L"99.5"));
    EXPECT_TRUE(items.back().isUser);
    EXPECT_EQ(items.back().name, CString(L"自定义钢板"));
}

// "确定" on a save that takes its time (the first question to the upload held 1.2 s): the progress box
// over the dialog with its bar running, its block moved on between screenshots 300 ms apart
// (IntakeSaving1.png to IntakeSaving4.png) by more than the step or two a screenshot's own turn of the
// events gives a bar whose thread is blocked; the dialog taking no input meanwhile (a second "确定" and
// the close box do nothing); one import applied, the dialog ended by it.
TEST_F(IntakeOnScreen, TheProgressBarRunsWhileTheImportSaves)
{
    Query(17, L"TJQDSWL");
    const std::string jobs = One("SELECT COUNT(*) FROM extract_feed_job");
    const uikit::ScreenMetrics screen = uikit::GetScreenMetrics();
    const uikit::Rect box{screen.width / 2 - 160, screen.height / 2 - 36, screen.width / 2 + 160,
                          screen.height / 2 + 36};
    // A row through the bar, inside its frame (the box's client: the bar from x 16 to 304, y 42 to 56; a
    // frameless popup). The block, a quarter of the bar, goes round the bar's width and its own.
    constexpr int kBarRow = 49, kBarLeft = 18, kBarWidth = 284, kRound = 288 + 288 / 4;
    constexpr int kShots = 4;
    std::vector<TestKit::DrawnThumb> blocks;
    bool enabledMeanwhile = true, endedMeanwhile = true;
    CIntakeDlg* shown = nullptr;
    auto& env = GetIntakeEnv();
    const auto wait = env.wait;
    env.wait = [&](int ms) {
        while (blocks.size() < kShots) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            uikit::RunOnUiThread([&] {
                const CString shot = Shot(("IntakeSaving" + std::to_string(blocks.size() + 1) + ".png").c_str());
                uikit::SaveScreenArea(box, shot);
                blocks.push_back(TestKit::ThumbOnRow(shot, kBarRow, kBarLeft, kBarWidth));
                if (blocks.size() > 1) return;
                enabledMeanwhile = shown->IsWindowEnabled();
                shown->OnCommand(CIntakeDlg::kOk);
                shown->Close();
                endedMeanwhile = shown->IsEnded();
            });
        }
        wait(ms);
    };
    uikit::ScriptedPrompter prompts;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        shown = &dlg;
        OnScreen(dlg);
        Type(*dlg.GetView(), 0, CTJConsumptionView::kQuantity, L"42.5");
        Confirm(dlg);
        EXPECT_TRUE(dlg.IsEnded());
        return dlg.GetEndCode();
    });
    EXPECT_TRUE(show_->ShowImportDlg());
    EXPECT_TRUE(prompts.Failures().empty());
    ASSERT_EQ(blocks.size(), static_cast<size_t>(kShots));
    // The block may stand at an end of the bar, out of the row, on one shot or so.
    int seen = 0, fastest = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].left < 0) continue;
        ++seen;
        if (i > 0 && blocks[i - 1].left >= 0)
            fastest = std::max(fastest, ((blocks[i].left - blocks[i - 1].left) % kRound + kRound) % kRound);
    }
    EXPECT_GE(seen, 2) << "no bar on the shots";
    EXPECT_GT(fastest, 3 * kRound / uikit::ProgressBar::kMarqueeSteps) << "the bar stood still";
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_FALSE(endedMeanwhile);
    EXPECT_EQ(std::stoi(One("SELECT COUNT(*) FROM extract_feed_job")), std::stoi(jobs) + 1);
    EXPECT_EQ(Status(), "0");
}

TEST_F(IntakeOnScreen, InstallationConsumptionOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(QueryAndHold(2, L"安装预算", L"2号楼安装", L"azprojid", 12));
    uikit::ScriptedPrompter prompts;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        EXPECT_NE(dlg.GetView(), nullptr);
        if (!dlg.GetView()) return uikit::IDCANCEL;
        OnScreen(dlg);
        EXPECT_FALSE(dlg.GetButton(CIntakeDlg::kAdd)->IsWindowVisible());
        Type(*dlg.GetView(), 0, 5, L"77");
        EXPECT_TRUE(dlg.SaveScreenshot(Shot("IntakeInstall.png")));
        Confirm(dlg);
        EXPECT_TRUE(dlg.IsEnded());
        return dlg.GetEndCode();
    });
    EXPECT_TRUE(show_->ShowImportDlg());
    EXPECT_TRUE(prompts.Failures().empty());
    EXPECT_EQ(One("SELECT MAX(status) FROM inverse_status WHERE serial_id = 2 AND attribute = 'CB'"), "0");
}

// The rebar views on the demo data's rebar series: the quantity captions in the symbol font, column 0
// merged by group, the totals following an edit, the import stored. One screenshot a test (a process
// takes one reliably).
TEST_F(IntakeOnScreen, RebarJointOnScreen) { ShowRebar(9, "IntakeRebarJoint.png"); }

TEST_F(IntakeOnScreen, RebarSummaryOnScreen) { ShowRebar(8, "IntakeRebarSummary.png"); }

// The workbook import: J's 清单报价.xlsx bound, "行匹配", "下一步", a candidate changed, "完成"; then a
// quantity edited, "确定"; a second query shows the workbook's prices stored.
TEST_F(IntakeOnScreen, IntakeEndToEndWorkbookPrices)
{
    Query(15, L"");
    const std::filesystem::path sheets =
        (std::filesystem::path(KVX_TEST_DATA_DIR) / "../../../../platform/spreadsheet/demo/sheets").lexically_normal();
    const CString workbook = CString(os::text::FromUtf8((sheets / "清单报价.xlsx").string()));
    uikit::ScriptedPrompter prompts;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        OnScreen(dlg);
        ExpectMaximisable("数据导入");
        EXPECT_TRUE(dlg.GetButton(CIntakeDlg::kExcel)->IsWindowVisible());
        Click(dlg, CIntakeDlg::kExcel);
        auto* view = dynamic_cast<CImportQDDEView*>(dlg.GetView());
        EXPECT_NE(view, nullptr);
        if (!view) return uikit::IDCANCEL;
        Confirm(dlg);
        EXPECT_TRUE(dlg.IsEnded());
        return dlg.GetEndCode();
    });
    prompts.ExpectOpenFile(workbook);
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& bind = static_cast<CExcelBindDlg&>(d);
        bind.SaveScreenshot(Shot("IntakeShown.png"));
        ExpectMaximisable("识别Excel数据");
        CExcelView& sheet = bind.SheetView();
        EXPECT_EQ(sheet.BoundColumn(L"项目编号"), 1);
        EXPECT_EQ(sheet.BoundColumn(L"综合单价"), 6);
        bind.GetButton(CExcelBindDlg::kRowMatch)->Click();
        EXPECT_NE(bind.CountText().Find(L"一共匹配"), -1);
        EXPECT_TRUE(bind.SaveScreenshot(Shot("IntakeSheetStep1.png")));
        bind.GetButton(CExcelBindDlg::kNext)->Click();
        EXPECT_FALSE(bind.InStepOne());
        // The two rows of 010502001 tie on nothing but their features: the one whose features equal
        // the item's is chosen; the user takes the other.
        CDataMatchView& match = bind.MatchView();
        for (int r = 0; r < match.GetRowCount(); ++r)
            if (match.IsCandidateRow(r) && !match.IsChecked(r) &&
                match.CellText(r, CDataMatchView::kCode) == L"010502001") {
                match.GetRow(r)->GetItem(0)->SetValue(uikit::GridValue(true));
                match.OnCellChanged(r, 0, match.GetRow(r)->GetItem(0));
                break;
            }
        EXPECT_TRUE(bind.SaveScreenshot(Shot("IntakeSheetStep2.png")));
        bind.GetButton(CExcelBindDlg::kNext)->Click();
        return bind.GetEndCode();
    });
    EXPECT_TRUE(show_->ShowImportDlg());
    for (const CString& f : prompts.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    EXPECT_EQ(Status(), "0");

    Query(15, L"");
    std::vector<StQDDEItem> items;
    CImportDataMng::Get().GetItems(items);
    auto site = std::find_if(items.begin(), items.end(), [](const StQDDEItem& i) { return i.itemKey == L"010101001"; });
    ASSERT_NE(site, items.end());
    EXPECT_EQ(site->unitPriceText, CString(L"4.80"));
    EXPECT_EQ(site->quantityText, CString(L"505"));
}

// "导入Excel" clicked on screen: a name that is not a plain file name ("清单*.xlsx" would find the
// workbook by a wildcard search) is refused in the open dialog, which stays open; cancelled then, the
// view is left as it was and no binding dialog comes.
TEST_F(IntakeOnScreen, TheWorkbookChoiceRefusesANameThatIsNoPlainFileName)
{
    Query(15, L"");
    const std::filesystem::path sheets =
        (std::filesystem::path(KVX_TEST_DATA_DIR) / "../../../../platform/spreadsheet/demo/sheets").lexically_normal();
    uikit::ScriptedPrompter prompts;
    int rows = -1;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        OnScreen(dlg);
        rows = dlg.GetView()->GetRowCount();
        EXPECT_TRUE(uikit::SimulateClick(*dlg.GetButton(CIntakeDlg::kExcel), uikit::Point{10, 8}));
        TestKit::PumpWhile([&] { return prompts.AllAnswered(); });
        EXPECT_EQ(dlg.GetView()->GetRowCount(), rows);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_TRUE(dlg.SaveScreenshot(Shot("IntakeWorkbookRefused.png")));
        dlg.OnCommand(uikit::IDCANCEL);
        return uikit::IDCANCEL;
    });
    prompts.ExpectOpenFile(CString(os::text::FromUtf8((sheets / "清单*.xlsx").string())));
    prompts.ExpectBox(L"文件名存在特殊符号，无法上传!", uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    prompts.ExpectOpenFile(L"");
    show_->ShowImportDlg();
    for (const CString& f : prompts.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    EXPECT_TRUE(prompts.AllAnswered());
}

// A quantity typed into its cell with the real keyboard is committed by Enter and by the keypad's Enter
// as by a click on another row: the cell keeps the number and the next row's cell becomes the current
// one; the dialog stays open (before, the dialog swallowed both keys ahead of the cell's editor, so the
// number stayed in the open editor).
TEST_F(IntakeOnScreen, EnterAndTheKeypadsEnterCommitATypedQuantity)
{
    Query(17, L"TJQDSWL");
    uikit::ScriptedPrompter prompts;
    prompts.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CIntakeDlg&>(d);
        auto* view = ViewOnScreen<CTJConsumptionView>(d);
        if (!view) return uikit::IDCANCEL;
        const struct {
            int key;
            const wchar_t* typed;
        } presses[] = {{WXK_RETURN, L"77.5"}, {WXK_NUMPAD_ENTER, L"66.25"}};
        int row = 0;
        for (const auto& press : presses) {
            SCOPED_TRACE(press.key);
            const uikit::Rect cell = view->GetItemRect(row, CTJConsumptionView::kQuantity);
            EXPECT_TRUE(uikit::SimulateClick(*view, TestKit::Centre(cell)));
            TestKit::PumpWhile([&] { return view->GetCurSel() && view->GetCurSel()->GetRowId() == row; });
            EXPECT_TRUE(uikit::SimulateTyping(press.typed));
            TestKit::PumpWhile([&] { return view->IsEditing(); });
            EXPECT_TRUE(view->IsEditing());
            wxUIActionSimulator sim;
            EXPECT_TRUE(sim.Char(press.key));
            TestKit::PumpWhile([&] {
                return !view->IsEditing() && view->CellText(row, CTJConsumptionView::kQuantity) == press.typed;
            });
            EXPECT_FALSE(view->IsEditing());
            EXPECT_EQ(view->CellText(row, CTJConsumptionView::kQuantity), CString(press.typed));
            EXPECT_FALSE(dlg.IsEnded());
            const int next = view->GetCurSel() ? view->GetCurSel()->GetRowId() : -1;
            EXPECT_GT(next, row) << "the current cell stayed";
            // The next press in a row below that one: a click on the current cell would open its editor.
            row = next + 1;
        }
        EXPECT_TRUE(dlg.SaveScreenshot(Shot("IntakeEnterCommits.png")));
        return uikit::IDCANCEL;
    });
    show_->ShowImportDlg();
    EXPECT_TRUE(prompts.Failures().empty())
        << (prompts.Failures().empty() ? "" : os::text::ToUtf8(prompts.Failures()[0]));
}
