// The item cache, the candidate grid and the selected-items controls on their own.
#include "LensKit.h"
#include "uikit/ItemPaint.h"

using namespace lens;

namespace {

CString Cell(const uikit::GridCtrl& grid, int row, int column)
{
    const uikit::GridValue& v = grid.GetRow(row)->GetItem(column)->GetValue();
    return v.GetType() == uikit::GridValue::Int ? CString(std::to_wstring(v.GetInt())) : v.GetText();
}

using lenskit::Item;

// The grid over the civil records (it points at them), filled for the data kind without sections.
void Load(CLensGrid& grid, std::vector<QDDEItemRecord>& records, int kind)
{
    for (auto& r : records) grid.tjItems.push_back(&r);
    grid.LoadKind(kind, 0, L"", 0);
}

std::vector<CString> Column(const uikit::GridCtrl& grid, int column)
{
    std::vector<CString> out;
    for (int i = 0; i < grid.GetRowCount(); ++i) out.push_back(Cell(grid, i, column));
    return out;
}

}  // namespace

TEST(ItemCache, IdsGoToOneListOrByProductAndEachListIsFetchedOnce)
{
    FakeLensData fake;
    {
        CAnalysisItemCache cache(fake.Sources());
        cache.DistributeProjIds({1, 12, 25, 30, 99, 2}, false);
        EXPECT_EQ(cache.CivilIds(), (std::vector<int64_t>{1, 2}));
        EXPECT_EQ(cache.RebarIds(), (std::vector<int64_t>{12}));
        EXPECT_EQ(cache.InstallIds(), (std::vector<int>{25}));
        EXPECT_TRUE(cache.AllIds().empty());
    }
    CAnalysisItemCache cache(fake.Sources());
    cache.DistributeProjIds({1, 30}, true);
    EXPECT_EQ(cache.AllIds(), (std::vector<int64_t>{1, 30}));
    EXPECT_TRUE(cache.CivilIds().empty());

    // A failure stores nothing and is asked again; then the list is held.
    fake.gjLibs = {L"钢筋清单2013"};
    fake.fail = true;
    std::vector<CString> names{L"old"};
    cache.GetGJQDLibNames(names);
    EXPECT_EQ(names, std::vector<CString>{L"old"});
    fake.fail = false;
    cache.GetGJQDLibNames(names);
    cache.GetGJQDLibNames(names);
    EXPECT_EQ(names, std::vector<CString>{L"钢筋清单2013"});
    EXPECT_EQ(fake.calls["GetXKBLibList"], 2);

    // Items once per library; another library is another call.
    fake.gjItems[L"A"] = {Item(L"a1")};
    fake.gjItems[L"B"] = {Item(L"b1"), Item(L"b2")};
    std::vector<ItemRecordT*> items;
    cache.GetGJQDItems(L"A", items);
    cache.GetGJQDItems(L"A", items);
    EXPECT_EQ(fake.calls["GetXKBQDDEList"], 1);
    cache.GetGJQDItems(L"B", items);
    EXPECT_EQ(fake.calls["GetXKBQDDEList"], 2);
    EXPECT_EQ(items.size(), 2u);

    // Physical items are appended and fetched once whatever the argument.
    fake.physical = {StTJGCLItem{L"0", L"混凝土", L"m3", L"C30"}};
    std::vector<StTJGCLItem*> physical;
    cache.GetTJPhysicalItems(true, physical);
    cache.GetTJPhysicalItems(false, physical);
    EXPECT_EQ(physical.size(), 2u);
    EXPECT_EQ(fake.calls["GetGCLItemList"], 1);
    EXPECT_EQ(fake.lastPhysicalType, L"SWL_QD");
}

TEST(ItemCache, CostKindsAndConsumptionItemsByKind)
{
    struct Case {
        std::vector<std::wstring> kinds;
        std::vector<CString> expected;
    } cases[] = {
        {{L"材料", L"材料"}, {L"全部", L"材料"}},
        {{L"机械", L"人工", L"材料"}, {L"全部", L"人工", L"材料", L"机械"}},
        {{}, {L"全部"}},
    };
    for (const Case& c : cases) {
        FakeLensData fake;
        for (const std::wstring& kind : c.kinds) fake.consumption.push_back({L"1", L"C", L"N", L"", L"", L"t", kind});
        CAnalysisItemCache cache(fake.Sources());
        std::vector<CString> kinds;
        cache.GetCostKinds(kinds);
        EXPECT_EQ(kinds, c.expected);
        std::vector<XHLEntry*> items;
        cache.GetZJConsumItems(L"全部", items);
        EXPECT_EQ(items.size(), c.kinds.size());
        items.clear();
        cache.GetZJConsumItems(L"设备", items);
        EXPECT_TRUE(items.empty());
        EXPECT_EQ(fake.calls["GetXHLItemList"], c.kinds.empty() ? 3 : 1);  // an empty answer is asked again
    }
    // A failed fetch leaves the caller's list as it was, "全部" included; the next request asks again.
    FakeLensData fake;
    fake.consumption.push_back({L"1", L"C", L"N", L"", L"", L"t", L"材料"});
    fake.fail = true;
    CAnalysisItemCache cache(fake.Sources());
    XHLEntry held;
    std::vector<XHLEntry*> items{&held};
    cache.GetZJConsumItems(L"全部", items);
    EXPECT_EQ(items, std::vector<XHLEntry*>{&held});
    fake.fail = false;
    cache.GetZJConsumItems(L"全部", items);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_NE(items.front(), &held);
    EXPECT_EQ(fake.calls["GetXHLItemList"], 2);
}

TEST(ItemCache, CostNormItemsOfTheOtherChapterComeLastAndCodesInDigitOrder)
{
    FakeLensData fake;
    fake.stdItems[L"定额"] = {{L"10", L"", L"", L"a"}, {L"1", L"", L"", L"其它章φ其它节"}, {L"2", L"", L"", L"a"}};
    CAnalysisItemCache cache(fake.Sources());
    std::vector<UnitProjStdEntry> items;
    cache.GetZJDEItems(L"定额", items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].stdLabel, L"2");
    EXPECT_EQ(items[1].stdLabel, L"10");
    EXPECT_EQ(items[2].stdLabel, L"1");
}

TEST(LensGrid, BillAndNormOrdersDuplicatesAndSectionPaths)
{
    std::vector<QDDEItemRecord> records = {
        Item(L"a", L"01", L"φ甲φφ乙", L"10", L"十", L"m"),
        Item(L"b", L"01", L"φ甲φφ乙", L"2", L"二", L"m"),
        Item(L"c", L"01", L"φ甲φφ乙", L"1-2", L"一二", L"m"),
        Item(L"d", L"01", L"φ甲φφ乙", L"2", L"二", L"m"),
    };
    CLensGrid grid;
    Load(grid, records, 16);
    EXPECT_EQ(Column(grid, 1), (std::vector<CString>{L"1-2", L"2", L"10"}));  // norm order; d repeats b
    grid.LoadKind(15, 0, L"", 0);
    EXPECT_EQ(Column(grid, 1), (std::vector<CString>{L"1-2", L"10", L"2"}));  // bill order
    // Empty pieces of an item list's path are dropped: A1 甲, B1 乙 (its key the path up to it).
    grid.LoadKind(15, 1, L"", 0);
    ASSERT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(Cell(grid, 0, 0), L"A1");
    EXPECT_EQ(Cell(grid, 0, 3), L"甲");
    EXPECT_EQ(Cell(grid, 1, 0), L"B1");
    EXPECT_EQ(Cell(grid, 1, 5), L"φ甲φφ乙");
    EXPECT_FALSE(grid.GetColumnVisible(5));
    EXPECT_EQ(Cell(grid, 4, 0), L"3");
    // The cost lists keep empty pieces: the first section has an empty name.
    CLensGrid cost;
    cost.zjQD = {{L"0101", L"平整场地", L"m2", L"φ土方"}};
    cost.LoadKind(3, 1, L"", 0);
    ASSERT_EQ(cost.GetRowCount(), 3);
    EXPECT_EQ(Cell(cost, 0, 0), L"A1");
    EXPECT_EQ(Cell(cost, 0, 3), L"");
    EXPECT_EQ(Cell(cost, 1, 0), L"B1");
    EXPECT_EQ(Cell(cost, 2, 2), L"清");
    EXPECT_TRUE(CLensGrid::IsSectionRow(cost.GetRow(1)));
}

// A search keeps the items whose code or name holds the text in the case it was typed in, each
// repeated item once, as the first fill does.
TEST(LensGrid, SearchKeepsCodeOrNameMatchesInTheirCaseAndARepeatOnce)
{
    std::vector<QDDEItemRecord> records = {
        Item(L"a", L"01", L"甲", L"DN20", L"管道", L"m"),
        Item(L"b", L"01", L"甲", L"A2", L"Dn管", L"m"),
        Item(L"c", L"01", L"甲", L"B7", L"阀门", L"个"),
        Item(L"d", L"01", L"甲", L"B7", L"阀门", L"个"),
    };
    CLensGrid grid;
    Load(grid, records, 15);
    EXPECT_EQ(Column(grid, 1), (std::vector<CString>{L"A2", L"B7", L"DN20"}));
    const struct {
        const wchar_t* text;
        std::vector<CString> codes;
    } cases[] = {
        {L"DN", {L"DN20"}}, {L"Dn", {L"A2"}}, {L"dn", {}},
        {L"阀", {L"B7"}},   {L"B7", {L"B7"}}, {L"", {L"A2", L"B7", L"DN20"}},
    };
    for (const auto& c : cases) {
        grid.FillRows(c.text, 0, 0);
        EXPECT_EQ(Column(grid, 1), c.codes) << os::text::ToUtf8(c.text);
    }
}

// A summary's cell: the grade's glyph centred in its box (as wide as the cell is high, and 4), which
// stands half the cell's width less 16 in from the left, the diameter from the box's right edge.
TEST(LensGrid, TheGradeGlyphStandsCentredInItsBoxBeforeTheDiameter)
{
    CSteelGradeDiaItem item(uikit::GridValue(CString(L"2-25")));
    uikit::RecordingPainter painter(uikit::Rect{}, 0, 0, uikit::PlainTextWidth);
    item.OnDrawValue(painter, uikit::Rect{10, 0, 110, 20});
    const uikit::PaintOp* glyph = nullptr;
    const uikit::PaintOp* diameter = nullptr;
    for (const uikit::PaintOp& op : painter.GetOps()) {
        if (op.kind == uikit::PaintOp::Image) glyph = &op;
        if (op.kind == uikit::PaintOp::Text) diameter = &op;
    }
    ASSERT_TRUE(glyph && diameter);
    // The box from 10 + (50 - 16) = 44 to 44 + 20 + 4 = 68: the 16-pixel glyph 4 in and 2 down.
    EXPECT_EQ(glyph->rect.left, 48);
    EXPECT_EQ(glyph->rect.top, 2);
    EXPECT_EQ(diameter->rect.left, 68);
    EXPECT_EQ(diameter->text, L"25");
}

TEST(LensGrid, JointNumberingRebarOrderAndMarks)
{
    std::vector<XKBTieItem> ties = {{L"7", L"直螺纹"}, {L"8", L"绑扎"}, {L"9", L""}};
    CLensGrid grid;
    for (auto& t : ties) grid.tieItems.push_back(&t);
    grid.LoadKind(9, 1, L"", 1);
    EXPECT_EQ(Column(grid, 0), (std::vector<CString>{L"1", L"2"}));  // an empty joint type never passes
    grid.FillRows(L"", 1, 0);
    EXPECT_EQ(Column(grid, 0), (std::vector<CString>{L"7", L"8"}));
    EXPECT_EQ(Cell(grid, 0, 2), L"个");

    CLensGrid empty;
    EXPECT_TRUE(empty.AreAllRowsMarked());
    // A section with nothing below it counts as marked.
    std::unique_ptr<uikit::GridRow> bare = empty.MakeRow(3);
    bare->AllowSubItems();
    empty.AddRow(std::move(bare));
    EXPECT_TRUE(CLensGrid::IsRowMarked(empty.GetRow(0)));
    grid.LoadKind(9, 1, L"", 0);
    EXPECT_FALSE(grid.AreAllRowsMarked());
    CLensGrid::MarkRow(grid.GetRow(0), true);
    CLensGrid::MarkRow(grid.GetRow(1), true);
    EXPECT_TRUE(grid.AreAllRowsMarked());
    EXPECT_EQ(grid.GetRow(1)->GetItem(2)->GetBackgroundColour(), kMarkColour);
    CLensGrid::MarkRow(grid.GetRow(1), false);
    EXPECT_EQ(grid.GetRow(1)->GetItem(0)->GetBackgroundColour(), uikit::CLR_DEFAULT);
    EXPECT_FALSE(CLensGrid::IsRowMarked(nullptr));
}

TEST(LensGrid, InstallationGroupsFollowTheKindOrderAndTheSortKey)
{
    std::vector<ConsumItemRecord> consum = {
        {L"电气", L"管线", L"导管", L"SC20", L"m"},
        {L"给排水", L"管道", L"给水管", L"DN10", L"m"},
        {L"给排水", L"管道", L"给水管", L"DN9", L"m"},
        {L"未知", L"其它", L"怪", L"X", L"个"},
    };
    CLensGrid grid;
    for (auto& r : consum) grid.azConsumItems.push_back(&r);
    grid.LoadKind(12, 0, L"", 0);
    // The kind not in the order first; 给水管 (rank 14) before 导管 (rank 60); DN9 before DN10.
    EXPECT_EQ(Column(grid, 1), (std::vector<CString>{L"未知", L"其它\\怪", L"X", L"给排水", L"管道\\给水管", L"DN9",
                                                     L"DN10", L"电气", L"管线\\导管", L"SC20"}));
    EXPECT_EQ(Cell(grid, 0, 0), L"A1");
    EXPECT_EQ(Cell(grid, 4, 0), L"B2");
    EXPECT_EQ(Cell(grid, 5, 0), L"2");

    // An accessory without a category stands at the top level after its specialty's row.
    std::vector<AttachItemRecord> attach = {{L"消防", L"", L"喷头", L"个"}, {L"建筑", L"门", L"门锁", L"个"}};
    CLensGrid accessories;
    for (auto& r : attach) accessories.attachItems.push_back(&r);
    accessories.LoadKind(13, 1, L"", 0);
    EXPECT_EQ(Column(accessories, 1), (std::vector<CString>{L"建筑", L"门", L"门锁", L"消防", L"喷头"}));
    EXPECT_EQ(accessories.GetRow(4)->GetParent(), accessories.GetRow(3));
    // A section is marked when every item row below it is, at any depth.
    EXPECT_FALSE(CLensGrid::IsRowMarked(accessories.GetRow(0)));
    CLensGrid::MarkRow(accessories.GetRow(2), true);
    EXPECT_TRUE(CLensGrid::IsRowMarked(accessories.GetRow(0)));
    EXPECT_TRUE(CLensGrid::IsRowMarked(accessories.GetRow(1)));
    EXPECT_FALSE(accessories.AreAllRowsMarked());
}

TEST(SelectedCtrls, GlyphsOfGradesAndTheGlyphList)
{
    const std::pair<int, int> glyphs[] = {{1, 0},   {5, 4},   {11, 5}, {15, 9}, {21, 10}, {25, 14},
                                          {31, 15}, {35, 19}, {6, 20}, {7, 21}, {9, 100}, {0, 100}};
    for (const auto& [grade, index] : glyphs) EXPECT_EQ(GlyphIndex(grade), index) << grade;
    EXPECT_EQ(GlyphStrip().GetCount(), 22);

    uikit::Dialog parent;
    CMySelectedList_SteelPic list;
    list.CreateCtrl(&parent, uikit::Rect{0, 0, 100, 300});
    list.InitCtrl();
    list.AddItem({L"6&8", L"6-8", L"6&8", {}});
    list.AddItem({L"9&12", L"9-12", L"9&12", {}});
    list.AddItem({L"31&10", L"31-10", L"31&10", {}});
    const int expected[] = {20, 100, 15};
    for (int i = 0; i < 3; ++i) {
        const auto* icon = dynamic_cast<const uikit::GridIconItem*>(list.GetRow(i)->GetItem(0));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetImageIndex(), expected[i]);
    }
    EXPECT_EQ(Cell(list, 0, 1), L"8");
    SelectedItem before;
    before.key = L"x";
    std::vector<SelectedItem> items{before};
    list.GetAllItems(items);
    ASSERT_EQ(items.size(), 4u);  // appended
    EXPECT_EQ(items[1].key, L"6&8");
    EXPECT_TRUE(items[1].display.empty());
    EXPECT_TRUE(items[1].path.empty());
    EXPECT_EQ(list.RemoveKeys({L"none"}), 1);
    EXPECT_EQ(list.GetItemCount(), 3);
}

TEST(SelectedCtrls, TheTreeGroupsByPathAndDropsEmptyGroups)
{
    uikit::Dialog parent;
    CMySelectedTree tree;
    tree.CreateCtrl(&parent, uikit::Rect{0, 0, 100, 300});
    tree.InitCtrl();
    tree.AddItem({L"k1", L"一", L"c1", {L"A", L"B"}});
    tree.RefreshLayout();
    ASSERT_EQ(tree.GetRowCount(), 3);
    EXPECT_EQ(tree.GetGroups().count(L"A$B$"), 1u);
    EXPECT_EQ(tree.GetItemCount(), 3);
    // A block from the group to its leaf keeps the leaf; a group alone ends with nothing selected.
    tree.SetCurSel(0);
    tree.LButtonDown(uikit::Point{5, tree.GetItemRect(2, 0).top + 2}, uikit::MK_SHIFT);
    EXPECT_EQ(tree.GetSelectedRows(), std::vector<uikit::GridRow*>{tree.GetRow(2)});
    tree.SetCurSel(1);
    EXPECT_TRUE(tree.GetSelectedRows().empty());
    tree.RemoveKeys({L"k1"});
    EXPECT_EQ(tree.GetRowCount(), 0);
    EXPECT_TRUE(tree.GetGroups().empty());
    tree.AddItem({L"k1", L"一", L"c1", {L"A", L"B"}});
    EXPECT_EQ(tree.GetRowCount(), 3);
    std::vector<SelectedItem> items;
    tree.GetAllItems(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].content, L"c1");
}
