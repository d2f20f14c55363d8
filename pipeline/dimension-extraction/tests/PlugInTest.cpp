/*
 * Loads the built plug-in as a module, sends it a dispatch with unreadable input, and checks that
 * the failure comes back under the dispatch's project id.
 */
#include <gtest/gtest.h>

#include "ModuleTestKit/ModuleTestKit.h"
#include "TestKit/ProgramRun.h"

TEST(DimsTJPlugIn, LoadedByItsDesignNameItRunsACommonDispatch)
{
    ModuleTestKit::ModuleRun run(L"DimsTJ.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_TRUE(module);
    EXPECT_EQ(module->GetDiscipline(), DISCIPLINE_TJ);
    EXPECT_EQ(module->GetModuleKind(), STAGE_COMMON);
    ModuleTestKit::CommonDispatch d;
    d.inputData = "not an archive";
    d.blockKey = L"b";
    d.serverInfo[0] = L"1001";
    d.projId = 3;
    d.projKey = L"k";
    tagProcessRet ret;
    ASSERT_TRUE(run.Run(d, ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.strErrorText, L"反序列化输入文件失败！");
    EXPECT_EQ(ret.nProjId, 3);
    // The entry is exported under its plain name.
    const TestKit::ProgramRun nm = TestKit::RunProgram(
        "/usr/bin/nm", {"-D", "--defined-only", std::string(KVX_BIN_DIR) + "/DimsTJ.so"}, {"PATH=/usr/bin:/bin"});
    // T marks a global code symbol. The space before the name and the line end after it rule out a
    // decorated C++ name, which would contain more characters.
    EXPECT_NE(nm.output.find(" T GetBaseModule\n"), std::string::npos) << nm.output;
}
