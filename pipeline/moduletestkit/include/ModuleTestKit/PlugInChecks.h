#pragma once

// What every common-processing plug-in test checks first (a GoogleTest header: test programs only):
// the library loaded by its design name, its entry exported by its plain name, an object of the
// discipline and the common stage with its stage interface, and an input that is no public data
// failing the run with the module's kind and message and no error code.

#include <gtest/gtest.h>

#include <string>

#include "ModuleTestKit/ModuleTestKit.h"
#include "TestKit/ProgramRun.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace ModuleTestKit {

inline void ExpectCommonPlugIn(const CString& library, int discipline, const std::string& badInput, const CString& kind,
                               const CString& message)
{
    ModuleRun run(library + L".dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* module = run.NewModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetDiscipline(), discipline);
    EXPECT_EQ(module->GetModuleKind(), STAGE_COMMON);
    EXPECT_NE(dynamic_cast<IKVXCommonModule*>(module), nullptr);

    CommonDispatch dispatch;
    dispatch.inputData = badInput;
    dispatch.serverInfo[0] = L"1001";
    dispatch.projId = 3;
    dispatch.projKey = L"k";
    tagProcessRet ret;
    ASSERT_TRUE(run.Run(dispatch, ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
    EXPECT_EQ(ret.nProjId, 3);
    EXPECT_EQ(ret.strErrorTitle, kind);
    EXPECT_EQ(ret.strErrorText, message);
    EXPECT_TRUE(ret.strErrorCode.IsEmpty());

    const std::string file = os::text::ToUtf8(os::GetProgramFolder() + library) + ".so";
    const TestKit::ProgramRun nm =
        TestKit::RunProgram("/usr/bin/nm", {"-D", "--defined-only", file}, {"PATH=/usr/bin:/bin"});
    EXPECT_NE(nm.output.find(" T GetBaseModule\n"), std::string::npos) << nm.output;
}

}  // namespace ModuleTestKit
