#pragma once

// The run every preprocessing module's frame test begins with (a GoogleTest header: test programs
// only). The project is registered at the server by the caller.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "ModuleTestKit/ModuleTestKit.h"
#include "ServerPaths/ServerPaths.h"
#include "TestKit/LoopbackHttp.h"
#include "os/TextCodec.h"

namespace ModuleTestKit {

// A module object of `run` started on the dispatch as the worker starts it, with what every
// preprocessing shares: its discipline and kind, idle before and after, a second start refused
// while it runs, and one successful report of the preprocessing stage for the dispatch's series
// and key carrying the server's data version (`version`). `ret` is that report, `module` the object.
inline void RunPreprocessing(ModuleRun& run, const Dispatch& dispatch, int discipline, int version,
                             IKVXBaseModule*& module, tagProcessRet& ret)
{
    ASSERT_TRUE(run.Ok()) << run.Error();
    module = run.NewModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetDiscipline(), discipline);
    EXPECT_EQ(module->GetModuleKind(), 1);
    EXPECT_EQ(module->GetStatus(), S_IDLE);
    ASSERT_TRUE(run.Start(module, dispatch));
    EXPECT_FALSE(module->Start());  // refused while running
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(ret.eStage, STAGE_PREPROCESS);
    EXPECT_EQ(ret.nProjId, dispatch.projId);
    EXPECT_EQ(ret.strProjKey, dispatch.projKey);
    EXPECT_EQ(ret.nExtValue, version);
    EXPECT_TRUE(ret.strErrorCode.IsEmpty());
    EXPECT_EQ(module->GetStatus(), S_IDLE);
    EXPECT_EQ(run.recorder.Results(), 1);
}

// A second object of `run`, the first idle, started on the dispatch: it stops the first and runs
// alike, to a successful report `ret`.
inline void RunASecondObject(ModuleRun& run, const Dispatch& dispatch, tagProcessRet& ret)
{
    IKVXBaseModule* second = run.NewModule();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(run.Start(second, dispatch));
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
}

// A module object of `libraryName` started on the dispatch, to a successful result: the files below the
// server's work folder (where a run binds its model) are more at the result than before the run, and as
// many as before once the module has ended. The run's model is closed after its result.
inline void ExpectTheModelClosedAfterTheResult(const CString& libraryName, const Dispatch& dispatch)
{
    const std::filesystem::path work = os::text::ToUtf8(GetServerPaths()->GetWorkFolder());
    const auto files = [&] {
        int count = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(work)) count += e.is_regular_file();
        return count;
    };
    const int before = files();
    std::atomic<int> atResult{-1};
    tagProcessRet ret;
    {
        ModuleRun run(libraryName);
        ASSERT_TRUE(run.Ok()) << run.Error();
        IKVXBaseModule* module = run.NewModule();
        run.recorder.onResult = [&](const tagProcessRet&) { atResult = files(); };
        ASSERT_TRUE(run.Start(module, dispatch));
        ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
        run.recorder.onResult = nullptr;
    }
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_GT(atResult, before);
    EXPECT_EQ(files(), before);
}

// What a case of a preprocessing's failures and pauses expects of its one report.
struct ExpectedReport {
    KVX_PROCESS_RESULT nRet;
    const wchar_t* code;
    const wchar_t* kind;
    const wchar_t* message;
};

// A module object of `run` started on the dispatch, paused right after its start when asked (the
// pause is not lost: "预处理开始暂停!"), and its one report as `expected`; `ret` is the report.
inline void RunPreprocessingCase(ModuleRun& run, const Dispatch& dispatch, bool pauseAtOnce,
                                 const ExpectedReport& expected, tagProcessRet& ret)
{
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_TRUE(run.Start(module, dispatch));
    if (pauseAtOnce) module->Pause();
    const std::string key = os::text::ToUtf8(dispatch.projKey);
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret)) << key;
    EXPECT_EQ(ret.nRet, expected.nRet) << key;
    EXPECT_EQ(ret.strErrorCode, expected.code) << key;
    EXPECT_EQ(ret.strErrorTitle, expected.kind) << key;
    EXPECT_EQ(ret.strErrorText, expected.message) << key;
    if (pauseAtOnce) {
        EXPECT_TRUE(run.recorder.Logged(L"预处理开始暂停!")) << key;
    }
}

// One run of a common-processing plug-in over a public data text as the worker dispatches it (block
// key "input.pubdata", enterprise code "1001"); its report.
inline tagProcessRet RunCommonStage(ModuleRun& common, const std::string& input, int projId, const CString& key)
{
    CommonDispatch d;
    d.inputData = input;
    d.blockKey = L"input.pubdata";
    d.serverInfo[0] = L"1001";
    d.projId = projId;
    d.projKey = key;
    tagProcessRet out;
    EXPECT_TRUE(common.Run(d, out, std::chrono::seconds(120)));
    return out;
}

// Pauses `module` while `relay` holds one of its calls: the pause ends the call under way (its
// receive time-out is 60 s), the run reports paused without an error code, and no call reaches the
// relay after the pause. `ret` is the report.
inline void PauseEndsTheHeldCall(ModuleRun& run, IKVXBaseModule* module, TestKit::LoopbackHttpServer& relay,
                                 tagProcessRet& ret)
{
    const std::size_t sent = relay.RequestCount();
    EXPECT_TRUE(module->Pause());
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(10), ret)) << "the pause ended the call";
    EXPECT_EQ(ret.nRet, PROCESS_R_PAUSED);
    EXPECT_EQ(ret.strErrorCode, L"");
    EXPECT_EQ(relay.RequestCount(), sent) << "no call after the pause";
}

}  // namespace ModuleTestKit
