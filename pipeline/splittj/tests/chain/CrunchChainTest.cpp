// The same package through real worker processes (the worker tests' harness): "Disp_PreProc" to a
// Crunch whose "SchedulerCfg.ini" names PrepTJ and SplitTJ, then "Disp_Block" per numbered block.
// Its block files and block outputs are byte for byte those of the modules in this process.
#include "CrunchHarness.h"
#include "TJChain.h"

using namespace TJChain;

namespace {

std::map<std::string, std::string> FolderFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& f : fs::directory_iterator(folder))
        if (f.path().extension() == ".block") files[f.path().filename().string()] = ReadBytes(f.path());
    return files;
}

}  // namespace

TEST_F(ChainTest, CrunchWorkerGivesTheSameBlocksAndOutputs)
{
    TJPackage package;
    ASSERT_TRUE(package.ok);
    std::vector<BlockRun> local;
    Preprocess(package, local);
    const auto localFiles = FolderFiles(m_blockFolder);
    ModuleTestKit::ModuleRun run(L"SplitTJ.dll");
    for (BlockRun& b : local) {
        RunBlock(run, b);
        ASSERT_EQ(b.ret.nRet, PROCESS_R_SUCCESS) << b.number;
    }

    CrunchTest::WorkerHarness h({{L"TJMODULE", L"PRE_PROCESS", L"PrepTJ.dll"},
                                 {L"TJMODULE", L"BLOCK_PROCESS", L"SplitTJ.dll"}});
    for (const char* file : {"PrepTJ.so", "SplitTJ.so", "libResultFeedTJ.so", "libResultFeedTJ1.so"})
        ASSERT_TRUE(h.Tree().CopyFromBuild(file)) << file;
    ASSERT_TRUE(TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen",
                                    {"--kind", "config", "--out", h.Tree().ExeDir()}, {})
                    .Succeeded());
    ASSERT_TRUE(h.Start());
    const std::string workspace = h.Tree().Root() + "workspace/";
    fs::create_directories(workspace);
    ASSERT_TRUE(h.Send(PROC_COMM::CT_Set_WorkSpace, os::text::ToGbk(os::text::FromUtf8(workspace))));
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"estimator123", password);
    PROC_COMM::Disp_PreProc pre = h.PreProc(kSeries, kProjectKey, DISCIPLINE_TJ);
    pre.strProjPath = package.Tree();
    pre.strServer1 = os::text::FromUtf8(ServerUrl());
    pre.strServer2 = L"estimator";
    pre.strServer3 = password;
    pre.strServer4 = L"1001";
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, pre));
    const tagProcessRet preRet = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    ASSERT_EQ(preRet.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(preRet.strErrorText);

    fs::path folder;
    for (const auto& e : fs::directory_iterator(workspace + os::text::ToUtf8(kProjectKey) + "-4"))
        if (e.path().filename().string().rfind("blocksfile-", 0) == 0) folder = e.path();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.filename(), m_blockFolder.filename());
    EXPECT_EQ(FolderFiles(folder), localFiles);

    for (const BlockRun& b : local) {
        SCOPED_TRACE(b.number);
        PROC_COMM::Disp_Block rec = h.Block(kSeries, kProjectKey, DISCIPLINE_TJ, STAGE_BLOCK,
                                            CString::Formatted(L"%d", b.number).c_str());
        rec.strPubFilesDir = os::text::FromUtf8(folder.string() + "/");
        rec.Server(1) = os::text::FromUtf8(ServerUrl());
        rec.Server(2) = L"estimator";
        rec.Server(3) = password;
        rec.Server(4) = L"1001";
        rec.strBlockData = ReadBytes(folder / (std::to_string(b.number) + ".block"));
        ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, rec));
        const tagProcessRet ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
        EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
        EXPECT_EQ(ret.eStage, STAGE_BLOCK);
        EXPECT_EQ(ret.strBlockKey, CString::Formatted(L"%d", b.number));
        EXPECT_EQ(ret.strResult, b.ret.strResult);
    }
    EXPECT_EQ(h.End(), 0);
}
