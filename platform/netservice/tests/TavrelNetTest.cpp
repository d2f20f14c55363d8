#include <gtest/gtest.h>

#include "TavrelNet/TavrelNet.h"
#include "os/Module.h"

// The client binds the library by its design name from the program folder and finds both exports.
TEST(TavrelNet, ExportsBoundByNameGiveOneServiceUntilCleanup)
{
    os::ModuleHandle module = os::LoadModule(L"TavrelNet.dll");
    ASSERT_NE(module, nullptr) << os::LastModuleError().c_str();
    auto create = reinterpret_cast<CreateNetServiceFn>(os::FindSymbol(module, "CreateNetService"));
    auto cleanup = reinterpret_cast<TavrelNetCleanupFn>(os::FindSymbol(module, "TavrelNetCleanup"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(cleanup, nullptr);

    TavrelNet::INetService* service = create("8.0.1");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GetVersion(), 1);
    EXPECT_EQ(create("8.0.1"), service);
    service->SetMode(32);
    service->SignOn("admin", "0192023a7bbd73250516f069df18b500");
    service->Start();
    cleanup();
    cleanup();  // a second clean-up finds nothing to free
    os::FreeModule(module);
}
