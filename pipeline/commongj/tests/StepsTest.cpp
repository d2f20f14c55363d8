/*
 * Tests the row builders, the template reading and the two dimension steps without a frame. The
 * fixture's scripted tools and template lists stand in for the outside pieces, and a GjMng made
 * for each run collects the tables, check codes and notified lines that the assertions read. Loops
 * over cases call SetUp again to restore the template lists, and ResetScript where a case changes
 * the script. A check code taken from one run and put into the next input is how the unchanged
 * path is reached.
 */
#include "GJKit.h"

using namespace CommonGJ;
using BlockOutputTestKit::Row;
using BlockOutputTestKit::SplitTable;
using DimsCommon::RowKey;

namespace {

// Null means the step wrote no table of that name, which is a different result from a table
// without rows.
const ImportTableData* Table(const BlockOutput& out, const CString& name)
{
    for (const ImportTableData* t : out.tables)
        if (t->name == name) return t;
    return nullptr;
}

// The empty default code matches no digest, so the step takes the dimension as changed and does
// its full work.
GJ_V8::QDDEDimInfo Input(const CString& code = CString()) { return {L"pubfiles/QDDEDir", code}; }

}  // namespace

using CommonGJSteps = ScriptedGj;

// A region row holds the key, the block text, the project id, the zone and the class, and ends
// with CR LF.
TEST(CommonGJRows, RegionRowsKeyIdZoneAndClassWithTheBlockFirst)
{
    const GJ_V8::GJRegionItem a{7, L"A区", L"梁\t1", L"1$$梁"};
    const GJ_V8::GJRegionItem b{7, L"A区", L"梁\t1", L"2$$梁"};
    // The key is made from the raw text with its real tab, while the column shows the tab escaped
    // as a backslash and a t, so the text cannot split its column.
    EXPECT_EQ(RegionRow(a), RowKey(L"7$A区$梁\t1") + L"\t1$$梁\t7\tA区\t梁\\t1\r\n");
    EXPECT_EQ(SplitTable(RegionRow(a))[0][0], SplitTable(RegionRow(b))[0][0]);  // the block text is not keyed
    // Empty parts keep their separators: id 7 without zone and class gives 7$$.
    EXPECT_EQ(SplitTable(RegionRow({7, L"", L"", L"x"}))[0][0], RowKey(L"7$$"));
}

// The key joins the library name with the template item's own texts, so it is the same whether or
// not the library knows the item.
TEST(CommonGJRows, BillAndNormRowsKeyTheLibraryName)
{
    const ZJPUBLIB::StdItemInfo found{L"010515001", L"现浇构件钢筋", L"t", L"010515", L"混凝土φ钢筋工程"};
    // A found item takes chapter, chapter code, code, name and unit from the library and then
    // repeats the template's texts: 010515001 stands before 010515001001. An unknown item falls
    // under the chapter 其他章φ其他节 with the code 999999999999, and its own code, name and unit fill
    // the library columns as well.
    const struct {
        const char* name;
        GJ_V8::QD item;
        // Null when the library has no such item.
        const ZJPUBLIB::StdItemInfo* found;
        Row row;
    } kBills[] = {
        {"found",
         {L"010515001001", L"钢筋", L"t", L"直径≤10"},
         &found,
         {RowKey(L"规范$010515001001$钢筋$t$直径≤10"), L"7", L"规范", L"混凝土φ钢筋工程", L"010515", L"010515001",
          L"现浇构件钢筋", L"t", L"010515001001", L"钢筋", L"t", L"直径≤10"}},
        {"unknown",
         {L"999", L"自编", L"kg", L""},
         nullptr,
         {RowKey(L"规范$999$自编$kg$"), L"7", L"规范", L"其他章φ其他节", L"999999999999", L"999", L"自编", L"kg",
          L"999", L"自编", L"kg", L""}},
    };
    for (const auto& c : kBills) {
        SCOPED_TRACE(c.name);
        CString rows;
        DimsCommon::AppendBillDimRow(rows, BillRow(7, L"规范", c.item, c.found));
        EXPECT_EQ(SplitTable(rows), std::vector<Row>{c.row});
    }
    // Items differing in their features alone: two keys.
    CString two;
    DimsCommon::AppendBillDimRow(two, BillRow(7, L"规范", {L"010515001001", L"钢筋", L"t", L"直径≤10"}, &found));
    DimsCommon::AppendBillDimRow(two, BillRow(7, L"规范", {L"010515001001", L"钢筋", L"t", L"直径>10"}, &found));
    const std::vector<Row> split = SplitTable(two);
    ASSERT_EQ(split.size(), 2u);
    // Both rows share the library item 010515001; the feature texts 直径≤10 and 直径>10 are what
    // separates their keys.
    EXPECT_NE(split[0][0], split[1][0]);
    CString rows;
    // A norm row has 11 columns against a bill's 12, since norms carry no feature text. The empty
    // name still holds its place in the key, which gives the two dollar signs after 5-1.
    DimsCommon::AppendQuotaDimRow(rows, QuotaRow(7, L"定额库", {L"5-1", L"", L"t"}, nullptr));
    EXPECT_EQ(SplitTable(rows)[0], (Row{RowKey(L"定额库$5-1$$t"), L"7", L"定额库", L"其他章φ其他节", L"999999999999",
                                        L"5-1", L"", L"t", L"5-1", L"", L"t"}));
}

// The library's own fields are repeated in the list entries. The second norm entry has none of
// them, so the norm library's name, GUID, year and region checked here come from the first.
TEST_F(CommonGJSteps, TheTemplateFillsTheDimensionRecord)
{
    templates_.billItems.push_back(templates_.billItems.front());  // a repeated item is one item
    GJ_V8::QDDETempDimInfo info;
    ASSERT_TRUE(LoadTemplate(templates_, L"f", L"g", info));
    EXPECT_EQ(info.QDLibName, L"房屋建筑与装饰工程工程量计算规范");
    EXPECT_EQ(info.LibCorp, L"GB50854");
    EXPECT_EQ(info.QdLibGuid, L"QG-GJ");
    EXPECT_EQ(info.DELibName, L"建筑工程消耗量定额");
    EXPECT_EQ(info.DeLibGuid, L"DG-GJ");
    EXPECT_EQ(info.DeYear, L"2013");
    EXPECT_EQ(info.DeLibRegion, L"北京");
    // Three bill entries went in, the last equal to the first, and 2 remain.
    EXPECT_EQ(info.QDItems.size(), 2u);
    EXPECT_EQ(info.QDItems.begin()->QdXMTZ, L"直径≤10");
    EXPECT_EQ(info.DEItems.size(), 2u);

    // Empty lists leave every field empty; a list that cannot be read fails.
    templates_.billItems.clear();
    templates_.normItems.clear();
    GJ_V8::QDDETempDimInfo none;
    ASSERT_TRUE(LoadTemplate(templates_, L"f", L"g", none));
    // Comparing digests covers the whole archived record at once, so a field added later is
    // checked here too.
    EXPECT_EQ(BlockText::ArchiveTextModeDigest(none), BlockText::ArchiveTextModeDigest(GJ_V8::QDDETempDimInfo{}));
    templates_.templatesAnswer = false;
    EXPECT_FALSE(LoadTemplate(templates_, L"f", L"g", none));
}

// The first run writes both tables and the check code; the second gets that code back and must
// stop before it touches a library.
TEST_F(CommonGJSteps, BillAndNormStepWritesBothTablesThenFindsThemUnchanged)
{
    GjMng mng;
    CQDDETask task(Input(), &mng);
    ASSERT_TRUE(task.Run()) << os::text::ToUtf8(task.GetErrorCode());
    EXPECT_EQ(task.GetErrorCode(), L"");
    ASSERT_EQ(mng.output.tables.size(), 2u);
    EXPECT_EQ(mng.output.tables[0]->name, L"projqddim");
    EXPECT_EQ(mng.output.tables[1]->name, L"projdedim");
    const std::vector<Row> bills = SplitTable(mng.output.tables[0]->rows);
    ASSERT_EQ(bills.size(), 2u);
    EXPECT_EQ(bills[0].size(), 12u);
    // The template's twelve-digit 010515001001 was matched to the library's nine-digit item
    // 010515001.
    EXPECT_EQ(bills[0][5], L"010515001");
    const std::vector<Row> norms = SplitTable(mng.output.tables[1]->rows);
    ASSERT_EQ(norms.size(), 2u);
    EXPECT_EQ(norms[0].size(), 11u);
    EXPECT_EQ(norms[1][3], L"其他章φ其他节");  // "5-999" is no library item
    // The whole list is compared, so a line that is added, dropped or moved fails here. The bill
    // part ends before the norm part starts.
    EXPECT_EQ(mng.lines, (std::vector<CString>{L"[开始]读取清单定额模板",
                                               L"[结束]读取清单定额模板",
                                               L"[开始]处理清单数据",
                                               L"[开始]获取清单库",
                                               L"正在获取清单库, 库Guid:QG-GJ, 库名称:房屋建筑与装饰工程工程量计算规范",
                                               L"[结束]获取清单库",
                                               L"[开始]初始化清单库",
                                               L"清单库:/local/房屋建筑与装饰工程工程量计算规范",
                                               L"[结束]初始化清单库",
                                               L"[开始]处理清单条目",
                                               L"[结束]处理清单条目",
                                               L"[结束]处理清单数据",
                                               L"[开始]处理定额数据",
                                               L"[开始]获取定额库",
                                               L"正在获取定额库, 库Guid:DG-GJ, 库名称:建筑工程消耗量定额",
                                               L"[结束]获取定额库",
                                               L"[开始]初始化定额库",
                                               L"定额库:/local/建筑工程消耗量定额",
                                               L"正在初始化定额库",
                                               L"[结束]初始化定额库",
                                               L"正在处理定额条目",
                                               L"[结束]处理定额数据"}));
    const CString code = mng.output.checkCodes.at(L"qddedim");
    GJ_V8::QDDETempDimInfo info;
    // Folder and GUID are empty here, unlike in the step, and the digest still agrees: the code
    // depends on the template's content alone.
    ASSERT_TRUE(LoadTemplate(templates_, L"", L"", info));
    EXPECT_EQ(code, BlockText::ArchiveTextModeDigest(info));

    // The same template with its code: no version asked, no library, no table.
    script_.support = false;
    // Two traps for the unchanged run: with support off, asking for the version would fail the
    // step, and the callback notes any item looked up.
    bool asked = false;
    script_.onItem = [&](const CString&) { asked = true; };
    GjMng again;
    CQDDETask unchanged(Input(code), &again);
    EXPECT_TRUE(unchanged.Run());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(again.output.tables.empty());
    // The check code goes into the output even though no table does.
    EXPECT_EQ(again.output.checkCodes.at(L"qddedim"), code);
    EXPECT_EQ(again.lines.back(), L"清单定额维度不需要更新！");
}

// Each case breaks one stage, and what is left in the output shows how far the step got.
TEST_F(CommonGJSteps, BillAndNormFailuresAndWhatTheyLeave)
{
    const struct {
        const char* name;
        std::function<void(DimsScripted::Script&, ModelExtrasTestKit::FakePublicFile&)> arrange;
        CString error;
        // The code is stored once the template has been read and before the version is asked for,
        // so only the template failure leaves none.
        bool code;      // the code is in the map
        // The bill table is appended before the norm part begins, so a norm failure leaves 1 table
        // and an earlier failure 0.
        size_t tables;  // appended before the failure
    } kCases[] = {
        {"template", [](auto&, auto& t) { t.templatesAnswer = false; }, L"读取清单定额模板失败！", false, 0},
        {"version", [](auto& s, auto&) { s.support = false; }, L"获取造价库模块支持的大版本号失败！", true, 0},
        {"address", [](auto& s, auto&) { s.address = false; }, L"获取服务路径失败！", true, 0},
        {"bill library", [](auto& s, auto&) { s.localBill = false; },
         L"获取清单库失败, 库Guid:QG-GJ, 库名称:房屋建筑与装饰工程工程量计算规范", true, 0},
        {"norm library", [](auto& s, auto&) { s.localQuota = false; },
         L"获取定额库失败, 库Guid:DG-GJ, 库名称:建筑工程消耗量定额", true, 1},
        {"norm name leaving the library folder", [](auto&, auto& t) { t.normItems[0].strText[6] = L"../x"; },
         L"获取定额库失败, 库Guid:DG-GJ, 库名称:../x", true, 1},
        {"bill location leaving the library folder",
         [](auto&, auto& t) {
             // Entry fills strText from index 3, so index 8 is the sixth text, GB50854 in the
             // set-up. The path a/../../b goes one folder down and two up, and so ends outside the
             // library folder. Every bill entry gets it, whichever one supplies the field.
             for (auto& e : t.billItems) e.strText[8] = L"a/../../b";
         },
         L"获取清单库失败, 库Guid:QG-GJ, 库名称:房屋建筑与装饰工程工程量计算规范", true, 0},
        {"norm region leaving the library folder", [](auto&, auto& t) { t.normItems[0].strText[9] = L".."; },
         L"获取定额库失败, 库Guid:DG-GJ, 库名称:建筑工程消耗量定额", true, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The cases change the script and the templates, so both are restored; otherwise one
        // case's failure would carry over into the next.
        ResetScript();
        SetUp();
        c.arrange(script_, templates_);
        GjMng mng;
        CQDDETask task(Input(), &mng);
        EXPECT_FALSE(task.Run());
        EXPECT_EQ(task.GetErrorCode(), c.error);
        EXPECT_EQ(mng.output.checkCodes.count(L"qddedim"), c.code ? 1u : 0u);
        EXPECT_EQ(mng.output.tables.size(), c.tables);
    }
    // The library downloaded where the local folder has none.
    SetUp();
    // The last case changed the template lists alone, which SetUp has just put back, so the script
    // needs no reset before these two switches.
    script_.localQuota = false;
    script_.download = true;
    GjMng mng;
    CQDDETask task(Input(), &mng);
    EXPECT_TRUE(task.Run());
    EXPECT_TRUE(std::find(mng.lines.begin(), mng.lines.end(), L"定额库:/downloaded/DE") != mng.lines.end());
}

// A part without items is skipped as a whole: no library is fetched for it and no table is
// written, and the step still succeeds.
TEST_F(CommonGJSteps, PartsWithoutItemsFetchNothing)
{
    const struct {
        const char* name;
        bool bills, norms;
        std::vector<CString> tables;
    } kCases[] = {
        {"norms only", false, true, {L"projdedim"}},
        {"bills only", true, false, {L"projqddim"}},
        {"neither", false, false, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.bills) templates_.billItems.clear();
        if (!c.norms) templates_.normItems.clear();
        GjMng mng;
        CQDDETask task(Input(), &mng);
        ASSERT_TRUE(task.Run());
        std::vector<CString> names;
        for (const ImportTableData* t : mng.output.tables) names.push_back(t->name);
        EXPECT_EQ(names, c.tables);
        // The start line of a fetch serves as its counter: one for a part with items, none for a
        // part without.
        EXPECT_EQ(std::count(mng.lines.begin(), mng.lines.end(), L"[开始]获取清单库"), c.bills ? 1 : 0);
        EXPECT_EQ(std::count(mng.lines.begin(), mng.lines.end(), L"[开始]获取定额库"), c.norms ? 1 : 0);
    }
    // Neither, and a code that differs: the version is still asked for, and its failure fails the step.
    SetUp();
    templates_.billItems.clear();
    templates_.normItems.clear();
    script_.support = false;
    GjMng mng;
    // The code must differ from the empty template's digest; with an equal one the step would end
    // as unchanged before it asks for the version.
    CQDDETask task(Input(L"another"), &mng);
    EXPECT_FALSE(task.Run());
    EXPECT_EQ(task.GetErrorCode(), L"获取造价库模块支持的大版本号失败！");
    // The code is in the map although the step failed, as with the other failures that follow the
    // template reading.
    EXPECT_EQ(mng.output.checkCodes.at(L"qddedim"), BlockText::ArchiveTextModeDigest(GJ_V8::QDDETempDimInfo{}));
    script_.support = true;
}

TEST_F(CommonGJSteps, ProgressEveryTwentyItemsAndAPauseBetweenThem)
{
    // Makes lists of the given lengths with a different code for each item, because equal items
    // would merge and spoil the counts. Bill codes start with 010 and norm codes with 5-, which
    // the pause test below uses to tell the parts apart.
    const auto items = [](int bills, int norms) {
        std::vector<QDDETempItem> b, n;
        for (int i = 0; i < bills; ++i)
            b.push_back(Entry({CString::Formatted(L"010515001%03d", i), L"钢筋", L"t", L"", L"规范", L"", L"Q"}));
        for (int i = 0; i < norms; ++i)
            n.push_back(Entry({CString::Formatted(L"5-%d", 300 + i), L"钢筋", L"t", L"定额", L"D", L"2013", L"北京"}));
        return std::make_pair(b, n);
    };
    const struct {
        int bills, norms;
        // Bill progress is notified, while norm progress is looked for in the log only.
        std::vector<CString> notified;  // progress lines notified
        const wchar_t* logged;          // a norm progress line in the log, or null
    } kCases[] = {
        {19, 19, {}, nullptr},
        {20, 20, {L"一共有20条清单，已经处理20条"}, L"一共有20条定额，已经处理20条。"},
        {41, 1, {L"一共有41条清单，已经处理20条", L"一共有41条清单，已经处理40条"}, nullptr},
    };
    // A line comes at each full twenty: 19 items give none, 20 give one, and 41 give lines at 20
    // and 40 but none at the end.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bills);
        SetUp();
        std::tie(templates_.billItems, templates_.normItems) = items(c.bills, c.norms);
        GjMng mng;
        const GjLog log;
        CQDDETask task(Input(), &mng);
        ASSERT_TRUE(task.Run());
        std::vector<CString> progress;
        for (const CString& line : mng.lines)
            if (line.Find(L"一共有") == 0) progress.push_back(line);
        // Only bill lines may appear here; a norm progress line that was notified would also start
        // with 一共有 and break the comparison.
        EXPECT_EQ(progress, c.notified);
        if (c.logged) {
            EXPECT_TRUE(log.Has(c.logged));
        }
        // The row count shows that the items after the last progress line were handled too, such
        // as the 41st.
        EXPECT_EQ(SplitTable(mng.output.tables[0]->rows).size(), size_t(c.bills));
    }

    // A pause after the third bill: no further item, no table, the bill part's message.
    for (const bool inBills : {true, false}) {
        SCOPED_TRACE(inBills);
        SetUp();
        std::tie(templates_.billItems, templates_.normItems) = items(5, 5);
        GjMng mng;
        int looked = 0;
        script_.onItem = [&](const CString& code) {
            // The comparison comes first, so the counter moves only for items of the part under
            // test. With inBills false the five bills pass uncounted and the third norm sets the
            // pause.
            if ((code.Left(3) == L"010") == inBills && ++looked == 3) mng.paused = true;
        };
        CQDDETask task(Input(), &mng);
        EXPECT_FALSE(task.Run());
        EXPECT_EQ(task.GetErrorCode(), inBills ? L"清单处理失败！" : L"定额处理失败！");
        // The count stays at 3, so the two items left in that part were never looked up.
        EXPECT_EQ(looked, 3);
        // A pause among the norms comes after the bill table has been appended, so that table
        // remains.
        EXPECT_EQ(mng.output.tables.size(), inBills ? 0u : 1u);
    }
}

// The check code is taken over the records without the project id, whereas the rows and their keys
// contain it.
TEST_F(CommonGJSteps, RegionStepCodesTheItemsWithoutTheProjectId)
{
    GJ_V8::RegionDimInfo in;
    in.regions = {{L"未分区", L"未分类", L"2$$梁"}, {L"未分区", L"未分类", L"1$$梁"}, {L"A区", L"柱", L"1$$柱"}};
    GjMng mng;
    CRegionTask task(in, &mng);
    EXPECT_TRUE(task.Run());
    // The step carries this code after a success as well, so a code that is not empty is no sign
    // of failure.
    EXPECT_EQ(task.GetErrorCode(), L"03050003");
    EXPECT_EQ(mng.lines, std::vector<CString>{L"正在处理分区维度"});
    const CString code = mng.output.checkCodes.at(L"regiondim");
    // The digest depends on order, so the expected items stand sorted by zone, class and block
    // text, not as they were entered: A区 first, then 1$$梁 before 2$$梁. Their id of 0 does no harm,
    // although the rows carry 7.
    const std::vector<GJ_V8::GJRegionItem> items{
        {0, L"A区", L"柱", L"1$$柱"}, {0, L"未分区", L"未分类", L"1$$梁"}, {0, L"未分区", L"未分类", L"2$$梁"}};
    EXPECT_EQ(code, BlockText::ArchiveTextModeDigest(items));  // the id is not archived
    const std::vector<Row> rows = SplitTable(Table(mng.output, L"regiondim")->rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], rows[2][0]);  // differing in the block text alone
    EXPECT_EQ(rows[1][1], L"1$$梁");
    EXPECT_EQ(rows[1][2], L"7");

    // The same records in another project: the same code; rows of other keys and project ids.
    GjMng other;
    other.projectId = 8;
    EXPECT_TRUE(CRegionTask(in, &other).Run());
    EXPECT_EQ(other.output.checkCodes.at(L"regiondim"), code);
    const std::vector<Row> otherRows = SplitTable(Table(other.output, L"regiondim")->rows);
    ASSERT_EQ(otherRows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // The key text begins with the project id, 7$A区$柱 against 8$A区$柱, so each key differs
        // while the zone stays the same.
        EXPECT_NE(otherRows[i][0], rows[i][0]);
        EXPECT_EQ(otherRows[i][2], L"8");
        EXPECT_EQ(otherRows[i][3], rows[i][3]);
    }

    // An empty list has a digest of its own, which is not the same as having no code.
    const CString kEmpty = BlockText::ArchiveTextModeDigest(std::vector<GJ_V8::GJRegionItem>{});
    const struct {
        const char* name;
        GJ_V8::RegionDimInfo in;
        int rows;  // -1: no table
    } kCases[] = {
        {"unchanged", {in.regions, code}, -1},
        {"none, no code before", {{}, L""}, 0},
        {"none, the empty list's code", {{}, BlockText::ArchiveTextModeDigest(std::vector<GJ_V8::GJRegionItem>{})}, -1},
    };
    // Without regions the earlier code decides: an empty one differs from the empty list's digest
    // and gives a table of 0 rows, while that digest itself means unchanged and gives no table.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        GjMng m;
        EXPECT_TRUE(CRegionTask(c.in, &m).Run());
        // The code is stored in all three cases, with or without a table.
        EXPECT_EQ(m.output.checkCodes.at(L"regiondim"), c.in.regions.empty() ? kEmpty : code);
        const ImportTableData* table = Table(m.output, L"regiondim");
        // This has to stop the case on a mismatch, as the row count below is checked only when a
        // table exists.
        ASSERT_EQ(table != nullptr, c.rows >= 0);
        if (table) {
            EXPECT_EQ(int(SplitTable(table->rows).size()), c.rows);
        }
    }
}
