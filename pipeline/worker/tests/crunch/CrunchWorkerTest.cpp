// The worker alone: a harness plays the scheduler on the two pipes of a real Crunch process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <regex>
#include <thread>

#include "CrunchHarness.h"
#include "StandInRecords.h"
#include "os/Files.h"

using CrunchTest::CfgEntry;
using CrunchTest::WorkerHarness;

namespace {

const std::vector<CfgEntry> kCfg = {
    {L"TJMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll"},
    {L"TJMODULE", L"BLOCK_PROCESS", L"KvxTestStandIn.dll"},
    {L"TJMODULE", L"COMMON_PROCESS", L""},
    {L"AZMODULE", L"PRE_PROCESS", L"KvxTestNoEntry.dll"},
    {L"AZMODULE", L"BLOCK_PROCESS", L"KvxTestNoEntry.dll"},
    {L"GJMODULE", L"PRE_PROCESS", L"KvxTestWrongKind.dll"},
    {L"GJMODULE", L"COMMON_PROCESS", L"KvxTestWrongKind.dll"},
    {L"REVITMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll"},
    {L"REVITMODULE", L"COMMON_PROCESS", L"PrepMissing.dll"},
};

std::string Utf8(const CString& text) { return os::text::ToUtf8(text); }

}  // namespace

TEST(CrunchWorker, PreprocessingRunsTheRevitModuleAndTheLogBeginsWithTheConnection)
{
    WorkerHarness h(kCfg);
    ASSERT_TRUE(h.Start());
    ASSERT_TRUE(h.Send(PROC_COMM::CT_Set_WorkSpace, os::text::ToGbk(L"/work/space/工作/")));
    h.ServiceAnswers();
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, h.PreProc(7, L"revit-key", DISCIPLINE_REVIT)));
    const auto ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(ret.eStage, STAGE_PREPROCESS);
    EXPECT_EQ(ret.nProjId, 7);
    EXPECT_EQ(ret.strProjKey, L"revit-key");
    EXPECT_EQ(ret.strResult, "made=1");
    EXPECT_EQ(ret.strExtValue1, L"/nowhere/Project.qvim");
    EXPECT_EQ(ret.strExtValue2, L"/work/space/工作/");
    EXPECT_EQ(h.Progress(), std::vector<CString>{L"开始:revit-key"});

    const auto status = h.IdleStatus();
    EXPECT_EQ(status.nProjId, 7);
    EXPECT_EQ(status.strProjKey, L"revit-key");
    EXPECT_EQ(status.eStage, STAGE_PREPROCESS);
    EXPECT_EQ(status.eStatus, S_IDLE);
    // The extraction state went out for the project.
    bool stateSent = false;
    for (const std::string& r : h.Stub().Requests()) stateSent |= r.find("setExtractStatus") != std::string::npos;
    EXPECT_TRUE(stateSent);

    EXPECT_EQ(h.End(), 0);
    const auto lines = h.LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "通信管道建立成功!");
    // "End" to a scheduler that still listens: its line, then the send's success.
    const auto end = std::find(lines.begin(), lines.end(), "[发送消息]--End-- 退出 --  --开始");
    ASSERT_NE(end, lines.end());
    ASSERT_NE(end + 1, lines.end());
    EXPECT_EQ(*(end + 1), "[发送消息]--成功");
    for (const char* line : {"Listen Type : Set_WorkSpace", "[开启模块]--7--revit-key--预处理开启开始!",
                             "[开启模块]--7--revit-key--预处理模块run方法调用成功!",
                             "[发送消息]--Ret_Result-- 1 -- --开始", "[发送消息]--成功", "[发送状态]--空闲状态",
                             "[发送消息]--End-- 退出 --  --开始", "[抽取进程]--抽取进程监听线程退出"})
        EXPECT_TRUE(h.Logged(line)) << line;
}

// Every failed preprocessing start ends in one failure result with "07050001", after the error
// code its cause sends.
TEST(CrunchWorker, FailedPreprocessingStartsAnswerTheirCodes)
{
    WorkerHarness h(kCfg);
    ASSERT_TRUE(h.Start());
    const struct {
        const char* name;
        KVX_DISCIPLINE discipline;
        int service;  // 0 answers, 1 refuses the state, 2 unreachable
        const char* code;
        const char* logged;
    } cases[] = {
        {"no ZJMODULE section", DISCIPLINE_ZJ, 0, "07050001", "[模块加载]--加载预处理模块失败"},
        {"library without the export", DISCIPLINE_AZ, 0, "07050001", "[模块加载]--加载预处理模块失败"},
        {"module without the stage interface", DISCIPLINE_GJ, 0, "07050001",
         "[模块加载]--IKVXPreprocessModule接口转型失败"},
        {"state refused", DISCIPLINE_TJ, 1, "06050002", "[服务调用]--设置工程抽取状态失败"},
        {"server unreachable", DISCIPLINE_TJ, 2, "06050002", "[服务调用]--获得工程的服务调用失败 begin"},
    };
    int id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rec = h.PreProc(++id, L"pre-key", c.discipline);
        if (c.service == 2) rec.strServer1 = CString::Formatted(L"http://127.0.0.1:%d/", TestKit::ClosedLoopbackPort());
        else h.ServiceAnswers(c.service == 0);
        ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, rec));
        EXPECT_EQ(h.ExpectErrorCode(), c.code);
        const auto ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(ret.eStage, STAGE_PREPROCESS);
        EXPECT_EQ(ret.nProjId, id);
        EXPECT_EQ(ret.strProjKey, L"pre-key");
        EXPECT_EQ(ret.strBlockKey, L"");
        EXPECT_EQ(ret.strErrorCode, L"07050001");
    }
    EXPECT_EQ(h.End(), 0);
    for (const auto& c : cases) EXPECT_TRUE(h.Logged(c.logged)) << c.logged;
}

// The server state goes out while the module's library loads: when both fail, the state's failure
// decides the answer, and the log still tells the load's failure first and the state's after it.
TEST(CrunchWorker, AFailedStateAfterAFailedLoadIsLoggedAfterTheLoad)
{
    WorkerHarness h({{L"TJMODULE", L"PRE_PROCESS", L"PrepMissing.dll"}});
    ASSERT_TRUE(h.Start());
    for (const int service : {1, 2}) {
        SCOPED_TRACE(service == 1 ? "state refused" : "server unreachable");
        auto rec = h.PreProc(300 + service, L"both-key", DISCIPLINE_TJ);
        if (service == 2) rec.strServer1 = CString::Formatted(L"http://127.0.0.1:%d/", TestKit::ClosedLoopbackPort());
        else h.ServiceAnswers(false);
        ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, rec));
        EXPECT_EQ(h.ExpectErrorCode(), "06050002");
        const auto ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(ret.strErrorCode, L"07050001");
    }
    EXPECT_EQ(h.End(), 0);
    const auto lines = h.LogLines();
    // Each start: the missing file, the two failed loads (program folder, bare name), the state's line.
    std::vector<std::string> told;
    for (const std::string& line : lines) {
        if (line.find("PrepMissing.dll--查找不到") != std::string::npos) told.push_back("missing");
        else if (line.find("PrepMissing.dll--加载失败") != std::string::npos) told.push_back("load");
        else if (line.rfind("[服务调用]--", 0) == 0) told.push_back(line);
    }
    const std::vector<std::string> expected = {
        "missing", "load", "missing", "load", "[服务调用]--设置工程抽取状态失败",
        "missing", "load", "missing", "load", "[服务调用]--获得工程的服务调用失败 begin"};
    EXPECT_EQ(told, expected);
    EXPECT_FALSE(h.Logged("[模块加载]--加载预处理模块失败"));
}

// Block and common starts that fail answer a failure result with the block key, and only a server
// that cannot be registered sends an error code before it.
TEST(CrunchWorker, FailedBlockStartsAnswerAFailureWithTheBlockKey)
{
    WorkerHarness h(kCfg);
    ASSERT_TRUE(h.Start());
    const struct {
        const char* name;
        KVX_DISCIPLINE discipline;
        KVX_PROC_STAGE stage;
        const char* logged;
        bool serverDown;
    } cases[] = {
        {"server unreachable", DISCIPLINE_TJ, STAGE_BLOCK, "[分块分配]--初始化服务地址失败", true},
        {"empty COMMON_PROCESS", DISCIPLINE_TJ, STAGE_COMMON, "[模块加载]--获取BaseModule失败", false},
        {"no BLOCK_PROCESS key", DISCIPLINE_REVIT, STAGE_BLOCK, "[模块加载]--获得分块处理模块名称失败", false},
        {"library without the export", DISCIPLINE_AZ, STAGE_BLOCK, "[模块加载]--获取BaseModule失败", false},
        {"module without the stage interface", DISCIPLINE_GJ, STAGE_COMMON, "[模块加载]--IKVXCommonModule接口转型失败",
         false},
        {"library file missing", DISCIPLINE_REVIT, STAGE_COMMON, "[模块加载]--PrepMissing.dll--查找不到", false},
    };
    h.ServiceAnswers();
    int id = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString blockKey = CString::Formatted(L"block-%d.block", ++id);
        auto rec = h.Block(id, L"blk-key", c.discipline, c.stage, blockKey);
        if (c.serverDown) rec.Server(1) = CString::Formatted(L"http://127.0.0.1:%d/", TestKit::ClosedLoopbackPort());
        ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, rec));
        if (c.serverDown) {
            EXPECT_EQ(h.ExpectErrorCode(), "06050002");
        }
        const auto ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
        EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(ret.eStage, c.stage);
        EXPECT_EQ(ret.nProjId, id);
        EXPECT_EQ(ret.strBlockKey, blockKey);
        EXPECT_EQ(ret.strErrorCode, L"07050001");
        // A start that failed behind the server step names the new work in the status.
        const auto status = h.IdleStatus();
        if (c.serverDown) continue;
        EXPECT_EQ(status.nProjId, id);
        EXPECT_EQ(status.strProjKey, L"blk-key");
        EXPECT_EQ(status.eStage, c.stage);
    }
    EXPECT_EQ(h.End(), 0);
    for (const auto& c : cases) EXPECT_TRUE(h.Logged(c.logged)) << c.logged;
    // An empty name is never looked for: only the missing file is.
    for (const std::string& line : h.LogLines()) {
        if (line.find("--查找不到") != std::string::npos) {
            EXPECT_NE(line.find("PrepMissing.dll"), std::string::npos) << line;
        }
    }
}

// One library named for two stages serves both; a module per start.
TEST(CrunchWorker, OneLibraryServesTwoStagesWithAModulePerStart)
{
    WorkerHarness h(kCfg);
    ASSERT_TRUE(h.Start());
    h.ServiceAnswers();
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, h.PreProc(9, L"two-key", DISCIPLINE_TJ)));
    EXPECT_EQ(h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result).strResult, "made=1");
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, h.Block(9, L"two-key", DISCIPLINE_TJ, STAGE_BLOCK, L"1.block")));
    const auto block = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    EXPECT_EQ(block.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(block.eStage, STAGE_BLOCK);
    EXPECT_EQ(block.strBlockKey, L"1.block");
    EXPECT_EQ(StandIn::MadeCount(block.strResult), 2);
    EXPECT_EQ(block.strExtValue1, L"/nowhere/pubfiles");
    // The four server texts in the record's order: 4, 2, 3, 1.
    const CString server1(os::text::FromUtf8(h.Stub().BaseUrl()));
    EXPECT_EQ(block.strExtValue2, L"1001;admin;0192023a7bbd73250516f069df18b500;" + server1 + L";");
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block, h.Block(9, L"two-key", DISCIPLINE_TJ, STAGE_BLOCK, L"2.block")));
    EXPECT_EQ(StandIn::MadeCount(h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result).strResult), 3);
    EXPECT_EQ(h.End(), 0);
}

// "Stop" with no module changes nothing; a second dispatch of a kind while one runs fails alone and
// leaves the running module, which "Stop" then pauses.
TEST(CrunchWorker, BusyModulesRefuseASecondDispatchAndStopPausesThem)
{
    WorkerHarness h(kCfg);
    h.Script({{L"run-key", L"Action", L"run"}, {L"run.block", L"Action", L"run"}});
    ASSERT_TRUE(h.Start());
    ASSERT_TRUE(h.Send(PROC_COMM::CT_Stop));
    auto status = h.IdleStatus();  // the first answer after "Stop"
    EXPECT_EQ(status.eStage, STAGE_NONE);
    EXPECT_EQ(status.nProjId, 0);

    h.ServiceAnswers();
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, h.PreProc(11, L"run-key", DISCIPLINE_TJ)));
    ASSERT_TRUE(
        h.SendRecord(PROC_COMM::CT_Disp_Block, h.Block(11, L"run-key", DISCIPLINE_TJ, STAGE_BLOCK, L"run.block")));
    ASSERT_TRUE(h.Send(PROC_COMM::CT_Query_CurStatus));
    EXPECT_EQ(h.Expect<PROC_COMM::Ret_CurStatus>(PROC_COMM::CT_Ret_CurStatus).eStatus, S_RUN);

    // A second of each kind: only the failure result.
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, h.PreProc(12, L"second-key", DISCIPLINE_TJ)));
    auto ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.nProjId, 12);
    EXPECT_EQ(ret.strErrorCode, L"07050001");
    ASSERT_TRUE(
        h.SendRecord(PROC_COMM::CT_Disp_Block, h.Block(12, L"second-key", DISCIPLINE_TJ, STAGE_BLOCK, L"b2.block")));
    ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strBlockKey, L"b2.block");

    // Both running modules pause and answer once each.
    ASSERT_TRUE(h.Send(PROC_COMM::CT_Stop));
    std::vector<CString> paused;
    for (int i = 0; i < 2; ++i) {
        ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
        EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
        EXPECT_EQ(ret.nProjId, 11);
        paused.push_back(ret.strBlockKey);
    }
    std::sort(paused.begin(), paused.end());
    EXPECT_EQ(paused, (std::vector<CString>{L"", L"run.block"}));
    status = h.IdleStatus();
    EXPECT_EQ(status.eStatus, S_IDLE);
    EXPECT_EQ(h.End(), 0);
    EXPECT_TRUE(h.Logged("[开启模块]--12--second-key--m_pPreBaseModule!=NULL&&m_pPreBaseModule->GetStatus()==S_RUN!"));
    EXPECT_TRUE(h.Logged("[抽取进程]--分块模块处理状态不空闲"));
}

// The status query after a result is answered before the ended module is destroyed, so the next
// block is on its way while it goes; the listener takes that block once the module is gone.
TEST(CrunchWorker, TheIdleAnswerComesBeforeTheEndedModuleIsDestroyed)
{
    WorkerHarness h(kCfg);
    const CString released = h.Root(L"module-may-go");
    h.Script({{L"held.block", L"Action", L"succeed"}, {L"held.block", L"EndFile", released}});
    ASSERT_TRUE(h.Start());
    h.ServiceAnswers();
    ASSERT_TRUE(
        h.SendRecord(PROC_COMM::CT_Disp_Block, h.Block(16, L"held-key", DISCIPLINE_TJ, STAGE_BLOCK, L"held.block")));
    EXPECT_EQ(h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result).nRet, PROCESS_R_SUCCESS);
    // The module's destruction waits for `released`, which only comes after the answer.
    ASSERT_TRUE(h.Send(PROC_COMM::CT_Query_CurStatus));
    EXPECT_EQ(h.Expect<PROC_COMM::Ret_CurStatus>(PROC_COMM::CT_Ret_CurStatus).eStatus, S_IDLE);
    ASSERT_TRUE(
        h.SendRecord(PROC_COMM::CT_Disp_Block, h.Block(16, L"held-key", DISCIPLINE_TJ, STAGE_BLOCK, L"next.block")));
    ASSERT_TRUE(os::WriteFile(released, "go"));
    const auto next = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    EXPECT_EQ(next.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(next.strBlockKey, L"next.block");
    EXPECT_EQ(StandIn::MadeCount(next.strResult), 2);
    EXPECT_EQ(h.End(), 0);
}

// A worker idle after a preprocessing that succeeded loads its discipline's common library before the
// common item comes (the scheduler hands that item out next); after a failed one it loads nothing. A
// common library that cannot be loaded then (not there, or without the export) is told only by the
// item's own start, as before: the same lines and the same answer.
TEST(CrunchWorker, AfterItsPreprocessingTheWorkerLoadsTheCommonLibraryBeforeTheItemComes)
{
    const struct {
        const char* name;
        KVX_DISCIPLINE discipline;
        const wchar_t* preAction;
        bool mapsCommon;
        int commonMissingLines;  // "--查找不到" lines of the missing library at the end
        const wchar_t* commonCode;
    } cases[] = {
        {"succeeded", DISCIPLINE_TJ, L"succeed", true, 0, L"03050003"},
        {"failed", DISCIPLINE_TJ, L"fail", false, 0, nullptr},
        {"succeeded, its common library missing", DISCIPLINE_AZ, L"succeed", false, 2, L"07050001"},
        {"succeeded, its common library without the export", DISCIPLINE_GJ, L"succeed", false, 0, L"07050001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerHarness h({{L"TJMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll"},
                         {L"TJMODULE", L"COMMON_PROCESS", L"KvxTestCommon.dll"},
                         {L"AZMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll"},
                         {L"AZMODULE", L"COMMON_PROCESS", L"PrepMissing.dll"},
                         {L"GJMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll"},
                         {L"GJMODULE", L"COMMON_PROCESS", L"KvxTestNoEntry.dll"}});
        ASSERT_TRUE(h.Tree().CopyFromBuild("KvxTestCommon.so"));
        h.Script({{L"ahead-key", L"Action", c.preAction}, {L"ahead-key", L"Code", L"03050002"}});
        ASSERT_TRUE(h.Start());
        h.ServiceAnswers();
        ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, h.PreProc(21, L"ahead-key", c.discipline)));
        const auto pre = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
        EXPECT_EQ(pre.nRet, std::wstring(c.preAction) == L"succeed" ? PROCESS_R_SUCCESS : PROCESS_R_FAILED);
        EXPECT_EQ(h.IdleStatus().eStatus, S_IDLE);
        // The listener answers this only after what it did at the idle answer.
        EXPECT_EQ(h.IdleStatus().eStatus, S_IDLE);
        EXPECT_FALSE(h.WorkerMaps("PrepMissing.so"));
        EXPECT_FALSE(h.WorkerMaps("KvxTestNoEntry.so"));
        EXPECT_EQ(h.WorkerMaps("KvxTestCommon.so"), c.mapsCommon);
        if (pre.nRet == PROCESS_R_SUCCESS) {
            // The common item then runs on the library loaded ahead, or fails to load as before.
            ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block,
                                     h.Block(21, L"ahead-key", c.discipline, STAGE_COMMON, L"input.pubdata")));
            const auto common = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
            EXPECT_EQ(common.eStage, STAGE_COMMON);
            EXPECT_EQ(common.strBlockKey, L"input.pubdata");
            EXPECT_EQ(common.strErrorCode, c.commonCode);
        }
        EXPECT_EQ(h.End(), 0);
        int missing = 0;
        int failed = 0;
        for (const std::string& line : h.LogLines()) {
            if (line.find("PrepMissing.dll--查找不到") != std::string::npos) ++missing;
            if (line.find("--加载失败") != std::string::npos) ++failed;
        }
        EXPECT_EQ(missing, c.commonMissingLines);
        EXPECT_EQ(failed, c.commonMissingLines);
    }
}

// The common library's load after a preprocessing does not wait for the ended module to go: a
// preprocessing's run thread still closes its model after its result, and the module's destruction
// waits for that. Here the destruction is held until the test lets it go, and the library is mapped
// meanwhile; the common item then runs on it.
TEST(CrunchWorker, TheCommonLibraryIsLoadedWhileTheEndedPreprocessingStillGoes)
{
    WorkerHarness h(
        {{L"TJMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll"}, {L"TJMODULE", L"COMMON_PROCESS", L"KvxTestCommon.dll"}});
    ASSERT_TRUE(h.Tree().CopyFromBuild("KvxTestCommon.so"));
    const CString released = h.Root(L"preprocessing-may-go");
    h.Script({{L"held-key", L"Action", L"succeed"}, {L"held-key", L"EndFile", released}});
    ASSERT_TRUE(h.Start());
    h.ServiceAnswers();
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, h.PreProc(22, L"held-key", DISCIPLINE_TJ)));
    EXPECT_EQ(h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result).nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(h.IdleStatus().eStatus, S_IDLE);
    // The ended module's destruction waits for `released`, which comes only after the library is mapped
    // (or the wait gives up: the load came after the destruction).
    bool mapped = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !mapped && std::chrono::steady_clock::now() < until;) {
        mapped = h.WorkerMaps("KvxTestCommon.so");
        if (!mapped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(mapped);
    ASSERT_TRUE(os::WriteFile(released, "go"));
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_Block,
                             h.Block(22, L"held-key", DISCIPLINE_TJ, STAGE_COMMON, L"input.pubdata")));
    const auto common = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    EXPECT_EQ(common.eStage, STAGE_COMMON);
    EXPECT_EQ(common.strBlockKey, L"input.pubdata");
    EXPECT_EQ(h.End(), 0);
}

// A worker started for a preprocessing (its environment names the discipline) loads the preprocessing
// library while it waits for the item: the library is mapped before the item comes, and the item then
// runs on it. A library that is not there is told by the item alone, as without the name; a worker
// started with no name, or a name of no discipline, loads nothing before its item.
TEST(CrunchWorker, AWorkerStartedForAPreprocessingLoadsItsLibraryBeforeTheItemComes)
{
    const struct {
        const char* name;
        std::vector<std::string> named;  // the variable's value, when set
        KVX_DISCIPLINE discipline;
        bool mapsBefore;
        const char* result;  // the item's error code, empty for a success
        int missingLines;    // "--查找不到" lines of the missing library
    } cases[] = {
        {"civil works named, its library there", {"1"}, DISCIPLINE_TJ, true, "", 0},
        {"installation named, its library missing", {"2"}, DISCIPLINE_AZ, false, "07050001", 2},
        {"no discipline named", {}, DISCIPLINE_TJ, false, "", 0},
        {"a name of no discipline", {"x1"}, DISCIPLINE_TJ, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerHarness h(
            {{L"TJMODULE", L"PRE_PROCESS", L"KvxTestStandIn.dll"}, {L"AZMODULE", L"PRE_PROCESS", L"PrepMissing.dll"}});
        h.Script({{L"ahead-key", L"Action", L"succeed"}});
        std::vector<std::string> env;
        for (const std::string& value : c.named)
            env.push_back(std::string(PROC_COMM::kPreprocessAheadVariable) + "=" + value);
        ASSERT_TRUE(h.Start(env));
        if (c.mapsBefore) {
            EXPECT_TRUE(WorkerHarness::ProcessComesToMap(h.WorkerPid(), "KvxTestStandIn.so"));
        } else {
            // The listener has taken the workspace and answered: nothing was loaded meanwhile.
            ASSERT_TRUE(h.Send(PROC_COMM::CT_Set_WorkSpace));
            EXPECT_EQ(h.IdleStatus().eStatus, S_IDLE);
            EXPECT_FALSE(h.WorkerMaps("KvxTestStandIn.so"));
        }
        h.ServiceAnswers();
        ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, h.PreProc(23, L"ahead-key", c.discipline)));
        if (*c.result) {
            EXPECT_EQ(h.ExpectErrorCode(), c.result);
            const auto failed = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
            EXPECT_EQ(failed.nRet, PROCESS_R_FAILED);
        } else {
            const auto done = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
            EXPECT_EQ(done.nRet, PROCESS_R_SUCCESS);
            EXPECT_EQ(done.strProjKey, L"ahead-key");
        }
        EXPECT_EQ(h.End(), 0);
        int missing = 0;
        for (const std::string& line : h.LogLines())
            if (line.find("PrepMissing.dll--查找不到") != std::string::npos) ++missing;
        EXPECT_EQ(missing, c.missingLines);
    }
}

// "End" while a module runs: the module is destroyed (its thread ends) before its library goes.
TEST(CrunchWorker, EndWhileAModuleRunsReleasesTheModuleBeforeItsLibrary)
{
    WorkerHarness h(kCfg);
    h.Script({{L"*", L"Action", L"run"}});
    ASSERT_TRUE(h.Start());
    h.ServiceAnswers();
    ASSERT_TRUE(
        h.SendRecord(PROC_COMM::CT_Disp_Block, h.Block(14, L"end-key", DISCIPLINE_TJ, STAGE_BLOCK, L"1.block")));
    ASSERT_TRUE(h.Send(PROC_COMM::CT_Query_CurStatus));
    EXPECT_EQ(h.Expect<PROC_COMM::Ret_CurStatus>(PROC_COMM::CT_Ret_CurStatus).eStatus, S_RUN);
    EXPECT_EQ(h.End(), 0);
}

// A worker whose scheduler goes away ends its loop and exits 0.
TEST(CrunchWorker, ABrokenPipeEndsTheWorker)
{
    WorkerHarness h(kCfg);
    ASSERT_TRUE(h.Start());
    h.ClosePipes();
    EXPECT_EQ(h.NextAnswer().type, PROC_COMM::CT_End);
    EXPECT_EQ(h.WaitForExit(), 0);
    // The failed read's two lines, then the "End" it is taken for. The pipe watcher, which sees the hang-up on its
    // own thread, may write its line between the two.
    const auto lines = h.LogLines();
    const auto read = std::find(lines.begin(), lines.end(), "Read Error ! Code : 109");
    ASSERT_NE(read, lines.end());
    auto broken = read + 1;
    if (broken != lines.end() && *broken == "[抽取进程]--调度进程已断开,停止服务调用") ++broken;
    ASSERT_NE(broken, lines.end());
    EXPECT_EQ(*broken, "ETL读取管道连接失效!");
    EXPECT_NE(std::find(read, lines.end(), "Listen Type : End"), lines.end());
}

// A worker held in a network call outside a run (the server's address at a dispatch's start) gives
// the call up once its scheduler ends it, whichever way: the call's own time-out is a minute.
TEST(CrunchWorker, ACallOutsideARunGivesUpWhenTheSchedulerEndsTheWorker)
{
    for (const bool bothPipes : {true, false}) {
        SCOPED_TRACE(bothPipes ? "the scheduler's release" : "the scheduler gone");
        WorkerHarness h(kCfg);
        ASSERT_TRUE(h.Start());
        h.Stub().HoldFor("getServUrl");
        ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, h.PreProc(16, L"held-key", DISCIPLINE_TJ)));
        ASSERT_TRUE(h.Stub().WaitHeld());
        const auto start = std::chrono::steady_clock::now();
        if (bothPipes) h.CloseComm();
        else h.ClosePipes();
        EXPECT_TRUE(h.EndsWithin(10000));
        std::printf("worker ended %.2f s after its scheduler\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        h.Stub().Release();
        EXPECT_EQ(h.WaitForExit(), 0);
        EXPECT_TRUE(h.Logged("[抽取进程]--调度进程已断开,停止服务调用"));
    }
}

TEST(CrunchWorker, ACrashLeavesOneReportInTheTemporaryFolder)
{
    WorkerHarness h(kCfg);
    h.Script({{L"crash-key", L"Action", L"crash"}});
    ASSERT_TRUE(h.Start());
    h.ServiceAnswers();
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, h.PreProc(13, L"crash-key", DISCIPLINE_TJ)));
    bool broken = false;
    for (int i = 0; i < 5 && !broken; ++i) broken = h.Next().broken;
    EXPECT_TRUE(broken);
    EXPECT_EQ(h.WaitForExit(), 128 + SIGSEGV);
    const auto found = os::FindFiles(h.Root(L"tmp/*"));
    ASSERT_EQ(found.size(), 1u);
    const std::string name = Utf8(found[0].name);
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9]{14}_Crunch\\.dmp"))) << name;
    std::string report;
    ASSERT_TRUE(os::ReadFile(h.Root(L"tmp/") + found[0].name, report));
    EXPECT_EQ(report.rfind("signal 11 (SEGV)\nbacktrace:\n", 0), 0u) << report;
}

// Wrong command lines and pipes that do not exist: exit 0 at once, no log.
TEST(CrunchWorker, WithoutItsPipesTheWorkerExitsAtOnceAndLogsNothing)
{
    WorkerHarness h(kCfg);
    // A live first pipe: the worker opens it, then fails on the second.
    const CString live = TestKit::NewPipeName();
    const auto first = os::pipe::NamedPipe::Create(live);
    ASSERT_TRUE(first);
    const std::string ghost = os::NativePath(TestKit::NewPipeName());
    const std::vector<std::vector<std::string>> commandLines = {
        {}, {ghost}, {ghost, ghost, ghost}, {ghost, os::NativePath(TestKit::NewPipeName())}};
    for (const auto& args : commandLines) {
        SCOPED_TRACE(args.size());
        const auto worker = h.Tree().Start("Crunch", args);
        ASSERT_TRUE(worker && worker->Started());
        ASSERT_TRUE(worker->WaitForEnd(30000));
        EXPECT_EQ(worker->ExitCode(), 0);
        EXPECT_FALSE(os::PathExists(h.Exe(L"server/log/Crunch.log")));
    }
    const auto worker = h.Tree().Start("Crunch", {os::NativePath(live), ghost});
    ASSERT_TRUE(worker && worker->Started());
    EXPECT_TRUE(os::pipe::WaitForConnects({first.get()}, 30000));
    ASSERT_TRUE(worker->WaitForEnd(30000));
    EXPECT_EQ(worker->ExitCode(), 0);
    EXPECT_FALSE(os::PathExists(h.Exe(L"server/log/Crunch.log")));
}
