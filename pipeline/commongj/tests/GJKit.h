#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BlockOutputTestKit/OutputDecoder.h"
#include "DimsScriptKit/FrameRun.h"
#include "DimsScriptKit/ScriptedTools.h"
#include "DimsScriptKit/StepKit.h"
#include "DimsSteps.h"
#include "ModelExtrasTestKit/FakePublicFile.h"
#include "ProcessFrame.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "os/TextCodec.h"

// The task manager a step sees, without a frame, with the project's GUID text.
struct GjMng : DimsScripted::FakeMng, CommonGJ::ITaskMng {
    CString guid = L"GUID-1";
    CString GetProjectGuid() override { return guid; }
};

struct GjLog : DimsScripted::LogMark {
    GjLog() : DimsScripted::LogMark("CommonGJ.log") {}
};

// A template list entry: factors, two component texts, then `texts` from the code on.
inline QDDETempItem Entry(std::initializer_list<CString> texts)
{
    QDDETempItem e;
    int i = 3;
    for (const CString& t : texts) e.strText[i++] = t;
    return e;
}

// The rebar library items the scripted libraries know.
inline const auto GjCatalogue =
    DimsScripted::OneItemCatalogue({L"010515001", L"现浇构件钢筋", L"t", L"010515", L"混凝土及钢筋混凝土工程φ钢筋工程"},
                                   {L"5-294", L"现浇构件圆钢筋 直径10mm以内", L"t", L"5-29", L"钢筋工程φ现浇构件钢筋"});

// Scripted outside pieces in CommonGJ::Tools() for one test, the template lists from `templates_`.
class ScriptedGj : public DimsScripted::ScriptedTest {
protected:
    void SetUp() override
    {
        CommonGJ::Tools().dims = ScriptTools(temp_.Path(), GjCatalogue);
        CommonGJ::Tools().templates = [this] { return &templates_; };
        templates_.templatesAnswer = true;
        templates_.billItems = {Entry({L"010515001001", L"现浇构件钢筋", L"t", L"直径≤10",
                                       L"房屋建筑与装饰工程工程量计算规范", L"GB50854", L"QG-GJ"}),
                                Entry({L"010515001002", L"现浇构件钢筋", L"kg", L"",
                                       L"房屋建筑与装饰工程工程量计算规范", L"GB50854", L"QG-GJ"})};
        templates_.normItems = {Entry({L"5-294", L"圆钢筋", L"t", L"建筑工程消耗量定额", L"DG-GJ", L"2013", L"北京"}),
                                Entry({L"5-999", L"补充", L"10个"})};
    }
    void TearDown() override { CommonGJ::Tools() = {}; }

    TestKit::TempFolder temp_{"kvx-commongj"};
    ModelExtrasTestKit::FakePublicFile templates_;
};
