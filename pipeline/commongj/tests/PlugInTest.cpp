/*
 * Checks the plug-in's frame kind and its failure on unreadable input.
 */
#include "GJKit.h"

#include "ModuleTestKit/PlugInChecks.h"

TEST(CommonGJPlugIn, TheLibraryGivesFramesOfTheRebarCommonKind)
{
    ModuleTestKit::ExpectCommonPlugIn(L"CommonGJ", DISCIPLINE_GJ, "not an archive", L"数据错误", L"反序列化输入失败！");
}
