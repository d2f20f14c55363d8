// The block task: reading, the check code, unchanged blocks and the failures.

#include <algorithm>

#include <gtest/gtest.h>

#include "BlockFixture.h"
#include "Utilities/Tools.h"
#include "os/TextCodec.h"

namespace {

const wchar_t* const kTables[] = {L"bimtimedim_az",
                                  L"azqd_model",
                                  L"azde_model",
                                  L"azswl_summary_model",
                                  L"azswl_shigh_model",
                                  L"azswl_attachment_model",
                                  L"vedivov_3d_time_fact",
                                  L"attrname_az",
                                  L"ikor_axis_intersection_base",
                                  L"floordim",
                                  L"nograph_az",
                                  L"privattrcode",
                                  L"quantity_azcg",
                                  L"quantity_azpj",
                                  L"quantity_azqdde",
                                  L"quantity_azxhl",
                                  L"tuyuan_az",
                                  L"tuyuaninfo_az"};

CString CodeOf(const AZ_V8::BlockData& block)
{
    BlockRun run;
    EXPECT_EQ(run.Run(block), RunResult::Done);
    return run.decoded.checkCodes[L"block"];
}

TEST(AZBlockTask, ChangedBlockListsAllTablesInOrder)
{
    BlockRun run;
    ASSERT_EQ(run.Run(SampleBlock()), RunResult::Done) << os::text::ToUtf8(run.tool.message);
    ASSERT_EQ(run.decoded.tables.size(), 18u);
    for (size_t i = 0; i < 18; ++i) EXPECT_EQ(run.decoded.tables[i].name, kTables[i]);
    EXPECT_EQ(run.decoded.projectId, 12);
    EXPECT_EQ(run.decoded.projectKey, L"projkey");
    EXPECT_EQ(run.decoded.blockKey1, L"1");
    EXPECT_EQ(run.decoded.blockKey2, L"2\\1\\1");
    EXPECT_EQ(run.decoded.checkCodes[L"block"].GetLength(), 32);
    EXPECT_EQ(run.Rows(L"azqd_model").size(), 1u);
    EXPECT_EQ(run.Rows(L"azde_model").size(), 1u);
    // After the run the block carries its stored code again; the task gives the new one.
    EXPECT_TRUE(run.task->GetBlockInfo()->CheckCode.IsEmpty());
    EXPECT_EQ(run.task->GetCheckCode(), run.decoded.checkCodes[L"block"]);
}

// The code as it is defined, made here the plain way: MD5 of (MD5 of the block's text with its lists
// sorted field by field and its stored code empty) + "$" + the floor's plan-region text.
TEST(AZBlockTask, CheckCodeIsTheDigestOfTheSortedText)
{
    AZ_V8::BlockData block = SampleBlock();
    // Results that only the order of texts by UTF-16 code units puts in place (U+1F600 before
    // U+FF01), that differ only in their number, and one copied.
    const std::pair<const wchar_t*, int> kResults[] = {
        {L"\uFF01", 3}, {L"\U0001F600", 2}, {L"H1", -1}, {L"H1", 7}, {L"", 0}, {L"h1", 0}, {L"\uFF01", 3},
    };
    for (const auto& [handle, number] : kResults) {
        AZ_V8::Result_Rec r = block.Results.front();
        r.Handle = handle;
        r.Number = number;
        block.Results.push_back(r);
    }
    std::reverse(block.Results.begin(), block.Results.end());
    block.Info.CheckCode = L"stored";

    AZ_V8::BlockData sorted = block;
    sorted.Info.CheckCode.Empty();
    std::sort(sorted.Results.begin(), sorted.Results.end());
    std::sort(sorted.SResults.begin(), sorted.SResults.end());
    std::sort(sorted.SHighs.begin(), sorted.SHighs.end());
    std::sort(sorted.Annexes.begin(), sorted.Annexes.end());
    std::sort(sorted.PipeLinks.begin(), sorted.PipeLinks.end());
    std::sort(sorted.AxisPoints.begin(), sorted.AxisPoints.end());
    const CString expected = KVX_TOOLS::GetStrMd5Code(KVX_TOOLS::GetStrMd5Code(TextArchive::SaveToText(sorted)) +
                                                      L"$0123456789abcdef0123456789abcdef");
    EXPECT_EQ(CodeOf(block), expected);
}

TEST(AZBlockTask, CheckCodeFollowsContentNotOrder)
{
    AZ_V8::BlockData block = SampleBlock();
    const CString code = CodeOf(block);
    AZ_V8::BlockData shuffled = block;
    std::reverse(shuffled.Results.begin(), shuffled.Results.end());
    EXPECT_EQ(CodeOf(shuffled), code);
    AZ_V8::BlockData pipe = block;
    pipe.PipeLinks[0].Text3 = L"焊接";  // no table takes it, the code still changes
    EXPECT_NE(CodeOf(pipe), code);
    AZ_V8::BlockData stored = block;
    stored.Info.CheckCode = L"old";  // the stored code is not part of the content
    EXPECT_EQ(CodeOf(stored), code);
    // The plan regions of the block's floor enter the code.
    BlockRun other;
    other.regions->digests[L"首层"] = L"ffffffffffffffffffffffffffffffff";
    ASSERT_EQ(other.Run(block), RunResult::Done);
    EXPECT_NE(other.decoded.checkCodes[L"block"], code);
}

TEST(AZBlockTask, UnchangedBlockGivesEmptyTablesWithTheNewCode)
{
    AZ_V8::BlockData block = SampleBlock(L"$$floordim");
    block.Info.CheckCode = CodeOf(block);
    BlockRun run;
    ASSERT_EQ(run.Run(block), RunResult::Done);
    EXPECT_EQ(run.decoded.checkCodes[L"block"], block.Info.CheckCode);
    ASSERT_EQ(run.decoded.tables.size(), 18u);
    for (const auto& t : run.decoded.tables) EXPECT_TRUE(t.rows.empty()) << os::text::ToUtf8(t.name);
    // Changed, the floor block writes its floor row.
    block.Info.CheckCode = L"stale";
    ASSERT_EQ(run.Run(block), RunResult::Done);
    EXPECT_EQ(run.Rows(L"floordim").size(), 1u);
}

TEST(AZBlockTask, Failures)
{
    {
        BlockRun run;
        run.tool.output = "kept";
        run.task->SetBlockData("");
        EXPECT_EQ(run.task->Run(), RunResult::Failed);
        EXPECT_EQ(run.tool.message, L"分块信息反序列化失败！");
        EXPECT_EQ(run.tool.kind, L"数据错误");
        const std::string text = TextArchive::SaveToText(SampleBlock());
        run.task->SetBlockData(text.substr(0, text.size() / 2));
        EXPECT_EQ(run.task->Run(), RunResult::Failed);
        EXPECT_EQ(run.tool.log.back(), L"分块信息反序列化失败！");
    }
    {
        BlockRun run;
        run.publicFile.regions.reset();  // the folder's public data was released
        EXPECT_EQ(run.Run(SampleBlock()), RunResult::Failed);
        EXPECT_EQ(run.tool.log.back(), L"公共目录:pub/下公共信息已经释放");
        EXPECT_TRUE(run.tool.kind.IsEmpty());
        EXPECT_TRUE(run.tool.output.empty());
    }
    {
        BlockRun run;
        run.publicFile.namesAnswer = false;
        EXPECT_EQ(run.Run(SampleBlock()), RunResult::Failed);
        EXPECT_EQ(run.tool.message, L"处理计算结果失败！");
    }
    {
        BlockRun run;
        run.task->SetPaused(true);  // asked after the start: seen after the read
        run.task->SetBlockData(TextArchive::SaveToText(SampleBlock()));
        EXPECT_EQ(run.task->Run(), RunResult::Paused);
    }
    {
        // Asked while the result rows are fed: the next row or phase sees it, and nothing is put out.
        BlockRun run;
        run.publicFile.onName = [&](const CString&) { run.task->SetPaused(true); };
        EXPECT_EQ(run.Run(SampleBlock()), RunResult::Paused);
        EXPECT_TRUE(run.tool.kind.IsEmpty());
        EXPECT_TRUE(run.tool.output.empty());
    }
}

// A calculation item that the project's item list does not name keeps an empty name, and its
// results still reach the tables.
TEST(AZBlockTask, AResultWhoseItemHasNoNameIsStillFed)
{
    for (const auto& [id, name] : {std::pair{L"7", L"长度"}, std::pair{L"99", L""}}) {
        AZ_V8::BlockData block = SampleBlock();
        for (AZ_V8::Result_Rec& r : block.Results) r.CalItem = id;
        BlockRun run;
        ASSERT_EQ(run.Run(block), RunResult::Done) << os::text::ToUtf8(run.tool.message);
        EXPECT_EQ(run.Rows(L"azqd_model").size(), 1u) << os::text::ToUtf8(id);
        EXPECT_EQ(run.Rows(L"azde_model").size(), 1u) << os::text::ToUtf8(id);
        std::vector<CString> items;  // the time rows' calculation items: the results' and the sum's
        for (const auto& row : run.Rows(L"bimtimedim_az")) items.push_back(row.at(6));
        std::vector<CString> expected{name, L"管道长度(m)"};
        std::sort(items.begin(), items.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(items, expected) << os::text::ToUtf8(id);
    }
}

TEST(AZBlockTask, MainQuantityFlagsAndTheQtxmBlock)
{
    const struct {
        const wchar_t* key;
        const wchar_t* quantity;
        const wchar_t* flag;
        bool qtxm;
    } cases[] = {
        {L"2\\1\\1", L"管道长度(m)", L"1", false},
        {L"2\\1\\1", L"构件数量", L"0", false},
        {L"4\\3\\2", L"风管长度", L"0", false},
        {L"4\\3\\2", L"风法兰长度", L"1", false},
        {L"给排水\\QTXM", L"工程量", L"1", true},
        {L"给排水\\qtxm", L"工程量", L"0", true},  // a QTXM block without the rule
        {L"给排水\\qtxm", L"#", L"1", true},
        {L"电缆桥架\\电缆头", L"电缆头", L"1", false},
        {L"给排水\\QTXM\\立管", L"工程量", L"1", true},  // QTXM anywhere in the key
        {L"2\\1\\12", L"管道长度", L"0", false},
        {L"2\\1\\1x", L"管道长度", L"0", false},
        {L"2/1/1", L"管道长度", L"0", false},
    };
    for (const auto& c : cases) {
        BlockRun run;
        AZ_V8::BlockData block;
        block.Info.BlockKey = c.key;
        ASSERT_EQ(run.Run(block), RunResult::Done);
        EXPECT_EQ(run.task->GetMainQuantityFlag(c.quantity), c.flag)
            << os::text::ToUtf8(c.key) << " " << os::text::ToUtf8(c.quantity);
        EXPECT_EQ(run.task->IsQTXMBlock(), c.qtxm) << os::text::ToUtf8(c.key);
    }
}

TEST(MainQuantityRules, CountsPerName)
{
    AZBlock::MainQuantityRules rules;
    AZBlock::InitMainQuantityRules(rules);
    EXPECT_EQ(rules.size(), 200u);
    std::map<CString, int> counts;
    for (const auto& [key, name] : rules)
        if (key != L"QTXM" && key != L"电缆桥架\\电缆头") ++counts[name];
    const std::map<CString, int> expected = {
        {L"管道长度", 26}, {L"构件数量", 87},  {L"法兰数量", 3},   {L"沟槽长度", 5}, {L"构件面积", 10},
        {L"构件重量", 15}, {L"构件长度", 15},  {L"桥架长度", 4},   {L"展开面积", 6}, {L"风管长度", 1},
        {L"设备数量", 23}, {L"风法兰长度", 1}, {L"导流片面积", 1}, {L"线槽长度", 1}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(AZBlock::GetMainQuantityName(rules, L"2\\7\\1"), L"构件数量");
    EXPECT_EQ(AZBlock::GetMainQuantityName(rules, L"2\\7\\3"), L"构件面积");
    EXPECT_EQ(AZBlock::GetMainQuantityName(rules, L"2\\7\\4"), L"构件重量");
    EXPECT_EQ(AZBlock::GetMainQuantityName(rules, L"7\\1\\1"), L"#");
    AZBlock::AddMainQuantityRule(rules, L"QTXM", L"other");
    EXPECT_EQ(AZBlock::GetMainQuantityName(rules, L"QTXM"), L"工程量");  // the first value stays
}

}  // namespace
