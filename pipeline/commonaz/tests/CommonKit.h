#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "DimsScriptKit/FrameRun.h"
#include "DimsScriptKit/LogMark.h"
#include "DimsScriptKit/ScriptedTools.h"
#include "DimsScriptKit/StepKit.h"
#include "DimsSteps.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "ProcessFrame.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "os/Module.h"
#include "os/TextCodec.h"

using DimsScripted::FakeMng;

// The lines "log/CommonAZ.log" gained since the mark was taken.
struct LogMark : DimsScripted::LogMark {
    LogMark() : DimsScripted::LogMark("CommonAZ.log") {}
};

// The installation library items the scripted libraries know: bill codes match on their first nine
// digits, norm codes exactly.
inline const auto AzCatalogue =
    DimsScripted::OneItemCatalogue({L"030411001", L"配管", L"m", L"030411", L"电气设备安装工程φ配管、配线"},
                                   {L"4-1142", L"砖、混凝土结构暗配 钢管", L"100m", L"4-11", L"配管配线φ钢管敷设"});

// Scripted outside pieces in CommonAZ::Tools() for one test.
class ScriptedAz : public DimsScripted::ScriptedTest {
protected:
    void SetUp() override { CommonAZ::Tools() = ScriptTools(temp_.Path(), AzCatalogue); }
    void TearDown() override { CommonAZ::Tools() = {}; }

    static AZ_V8::QDDEDimInfo Libraries()
    {
        AZ_V8::QDDEDimInfo info;
        info.Libs = {L"QG-1", L"通用安装工程工程量计算规范", L"GB50856", L"DG-1", L"安装工程消耗量定额", L"安装", L"3"};
        return info;
    }

    TestKit::TempFolder temp_{"kvx-commonaz"};
};
