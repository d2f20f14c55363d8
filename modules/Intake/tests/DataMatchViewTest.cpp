/*
 * Checks how a bill import's price matching view pairs project items with sheet rows of the same
 * code and merges the checked ones on commit. Items are loaded into the import data manager, the
 * view is built and given its candidates, and FillRows lays each item out with its candidates
 * below it and the unmatched rows last. Tests edit a cell by setting its value and then calling
 * OnCellChanged. CommitData writes the result back to the manager, where GetItems reads it, and a
 * scripted prompter answers the question about unfinished items.
 */
#include <gtest/gtest.h>

#include "DataMatchView.h"
#include "IntakeStandIns.h"
#include "uikit/Prompter.h"

using namespace intake;
using intake_test::IntakeScene;

namespace {

// Builds an item whose stored code, name, features and unit equal the current ones. Total, parent
// and row kind keep their defaults, so a test that needs them sets them afterwards.
StQDDEItem Row(int number, const wchar_t* code, const wchar_t* name, const wchar_t* features, const wchar_t* unit,
               const wchar_t* qty, const wchar_t* price)
{
    StQDDEItem i;
    i.number = number;
    i.itemKey = i.code = i.storedCode = code;
    i.name = i.storedName = name;
    i.features = i.storedFeatures = features;
    i.unit = i.storedUnit = unit;
    i.quantityText = qty;
    i.unitPriceText = price;
    return i;
}

// The same item marked as coming from the sheet; candidates and unmatched rows are built with it.
StQDDEItem Sheet(int number, const wchar_t* code, const wchar_t* name, const wchar_t* features, const wchar_t* unit,
                 const wchar_t* qty, const wchar_t* price)
{
    StQDDEItem i = Row(number, code, name, features, unit, qty, price);
    i.fromSheet = true;
    return i;
}

// A bill import's price matching view over `items` and their candidates by code, with both columns
// supplied by the sheet.
struct MatchRun {
    // The order of the members matters: the view is given the address of `candidates`, which must
    // be built before it and destroyed after it, and the scene has to stand before both.
    IntakeScene scene;
    std::map<CString, std::vector<StQDDEItem>> candidates;
    CDataMatchView view;

    MatchRun(std::vector<StQDDEItem> items, std::map<CString, std::vector<StQDDEItem>> byCode,
             std::vector<StQDDEItem>* unmatched = nullptr, const wchar_t* attr = L"CB")
        : candidates(std::move(byCode))
    {
        // Kind, attribute and items are all set before Load, which brings them into the manager
        // the view works on.
        scene.data.kind = 4;
        scene.data.header.projAttr = attr;
        scene.data.items = std::move(items);
        CImportDataMng::Get().Load();
        CImportDataMng::Get().SetSuppliedColumns({L"综合单价", L"工程量"});
        view.Build();
        // Comes before FillRows, since the candidate rows are laid out from this source.
        view.SetMatchSource(&candidates, unmatched);
        view.FillRows(0);
    }
};

}  // namespace

// ChooseCandidate returns the index of the best candidate, or -1 when the best is not unique. A
// lone candidate wins even with a different name. In the second case features, unit and quantity
// together lose to a matching name, which is compared without its outer spaces.
TEST(DataMatchView, TheSingleBestCandidateIsPreselected)
{
    const StQDDEItem item = Row(1, L"A", L"平整场地", L"一类土", L"m2", L"10", L"5");
    struct Case {
        const char* name;
        std::vector<StQDDEItem> candidates;
        int chosen;
    } cases[] = {
        {"one candidate is always chosen", {Sheet(3, L"A", L"别的", L"", L"", L"", L"")}, 0},
        {"name beats the rest",
         {Sheet(3, L"A", L"别的", L"一类土", L"m2", L"10", L""), Sheet(4, L"A", L" 平整场地 ", L"", L"", L"", L"")},
         1},
        {"the quantity decides between equals",
         {Sheet(3, L"A", L"平整场地", L"一类土", L"m2", L"9", L""),
          Sheet(4, L"A", L"平整场地", L"一类土", L"m2", L"10", L"")},
         1},
        {"a tie chooses none",
         {Sheet(3, L"A", L"平整场地", L"", L"m2", L"", L""), Sheet(4, L"A", L"平整场地", L"", L"m2", L"", L"")},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDataMatchView::ChooseCandidate(item, c.candidates), c.chosen);
    }
}

// Follows one import through a refused and an accepted finish. Item A has one candidate, B has two
// equal ones, and one sheet row matches no item.
TEST(DataMatchView, FinishingMergesTheCheckedCandidatesAndAsksAboutTheRest)
{
    IntakeScene scene;
    scene.data.kind = 4;
    StQDDEItem heading = Row(1, L"01", L"章", L"", L"", L"", L"");
    heading.rowKind = 0;
    // Set apart from the items' sum on purpose of the check below: adding the differences gives
    // 134.00, whereas summing the items afresh would give 72 + 12 = 84.
    heading.totalText = L"100.00";
    StQDDEItem a = Row(2, L"A", L"平整场地", L"一类土", L"m2", L"10", L"5");
    a.parentNumber = 1;
    a.totalText = L"50.00";
    // B gets no total, which counts as 0 when its change is added to the heading.
    StQDDEItem b = Row(3, L"B", L"挖土", L"", L"m3", L"4", L"2");
    b.parentNumber = 1;
    scene.data.items = {heading, a, b};
    CImportDataMng::Get().Load();
    CImportDataMng::Get().SetSuppliedColumns({L"综合单价", L"工程量"});
    std::map<CString, std::vector<StQDDEItem>> candidates = {
        {L"A", {Sheet(7, L"A", L"平整场地", L"一类土", L"m2", L"12.00", L"6.00")}},
        {L"B", {Sheet(8, L"B", L"挖土", L"", L"m3", L"4", L"3"), Sheet(9, L"B", L"挖土", L"", L"m3", L"4", L"3")}},
    };
    std::vector<StQDDEItem> unmatched = {Sheet(10, L"N", L"新条目", L"", L"项", L"1.00", L"9.00")};
    unmatched[0].isNew = unmatched[0].isUser = true;
    CDataMatchView view;
    view.Build();
    view.SetMatchSource(&candidates, &unmatched);
    view.FillRows(0);
    // Rows: heading, A, its candidate, B, two candidates, the new row.
    ASSERT_EQ(view.GetRowCount(), 7);
    // A's only candidate is checked from the start. B's two agree in all their texts, so neither
    // is preferred and B stays open.
    EXPECT_TRUE(view.IsChecked(2));
    EXPECT_FALSE(view.IsChecked(4));
    EXPECT_FALSE(view.IsChecked(5));
    EXPECT_EQ(view.CellText(6, 0), CString(L"4"));  // numbered on from the items

    // B's candidates tie: "否" keeps the wizard open, nothing merged.
    uikit::ScriptedPrompter prompts;
    prompts.ExpectBox(L"仍有未完成匹配的清单，是否继续？", uikit::IDNO, uikit::MB_YESNO | uikit::MB_ICONWARNING);
    EXPECT_FALSE(view.CommitData());
    std::vector<StQDDEItem> items;
    CImportDataMng::Get().GetItems(items);
    // Still three: the new row was not added either.
    EXPECT_EQ(items.size(), 3u);
    EXPECT_TRUE(unmatched[0].fromSheet);  // kept for another try

    // A candidate checked by the user: the second unchecks the first.
    view.GetRow(4)->GetItem(0)->SetValue(uikit::GridValue(true));
    view.OnCellChanged(4, 0, view.GetRow(4)->GetItem(0));
    view.GetRow(5)->GetItem(0)->SetValue(uikit::GridValue(true));
    view.OnCellChanged(5, 0, view.GetRow(5)->GetItem(0));
    EXPECT_FALSE(view.IsChecked(4));
    EXPECT_TRUE(view.IsChecked(5));
    // No box is scripted for this call: B now has a checked candidate, so nothing is left to ask
    // about.
    EXPECT_TRUE(view.CommitData());
    CImportDataMng::Get().GetItems(items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].quantityText, CString(L"12.00"));
    EXPECT_EQ(items[1].unitPriceText, CString(L"6.00"));
    // The total is worked out again from the merged values: 12.00 * 6.00 = 72.00.
    EXPECT_EQ(items[1].totalText, CString(L"72.00"));
    EXPECT_EQ(items[2].unitPriceText, CString(L"3"));
    // B keeps its quantity of 4 at the new price: 4 * 3 = 12.00.
    EXPECT_EQ(items[2].totalText, CString(L"12.00"));
    // 100 + (72 - 50) + (12 - 0): the heading follows its items.
    EXPECT_EQ(items[0].totalText, CString(L"134.00"));
    // The new row goes behind the existing items. Its 1.00 at 9.00 is not part of the heading's
    // 134.00.
    EXPECT_EQ(items[3].name, CString(L"新条目"));
    // Once merged, the row no longer counts as a sheet row.
    EXPECT_FALSE(items[3].fromSheet);
    EXPECT_TRUE(prompts.Failures().empty());
}

// Edits the candidate in row 1. A refused text puts the previous one back, so each expectation
// depends on the edits before it.
TEST(DataMatchView, TypedNumbersKeepTwoDecimalsAndPricesNoSign)
{
    MatchRun run({Row(1, L"A", L"平整场地", L"", L"m2", L"10", L"5")},
                 {{L"A", {Sheet(7, L"A", L"平整场地", L"", L"m2", L"12", L"6")}}});
    CDataMatchView& view = run.view;
    // Returns the cell's text after the view has handled the edit, which is the typed text or the
    // one restored.
    auto type = [&](int column, const wchar_t* text) {
        view.GetRow(1)->GetItem(column)->SetValue(uikit::GridValue(CString(text)));
        view.OnCellChanged(1, column, view.GetRow(1)->GetItem(column));
        return view.CellText(1, column);
    };
    EXPECT_EQ(type(CDataMatchView::kQuantity, L"-3.5"), CString(L"-3.5"));
    // Three decimals are refused, and the -3.5 typed before comes back.
    EXPECT_EQ(type(CDataMatchView::kQuantity, L"1.234"), CString(L"-3.5"));
    // The minus sign that the quantity accepted is refused for a price, so the sheet's 6 stays.
    EXPECT_EQ(type(CDataMatchView::kPrice, L"-2"), CString(L"6"));
    EXPECT_EQ(type(CDataMatchView::kPrice, L"2.5"), CString(L"2.5"));
    // Follows the accepted edits: -3.5 * 2.5 = -8.75.
    EXPECT_EQ(view.CellText(1, CDataMatchView::kTotal), CString(L"-8.75"));
    EXPECT_EQ(type(CDataMatchView::kPrice, L"1.234"), CString(L"2.5"));
    // A cleared unit price empties the total.
    EXPECT_EQ(type(CDataMatchView::kPrice, L""), CString());
    EXPECT_EQ(view.CellText(1, CDataMatchView::kTotal), CString());
}

// The first item of the list, its candidate unchecked, turns red as any item does; an item without
// candidates stays as it was on "完成" and leaves nothing unfinished.
TEST(DataMatchView, TheFirstItemUncheckedAndAnItemWithoutCandidates)
{
    // Gives the rows A (0), its candidate (1) and B (2), so the item under test has row index 0,
    // which must count as a valid row.
    MatchRun run({Row(1, L"A", L"平整场地", L"", L"m2", L"10", L"5"), Row(2, L"B", L"挖土", L"", L"m3", L"4", L"2")},
                 {{L"A", {Sheet(7, L"A", L"平整场地", L"", L"m2", L"12", L"6")}}});
    CDataMatchView& view = run.view;
    const uikit::Colour red = uikit::Rgb(255, 0, 0);
    // The lone candidate starts checked, which is why A is not red yet.
    ASSERT_TRUE(view.IsChecked(1));
    EXPECT_NE(view.GetRow(0)->GetItem(CDataMatchView::kCode)->GetBackgroundColour(), red);
    EXPECT_EQ(view.GetRow(2)->GetItem(CDataMatchView::kCode)->GetBackgroundColour(), red);  // B: none
    view.GetRow(1)->GetItem(0)->SetValue(uikit::GridValue(false));
    view.OnCellChanged(1, 0, view.GetRow(1)->GetItem(0));
    EXPECT_EQ(view.GetRow(0)->GetItem(CDataMatchView::kCode)->GetBackgroundColour(), red);
    // Nothing checked is left for A, whose candidate is there: the question; B asks nothing.
    uikit::ScriptedPrompter prompts;
    prompts.ExpectBox(L"仍有未完成匹配的清单，是否继续？", uikit::IDYES, uikit::MB_YESNO | uikit::MB_ICONWARNING);
    // "是" finishes the commit although A has no checked candidate.
    EXPECT_TRUE(view.CommitData());
    EXPECT_TRUE(prompts.AllAnswered());
    std::vector<StQDDEItem> items;
    CImportDataMng::Get().GetItems(items);
    ASSERT_EQ(items.size(), 2u);
    // B had nothing to take over, so it keeps its own quantity and price.
    EXPECT_EQ(items[1].quantityText, CString(L"4"));
    EXPECT_EQ(items[1].unitPriceText, CString(L"2"));

    // With A's candidate checked again, B alone is left: no question.
    view.GetRow(1)->GetItem(0)->SetValue(uikit::GridValue(true));
    view.OnCellChanged(1, 0, view.GetRow(1)->GetItem(0));
    // The view can commit a second time. No further box is scripted, and the empty failure list
    // confirms that none was asked for.
    EXPECT_TRUE(view.CommitData());
    EXPECT_TRUE(prompts.Failures().empty());
}

// A project of attribute SLMD: no unmatched rows, the quantity column never editable and no quantity
// taken over; the unit price still is.
TEST(DataMatchView, AnSlmdProjectTakesPricesOnly)
{
    std::vector<StQDDEItem> unmatched = {Sheet(10, L"N", L"新条目", L"", L"项", L"1.00", L"9.00")};
    // The attribute goes in through the run's last argument, so it is in place before the data is
    // loaded and the rows are filled.
    MatchRun run({Row(1, L"A", L"平整场地", L"", L"m2", L"10", L"5")},
                 {{L"A", {Sheet(7, L"A", L"平整场地", L"", L"m2", L"12", L"6")}}}, &unmatched, L"SLMD");
    CDataMatchView& view = run.view;
    // Just the item and its candidate: the unmatched row is not shown.
    EXPECT_EQ(view.GetRowCount(), 2);
    // The view empties the caller's own vector, not merely its display.
    EXPECT_TRUE(unmatched.empty());
    EXPECT_FALSE(view.IsCellEditable(view.GetRow(1)->GetItem(CDataMatchView::kQuantity), view.GetRow(1)));
    EXPECT_TRUE(view.IsCellEditable(view.GetRow(1)->GetItem(CDataMatchView::kPrice), view.GetRow(1)));
    EXPECT_TRUE(view.CommitData());
    std::vector<StQDDEItem> items;
    CImportDataMng::Get().GetItems(items);
    ASSERT_EQ(items.size(), 1u);
    // The checked candidate offers 12, but the item's 10 stays.
    EXPECT_EQ(items[0].quantityText, CString(L"10"));
    EXPECT_EQ(items[0].unitPriceText, CString(L"6"));
}
