// The stand-in modules the scheduler's scenarios run, through a real worker: the preprocessing
// reads a model package and writes the blocks, the block and common modules answer block outputs,
// and the script makes named items fail, pause, sleep or crash.
#include <gtest/gtest.h>

#include <algorithm>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "CrunchHarness.h"
#include "ModelDbTestKit/ModelBuilder.h"
#include "ModelDbTestKit/Samples.h"
#include "StandInRecords.h"
#include "os/Files.h"

using BlockOutputTestKit::DecodedOutput;
using BlockOutputTestKit::Row;
using CrunchTest::CfgEntry;
using CrunchTest::WorkerHarness;

namespace {

// The names end in .dll although SetUp copies .so files, so these entries also depend on the
// loader finding the library under the platform's own suffix.
const std::vector<CfgEntry> kStandInCfg = {
    {L"TJMODULE", L"PRE_PROCESS", L"KvxTestPrep.dll"},
    {L"TJMODULE", L"BLOCK_PROCESS", L"KvxTestSplit.dll"},
    {L"TJMODULE", L"COMMON_PROCESS", L"KvxTestCommon.dll"},
};

// A worker with the stand-ins and the model manager's configuration, and the civil sample model
// unpacked into "work/project/" of the tree.
class StandInModules : public ::testing::Test {
protected:
    // Leaves the worker unstarted: each test calls Start itself, which lets it write its script
    // first.
    void SetUp() override
    {
        for (const char* module : {"KvxTestPrep.so", "KvxTestSplit.so", "KvxTestCommon.so"})
            ASSERT_TRUE(h.Tree().CopyFromBuild(module)) << module;
        ASSERT_TRUE(os::CreateDirectory(h.Exe(L"config")));
        ASSERT_TRUE(ModelDbTestKit::WriteConfiguration(h.Tree().ExeDir() + "config"));
        ASSERT_TRUE(os::CreateDirectory(h.Root(L"work")) && os::CreateDirectory(h.Root(L"work/project")));
        ASSERT_TRUE(ModelDbTestKit::WriteModelPackage(ModelDbTestKit::Samples::Civil(),
                                                      h.Tree().Root() + "work/project/Project.qvim"));
    }

    // Sends one preprocessing record and waits for its result, so it suits only runs that end by
    // themselves. The send is checked with EXPECT because gtest's ASSERT macros cannot be used in
    // a function that returns a value.
    tagProcessRet Preprocess(const wchar_t* key)
    {
        h.ServiceAnswers();
        auto rec = h.PreProc(31, key, DISCIPLINE_TJ);
        rec.strProjPath = h.Root(L"work/project/");
        EXPECT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, rec));
        return h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    }

    // The block's text travels in the record itself, so `name` need not be a file on disk. The
    // failure test relies on this to send the text of one real block under several scripted names.
    tagProcessRet Run(KVX_PROC_STAGE stage, const wchar_t* name, const std::string& data)
    {
        auto rec = h.Block(31, L"prj", DISCIPLINE_TJ, stage, name);
        rec.strBlockData = data;
        EXPECT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, rec));
        return h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    }

    // Usable only after a successful Preprocess of the three-floor sample: the folder's number is
    // the floor count plus one, 3 + 1 = 4. A failed read marks the test as failed but lets it go
    // on.
    std::string BlockFile(const wchar_t* name) const
    {
        std::string bytes;
        EXPECT_TRUE(os::ReadFile(h.Root(L"work/blocksfile-4/") + name, bytes)) << os::text::ToUtf8(name);
        return bytes;
    }

    // gtest builds a new fixture for each test, so one test's harness and script are not carried
    // into the next.
    WorkerHarness h{kStandInCfg};
};

TEST_F(StandInModules, PreprocessingWritesABlockPerFloorAndTheOutputsAnswerThem)
{
    ASSERT_TRUE(h.Start());
    const tagProcessRet pre = Preprocess(L"prj");
    ASSERT_EQ(pre.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(pre.strErrorText);
    EXPECT_EQ(pre.eStage, STAGE_PREPROCESS);
    EXPECT_EQ(pre.nExtValue, 1);
    EXPECT_EQ(pre.strExtValue1, L"TJ");
    // The floor count, 3, as text; the 4 in the folder's name also counts the public data.
    EXPECT_EQ(pre.strExtValue2, L"3");
    // Three floors: three blocks and the public data, so the folder counts four items.
    std::vector<CString> names;
    // Sorted before comparing, so the test does not depend on the order in which the folder is
    // listed.
    for (const auto& e : os::FindFiles(h.Root(L"work/blocksfile-4/*"))) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<CString>{L"block-1.block", L"block-2.block", L"block-3.block", L"input.pubdata"}));
    // The model manager's scratch folder is deleted at the end of the reading, whether or not a
    // product was bound.
    EXPECT_FALSE(os::PathExists(h.Root(L"work/qvim")));

    // The three floors cover different cases: "0" has no components and so must give no table, "1"
    // has four, and the code "3,5" contains a comma, which must come through the written row as
    // one value.
    const struct {
        const wchar_t* name;
        const wchar_t* floor;
        std::vector<CString> components;
    } blocks[] = {
        {L"block-1.block", L"0", {}},
        {L"block-2.block", L"1", {L"D1", L"I1", L"S1", L"W1"}},
        {L"block-3.block", L"3,5", {L"C1", L"S2"}},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(os::text::ToUtf8(b.name));
        const std::string data = BlockFile(b.name);
        const tagProcessRet ret = Run(STAGE_BLOCK, b.name, data);
        ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS);
        EXPECT_EQ(ret.strBlockKey, b.name);
        DecodedOutput out;
        ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(ret.strResult, out));
        EXPECT_EQ(out.projectId, 31);
        EXPECT_EQ(out.projectKey, L"prj");
        EXPECT_EQ(out.blockKey1, b.floor);
        EXPECT_EQ(out.blockKey2, StandIn::kBlockKind);
        EXPECT_EQ(out.checkCodes, (std::map<CString, CString>{{L"block", BlockText::MakeBytesDigest(data)}}));
        std::vector<Row> expected;
        // Each row holds the floor, the component and a key made from those two fields, in the
        // order the block lists its components.
        for (const CString& c : b.components) expected.push_back({b.floor, c, BlockText::MakeFieldsKey({b.floor, c})});
        EXPECT_EQ(out.Rows(StandIn::kBlockTable), expected);
        // A table without rows is left out.
        EXPECT_EQ(out.tables.size(), b.components.empty() ? 0u : 1u);
    }

    const std::string pub = BlockFile(StandIn::kPubDataName);
    // The common run gets the whole public data file and answers one row per floor, including
    // floor "0", which had no block table.
    const tagProcessRet common = Run(STAGE_COMMON, StandIn::kPubDataName, pub);
    ASSERT_EQ(common.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(common.eStage, STAGE_COMMON);
    DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(common.strResult, out));
    EXPECT_EQ(out.checkCodes, (std::map<CString, CString>{{L"sysdim", BlockText::MakeBytesDigest(pub)}}));
    EXPECT_EQ(out.Rows(StandIn::kCommonTable), (std::vector<Row>{{L"0", BlockText::MakeTextDigest(L"0")},
                                                                 {L"1", BlockText::MakeTextDigest(L"1")},
                                                                 {L"3,5", BlockText::MakeTextDigest(L"3,5")}}));
    EXPECT_EQ(h.End(), 0);
}

TEST_F(StandInModules, ScriptedItemsAndUnreadableInputFail)
{
    // Each entry gives an item's name, a setting and its value. "bad.block" is not listed, so its
    // failure below has to come from its data.
    h.Script({{L"coded.block", L"Action", L"fail"},
              {L"coded.block", L"Code", L"04010001"},
              {L"texted.block", L"Action", L"fail"},
              {L"texted.block", L"Title", L"分块处理错误"},
              {L"texted.block", L"Text", L"坏数据"},
              {L"slow.block", L"Action", L"sleep"},
              {L"slow.block", L"SleepMs", L"50"}});
    ASSERT_TRUE(h.Start());
    ASSERT_EQ(Preprocess(L"prj").nRet, PROCESS_R_SUCCESS);
    // A block that reads correctly, used for the three scripted cases so that their outcome can
    // only come from the script.
    const std::string block = BlockFile(L"block-2.block");
    // The last case is text that does not load as a block record: the block module then sets its
    // general run error and leaves title and text empty.
    const struct {
        const char* name;
        const wchar_t* item;
        std::string data;
        KVX_PROCESS_RESULT result;
        const wchar_t* code;
        const wchar_t* title;
        const wchar_t* text;
    } cases[] = {
        {"a code", L"coded.block", block, PROCESS_R_FAILED, L"04010001", L"", L""},
        {"a text and a reason", L"texted.block", block, PROCESS_R_FAILED, L"", L"分块处理错误", L"坏数据"},
        {"a sleep, then success", L"slow.block", block, PROCESS_R_SUCCESS, L"", L"", L""},
        {"a block that does not read", L"bad.block", "22 serialization::archive 9 0 0 1", PROCESS_R_FAILED, L"03050003",
         L"", L""},
    };
    // One worker handles all four items in turn, so the success after two failures also shows that
    // a failed item does not stop the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tagProcessRet ret = Run(STAGE_BLOCK, c.item, c.data);
        EXPECT_EQ(ret.nRet, c.result);
        EXPECT_EQ(ret.strErrorCode, c.code);
        EXPECT_EQ(ret.strErrorTitle, c.title);
        EXPECT_EQ(ret.strErrorText, c.text);
        DecodedOutput out;
        // Decoding must succeed exactly when the run did. A scripted failure returns before an
        // output is built, and unreadable data clears the result text.
        EXPECT_EQ(BlockOutputTestKit::DecodeOutput(ret.strResult, out), c.result == PROCESS_R_SUCCESS);
    }

    // A package that is no model: the stand-in's own code.
    ASSERT_TRUE(os::WriteFile(h.Root(L"work/project/Project.qvim"), "PK\x03\x04 cut"));
    const tagProcessRet pre = Preprocess(L"prj");
    EXPECT_EQ(pre.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(pre.strErrorCode, L"03050002");
    EXPECT_EQ(h.End(), 0);
}

TEST_F(StandInModules, APreprocessingRunsUntilPaused)
{
    h.Script({{L"held", L"Action", L"run"}});
    ASSERT_TRUE(h.Start());
    h.ServiceAnswers();
    // The record is built and sent by hand because Preprocess would wait for a result that comes
    // only after the stop below.
    auto rec = h.PreProc(32, L"held", DISCIPLINE_TJ);
    rec.strProjPath = h.Root(L"work/project/");
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, rec));
    // Asked while the run is held, so the worker has to answer messages during a module's run and
    // not only between runs.
    ASSERT_TRUE(h.Send(PROC_COMM::CT_Query_CurStatus));
    EXPECT_EQ(h.Expect<PROC_COMM::Ret_CurStatus>(PROC_COMM::CT_Ret_CurStatus).eStatus, S_RUN);
    ASSERT_TRUE(h.Send(PROC_COMM::CT_Stop));
    const auto ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
    EXPECT_EQ(ret.nExtValue, 0);
    // Paused before it read the model: no blocks.
    EXPECT_FALSE(os::PathExists(h.Root(L"work/blocksfile-4")));
    EXPECT_EQ(h.End(), 0);
}

}  // namespace
