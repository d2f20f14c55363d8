// The same package through real worker processes (the worker tests' harness): "Disp_PreProc" to a
// Crunch whose "SchedulerCfg.ini" names PrepTJ and SplitTJ, then "Disp_Block" per numbered block.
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

// A Crunch worker from an installation tree with both modules, set to a workspace of its own.
struct Worker {
    CrunchTest::WorkerHarness h{
        {{L"TJMODULE", L"PRE_PROCESS", L"PrepTJ.dll"}, {L"TJMODULE", L"BLOCK_PROCESS", L"SplitTJ.dll"}}};
    std::string workspace;
    CString password;

    void Start()
    {
        for (const char* file : {"PrepTJ.so", "SplitTJ.so", "libResultFeedTJ.so", "libResultFeedTJ1.so"})
            ASSERT_TRUE(h.Tree().CopyFromBuild(file)) << file;
        ASSERT_TRUE(TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen",
                                        {"--kind", "config", "--out", h.Tree().ExeDir()}, {})
                        .Succeeded());
        ASSERT_TRUE(h.Start());
        workspace = h.Tree().Root() + "workspace/";
        fs::create_directories(workspace);
        ASSERT_TRUE(h.Send(PROC_COMM::CT_Set_WorkSpace, os::text::ToGbk(os::text::FromUtf8(workspace))));
        TKVX_TOOLBOX::Md5EnCode(L"estimator123", password);
    }

    // "Disp_PreProc" of the package; the block folder the worker wrote.
    fs::path Preprocess(const TJPackage& package, const std::string& serverUrl)
    {
        PROC_COMM::Disp_PreProc pre = h.PreProc(kSeries, kProjectKey, DISCIPLINE_TJ);
        pre.strProjPath = package.Tree();
        pre.strServer1 = os::text::FromUtf8(serverUrl);
        pre.strServer2 = L"estimator";
        pre.strServer3 = password;
        pre.strServer4 = L"1001";
        EXPECT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, pre));
        const tagProcessRet ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
        EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
        fs::path folder;
        const std::string work = workspace + os::text::ToUtf8(kProjectKey) + "-4";
        if (fs::is_directory(work))
            for (const auto& e : fs::directory_iterator(work))
                if (e.path().filename().string().rfind("blocksfile-", 0) == 0) folder = e.path();
        return folder;
    }

    // "Disp_Block" of one numbered block file of `folder`; the worker's answer.
    tagProcessRet Block(const fs::path& folder, int number, const std::string& serverUrl)
    {
        PROC_COMM::Disp_Block rec =
            h.Block(kSeries, kProjectKey, DISCIPLINE_TJ, STAGE_BLOCK, CString::Formatted(L"%d", number).c_str());
        rec.strPubFilesDir = os::text::FromUtf8(folder.string() + "/");
        rec.Server(1) = os::text::FromUtf8(serverUrl);
        rec.Server(2) = L"estimator";
        rec.Server(3) = password;
        rec.Server(4) = L"1001";
        rec.strBlockData = ReadBytes(folder / (std::to_string(number) + ".block"));
        EXPECT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, rec));
        return h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    }
};

}  // namespace

// Its block files and block outputs are byte for byte those of the modules in this process. The blocks
// ask the public-file service for item names and quantity types only, so the worker has neither of its
// parts that read a folder's own files mapped.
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

    Worker w;
    w.Start();
    const fs::path folder = w.Preprocess(package, ServerUrl());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.filename(), m_blockFolder.filename());
    EXPECT_EQ(FolderFiles(folder), localFiles);
    for (const BlockRun& b : local) {
        SCOPED_TRACE(b.number);
        const tagProcessRet ret = w.Block(folder, b.number, ServerUrl());
        EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
        EXPECT_EQ(ret.eStage, STAGE_BLOCK);
        EXPECT_EQ(ret.strBlockKey, CString::Formatted(L"%d", b.number));
        EXPECT_EQ(ret.strResult, b.ret.strResult);
    }
    EXPECT_TRUE(w.h.WorkerMaps("libModelExtras.so"));
    for (const char* part : {"libModelExtrasRegions.so", "libModelExtrasTemplates.so"})
        EXPECT_FALSE(w.h.WorkerMaps(part)) << part;
    EXPECT_EQ(w.h.End(), 0);
}

// The fixture's item type the demo server has no name for (the columns' item on the floors of the
// scaled package): its results are processed with an empty name, and the worker's "log/SplitTJ.log"
// says so.
TEST_F(ChainTest, UnnamedItemTypeIsProcessedAndLogged)
{
    TJPackage package({}, 2);
    ASSERT_TRUE(package.ok);
    std::vector<BlockRun> local;
    Preprocess(package, local);
    const BlockRun* block = nullptr;
    int item = 0;
    for (const BlockRun& b : local) {
        for (const TJ_V7_1::CalResultRec& r : b.block.vecCalResult) {
            const std::string named =
                ServerTestKit::QueryStore(s_server->DbPath(), "SELECT count(*) FROM sl_cal_item WHERE item_code = " +
                                                                  std::to_string(r.nCalcItemId));
            if (!block && named == "0;") {
                block = &b;
                item = r.nCalcItemId;
            }
        }
    }
    ASSERT_NE(block, nullptr);

    Worker w;
    w.Start();
    const fs::path folder = w.Preprocess(package, ServerUrl());
    const tagProcessRet ret = w.Block(folder, block->number, ServerUrl());
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    BlockOutputTestKit::DecodedOutput out;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(ret.strResult, out));
    bool unnamed = false;
    for (const auto& r : out.Rows(L"bimtimedim_tj")) unnamed = unnamed || r[6].IsEmpty();
    EXPECT_TRUE(unnamed);
    EXPECT_EQ(w.h.End(), 0);
    std::string log;
    ASSERT_TRUE(os::ReadFile(w.h.Exe(L"log/SplitTJ.log"), log));
    const std::string line = "计算项目ID" + std::to_string(item) + "没有对应名称";
    EXPECT_NE(os::text::ToUtf8(os::text::FromGbk(log)).find(line), std::string::npos) << line;
}
