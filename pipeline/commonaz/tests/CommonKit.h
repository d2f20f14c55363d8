#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "DimsScriptKit/FrameRun.h"
#include "DimsScriptKit/LogMark.h"
#include "DimsScriptKit/ScriptedTools.h"
#include "DimsSteps.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "ProcessFrame.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "os/Module.h"
#include "os/TextCodec.h"

// The task manager a step sees, without a frame.
struct FakeMng : CommonAZ::ITaskMng {
    bool paused = false;
    BlockOutput output;
    std::vector<CString> lines;

    bool IsPaused() override { return paused; }
    int GetProjectId() override { return 7; }
    CString GetProjectMd5() override { return L"projkey"; }
    BlockOutput* GetBlockOutput() override { return &output; }
    void Notify(CString text) override { lines.push_back(text); }
};

// The lines "log/CommonAZ.log" gained since the mark was taken.
struct LogMark : DimsScripted::LogMark {
    LogMark() : DimsScripted::LogMark("CommonAZ.log") {}
};

// The installation library items the scripted libraries know: bill codes match on their first nine
// digits, norm codes exactly.
inline bool AzCatalogue(bool bill, const CString& code, ZJPUBLIB::StdItemInfo& info)
{
    if (bill) {
        if (code.Left(9) != L"030411001") return false;
        info = {L"030411001", L"配管", L"m", L"030411", L"电气设备安装工程φ配管、配线"};
        return true;
    }
    if (code != L"4-1142") return false;
    info = {L"4-1142", L"砖、混凝土结构暗配 钢管", L"100m", L"4-11", L"配管配线φ钢管敷设"};
    return true;
}

// Scripted outside pieces in CommonAZ::Tools() for one test.
class ScriptedAz : public ::testing::Test {
protected:
    void SetUp() override
    {
        script_.outFolder = temp_.Path() + "runner/";
        std::filesystem::create_directories(script_.outFolder);
        script_.catalogue = AzCatalogue;
        holder_ = std::make_unique<DimsScripted::Holder>(script_);
        CommonAZ::Tools() = DimsScripted::MakeTools(script_, *holder_);
    }
    void TearDown() override { CommonAZ::Tools() = {}; }

    // The script's answers back to success, its records empty.
    void ResetScript()
    {
        script_.address = script_.localBill = script_.localQuota = script_.support = true;
        script_.download = false;
        script_.convert = script_.snapshot = script_.summaries = true;
        script_.failingKinds.clear();
        script_.exportEnabled = false;
        script_.exportOk = true;
        script_.uploaded.clear();
        script_.exportCalls.clear();
        script_.onItem = nullptr;
    }

    static AZ_V8::QDDEDimInfo Libraries()
    {
        AZ_V8::QDDEDimInfo info;
        info.Libs = {L"QG-1", L"通用安装工程工程量计算规范", L"GB50856", L"DG-1", L"安装工程消耗量定额", L"安装", L"3"};
        return info;
    }

    TestKit::TempFolder temp_{"kvx-commonaz"};
    DimsScripted::Script script_;
    std::unique_ptr<DimsScripted::Holder> holder_;
};
