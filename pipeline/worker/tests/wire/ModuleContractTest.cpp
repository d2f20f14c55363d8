/*
 * Loads a module library at run time, checks which stage interface its object offers, then drives
 * one run through it and compares the result handed to the observer.
 */
#include <gtest/gtest.h>

#include <future>

#include "Crunch/ProcComm.h"
#include "Crunch/ProcessModule.h"
#include "os/Module.h"

namespace {

struct RecordingOb final : IKVXSchedulerOb {
    void OnProcStatus(int, const CString&, const CString& strInfo) override { progress = strInfo; }
    // A promise takes one value, so a second report to the same observer would throw
    // std::future_error.
    void SetProcessRet(const tagProcessRet& ret) override { result.set_value(ret); }
    void OnReserved3(int) override {}
    void OnReserved4() override {}
    // Has no lock: the test reads it only after get() has returned the result.
    CString progress;
    std::promise<tagProcessRet> result;
};

}  // namespace

TEST(ModuleContract, StageInterfaceIsReachedAcrossLibraries)
{
    os::ModuleHandle library = os::LoadModule(L"CrunchContractProbe.dll");
    ASSERT_NE(library, nullptr) << os::LastModuleError().c_str();
    auto get = reinterpret_cast<PFN_GetBaseModule>(os::FindSymbol(library, "GetBaseModule"));
    ASSERT_NE(get, nullptr);
    {
        // The inner scope destroys the module before FreeModule, since its destructor's code lives
        // in the library.
        std::unique_ptr<IKVXBaseModule> module(get());
        ASSERT_TRUE(module);
        EXPECT_EQ(module->GetModuleKind(), STAGE_COMMON);
        EXPECT_EQ(dynamic_cast<IKVXBlockModule*>(module.get()), nullptr);
        auto* common = dynamic_cast<IKVXCommonModule*>(module.get());
        ASSERT_NE(common, nullptr);

        // The calls of a common-processing dispatch, in the worker's order.
        PROC_COMM::Disp_Block block;
        block.Server(1) = L"http://h/";
        block.Server(2) = L"admin";
        block.Server(3) = L"pw";
        block.Server(4) = L"1001";
        RecordingOb ob;
        common->SetInputData("pubdata");
        common->SetBlockKey(L"input.pubdata");
        common->SetServerInfo(&block.arrServer[0]);
        module->SetSchedulerOb(&ob);
        module->SetProjectId(8);
        module->SetProjectMd5(L"KEY");
        ASSERT_TRUE(module->Start());
        // Taking the future after Start loses nothing, because the promise keeps a result that was
        // set earlier.
        auto result = ob.result.get_future();
        ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const tagProcessRet ret = result.get();
        EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS);
        EXPECT_EQ(ret.nProjId, 8);
        EXPECT_EQ(ret.strBlockKey, L"input.pubdata");
        EXPECT_EQ(ret.strResult, "pubdata");
        // The four texts come back in the order Server(4), Server(2), Server(3), Server(1), not in
        // the order of their numbers.
        EXPECT_EQ(ret.strErrorText, L"1001;admin;pw;http://h/;");
        EXPECT_EQ(ob.progress, L"开始");
    }
    os::FreeModule(library);
}
