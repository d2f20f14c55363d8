#include <gtest/gtest.h>

#include "Vedivov/PlanTaskBar.h"
#include "VedivovStandIns.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace KVX_VEDIVOV;

namespace {

class PTDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VedivovEnv& env = GetVedivovEnv();
        env.data = [this] { return &data; };
        env.property = [this] { return &property; };
        env.hasRight = [this](const CString&) { return prices; };
        task = Task(L"010101", L"3", Day(2024, 3, 2), Day(2024, 3, 10), Day(2024, 3, 4), Day(2024, 3, 13));
        task.levelInfo = L"主体φφ 混凝土 φ";
        // Two units; the second TJ row of m3 adds to the first.
        data.qdDetails = {
            {L"TJ", L"m3", L"C30", 10, 500, 5000, {}, {}},
            {L"MB", L"m3", L"C30", 4, 60, 240, {}, {}},
            {L"TJ", L"m3", L"C30", 2, 520, 1040, {}, {}},
            {L"TJ", L"t", L"HRB400", 1.5, 4000, 6000, {}, {}},
        };
        data.deDetails = {{L"TJ", L"m3", 3, 400, 1200, {}, {}}, {L"XX", L"m3", 1, 1, 1, {}, {}}};
    }
    void TearDown() override { ResetVedivovEnv(); }
    CString Cell(CPTDetailGrid& grid, int row, const CString& key)
    {
        const int column = grid.ColumnOf(key);
        return column < 0 ? CString(L"<none>") : grid.GetRow(row)->GetItem(column)->GetLabel();
    }

    DataStandIn data;
    PropertyStandIn property;
    bool prices = true;
    VedivovItemSummary task;
};

}  // namespace

// Bill items with the price right: the fixed columns, three columns an attribute under its nick
// name, the level names on rows of their own (empty pieces skipped, blanks kept), a row per unit.
TEST_F(PTDetailTest, BillItemsWithPrices)
{
    CPTDetailDlg* popup = new CPTDetailDlg(7, L"土建", 2, PTItemData{&task, 2});
    popup->OpenAt(nullptr, uikit::Point{100, 100});
    CPTDetailGrid& grid = popup->GetGrid();
    EXPECT_EQ(grid.GetDlgCtrlID(), 50005);
    EXPECT_TRUE(grid.IsReadOnly());
    EXPECT_TRUE(grid.IsLineNumbersEnabled());
    EXPECT_EQ(grid.GetColumnsInfo().GetHeaderLineCount(), 2);
    EXPECT_EQ(grid.GetHeaderHeight(), 2 * grid.GetRowHeight());

    const struct {
        const wchar_t* key;
        const wchar_t* caption;
        int width;
        int align;
    } columns[] = {
        {L"编号", L"编号", 80, uikit::HDF_LEFT},         {L"名称", L"名称", 90, uikit::HDF_LEFT},
        {L"项目特征", L"项目特征", 90, uikit::HDF_LEFT}, {L"单位", L"单位", 40, uikit::HDF_CENTER},
        {L"TJ_工程量", L"工程量", 70, uikit::HDF_RIGHT}, {L"TJ_单价", L"单价", 70, uikit::HDF_RIGHT},
        {L"TJ_合价", L"合价", 70, uikit::HDF_RIGHT},     {L"MB_工程量", L"工程量", 70, uikit::HDF_RIGHT},
        {L"MB_单价", L"单价", 70, uikit::HDF_RIGHT},     {L"MB_合价", L"合价", 70, uikit::HDF_RIGHT},
    };
    ASSERT_EQ(grid.GetColumnCount(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grid.ColumnOf(columns[i].key), i);
        EXPECT_EQ(grid.GetColumnName(i), columns[i].caption);
        EXPECT_EQ(grid.GetColumnWidth(i), columns[i].width);
        EXPECT_EQ(grid.GetColumnAlign(i), columns[i].align);
        EXPECT_EQ(grid.GetHeaderAlign(i), uikit::HDF_CENTER);
    }
    ASSERT_EQ(grid.GetHeaderItems().size(), 2u);
    EXPECT_EQ(grid.GetHeaderItems()[0].name, L"体积");
    EXPECT_EQ(grid.GetHeaderItems()[0].firstColumn, 4);
    EXPECT_EQ(grid.GetHeaderItems()[0].lastColumn, 6);
    EXPECT_EQ(grid.GetHeaderItems()[1].name, L"模板");
    // The nick name heads its columns in the upper line, the caption the lower.
    bool nick = false, caption = false;
    for (const uikit::PaintOp& op : grid.PaintSpanningItem(0))
        nick = nick ||
               (op.kind == uikit::PaintOp::Text && op.text == L"体积" && op.rect.bottom <= grid.GetRowHeight() + 1);
    for (const uikit::PaintOp& op : grid.PaintHeaderItem(5))
        caption = caption ||
                  (op.kind == uikit::PaintOp::Text && op.text == L"单价" && op.rect.top >= grid.GetRowHeight() - 1);
    EXPECT_TRUE(nick);
    EXPECT_TRUE(caption);

    // "主体", " 混凝土 ", then the two units.
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(Cell(grid, 0, L"名称"), L"主体");
    EXPECT_EQ(Cell(grid, 1, L"名称"), L" 混凝土 ");
    EXPECT_EQ(Cell(grid, 1, L"编号"), L"");
    EXPECT_EQ(Cell(grid, 2, L"编号"), L"010101");
    EXPECT_EQ(Cell(grid, 2, L"名称"), L"任务010101");
    EXPECT_EQ(Cell(grid, 2, L"项目特征"), L"C30");
    EXPECT_EQ(Cell(grid, 2, L"单位"), L"m3");
    EXPECT_EQ(grid.GetRow(2)->GetItem(grid.ColumnOf(L"TJ_工程量"))->GetValue().GetDouble(), 12.0);
    EXPECT_EQ(grid.GetRow(2)->GetItem(grid.ColumnOf(L"TJ_单价"))->GetValue().GetDouble(), 500.0);
    EXPECT_EQ(grid.GetRow(2)->GetItem(grid.ColumnOf(L"TJ_合价"))->GetValue().GetDouble(), 6040.0);
    EXPECT_EQ(grid.GetRow(2)->GetItem(grid.ColumnOf(L"MB_工程量"))->GetValue().GetDouble(), 4.0);
    EXPECT_EQ(Cell(grid, 3, L"单位"), L"t");
    EXPECT_EQ(Cell(grid, 3, L"项目特征"), L"HRB400");
    EXPECT_TRUE(grid.GetRow(3)->GetItem(grid.ColumnOf(L"MB_工程量"))->GetValue().IsEmpty());

    // The actual row's detail: its label, name, floor and actual days.
    const std::vector<std::pair<CString, CString>> filters = {
        {L"projqdlabel", L"010101"},   {L"projqdname", L"任务010101"}, {L"floor", L"3"},       {L"timetype", L"fact"},
        {L"begintime", L"2024-03-04"}, {L"endtime", L"2024-03-13"},    {L"projType", L"土建"},
    };
    ASSERT_EQ(data.detailFilters.size(), filters.size());
    for (size_t i = 0; i < filters.size(); ++i) {
        EXPECT_EQ(data.detailFilters[i].name, filters[i].first);
        ASSERT_EQ(data.detailFilters[i].values.size(), 1u);
        EXPECT_EQ(data.detailFilters[i].values[0], filters[i].second);
    }

    // Losing activation closes it; the object goes with its window.
    bool gone = false;
    popup->SetGoneHandler([&](CPTDetailDlg*) { gone = true; });
    popup->Deactivate();
    uikit::RunPendingUiTasks();
    EXPECT_TRUE(gone);
}

// Without the price right only the quantities; norm items have no 项目特征 column, and an attribute
// the list does not know heads its columns with its code. A failed query leaves the grid empty.
TEST_F(PTDetailTest, NormItemsWithoutPricesAndAFailedQuery)
{
    prices = false;
    CPTDetailGrid grid;
    grid.Fill(7, L"土建", 3, PTItemData{&task, 1}, false, &property);
    ASSERT_EQ(grid.GetColumnCount(), 5);
    EXPECT_EQ(grid.ColumnOf(L"项目特征"), -1);
    EXPECT_EQ(grid.ColumnOf(L"TJ_单价"), -1);
    EXPECT_EQ(grid.ColumnOf(L"TJ_工程量"), 3);
    EXPECT_EQ(grid.ColumnOf(L"XX_工程量"), 4);
    EXPECT_EQ(grid.GetHeaderItems()[1].name, L"XX");
    EXPECT_EQ(data.detailFilters[0].name, L"projdelabel");
    EXPECT_EQ(data.detailFilters[3].values[0], L"plan");
    EXPECT_EQ(data.detailFilters[4].values[0], L"2024-03-02");
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetRow(2)->GetItem(3)->GetValue().GetDouble(), 3.0);

    data.detailOk = false;
    grid.Fill(7, L"土建", 3, PTItemData{&task, 1}, false, &property);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_EQ(grid.GetRowCount(), 0);
}

// A click on a task bar opens a pop-up of that task 5 pixels right of the bar; group bars, bars of
// zero length and clicks without an item kind open none.
TEST_F(PTDetailTest, ClicksOnTheGantt)
{
    data.tasks = {task,
                  Task(L"010102", L"3", Day(2024, 3, 5), Day(2024, 3, 20), VedivovUnsetDate(), VedivovUnsetDate())};
    CPlanTaskBar bar(50001);
    bar.Setup(7, 2, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
    bar.AppendLoaded(Day(2024, 3, 31));
    ASSERT_EQ(bar.GetItemCount(), 6);
    bar.SetCurrentTime(Day(2024, 3, 5));
    bar.MoveWindow(uikit::Rect{0, 0, 2000, 400});
    uikit::GanttChart& chart = bar.GetChart();

    const uikit::Rect barRect = chart.GetBarRect(3);  // the first task's actual bar
    chart.LButtonDown(uikit::Point{(barRect.left + barRect.right) / 2, (barRect.top + barRect.bottom) / 2});
    CPTDetailDlg* popup = bar.GetLastPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKind(), 2);
    EXPECT_EQ(popup->GetWindowRect().left, chart.GetWindowRect().left + barRect.right + 5);
    EXPECT_EQ(popup->GetGrid().GetRowCount(), 4);
    EXPECT_EQ(data.detailFilters[3].values[0], L"fact");

    EXPECT_TRUE(bar.OnClickItem(0, chart.GetBarRect(0)));  // the group's bar
    EXPECT_TRUE(bar.OnClickItem(5, chart.GetBarRect(5)));  // the unset actual bar: zero length
    EXPECT_EQ(bar.GetLastPopup(), popup);

    // A second click opens a new pop-up; one left open goes with the bar.
    EXPECT_TRUE(bar.OnClickItem(2, chart.GetBarRect(2)));
    EXPECT_NE(bar.GetLastPopup(), popup);
}

TEST_F(PTDetailTest, AClickWithoutAnItemKindWarns)
{
    CPlanTaskBar bar(50001);
    bar.Setup(7, 2, Day(2024, 3, 1), Day(2024, 12, 31), Day(2024, 3, 1));
    ASSERT_EQ(bar.GetItemKind(), 0);
    PTItemData record{&task, 1};
    uikit::GanttItem item;
    item.start = task.planStart;
    item.finish = task.planEnd;
    item.level = 1;
    item.data = reinterpret_cast<uintptr_t>(&record);
    const int index = bar.AddItem(item);
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"计划任务模式无效!", uikit::IDOK);
    EXPECT_TRUE(bar.OnClickItem(index, bar.GetChart().GetBarRect(index)));
    EXPECT_TRUE(prompter.Failures().empty());
    EXPECT_EQ(bar.GetLastPopup(), nullptr);
    // An item without data is not taken.
    item.data = 0;
    EXPECT_FALSE(bar.OnClickItem(bar.AddItem(item), bar.GetChart().GetBarRect(index)));
}
