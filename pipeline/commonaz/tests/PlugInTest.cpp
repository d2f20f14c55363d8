#include "CommonKit.h"

TEST(CommonAZPlugIn, TheLibraryGivesFramesOfTheCommonKind)
{
    ModuleTestKit::ModuleRun run(L"CommonAZ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetDiscipline(), DISCIPLINE_AZ);
    EXPECT_EQ(module->GetModuleKind(), STAGE_COMMON);
    EXPECT_NE(dynamic_cast<IKVXCommonModule*>(module), nullptr);

    // A damaged input fails the run before anything else.
    ModuleTestKit::CommonDispatch dispatch;
    dispatch.inputData = "not an archive";
    dispatch.projId = 3;
    dispatch.projKey = L"k";
    tagProcessRet ret;
    ASSERT_TRUE(run.Run(dispatch, ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorText, L"反序列化输入失败！");
    EXPECT_EQ(ret.strErrorTitle, L"数据错误");
}
