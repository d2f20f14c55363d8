#include "ModuleTestKit/PlugInChecks.h"
#include "RevitKit.h"

TEST(CommonRevitPlugIn, TheLibraryGivesFramesOfTheCommonKind)
{
    // Input cut in half fails the run before anything else.
    REVIT_PUB::PublicData data;
    data.templates.push_back({L"t", L"a", L"b", L"c", {}});
    const std::string text = REVIT_PUB::FileText(data);
    ModuleTestKit::ExpectCommonPlugIn(L"CommonRevit", DISCIPLINE_REVIT, text.substr(0, text.size() / 2), L"数据错误",
                                      L"反序列化输入失败！");
}
