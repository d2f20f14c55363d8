#include "CommonKit.h"
#include "ModuleTestKit/PlugInChecks.h"

TEST(CommonAZPlugIn, TheLibraryGivesFramesOfTheCommonKind)
{
    // A damaged input fails the run before anything else.
    ModuleTestKit::ExpectCommonPlugIn(L"CommonAZ", DISCIPLINE_AZ, "not an archive", L"数据错误", L"反序列化输入失败！");
}
