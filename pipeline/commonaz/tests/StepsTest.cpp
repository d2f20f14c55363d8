/*
 * Checks the row builders and the three step tasks by themselves, without a frame. A task gets its
 * input record and a FakeMng, which keeps the progress lines, the tables and the check codes and
 * supplies the project id 7 seen in the rows. Run records the digest of its input and makes tables
 * only when that digest differs from the record's CheckCode. A test that wants the "unchanged"
 * path therefore runs a task once, copies its code into the record and runs again with a new
 * FakeMng, so that leftovers of the first run cannot be taken for results of the second.
 */
#include "CommonKit.h"

using namespace CommonAZ;
using BlockOutputTestKit::Row;
using BlockOutputTestKit::SplitTable;

namespace {

using DimsCommon::RowKey;

// Null means that the step made no table of that name, which is an expected result for unchanged
// data, so callers check it before reading the rows.
const ImportTableData* Table(const BlockOutput& out, const CString& name)
{
    for (const ImportTableData* t : out.tables)
        if (t->name == name) return t;
    return nullptr;
}

}  // namespace

TEST(CommonAZRows, SystemLevelsSpreadOverTheColumns)
{
    // With two or three levels the last one is repeated in the next column, marked "*": x1&x2
    // gives x1, x2, *x2. Four levels fill the columns and leave no room for the mark, a single
    // level gets none, and of five levels only the first is kept. An empty level in the middle
    // stays as an empty column, while a closing "&" adds no level.
    const struct {
        CString path;
        Row columns;  // after the key and the project id
    } kCases[] = {
        {L"x1", {L"x1"}},
        {L"x1&x2", {L"x1", L"x2", L"*x2"}},
        {L"x1&x2&x3", {L"x1", L"x2", L"x3", L"*x3"}},
        {L"x1&x2&x3&x4", {L"x1", L"x2", L"x3", L"x4"}},
        {L"x1&x2&x3&x4&x5", {L"x1"}},
        {L"x1&&x3", {L"x1", L"", L"x3", L"*x3"}},
        {L"x1&x2&", {L"x1", L"x2", L"*x2"}},
        {L"a\tb&c\\d", {L"a\\tb", L"c\\\\d", L"*c\\\\d"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(os::text::ToUtf8(c.path));
        // With false the escapes stay as they were written, so a tab inside a level is expected as
        // a backslash followed by "t".
        const std::vector<Row> rows = SplitTable(SystemRow(c.path, 7), false);
        ASSERT_EQ(rows.size(), 1u);
        // The key is made from the whole path as it came, before any escaping; only the level
        // columns are escaped.
        Row expected{RowKey(c.path), L"7"};
        expected.insert(expected.end(), c.columns.begin(), c.columns.end());
        EXPECT_EQ(rows[0], expected);
    }
    // An empty path gives no row at all, not a row with empty columns.
    EXPECT_EQ(SystemRow(L"", 7), L"");
}

TEST(CommonAZRows, RegionRowKeysTheIdAndTheLastTwoTexts)
{
    const AZ_V8::RegionItem a{7, L"1.000000.", L"A区\t1", L"给排水"};
    const AZ_V8::RegionItem b{7, L"2.000000.", L"A区\t1", L"给排水"};
    // The key's text is id, region and type joined by "$", unescaped; the columns follow as key,
    // id, region and type, separated by tabs and closed by a line break.
    EXPECT_EQ(RegionRow(a), RowKey(L"7$A区\t1$给排水") + L"\t7\tA区\\t1\t给排水\r\n");
    EXPECT_EQ(RegionRow(a), RegionRow(b));  // the floor text enters the code, no row

    // A line break and a backslash are escaped in their column but enter the key as they are; an
    // empty text is an empty column.
    const AZ_V8::RegionItem broken{7, L"", L"A\r\n区\\", L""};
    EXPECT_EQ(RegionRow(broken), RowKey(L"7$A\r\n区\\$") + L"\t7\tA\\r\\n区\\\\\t\r\n");
    // Still one row of four columns: the escaped line break does not split it, and the empty type
    // at the end counts as a column.
    EXPECT_EQ(SplitTable(RegionRow(broken), false)[0].size(), 4u);
    // The key's "$" is not escaped: a "$" in a text can make two records' keys meet.
    const AZ_V8::RegionItem inRegion{7, L"", L"A$B", L"C"};
    const AZ_V8::RegionItem inType{7, L"", L"A", L"B$C"};
    EXPECT_NE(RegionRow(inRegion), RegionRow(inType));
    // Both key texts read "7$A$B$C", so the first columns are equal, while the region and type
    // columns still tell the rows apart.
    EXPECT_EQ(SplitTable(RegionRow(inRegion))[0][0], SplitTable(RegionRow(inType))[0][0]);
}

using CommonAZSteps = ScriptedAz;

TEST_F(CommonAZSteps, SystemStepWritesItsTableOnlyWhenChanged)
{
    AZ_V8::SysDimInfo info;
    info.SystemKeys = {L"给水&J1", L"排水&W1&立管"};
    // The system code is taken over the keys alone, without the recorded code, so the value for
    // the "unchanged" case can be computed before any run.
    const CString code = BlockText::ArchiveTextModeDigest(info.SystemKeys);
    const struct {
        const char* name;
        AZ_V8::TextSet keys;
        CString recorded;
        int rows;  // -1: no table
    } kCases[] = {
        {"first", info.SystemKeys, L"", 2},
        {"unchanged", info.SystemKeys, code, -1},
        {"changed, empty", {}, code, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        AZ_V8::SysDimInfo in{c.recorded, c.keys};
        FakeMng mng;
        const LogMark mark;
        CSysProcessTask task(&in, &mng);
        EXPECT_TRUE(task.Run());
        EXPECT_EQ(task.GetErrorCode(), L"");
        EXPECT_EQ(mng.lines, std::vector<CString>{L"开始处理系统维度"});
        // The code is recorded in every case, even when no table is made, because the output has
        // to carry it for the next run to compare with.
        EXPECT_EQ(mng.output.checkCodes.at(kSystemCode), BlockText::ArchiveTextModeDigest(c.keys));
        const ImportTableData* table = Table(mng.output, kSystemTable);
        // No table and a table without rows are different results: the first says that nothing
        // changed, the second that the data changed and is now empty.
        ASSERT_EQ(table != nullptr, c.rows >= 0);
        if (c.rows < 0) {
            EXPECT_TRUE(mark.Has(L"系统维度不需要更新。"));
        }
        if (table) {
            EXPECT_EQ(int(SplitTable(table->rows).size()), c.rows);
        }
    }
}

TEST_F(CommonAZSteps, RegionCodeIgnoresTheSetOrderAndRowsRepeat)
{
    AZ_V8::RegionDimInfo in;
    in.Regions = {
        {L"2.000000.", L"A区", L"给排水"}, {L"1.000000.", L"A区", L"给排水"}, {L"1.000000.", L"B区", L"电气"}};
    FakeMng mng;
    CRegionProcessTask task(&in, &mng);
    EXPECT_TRUE(task.Run());
    // The region task has this code after a success too, so a code that is not empty does not mean
    // failure; the result of Run tells. The system task's code is empty after a success.
    EXPECT_EQ(task.GetErrorCode(), L"03050003");
    const CString code = mng.output.checkCodes.at(kRegionTable);
    // The records as the task digests them: the project id added and sorted by floor text, then
    // region, whatever order they were written in above. The floor text is part of the code
    // although it gives no column.
    std::vector<AZ_V8::RegionItem> items{
        {7, L"1.000000.", L"A区", L"给排水"}, {7, L"1.000000.", L"B区", L"电气"}, {7, L"2.000000.", L"A区", L"给排水"}};
    EXPECT_EQ(code, BlockText::ArchiveTextModeDigest(items));
    const std::vector<Row> rows = SplitTable(Table(mng.output, kRegionTable)->rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], rows[2]);  // two records differing in the floor text alone
    EXPECT_EQ(rows[1][2], L"B区");

    // Unchanged: no table, the recorded code kept.
    in.CheckCode = code;
    // A new manager, so that an empty table list can only mean that this run made none.
    FakeMng again;
    const LogMark mark;
    EXPECT_TRUE(CRegionProcessTask(&in, &again).Run());
    EXPECT_TRUE(again.output.tables.empty());
    EXPECT_EQ(again.output.checkCodes.at(kRegionTable), code);
    EXPECT_TRUE(mark.Has(L"分区维度不需要更新。"));

    // No regions and another recorded code: an empty table.
    AZ_V8::RegionDimInfo none{L"stale", {}};
    FakeMng empty;
    EXPECT_TRUE(CRegionProcessTask(&none, &empty).Run());
    // The recorded code "stale" cannot match, so the empty set counts as a change.
    ASSERT_NE(Table(empty.output, kRegionTable), nullptr);
    EXPECT_EQ(Table(empty.output, kRegionTable)->rows, L"");
}

TEST_F(CommonAZSteps, BillAndNormRowsLinkToTheLibraryOrTheOtherChapter)
{
    AZ_V8::QDDEDimInfo in = Libraries();
    // Bills are looked up by the first nine digits: 030411001001 is found as 030411001, while
    // 030999999 is unknown to the catalogue.
    in.QDs = {{L"030411001001", L"配管", L"m", L"材质:钢管"}, {L"030999999001", L"自编", L"项", L""}};
    in.DEs = {{L"4-1142", L"暗配钢管", L"100m"}, {L"9-9", L"补充", L"个"}};
    FakeMng mng;
    CQDDEProcessTask task(&in, &mng);
    ASSERT_TRUE(task.Run()) << os::text::ToUtf8(task.GetErrorCode());
    ASSERT_EQ(mng.output.tables.size(), 2u);
    EXPECT_EQ(mng.output.tables[0]->name, L"projqddim");
    EXPECT_EQ(mng.output.tables[1]->name, L"projdedim");
    const std::vector<Row> bills = SplitTable(mng.output.tables[0]->rows);
    ASSERT_EQ(bills.size(), 2u);
    // The key is made of the library id and the bill's own four texts. After the project id come
    // the library's side (library, chapter path, chapter code, item code, name, unit) and then the
    // project's own code, name, unit and features.
    EXPECT_EQ(bills[0], (Row{RowKey(L"QG-1$030411001001$配管$m$材质:钢管"), L"7", L"通用安装工程工程量计算规范",
                             L"电气设备安装工程φ配管、配线", L"030411", L"030411001", L"配管", L"m", L"030411001001",
                             L"配管", L"m", L"材质:钢管"}));
    EXPECT_EQ(bills[1][3], L"其他章φ其他节");
    EXPECT_EQ(bills[1][4], L"999999999999");
    EXPECT_EQ(bills[1][5], L"030999999001");
    const std::vector<Row> quotas = SplitTable(mng.output.tables[1]->rows);
    ASSERT_EQ(quotas.size(), 2u);
    // Norm codes have to match exactly. The library's name and the project's name for 4-1142
    // differ, and the row keeps both.
    EXPECT_EQ(quotas[0],
              (Row{RowKey(L"DG-1$4-1142$暗配钢管$100m"), L"7", L"安装工程消耗量定额", L"配管配线φ钢管敷设", L"4-11",
                   L"4-1142", L"砖、混凝土结构暗配 钢管", L"100m", L"4-1142", L"暗配钢管", L"100m"}));
    // One column fewer than a bill row, since norms have no features; a norm without a library
    // item has the same width.
    EXPECT_EQ(quotas[1].size(), 11u);
    EXPECT_EQ(quotas[1][3], L"其他章φ其他节");
    EXPECT_EQ(mng.lines, (std::vector<CString>{L"正在获取清单库", L"正在初始化清单库", L"正在处理清单条目",
                                               L"正在获取定额库", L"正在初始化定额库", L"正在处理定额条目"}));

    // The same record with its code: nothing asked of the libraries, no table.
    AZ_V8::QDDEDimInfo probe = in;
    // probe was copied before this line and keeps an empty CheckCode, which is the state of the
    // record that the expected digest is taken of.
    in.CheckCode = mng.output.checkCodes.at(L"qddedim");
    EXPECT_EQ(in.CheckCode, BlockText::ArchiveTextModeDigest(probe));
    bool asked = false;
    script_.onItem = [&](const CString&) { asked = true; };
    // Asking for the version would now fail the step, so its success shows that the codes are
    // compared before the libraries are turned to.
    script_.support = false;
    FakeMng again;
    const LogMark mark;
    EXPECT_TRUE(CQDDEProcessTask(&in, &again).Run());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(again.output.tables.empty());
    EXPECT_EQ(again.output.checkCodes.at(L"qddedim"), in.CheckCode);
    EXPECT_TRUE(mark.Has(L"清单定额维度不需要更新！"));
}

// Any library text or item changed: another code, and both tables made again.
TEST_F(CommonAZSteps, AnyChangeOfTheRecordMakesBothTablesAgain)
{
    AZ_V8::QDDEDimInfo base = Libraries();
    base.QDs = {{L"030411001001", L"配管", L"m", L""}};
    base.DEs = {{L"4-1142", L"暗配钢管", L"100m"}};
    FakeMng first;
    ASSERT_TRUE(CQDDEProcessTask(&base, &first).Run());
    // Every case starts from a record that would count as unchanged, so what happens next is due
    // to the one change.
    base.CheckCode = first.output.checkCodes.at(L"qddedim");
    const struct {
        const char* name;
        std::function<void(AZ_V8::QDDEDimInfo&)> change;
    } kCases[] = {
        {"bill library name", [](auto& in) { in.Libs.QDLibName += L"2"; }},
        {"norm library number", [](auto& in) { in.Libs.DELibNumber = L"4"; }},
        {"bill features",
         [](auto& in) {
             in.QDs = {{L"030411001001", L"配管", L"m", L"材质:钢管"}};
         }},
        {"norm unit",
         [](auto& in) {
             in.DEs = {{L"4-1142", L"暗配钢管", L"m"}};
         }},
        {"one more bill",
         [](auto& in) {
             in.QDs.insert({L"030411001002", L"配管", L"m", L""});
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        AZ_V8::QDDEDimInfo in = base;
        c.change(in);
        FakeMng mng;
        ASSERT_TRUE(CQDDEProcessTask(&in, &mng).Run());
        EXPECT_NE(mng.output.checkCodes.at(L"qddedim"), base.CheckCode);
        // Bills and norms share one code, so a change in the bills alone makes the norm table
        // again too, and the other way round.
        ASSERT_EQ(mng.output.tables.size(), 2u);
    }
}

TEST_F(CommonAZSteps, ProgressEveryHundredBillsAndTwentyNorms)
{
    AZ_V8::QDDEDimInfo in = Libraries();
    // The codes run from 030411001000 to 030411001249: all different, so the set keeps 250, and
    // all with the same nine leading digits, so each finds the library item.
    for (int i = 0; i < 250; ++i) in.QDs.insert({CString::Formatted(L"030411001%03d", i), L"配管", L"m", L""});
    for (int i = 0; i < 45; ++i) in.DEs.insert({CString::Formatted(L"4-%d", 2000 + i), L"配管", L"100m"});
    FakeMng mng;
    const LogMark mark;
    ASSERT_TRUE(CQDDEProcessTask(&in, &mng).Run());
    // A line comes at each full hundred bills and each full twenty norms: 250 bills give lines at
    // 100 and 200, 45 norms at 20 and 40. The next bill line would be at 300, past the end.
    for (const wchar_t* line : {L"一共有250条清单，已经处理100条", L"一共有250条清单，已经处理200条",
                                L"一共有45条定额，已经处理20条。", L"一共有45条定额，已经处理40条。"})
        EXPECT_TRUE(mark.Has(line)) << os::text::ToUtf8(CString(line));
    EXPECT_FALSE(mark.HasNow(L"已经处理300条"));
    EXPECT_EQ(SplitTable(mng.output.tables[0]->rows).size(), 250u);
}

TEST_F(CommonAZSteps, BillAndNormFailures)
{
    const auto bills = [] {
        AZ_V8::QDDEDimInfo in = Libraries();
        in.QDs = {{L"030411001001", L"配管", L"m", L""}};
        in.DEs = {{L"4-1142", L"暗配钢管", L"100m"}};
        return in;
    };
    const struct {
        const char* name;
        std::function<void(DimsScripted::Script&, AZ_V8::QDDEDimInfo&)> arrange;
        CString error;
        // The bill table is finished before the norm library is fetched, so a failure at the norm
        // library leaves one table and an earlier failure none.
        size_t tables;  // left until the frame's report
    } kCases[] = {
        {"no version", [](auto& s, auto&) { s.support = false; }, L"获取造价库模块支持的大版本号失败！", 0},
        {"no address", [](auto& s, auto&) { s.address = false; }, L"获取服务路径失败 ！", 0},
        {"no bill library", [](auto& s, auto&) { s.localBill = false; },
         L"获取清单库失败, 库Guid:QG-1, 库名称:通用安装工程工程量计算规范", 0},
        {"no norm library", [](auto& s, auto&) { s.localQuota = false; },
         L"获取定额库失败, 库Guid:DG-1, 库名称:安装工程消耗量定额", 1},
        {"norm name leaving the library folder", [](auto&, auto& in) { in.Libs.DELibName = L"../x"; },
         L"获取定额库失败, 库Guid:DG-1, 库名称:../x", 1},
        {"norm folder leaving the library folder", [](auto&, auto& in) { in.Libs.DELibPath = L"a/../../b"; },
         L"获取定额库失败, 库Guid:DG-1, 库名称:安装工程消耗量定额", 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case switches something off in the script, so the switches are put back before the
        // next one.
        ResetScript();
        AZ_V8::QDDEDimInfo in = bills();
        c.arrange(script_, in);
        FakeMng mng;
        CQDDEProcessTask task(&in, &mng);
        EXPECT_FALSE(task.Run());
        EXPECT_EQ(task.GetErrorCode(), c.error);
        EXPECT_EQ(mng.output.tables.size(), c.tables);
        // The code is recorded before the libraries are asked for, so it is there after a failure
        // too. In a frame it goes no further, as a failed step ends the run before the output is
        // serialised.
        EXPECT_EQ(mng.output.checkCodes.count(L"qddedim"), 1u);
    }
    // A download succeeds where the local folder has nothing.
    script_.localQuota = false;
    // Only the norm library is missing locally, so the bills still use the local one and the norms
    // depend on the download.
    script_.download = true;
    AZ_V8::QDDEDimInfo in = bills();
    FakeMng mng;
    EXPECT_TRUE(CQDDEProcessTask(&in, &mng).Run());
    EXPECT_EQ(mng.output.tables.size(), 2u);
}

TEST_F(CommonAZSteps, OnlyTheItemsPresentGiveTables)
{
    AZ_V8::QDDEDimInfo in = Libraries();
    in.DEs = {{L"4-1142", L"暗配钢管", L"100m"}};
    FakeMng mng;
    const LogMark mark;
    ASSERT_TRUE(CQDDEProcessTask(&in, &mng).Run());
    // Unlike the system and region steps, which write an empty table when their changed data is
    // empty, this step makes no table for an empty part and only logs it.
    ASSERT_EQ(mng.output.tables.size(), 1u);
    EXPECT_EQ(mng.output.tables[0]->name, L"projdedim");
    EXPECT_TRUE(mark.Has(L"清单维度没有清单条目"));

    // Both empty and changed: the version is still asked for, then both parts only log.
    AZ_V8::QDDEDimInfo none = Libraries();
    FakeMng nothing;
    const LogMark before;
    ASSERT_TRUE(CQDDEProcessTask(&none, &nothing).Run());
    EXPECT_TRUE(nothing.output.tables.empty());
    EXPECT_TRUE(before.Has(L"清单维度没有清单条目"));
    EXPECT_TRUE(before.Has(L"定额维度没有定额条目。"));
    // The record has no recorded code, so it counts as changed, and the version is asked for
    // before the step looks whether there are items. The missing version therefore fails it even
    // with nothing to write.
    script_.support = false;
    FakeMng empty;
    CQDDEProcessTask task(&none, &empty);
    EXPECT_FALSE(task.Run());
    EXPECT_EQ(task.GetErrorCode(), L"获取造价库模块支持的大版本号失败！");
}
