#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "DimsScriptKit/FrameRun.h"
#include "DimsScriptKit/LogMark.h"
#include "DimsScriptKit/ScriptedTools.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "RevitPubFrame.h"
#include "RevitTools.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

// A document store upload whose answers the test sets: the progress states in turn (the last one
// repeated), then the result; what it was asked is recorded.
class ScriptedDocUpload : public Doc_Upload::IDocUpload {
public:
    struct Answer {
        int state;
        int done;
    };
    std::vector<Answer> answers{{Doc_Upload::STATUS_FINISHED, 2048}};
    bool known = true;  // GetProgress knows the key
    int size = 2048;
    CString md5 = L"abc", uuid = L"u1";

    CString key;
    Doc_Upload::DocUploadRequest request;
    int store = -1, asks = 0, stops = 0;

    void StartUpload(const CString& k, const Doc_Upload::DocUploadRequest& r, int s) override
    {
        key = k;
        request = r;
        store = s;
    }
    bool GetProgress(const CString& k, int& state, int& done) override
    {
        if (!known || k != key) return false;
        const Answer& a = answers[std::min<size_t>(asks++, answers.size() - 1)];
        state = a.state;
        done = a.done;
        return true;
    }
    bool GetStatusText(const CString&, CString&) override { return false; }
    bool GetResult(const CString&, int& s, CString& m, CString& u) override
    {
        s = size;
        m = md5;
        u = uuid;
        return true;
    }
    bool GetUploadInfo(const CString&, CString&, std::vector<Doc_Upload::UploadInfoEntry>&) override { return false; }
    // A stopped upload has ended; a running one is waited for as the interface's own wait does.
    void StopUpload(const CString&) override { ++stops; }
    bool WaitForEnd(const CString& k, int timeoutMs) override
    {
        if (stops > 0) return true;
        return IDocUpload::WaitForEnd(k, timeoutMs);
    }
};

// A path the public data names: relative to the program folder.
inline CString Relative(const std::string& absolute)
{
    return KVX_TOOLS::GetRPathFromAPath(os::text::FromUtf8(absolute));
}

inline REVIT_PUB::StItemAttr Item(const CString& name, const CString& value, const CString& unit, bool ic, bool iu)
{
    return {name, value, unit, ic, iu};
}

// Scripted outside pieces in CommonRevit::Tools() and a project folder ("model/", "upload/") for one test.
class ScriptedRevit : public ::testing::Test {
public:
    // Also called again by tests that run a table of cases: everything back to its start.
    void SetUp() override
    {
        script_.outFolder = temp_.Path() + "runner/";
        script_.convert = script_.snapshot = script_.summaries = true;
        script_.failingKinds.clear();
        script_.holdUploads = false;
        script_.uploaded.clear();
        script_.cvtIn = {};
        docs_ = ScriptedDocUpload();
        verify_ = true;
        verifiedSize_ = -1;
        serviceAddress_ = L"127.0.0.1:9/mongodb";
        addressKinds_.clear();
        data_ = {};
        input_.clear();
        for (const char* f : {"runner", "upload", "model", "config"}) {
            fs::remove_all(temp_.Path() + f);
            fs::create_directories(temp_.Path() + f);
        }
        holder_ = std::make_unique<DimsScripted::Holder>(script_);
        CommonRevit::RevitTools& tools = CommonRevit::Tools();
        tools = {};
        tools.model = DimsScripted::MakeTools(script_, *holder_).model;
        tools.serviceAddress = [this](int, const CString&, int kind, CString& address) {
            addressKinds_.push_back(kind);
            address = serviceAddress_;
            return !serviceAddress_.IsEmpty();
        };
        tools.verifyName = [this](int, const CString&, int size, CString& name, CString& second) {
            verifiedSize_ = size;
            name = L"server-name.rar";
            second = L"1001";
            return verify_;
        };
        tools.docUpload = [this] { return &docs_; };
        tools.timings.poll = std::chrono::milliseconds(1);
        tools.settingsFolder = os::text::FromUtf8(temp_.Path());
        data_.uploadDir = Relative(Upload());
    }
    void TearDown() override { CommonRevit::Tools() = {}; }

    std::string Upload() const { return temp_.Path() + "upload/"; }
    std::string Model() const { return temp_.Path() + "model/"; }
    // A model file and a report package in the project folder, named by the public data.
    void AddModel() { AddFile("model/EngExp.hsf", "hsf", data_.modelFile); }
    void AddSchedule() { AddFile("model/Schedule.rar", "PK-report", data_.scheduleFile); }
    void AddFile(const std::string& name, const std::string& bytes, CString& field)
    {
        ASSERT_TRUE(DimsScripted::WriteText(temp_.Path() + name, bytes));
        field = Relative(temp_.Path() + name);
    }
    void SetHostPort(const std::string& value)
    {
        ASSERT_TRUE(DimsScripted::WriteText(temp_.Path() + "config/ServicesTime.ini",
                                            "[FILEUPDOWN]\nHOSTPORT=" + value + "\n"));
    }

    // One run of a new frame over the public data; the frame is deleted after its report.
    DimsScripted::FrameRun RunFrame(bool observer = true)
    {
        DimsScripted::FrameRun run;
        ModuleTestKit::Recorder recorder;
        {
            CommonRevit::CRevitPubFrame frame;
            frame.SetInputData(input_.empty() ? REVIT_PUB::FileText(data_) : input_);
            frame.SetBlockKey(L"blocksfile-1");
            const CString servers[4] = {L"1001", L"b", L"c", L"d"};
            frame.SetServerInfo(servers);
            if (observer) frame.SetSchedulerOb(&recorder);
            frame.SetProjectId(25);
            frame.SetProjectMd5(L"projkey");
            EXPECT_TRUE(frame.Start());
            if (observer) {
                run.delivered = recorder.WaitResult(std::chrono::seconds(30), run.ret);
            } else {
                for (int i = 0; i < 3000 && frame.GetStatus() == S_RUN; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        run.lines = recorder.Lines();
        if (run.delivered && !run.ret.strResult.empty()) {
            EXPECT_TRUE(BlockOutputTestKit::DecodeOutput(run.ret.strResult, run.output));
        }
        return run;
    }

    TestKit::TempFolder temp_{"commonrevit"};
    DimsScripted::Script script_;
    std::unique_ptr<DimsScripted::Holder> holder_;
    ScriptedDocUpload docs_;
    bool verify_ = true;
    int verifiedSize_ = -1;
    CString serviceAddress_ = L"127.0.0.1:9/mongodb";
    std::vector<int> addressKinds_;
    REVIT_PUB::PublicData data_;
    std::string input_;
};

// A frame over the public data for one step, its lines recorded (no run is started).
struct StepFrame {
    explicit StepFrame(const REVIT_PUB::PublicData& data, const CString& epid = L"1001")
    {
        frame.SetInputData(REVIT_PUB::FileText(data));
        const CString servers[4] = {epid, L"", L"", L""};
        frame.SetServerInfo(servers);
        frame.SetProjectId(25);
        frame.SetProjectMd5(L"projkey");
        frame.SetSchedulerOb(&recorder);
        EXPECT_TRUE(frame.ReadInput());
    }
    ModuleTestKit::Recorder recorder;
    CommonRevit::CRevitPubFrame frame;
};
