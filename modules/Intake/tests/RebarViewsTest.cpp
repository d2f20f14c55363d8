/*
 * Checks the joint count view (kind 9) and the summary weight view (kind 8) against one small set
 * of figures whose sums agree. RebarScene fills in the figures, Open loads them into the shared
 * CImportDataMng and builds a view, and Type plays the grid's editor, after which the tests read
 * back texts, colours and borders. A save runs as far as the usableSpace callback, where the scene
 * copies the written tables into committed, and the tests expect that save to return false. The
 * expected totals are written out by hand, so changing one figure in the scene means reworking
 * them.
 */
#include <gtest/gtest.h>

#include "IntakeDlg.h"
#include "IntakeStandIns.h"
#include "XkbSWLView.h"
#include "uikit/ItemPaint.h"
#include "uikit/Prompter.h"

using namespace intake;
using intake_test::IntakeScene;
using TavrelKVX_DA::XkbJointCell;
using TavrelKVX_DA::XkbSummaryCell;

namespace {

// Count and reference count start equal, so the cell is unchanged until another number is typed.
// kNoCount gives an empty text: a record without a count, which is not the same as having no
// record.
XkbJointCell Joint(int column, int count, const wchar_t* id = L"J")
{
    XkbJointCell c;
    c.id1 = id;
    c.columnKey = column;
    c.count = c.refCount = count;
    c.text = count == TavrelKVX_DA::kNoCount ? CString() : CString(std::to_wstring(count));
    return c;
}

// The text carries two decimals, so 50.5 becomes "50.50". Weight and refValue start equal, which
// makes the cell unchanged.
XkbSummaryCell Weight(int column, double weight)
{
    XkbSummaryCell c;
    c.id1 = L"W";
    c.columnKey = column;
    c.weight = c.refValue = weight;
    c.text = CString::Formatted(L"%.2f", weight);
    return c;
}

// Two joint types over two floors and their subtotals; columns C20, C25 and the row total. Grid rows:
// 0 电渣压力焊/1层, 1 电渣压力焊/2层, 2 电渣压力焊/小计, 3 直螺纹/∮基础, 4 直螺纹/小计, 5 the total.
struct RebarScene : IntakeScene {
    std::map<std::string, std::string> committed;
    RebarScene()
    {
        // The lambda holds this scene's address, so the scene must outlive any save made through
        // the environment. Copying the tables here keeps them readable after SaveData has
        // returned.
        GetIntakeEnv().usableSpace = [this](std::int64_t, std::int64_t&, CString&) {
            committed = Tables();
            return 0;
        };
        data.header.projType = L"钢筋预算";
        // Keys 1 to 3 land in grid columns 2 to 4, because two label columns come first.
        data.columns = {{1, L"3#20"}, {2, L"3#25"}, {3, L"合计"}};
        data.jointRows = {{1, {L"电渣压力焊", L"1"}},
                          {2, {L"电渣压力焊", L"2"}},
                          {3, {L"电渣压力焊", L"小计(个)"}},
                          {4, {L"直螺纹", L"∮基础"}},
                          {5, {L"直螺纹", L"小计(个)"}}};
        // Under key 1 the counts add up as 4 + 1 = 5 and 5 + 2 = 7; across the first row, 4 + 6 =
        // 10. Under key 2 the second row has a record without a count, with its own id N, while
        // the last two rows have no record at all.
        data.jointCells = {{1, {Joint(1, 4), Joint(2, 6), Joint(3, 10)}},
                           {2, {Joint(1, 1), Joint(2, TavrelKVX_DA::kNoCount, L"N"), Joint(3, 1)}},
                           {3, {Joint(1, 5), Joint(2, 6), Joint(3, 11)}},
                           {4, {Joint(1, 2), Joint(3, 2)}},
                           {5, {Joint(1, 2), Joint(3, 2)}}};
        data.jointTotals = {Joint(1, 7), Joint(2, 6), Joint(3, 13)};
        // The name comes first and the floor second, the reverse of jointRows.
        data.summaryRows = {{1, {L"∮柱", L"1"}}, {2, {L"梁", L"1"}}, {3, {L"小计(kg)", L"1"}}};
        data.summaryCells = {{1, {Weight(1, 100), Weight(3, 100)}},
                             {2, {Weight(1, 50.5), Weight(3, 50.5)}},
                             {3, {Weight(1, 150.5), Weight(3, 150.5)}}};
        data.summaryTotals = {Weight(1, 150.5), Weight(3, 150.5)};
    }
    template <class View>
    std::unique_ptr<View> Open(int kind)
    {
        data.kind = kind;
        CImportDataMng::Get().Load();
        auto view = std::make_unique<View>();
        view->Build();
        return view;
    }
    // SetValue alone would leave the raw text in the cell. OnCellChanged lets the view refuse or
    // normalise it and bring the sums up to date. The row must exist.
    static void Type(CBaseView& view, int row, int column, const wchar_t* text)
    {
        view.GetRow(row)->GetItem(column)->SetValue(uikit::GridValue(CString(text)));
        view.OnCellChanged(row, column, view.GetRow(row)->GetItem(column));
    }
};

std::vector<CString> Column(const CBaseView& view, int column)
{
    std::vector<CString> texts;
    for (int r = 0; r < view.GetRowCount(); ++r) texts.push_back(view.CellText(r, column));
    return texts;
}

}  // namespace

TEST(RebarViews, ColumnsRowsFloorLabelsAndTheFixedGround)
{
    RebarScene s;
    auto joint = s.Open<CXkbJointSWLView>(9);
    ASSERT_EQ(joint->GetColumnCount(), 5);
    EXPECT_EQ(joint->GetColumnsInfo().Columns()[0].name, CString(L"接头类型"));
    EXPECT_EQ(joint->GetColumnsInfo().Columns()[3].name, CString(L"3#25"));
    ASSERT_EQ(joint->GetColumnsInfo().HeaderItems().size(), 1u);
    EXPECT_EQ(joint->GetColumnsInfo().HeaderItems()[0].firstColumn, 2);
    EXPECT_EQ(joint->GetColumnsInfo().HeaderItems()[0].lastColumn, 4);
    // Only the first three characters are compared; the rest of the heading is left open.
    EXPECT_EQ(joint->GetColumnsInfo().HeaderItems()[0].name.Left(3), CString(L"1号楼"));
    EXPECT_EQ(Column(*joint, 1),
              (std::vector<CString>{L"1层", L"2层", L"小计(个)", L"基础", L"小计(个)", L"合计(个)"}));
    EXPECT_EQ(Column(*joint, 3), (std::vector<CString>{L"6", L"", L"6", L"", L"", L"6"}));
    // Editable: a quantity with a record outside the sums; never the fixed columns or the row total.
    const struct {
        // Cell 3,3 has no record and is fixed; cell 1,3 has a record without a count and can be
        // filled in.
        int row, column;
        bool editable;
    } cells[] = {{0, 2, true}, {0, 0, false}, {0, 4, false}, {2, 2, false}, {3, 3, false}, {5, 2, false}, {1, 3, true}};
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        uikit::GridItem* item = joint->GetRow(c.row)->GetItem(c.column);
        EXPECT_EQ(joint->IsCellEditable(item, joint->GetRow(c.row)), c.editable);
        // Checked both ways: an editable cell with the fixed background fails, and so does a fixed
        // cell without it.
        EXPECT_EQ(item->GetBackgroundColour() == kFixedBack, !c.editable);
    }

    auto summary = s.Open<CXkbHZSWLView>(8);
    // The subtotal row carries the floor label too, and the leading ∮ of 柱 is not shown.
    EXPECT_EQ(Column(*summary, 0), (std::vector<CString>{L"1层", L"1层", L"1层", L"总重"}));
    EXPECT_EQ(Column(*summary, 1), (std::vector<CString>{L"柱", L"梁", L"小计(kg)", L"总重"}));
    EXPECT_EQ(CXkbSWLView::FloorLabel(L"3", L"小计(kg)"), CString(L"3层"));
}

TEST(RebarViews, GroupsMergeInColumnZeroAndTheTotalSpansTwoColumns)
{
    RebarScene s;
    auto joint = s.Open<CXkbJointSWLView>(9);
    // The cast is unchecked, so ask only about cells of the label columns 0 and 1.
    const auto merged = [&](int row, int column) {
        return static_cast<CXkbMergeCell*>(joint->GetRow(row)->GetItem(column))->IsMerged();
    };
    // Rows 0 to 2 and rows 3 to 4 are two runs. IsMerged does not tell them apart; the border
    // check on row 2 does.
    for (int row : {0, 1, 2, 3, 4}) EXPECT_TRUE(merged(row, 0)) << row;
    EXPECT_FALSE(merged(0, 1));
    EXPECT_TRUE(merged(5, 0) && merged(5, 1));
    // Inside a run no line below; the run's last row keeps it.
    uikit::GridBorders inside, end;
    joint->GetRow(0)->GetItem(0)->OnGetBorders(inside);
    joint->GetRow(2)->GetItem(0)->OnGetBorders(end);
    EXPECT_EQ(inside.bottom, 0);
    EXPECT_EQ(end.bottom, 1);
    // The run's value is drawn by each of its cells over the whole run (clipped to the cell).
    const auto ops = joint->PaintCell(1, 0);
    bool drawn = false;
    // Row 1 is the middle of the run, so a text rectangle starting above that row's own top shows
    // that the value is laid out over the run.
    for (const uikit::PaintOp& op : ops)
        if (op.kind == uikit::PaintOp::Text && op.text == L"电渣压力焊")
            drawn = op.rect.top < joint->GetItemRect(1, 0).top;
    EXPECT_TRUE(drawn);

    auto summary = s.Open<CXkbHZSWLView>(8);
    const auto summaryMerged = [&](int row) {
        return static_cast<CXkbMergeCell*>(summary->GetRow(row)->GetItem(0))->IsMerged();
    };
    EXPECT_TRUE(summaryMerged(0) && summaryMerged(1) && summaryMerged(2));
}

TEST(RebarViews, QuantityCaptionsAreDrawnInTheSymbolFont)
{
    RebarScene s;
    auto joint = s.Open<CXkbJointSWLView>(9);
    uikit::RecordingPainter painter(uikit::Rect{}, uikit::Rgb(255, 255, 255), uikit::Rgb(0, 0, 0),
                                    uikit::PlainTextWidth);
    // "3#25" is drawn as "C25" in the symbol font, while the caption of column 1 keeps an empty
    // face. The last check makes sure drawing leaves the stored name alone.
    joint->ColumnsInfo().DrawColumn(painter, 3, uikit::Rect{200, 20, 260, 40});
    joint->ColumnsInfo().DrawColumn(painter, 1, uikit::Rect{100, 0, 200, 40});
    // The view has columns 0 to 4, so index 9 must draw no text.
    joint->ColumnsInfo().DrawColumn(painter, 9, uikit::Rect{0, 0, 10, 10});
    std::vector<std::pair<CString, CString>> texts;
    for (const uikit::PaintOp& op : painter.GetOps())
        if (op.kind == uikit::PaintOp::Text) texts.emplace_back(op.text, op.face);
    EXPECT_EQ(texts, (std::vector<std::pair<CString, CString>>{{L"C25", L"QVIIFONT"}, {L"楼层名称", L""}}));
    EXPECT_EQ(joint->GetColumnsInfo().Columns()[3].name, CString(L"3#25"));
}

TEST(RebarViews, JointCountsKeepTheTotalsAndRefuseWhatIsNoCount)
{
    // The text is typed into row 0, column 2, which starts at 4 with row total 10, subtotal 5 and
    // total 7.
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
        const wchar_t* rowTotal;
        const wchar_t* subtotal;
        const wchar_t* total;
        bool red;
    };
    // "12." counts as 12, giving 12 + 6 = 18, 12 + 1 = 13 and 13 + 2 = 15. "12.5" and eleven
    // digits are refused and the 4 comes back. An empty text stays empty, counts as 0 and is not
    // red.
    const Case cases[] = {
        {L"12.5", L"4", L"10", L"5", L"7", false},
        {L"12.", L"12.", L"18", L"13", L"15", true},
        {L"0", L"0", L"6", L"1", L"3", true},
        {L"-3", L"-3", L"3", L"-2", L"0", true},
        {L"12345678901", L"4", L"10", L"5", L"7", false},
        {L"1234567890", L"1234567890", L"1234567896", L"1234567891", L"1234567893", true},
        // Ten digits beyond the 32-bit range: the totals still add up.
        {L"9999999999", L"9999999999", L"10000000005", L"10000000000", L"10000000002", true},
        {L"", L"", L"6", L"1", L"3", false},
        {L"4", L"4", L"10", L"5", L"7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed));
        // A new scene for each case, so that no earlier edit reaches the sums.
        RebarScene s;
        auto view = s.Open<CXkbJointSWLView>(9);
        RebarScene::Type(*view, 0, 2, c.typed);
        EXPECT_EQ(view->CellText(0, 2), CString(c.shown));
        EXPECT_EQ(view->CellText(0, 4), CString(c.rowTotal));
        EXPECT_EQ(view->CellText(2, 2), CString(c.subtotal));
        EXPECT_EQ(view->CellText(4, 2), CString(L"2"));  // the second subtotal stays
        EXPECT_EQ(view->CellText(5, 2), CString(c.total));
        EXPECT_EQ(view->GetRow(0)->GetItem(2)->GetTextColour() == kChangedText, c.red);
    }
}

TEST(RebarViews, SummaryWeightsNormaliseAndSum)
{
    RebarScene s;
    auto view = s.Open<CXkbHZSWLView>(8);
    // Further decimals are cut, not rounded: 60.126 becomes 60.12, and with the 100 above it the
    // subtotal is 160.12.
    RebarScene::Type(*view, 1, 2, L"60.126");
    EXPECT_EQ(view->CellText(1, 2), CString(L"60.12"));
    EXPECT_EQ(view->CellText(1, 4), CString(L"60.12"));
    EXPECT_EQ(view->CellText(2, 2), CString(L"160.12"));
    EXPECT_EQ(view->CellText(3, 4), CString(L"160.12"));
    EXPECT_EQ(view->GetRow(1)->GetItem(2)->GetTextColour(), kChangedText);
    // A cleared weight shows 0, unlike a cleared joint count, and leaves 60.12 as the column's
    // total.
    RebarScene::Type(*view, 0, 2, L"");
    EXPECT_EQ(view->CellText(0, 2), CString(L"0"));
    EXPECT_EQ(view->CellText(3, 2), CString(L"60.12"));
    RebarScene::Type(*view, 0, 2, L"abc");
    EXPECT_EQ(view->CellText(0, 2), CString(L"0"));
}

TEST(RebarViews, SavingWritesTheChangedCountsOnceEvenWhenRepeated)
{
    RebarScene s;
    auto view = s.Open<CXkbJointSWLView>(9);
    EXPECT_FALSE(view->SaveData());  // stopped at the upload id, after the tables
    // Without changes the table is not written at all, not even empty.
    EXPECT_EQ(s.committed.count(".tmp_import_gjswl_joint_model"), 0u);
    RebarScene::Type(*view, 0, 2, L"5");
    RebarScene::Type(*view, 1, 3, L"2");  // no computed count: always a change
    RebarScene::Type(*view, 0, 3, L"6");  // the computed count again
    EXPECT_FALSE(view->SaveData());
    ASSERT_EQ(view->Changed().size(), 2u);
    EXPECT_EQ(view->Changed()[0]->text, CString(L"5"));
    // Only the record without a count has the id N, so this identifies the second change.
    EXPECT_EQ(view->Changed()[1]->id1, CString(L"N"));
    // A copy, because the next save replaces committed. Comparing the two shows that a retry does
    // not append the rows again.
    const std::string first = s.committed[".tmp_import_gjswl_joint_model"];
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 2);
    EXPECT_FALSE(view->SaveData());
    EXPECT_EQ(s.committed[".tmp_import_gjswl_joint_model"], first);

    auto summary = s.Open<CXkbHZSWLView>(8);
    // 100.001 is cut to 100.00, the computed weight, and so is no change; 51 differs from 50.5 and
    // is one.
    RebarScene::Type(*summary, 0, 2, L"100.001");
    RebarScene::Type(*summary, 1, 2, L"51");
    EXPECT_FALSE(summary->SaveData());
    ASSERT_EQ(summary->Changed().size(), 1u);
    EXPECT_EQ(summary->Changed()[0]->text, CString(L"51"));
    EXPECT_NE(s.committed[".tmp_import_gjswl_summary_model"].find("51"), std::string::npos);
}

TEST(RebarViews, TheDialogOpensTheViewOfEachRebarKind)
{
    // The object MakeView returns lives until the end of the statement, so the pointer is still
    // valid for the cast, which gives null for a view of another type.
    EXPECT_NE(dynamic_cast<CXkbHZSWLView*>(MakeView(8).get()), nullptr);
    EXPECT_NE(dynamic_cast<CXkbJointSWLView*>(MakeView(9).get()), nullptr);
}
