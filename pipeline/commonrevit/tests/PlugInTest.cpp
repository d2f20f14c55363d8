#include "RevitKit.h"

TEST(CommonRevitPlugIn, TheLibraryGivesFramesOfTheCommonKind)
{
    ModuleTestKit::ModuleRun run(L"CommonRevit.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetDiscipline(), DISCIPLINE_REVIT);
    EXPECT_EQ(module->GetModuleKind(), STAGE_COMMON);
    EXPECT_NE(dynamic_cast<IKVXCommonModule*>(module), nullptr);

    // Input cut in half fails the run before anything else.
    ModuleTestKit::CommonDispatch dispatch;
    REVIT_PUB::PublicData data;
    data.templates.push_back({L"t", L"a", L"b", L"c", {}});
    const std::string text = REVIT_PUB::FileText(data);
    dispatch.inputData = text.substr(0, text.size() / 2);
    dispatch.projId = 3;
    dispatch.projKey = L"k";
    tagProcessRet ret;
    ASSERT_TRUE(run.Run(dispatch, ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorText, L"反序列化输入失败！");
    EXPECT_EQ(ret.strErrorTitle, L"数据错误");
    EXPECT_TRUE(ret.strErrorCode.IsEmpty());
}
