// The analysis-object dialog run by the selection object as the resource analysis runs it, with the
// data layer's lists given by a test: what the user sees and does, and what comes out of it.
#include "LensImpl.h"
#include "LensKit.h"
#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"

using namespace lens;
using lenskit::Count;
using lenskit::LensFixture;
using lenskit::Open;
using lenskit::Settle;

namespace {

const wchar_t* const kNoSelection = L"您没有选择分析对象，请先选择分析对象后再点击确定按钮。";

CAnalysisUnitDlg& Dlg(uikit::Dialog& d) { return static_cast<CAnalysisUnitDlg&>(d); }

}  // namespace

TEST(LensModes, DataKindsMapToDialogModesAndAnUnknownKindToModeZero)
{
    const std::pair<int, int> cases[] = {{0, 0},  {19, 0}, {12, 14}, {14, 16}, {8, 8},
                                         {15, 4}, {3, 1},  {5, 3},   {6, 10},  {18, 7}};
    for (const auto& [kind, mode] : cases) EXPECT_EQ(ModeOfDataKind(kind), mode) << kind;
    for (int mode = 1; mode <= 16; ++mode) {
        ASSERT_NE(FindMode(mode), nullptr);
        EXPECT_EQ(ModeOfDataKind(FindMode(mode)->dataKind), mode) << mode;
    }
    EXPECT_EQ(FindMode(0), nullptr);
    EXPECT_EQ(FindMode(17), nullptr);
}

TEST(LensModes, BeforeAnyDialogTheObjectHandsOutNothing)
{
    LensImpl lens;
    int kind = 9;
    TavrelKVX_DA::IDAInput* input = lens.GetDAInput(kind);
    EXPECT_EQ(kind, 0);
    std::vector<StDimFilter> filters{StDimFilter{L"x", L"==", {}}};
    input->GetSelectedItems(filters);
    EXPECT_TRUE(filters.empty());
    std::vector<std::wstring> none;
    EXPECT_EQ(lens.SetProjIds(none), 1);
    EXPECT_TRUE(lens.GetProjIds().empty());
    std::vector<std::wstring> ids{L"12", L"abc", L"-3"};
    lens.SetProjIds(ids);
    EXPECT_EQ(lens.GetProjIds(), (std::vector<int64_t>{12, 0, -3}));
    QDDEItemRecord record;
    record.standardName = L"unchanged";
    EXPECT_FALSE(lens.FindDimension(L"k1", record));
    EXPECT_EQ(record.standardName, L"unchanged");
}

// Mode 4: the library box, sections, adding by button and by double click, OK's condition with the
// codes expanded to every item key, the dimension map, the history; then a restoring run cancelled.
TEST_F(LensFixture, CivilBillItemsAreChosenConfirmedRestoredAndACancelChangesNothing)
{
    LensImpl lens;
    Prepare(lens, 15, {L"1", L"2", L"10"});
    lens.SetProjectKeys({L"ZB"});

    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        CAnalysisUnitDlg& dlg = Dlg(d);
        EXPECT_EQ(dlg.GetWindowText(), L"分析对象");
        Open(dlg);
        EXPECT_TRUE(dlg.IsWindowEnabled());
        // "其他" goes last; the first library is chosen.
        uikit::ComboBox& box = dlg.LibraryBox();
        EXPECT_EQ(box.GetCount(), 3);
        if (box.GetCount() == 3) {
            EXPECT_EQ(box.GetLBText(1), L"补充清单");
            EXPECT_EQ(box.GetLBText(2), L"其他");
        }
        EXPECT_EQ(dlg.GetCurrentLibrary(), L"国标清单2013");
        EXPECT_TRUE(dlg.ShowSections().IsWindowEnabled());
        // A1 土石方工程 > B1 土方工程 > 平整场地 (1), 挖一般土方 (2); A2 混凝土工程 > 矩形柱 (3);
        // the duplicate k3 shows no row.
        CLensGrid& grid = dlg.Grid();
        EXPECT_EQ(grid.GetRowCount(), 6);
        if (grid.GetRowCount() != 6) return uikit::IDCANCEL;
        const wchar_t* firstColumn[] = {L"A1", L"B1", L"1", L"2", L"A2", L"3"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(grid.GetRow(i), 0), firstColumn[i]) << i;
        EXPECT_EQ(Text(grid.GetRow(1), 3), L"土方工程");
        EXPECT_EQ(Text(grid.GetRow(1), 2), L"部");
        EXPECT_EQ(grid.GetRow(2)->GetParent(), grid.GetRow(1));
        EXPECT_EQ(Text(grid.GetRow(2), 1), L"010101001");

        // ">" with the item row current; then a double click on the first section adds the rest
        // of it (the row already chosen is not added twice).
        grid.SetCurSel(2);
        dlg.Button(CAnalysisUnitDlg::IDC_ADD).Click();
        EXPECT_EQ(Count(dlg), 1);
        EXPECT_TRUE(CLensGrid::IsRowMarked(grid.GetRow(2)));
        EXPECT_FALSE(CLensGrid::IsRowMarked(grid.GetRow(0)));
        grid.DoubleClickCell(0, 1);
        uikit::RunPendingUiTasks();
        EXPECT_EQ(Count(dlg), 2);
        EXPECT_TRUE(CLensGrid::IsRowMarked(grid.GetRow(0)));
        EXPECT_TRUE(grid.GetRow(0)->IsExpanded());  // the grid itself did not act on it
        // A double click on a chosen row takes it out; ">>" puts everything in.
        grid.DoubleClickCell(5, 1);
        uikit::RunPendingUiTasks();
        EXPECT_EQ(Count(dlg), 3);
        grid.DoubleClickCell(5, 1);
        uikit::RunPendingUiTasks();
        EXPECT_EQ(Count(dlg), 2);
        EXPECT_FALSE(CLensGrid::IsRowMarked(grid.GetRow(5)));
        // Enter does not close the dialog.
        EXPECT_TRUE(dlg.PressKey(uikit::VK_RETURN));
        EXPECT_FALSE(dlg.IsEnded());
        dlg.Button(uikit::IDOK).Click();
        EXPECT_TRUE(dlg.IsEnded());
        return uikit::IDOK;
    });
    ASSERT_EQ(lens.ShowLensDlg(false), 1);
    EXPECT_TRUE(script.AllAnswered());
    for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);

    int confirmed = 0;
    std::vector<StDimFilter> filters;
    lens.GetDAInput(confirmed)->GetSelectedItems(filters);
    EXPECT_EQ(confirmed, 15);
    EXPECT_EQ(lens.GetResultMode(), 15);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].name, L"QDDELabel");
    EXPECT_EQ(filters[0].mode, L"==");
    // 010101001 stands for k1 and k3 (the list is sorted by chapter, then code).
    EXPECT_EQ(filters[0].values, (std::vector<CString>{L"k1", L"k3", L"k2"}));
    EXPECT_EQ(lens.GetSelectionText(), L"010101001,010101002");
    QDDEItemRecord record;
    EXPECT_TRUE(lens.FindDimension(L"k4", record));
    EXPECT_EQ(record.standardName, L"矩形柱");
    EXPECT_EQ(record.spareText, L"国标清单2013");  // bill items carry their library
    EXPECT_EQ(fake.treeFilter, 15);
    EXPECT_EQ(fake.calls["GetTJLib"], 1);
    EXPECT_EQ(fake.calls["GetQDDEItemList"], 1);  // the map was filled from the cache
    EXPECT_EQ(fake.lastFlag, 0);
    EXPECT_EQ(fake.lastQuery.nKind, 15);
    EXPECT_EQ(fake.lastQuery.unitProjIds, (std::vector<int64_t>{1, 2}));  // 10 is a rebar project
    EXPECT_EQ(fake.lastQuery.attrs, (std::vector<std::wstring>{L"ZB"}));
    const std::string history = HistoryText();
    EXPECT_NE(history.find("国标清单2013$补充清单$其他$"), std::string::npos) << history;
    EXPECT_NE(history.find("key=\"k2\""), std::string::npos) << history;

    // Restored: the two items come back marked; Cancel leaves everything as it was.
    script.ExpectDialog([&](uikit::Dialog& d) {
        CAnalysisUnitDlg& dlg = Dlg(d);
        Open(dlg);
        EXPECT_EQ(Count(dlg), 2);
        EXPECT_TRUE(CLensGrid::IsRowMarked(dlg.Grid().GetRow(2)));
        EXPECT_TRUE(CLensGrid::IsRowMarked(dlg.Grid().GetRow(3)));
        EXPECT_FALSE(dlg.GetRestore());
        // Choosing another library reloads and leaves nothing chosen; choosing it again does not reload.
        dlg.LibraryBox().Choose(1);
        Settle(dlg);
        EXPECT_EQ(dlg.GetCurrentLibrary(), L"补充清单");
        EXPECT_EQ(Count(dlg), 0);
        const int fetches = fake.calls["GetQDDEItemList"];
        dlg.LibraryBox().Choose(1);
        Settle(dlg);
        EXPECT_EQ(fake.calls["GetQDDEItemList"], fetches);
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(lens.ShowLensDlg(true), 0);
    EXPECT_EQ(HistoryText(), history);
    EXPECT_EQ(lens.GetSelectionText(), L"010101001,010101002");
    EXPECT_EQ(lens.GetResultMode(), 15);
    std::vector<StDimFilter> kept;
    lens.GetSelectedItems(kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].values, filters[0].values);
    lens.ClearSelection();
    lens.GetDAInput(confirmed)->GetSelectedItems(filters);
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ(lens.GetSelectionText(), L"010101001,010101002");
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(LensFixture, AKindWithoutModeSaysSoOnceAndOkWantsAChoice)
{
    LensImpl lens;
    Prepare(lens, 19, {});
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        CAnalysisUnitDlg& dlg = Dlg(d);
        Open(dlg);
        EXPECT_EQ(dlg.LibraryBox().GetCount(), 0);
        EXPECT_EQ(dlg.Grid().GetRowCount(), 0);
        dlg.Button(uikit::IDOK).Click();
        EXPECT_FALSE(dlg.IsEnded());
        return uikit::IDCANCEL;
    });
    script.ExpectBox(L"分析类型错误！", uikit::IDOK);
    script.ExpectBox(kNoSelection, uikit::IDOK);
    EXPECT_EQ(lens.ShowLensDlg(false), 0);
    EXPECT_TRUE(script.AllAnswered());
    for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    EXPECT_TRUE(HistoryText().find("LibName") == std::string::npos);
}

// Mode 8: one library, the glyph list, sections off; OK's grade-diameter keys and captions.
TEST_F(LensFixture, RebarSummaryIsChosenInTheGlyphList)
{
    fake.specs = {{L"", 2, 6}, {L"", 1, 25}, {L"", 1, 6}, {L"", 9, 8.5f}};
    LensImpl lens;
    Prepare(lens, 8, {L"10"});
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        CAnalysisUnitDlg& dlg = Dlg(d);
        Open(dlg);
        EXPECT_EQ(dlg.LibraryBox().GetCount(), 1);
        EXPECT_EQ(dlg.LibraryBox().GetLBText(0), L"钢筋（汇总）");
        EXPECT_FALSE(dlg.ShowSections().IsWindowEnabled());
        EXPECT_EQ(dlg.Proxy().Active()->GetCtrlKind(), 1);
        CLensGrid& grid = dlg.Grid();
        EXPECT_EQ(grid.GetColumnName(1), L"规格直径");
        const wchar_t* order[] = {L"1-6", L"1-25", L"2-6", L"9-8.5"};
        for (int i = 0; i < 4 && i < grid.GetRowCount(); ++i) EXPECT_EQ(Text(grid.GetRow(i), 1), order[i]) << i;
        dlg.Button(CAnalysisUnitDlg::IDC_ADD_ALL).Click();
        EXPECT_EQ(Count(dlg), 4);
        EXPECT_TRUE(grid.AreAllRowsMarked());
        // ">>" again does nothing, not even dropping the current row.
        grid.SetCurSel(1);
        dlg.Button(CAnalysisUnitDlg::IDC_ADD_ALL).Click();
        EXPECT_EQ(Count(dlg), 4);
        EXPECT_EQ(grid.GetCurSel(), grid.GetRow(1));
        dlg.Button(uikit::IDOK).Click();
        return uikit::IDOK;
    });
    ASSERT_EQ(lens.ShowLensDlg(false), 1);
    std::vector<StDimFilter> filters;
    lens.GetSelectedItems(filters);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].name, L"gj_grade_diameter");
    EXPECT_EQ(filters[0].values, (std::vector<CString>{L"1&6", L"1&25", L"2&6", L"9&8.5"}));
    EXPECT_EQ(lens.GetSelectionText(), L"一级钢直径6,一级钢直径25,二级钢直径6,直径8.5");
    EXPECT_EQ(lens.GetDimensionCount(), 0u);  // only the bill and norm modes fill the map
}

// A search keeps the chosen items; clearing it brings the rows back marked; Enter in the box searches.
TEST_F(LensFixture, SearchFiltersTheRowsAndItsClearingMarksTheChosenRowsAgain)
{
    const int code = lenskit::RunDialog(Sources(), 4, false, {1}, [&](CAnalysisUnitDlg& dlg) {
        CLensGrid& grid = dlg.Grid();
        grid.SetCurSel(5);
        dlg.Button(CAnalysisUnitDlg::IDC_ADD).Click();
        EXPECT_EQ(Count(dlg), 1);
        const int logged = fake.calls["logUse"];
        dlg.SearchBox().Type(L"土方");
        // Enter away from the box does not search.
        grid.SetFocus();
        EXPECT_TRUE(dlg.PressKey(uikit::VK_RETURN));
        EXPECT_EQ(fake.calls["logUse"], logged);
        EXPECT_EQ(grid.GetRowCount(), 6);
        EXPECT_FALSE(dlg.SearchBox().IsSearchShown());
        dlg.SearchBox().SetFocus();
        EXPECT_TRUE(dlg.PressKey(uikit::VK_RETURN));
        EXPECT_EQ(fake.calls["logUse"], logged + 1);
        EXPECT_TRUE(dlg.SearchBox().IsSearchShown());
        uikit::BitmapButton& clear = dlg.SearchBox().GetClearButton();
        EXPECT_TRUE(clear.IsWindowVisible());
        // The pointer over the clear button shows its second picture.
        const uikit::Colour mask = uikit::Rgb(255, 0, 255);
        clear.MouseEnter();
        EXPECT_EQ(clear.GetShownPicture().rgba, uikit::LoadBitmapPicture(5006, mask).rgba);
        clear.MouseLeave();
        EXPECT_EQ(clear.GetShownPicture().rgba, uikit::LoadBitmapPicture(5005, mask).rgba);
        // Sections anew from A1, the one matching item numbered 1.
        EXPECT_EQ(grid.GetRowCount(), 3);
        if (grid.GetRowCount() == 3) {
            EXPECT_EQ(Text(grid.GetRow(0), 0), L"A1");
            EXPECT_EQ(Text(grid.GetRow(2), 3), L"挖一般土方");
            EXPECT_EQ(Text(grid.GetRow(2), 0), L"1");
        }
        // Nothing matches: no rows, the choice stays.
        dlg.SearchBox().Type(L"无此项");
        dlg.Button(CAnalysisUnitDlg::IDC_SEARCH).Click();
        EXPECT_EQ(grid.GetRowCount(), 0);
        EXPECT_EQ(Count(dlg), 1);
        dlg.SearchBox().GetClearButton().Click();
        uikit::RunPendingUiTasks();
        EXPECT_EQ(grid.GetRowCount(), 6);
        EXPECT_TRUE(CLensGrid::IsRowMarked(grid.GetRow(5)));
        EXPECT_FALSE(dlg.SearchBox().IsSearchShown());
        // A search typed away to nothing ends it as the button does.
        dlg.SearchBox().Type(L"矩形");
        dlg.Button(CAnalysisUnitDlg::IDC_SEARCH).Click();
        EXPECT_EQ(grid.GetRowCount(), 2);
        dlg.SearchBox().Type(L"矩");
        dlg.SearchBox().Type(L"");
        uikit::RunPendingUiTasks();
        EXPECT_EQ(grid.GetRowCount(), 6);
        EXPECT_FALSE(clear.IsWindowVisible());
        // Sections off: the three items at the top level.
        dlg.ShowSections().Click();
        EXPECT_EQ(grid.GetRowCount(), 3);
        // "<<" unmarks the rows.
        dlg.Button(CAnalysisUnitDlg::IDC_REMOVE_ALL).Click();
        EXPECT_EQ(Count(dlg), 0);
        for (int i = 0; i < grid.GetRowCount(); ++i) EXPECT_FALSE(CLensGrid::IsRowMarked(grid.GetRow(i)));
        return uikit::IDCANCEL;
    });
    EXPECT_EQ(code, uikit::IDCANCEL);
}

// A double click on an item row not yet chosen adds every highlighted row with it; one on a chosen
// row takes that row out alone.
TEST_F(LensFixture, ADoubleClickAddsEveryHighlightedRow)
{
    lenskit::RunDialog(Sources(), 4, false, {1}, [&](CAnalysisUnitDlg& dlg) {
        CLensGrid& grid = dlg.Grid();
        EXPECT_EQ(grid.GetRowCount(), 6);
        if (grid.GetRowCount() != 6) return uikit::IDCANCEL;
        // Row 2 clicked, then row 3 double-clicked with Shift held: both highlighted.
        grid.ClickCell(2, 1);
        grid.ClickCell(3, 1, uikit::MK_SHIFT);
        const uikit::Rect cell = grid.GetItemRect(3, 1);
        grid.LButtonDblClk(uikit::Point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        uikit::RunPendingUiTasks();
        EXPECT_EQ(Count(dlg), 2);
        EXPECT_TRUE(CLensGrid::IsRowMarked(grid.GetRow(2)));
        EXPECT_TRUE(CLensGrid::IsRowMarked(grid.GetRow(3)));
        grid.DoubleClickCell(3, 1);
        uikit::RunPendingUiTasks();
        EXPECT_EQ(Count(dlg), 1);
        EXPECT_TRUE(CLensGrid::IsRowMarked(grid.GetRow(2)));
        EXPECT_FALSE(CLensGrid::IsRowMarked(grid.GetRow(3)));
        return uikit::IDCANCEL;
    });
}

// A data layer that fails every call: empty lists, no box of the dialog's own, the dialog usable, and
// the next request asks again.
TEST_F(LensFixture, FailedFetchesLeaveTheListsEmptyAndAreAskedAgain)
{
    fake.fail = true;
    const int code = lenskit::RunDialog(Sources(), 4, false, {1},
                                        [&](CAnalysisUnitDlg& dlg) {
                                            EXPECT_TRUE(dlg.IsWindowEnabled());
                                            EXPECT_EQ(dlg.LibraryBox().GetCount(), 0);
                                            EXPECT_EQ(dlg.LibraryBox().GetCurSel(), -1);
                                            EXPECT_EQ(dlg.Grid().GetRowCount(), 0);
                                            dlg.Button(uikit::IDOK).Click();
                                            std::vector<CString> names;
                                            fake.fail = false;
                                            dlg.Cache().GetTJLibNames(0, names);
                                            EXPECT_EQ(names.size(), 3u);
                                            EXPECT_EQ(fake.calls["GetTJLib"], 2);
                                            return uikit::IDCANCEL;
                                        },
                                        {kNoSelection});
    EXPECT_EQ(code, uikit::IDCANCEL);
}
