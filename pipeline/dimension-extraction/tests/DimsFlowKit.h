/*
 * Fixture for tests that drive a whole dimension run through ModelFrame with scripted tools. The
 * civil model is generated once per suite, while each test gets its own temporary folder, script
 * and tools. A test takes Inputs, may change them, writes them with Work and passes the resulting
 * text to Run, which starts a frame, waits for the result and decodes it.
 */
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "DimsScriptKit/FrameRun.h"
#include "DimsScriptKit/ScriptedTools.h"
#include "DimsTestKit/DimsTestKit.h"
#include "ModelFrame.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"

// A dimension run through the frame with scripted tools, over DimsTestKit's inputs.
using FlowRun = DimsScripted::FrameRun;

class DimsFlow : public ::testing::Test {
public:
    // Points to the frame in use only while Run is at work, and is null otherwise.
    DimsTJ::ModelFrame* frame_ = nullptr;
    bool pauseAtSupport_ = false;

protected:
    static void SetUpTestSuite()
    {
        // Kept in a static member because the generator runs as a separate program; all tests of
        // the suite read the same tree.
        fixture_ = new TestKit::TempFolder("kvx-dims-fixture");
        const bool ok = TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                            {"--kind", "tj", "--out", fixture_->Path()}, {})
                            .Succeeded();
        ASSERT_TRUE(ok);
    }
    static void TearDownTestSuite()
    {
        delete fixture_;
        fixture_ = nullptr;
    }
    static std::string FixtureTree() { return fixture_->Path() + "tj/tree"; }

    void SetUp() override
    {
        script_.outFolder = temp_.Path() + "runner/";
        std::filesystem::create_directories(script_.outFolder);
        // Story items marked as not in the library are listed as lacking in the script.
        for (const auto& item : ModelFixtureGen::CivilItems())
            if (!item.inLibrary) script_.lacking.insert(item.code);
        holder_ = std::make_unique<DimsScripted::Holder>(script_);
        DimsTJ::Tools() = DimsScripted::MakeTools(script_, *holder_);
    }
    // Tools() is one object for the whole process, so it is emptied here; otherwise functions tied
    // to this test's script and holder would outlive them.
    void TearDown() override { DimsTJ::Tools() = {}; }

    DimsTestKit::Inputs Inputs(bool withModel) { return DimsTestKit::StoryInputs(withModel ? FixtureTree() : ""); }

    std::string Work(const DimsTestKit::Inputs& in, const std::string& name = "work")
    {
        // Different names give separate work folders, so one test can prepare several inputs;
        // data_ keeps the latest.
        data_ = DimsTestKit::WriteWork(temp_.Path() + name + "/", in);
        return DimsTestKit::InputText(data_);
    }

    FlowRun Run(const std::string& input, DimsTJ::ModelFrame* frame = nullptr)
    {
        // A frame made here is destroyed on return, and its destructor waits for the worker
        // thread. A caller passes its own frame to run the same one again.
        std::unique_ptr<DimsTJ::ModelFrame> own;
        if (!frame) {
            own = std::make_unique<DimsTJ::ModelFrame>();
            frame = own.get();
        }
        frame_ = frame;
        // The recorder is a member because the frame keeps a plain pointer to it, and a caller's
        // frame lives on after this method.
        recorder_ = std::make_unique<ModuleTestKit::Recorder>();
        // The frame reads four server texts but keeps only the first, here "1001".
        const CString servers[4] = {L"1001", L"s2", L"s3", L"s4"};
        frame->SetInputData(input);
        frame->SetBlockKey(L"block");
        frame->SetServerInfo(servers);
        frame->SetSchedulerOb(recorder_.get());
        frame->SetProjectId(12);
        frame->SetProjectMd5(L"projkey");
        FlowRun run;
        EXPECT_TRUE(frame->Start());
        // The run works on its own thread, so the result is awaited for up to 30 seconds;
        // delivered tells whether it came.
        run.delivered = recorder_->WaitResult(std::chrono::seconds(30), run.ret);
        run.lines = recorder_->Lines();
        EXPECT_TRUE(BlockOutputTestKit::DecodeOutput(run.ret.strResult, run.output));
        frame_ = nullptr;
        return run;
    }

    static TestKit::TempFolder* fixture_;
    TestKit::TempFolder temp_{"kvx-dims"};
    DimsScripted::Script script_;
    std::unique_ptr<DimsScripted::Holder> holder_;
    std::unique_ptr<ModuleTestKit::Recorder> recorder_;
    TJ_V7_1::TJPublicData data_;
};
