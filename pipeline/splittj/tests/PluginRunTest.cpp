/*
 * Loads the plug-in through its export and sends two blocks through the same module: a valid one,
 * whose output is decoded and compared, and then the same text cut in half, which must come back
 * as a failure.
 */
#include <gtest/gtest.h>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "PrepTJ/TJ_V7_1.h"

// The plug-in as the worker loads it: by its design name, its block interface by a dynamic cast.
TEST(SplitTJPlugin, RunsABlockThroughTheExport)
{
    ModuleTestKit::ModuleRun run(L"SplitTJ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetDiscipline(), 1);
    EXPECT_EQ(module->GetModuleKind(), 2);
    EXPECT_EQ(module->GetStatus(), 2);

    TJ_V7_1::blockdata block;
    // These two keys come back as the output's blockKey1 and blockKey2; the result's strBlockKey
    // is the dispatch's own 7.
    block.stBlockInfo.strFloorKey = L"2";
    block.stBlockInfo.strKindKey = L"doorwin";
    ModuleTestKit::BlockDispatch d;
    d.blockData = TJ_V7_1::FileText(block);
    d.blockKey = L"7";
    d.serverInfo[0] = L"127.0.0.1";
    d.projId = 5;
    d.projKey = L"K";
    tagProcessRet ret;
    ASSERT_TRUE(run.Run(d, ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(ret.eStage, STAGE_BLOCK);
    EXPECT_EQ(ret.strBlockKey, L"7");
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(ret.strResult, out));
    EXPECT_EQ(out.projectId, 5);
    EXPECT_EQ(out.blockKey1, L"2");
    EXPECT_EQ(out.blockKey2, L"doorwin");
    EXPECT_EQ(out.checkCodes.size(), 1u);
    EXPECT_TRUE(run.recorder.Lines().empty());  // no progress texts

    d.blockData = d.blockData.substr(0, d.blockData.size() / 2);
    // Run still returns true: the dispatch itself worked, and the block's failure is reported in
    // ret.
    ASSERT_TRUE(run.Run(d, ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorText, L"分块校验码生成失败！");
}
