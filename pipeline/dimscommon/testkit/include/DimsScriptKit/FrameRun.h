#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "Crunch/ProcessModule.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace DimsScripted {

// What one run of a common-processing frame gave: its result, the observer's lines and the decoded
// output.
struct FrameRun {
    tagProcessRet ret;
    std::vector<CString> lines;
    BlockOutputTestKit::DecodedOutput output;
    bool delivered = false;

    bool Has(const CString& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// One dispatch of a common-processing frame in the worker's order (block key "pubdata", enterprise
// code "1001", project 12 "projkey", `recorder` the observer), waited for; the output decoded after a
// success.
template <class Frame>
FrameRun RunFrame(Frame& frame, const std::string& input, ModuleTestKit::Recorder& recorder)
{
    const CString servers[4] = {L"1001", L"s2", L"s3", L"s4"};
    frame.SetInputData(input);
    frame.SetBlockKey(L"pubdata");
    frame.SetServerInfo(servers);
    frame.SetSchedulerOb(&recorder);
    frame.SetProjectId(12);
    frame.SetProjectMd5(L"projkey");
    FrameRun run;
    EXPECT_TRUE(frame.Start());
    run.delivered = recorder.WaitResult(std::chrono::seconds(30), run.ret);
    run.lines = recorder.Lines();
    if (run.ret.nRet == PROCESS_R_SUCCESS) {
        EXPECT_TRUE(BlockOutputTestKit::DecodeOutput(run.ret.strResult, run.output));
    }
    return run;
}

// A runner that pauses `frame` (which still runs until its report) before it runs `runner`.
template <class Frame, class In, class Out>
std::function<bool(const In&, Out&, bool, bool, CString&)> PausingFirst(
    Frame& frame, std::function<bool(const In&, Out&, bool, bool, CString&)> runner)
{
    return [&frame, runner](const In& in, Out& out, bool a, bool b, CString& message) {
        frame.Pause();
        EXPECT_EQ(frame.GetStatus(), S_RUN);
        return runner(in, out, a, b, message);
    };
}

// An observer that pauses `frame` when the frame tells it `line` (the frame still runs until its
// report): a pause asked in the middle of a step that calls out to nothing.
template <class Frame>
class PausingAt : public ModuleTestKit::Recorder {
public:
    PausingAt(Frame& frame, CString line) : m_frame(frame), m_line(std::move(line)) {}
    void OnProcStatus(int projId, const CString& projKey, const CString& text) override
    {
        Recorder::OnProcStatus(projId, projKey, text);
        if (text == m_line) m_frame.Pause();
    }

private:
    Frame& m_frame;
    CString m_line;
};

// A successful run of `RunFrame`'s dispatch: its result record's fields and its output's head.
inline void ExpectSucceeded(const FrameRun& run)
{
    ASSERT_TRUE(run.delivered);
    ASSERT_EQ(run.ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(run.ret.strErrorText);
    EXPECT_EQ(run.ret.eStage, STAGE_COMMON);
    EXPECT_EQ(run.ret.nProjId, 12);
    EXPECT_EQ(run.ret.strProjKey, L"projkey");
    EXPECT_EQ(run.ret.strBlockKey, L"pubdata");
    EXPECT_EQ(run.ret.strErrorCode, L"");
    EXPECT_EQ(run.output.projectId, 12);
    EXPECT_EQ(run.output.projectKey, L"projkey");
}

// A failed run: delivered, with its message, kind and code.
inline void ExpectFailed(const FrameRun& run, const CString& message, const CString& kind, const CString& code)
{
    ASSERT_TRUE(run.delivered);
    EXPECT_EQ(run.ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(run.ret.strErrorText, message);
    EXPECT_EQ(run.ret.strErrorTitle, kind);
    EXPECT_EQ(run.ret.strErrorCode, code);
}

// A test's driver of a module's frames over public data of type `Data` that the test fills.
template <class Frame, class Data>
class FrameDriver {
protected:
    FrameRun Dispatch(Frame& frame, const std::string& input)
    {
        recorder_ = std::make_unique<ModuleTestKit::Recorder>();
        return RunFrame(frame, input, *recorder_);
    }
    FrameRun Dispatch(const std::string& input)
    {
        Frame frame;
        return Dispatch(frame, input);
    }
    std::string Input() const { return TextArchive::SaveToText(data_); }
    static CString Relative(const std::string& path) { return KVX_TOOLS::GetRPathFromAPath(os::text::FromUtf8(path)); }

    // The discipline's common kind; idle before a run, a pause changes nothing.
    void ExpectKindsAndIdleBeforeAnySetter(int discipline)
    {
        Frame frame;
        EXPECT_EQ(frame.GetDiscipline(), discipline);
        EXPECT_EQ(frame.GetModuleKind(), STAGE_COMMON);
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
        EXPECT_TRUE(frame.Pause());
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
    }
    // A run without observer ends idle.
    void ExpectIdleAfterARunWithoutObserver()
    {
        Frame frame;
        frame.SetInputData(Input());
        ASSERT_TRUE(frame.Start());
        for (int i = 0; i < 3000 && frame.GetStatus() == S_RUN; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(frame.GetStatus(), S_IDLE);
    }
    // A frame deleted while it runs stops its run and waits for it: the report has come when the
    // delete returns.
    void ExpectDeleteWaitsForTheRun()
    {
        auto frame = std::make_unique<Frame>();
        ModuleTestKit::Recorder recorder;
        frame->SetInputData(Input());
        frame->SetSchedulerOb(&recorder);
        ASSERT_TRUE(frame->Start());
        frame.reset();
        tagProcessRet ret;
        ASSERT_TRUE(recorder.WaitResult(std::chrono::seconds(1), ret));
        EXPECT_TRUE(ret.nRet == PROCESS_R_PAUSED || ret.nRet == PROCESS_R_SUCCESS);
    }

    Data data_;
    std::unique_ptr<ModuleTestKit::Recorder> recorder_;
};

// A project's work folder under `root`: "work/pubfiles/" with `files` (each holding its name) and an
// empty "work/uploadfile/"; its path with the closing "/".
inline std::string WorkFolder(const std::string& root, std::initializer_list<const char*> files)
{
    const std::string work = root + "work/";
    std::filesystem::create_directories(work + "pubfiles");
    std::filesystem::create_directories(work + "uploadfile");
    for (const char* f : files) os::WriteFile(os::FromNativePath(work + "pubfiles/" + f), f);
    return work;
}

}  // namespace DimsScripted
