#include <gtest/gtest.h>

#include "CommonKit/EndPoint.h"
#include "KVXClient/AboutDlg.h"
#include "KVXClient/NetServiceHost.h"
#include "os/Module.h"
#include "os/TextCodec.h"

// The about box names the network service's version after the client's: 1 from the library in the
// program folder, 0 when the library is missing.
TEST(AboutBox, VersionEndsWithTheNetworkServiceVersion)
{
    CString version;
    TKVX_TOOLBOX::GetValueFromConfigINI(L"Product.ini", L"Product", L"CURVERSION_QX", version);
    ASSERT_FALSE(version.IsEmpty());
    struct Case {
        const wchar_t* library;
        bool loads;
        const wchar_t* suffix;
    };
    const Case cases[] = {{L"TavrelNet.dll", true, L".1"}, {L"NoSuchNetService.dll", false, L".0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.library));
        CNetServiceHost host(c.library);
        EXPECT_EQ(host.IsLoaded(), c.loads);
        EXPECT_EQ(host.CreateService(version, true), c.loads);
        host.SignOn(L"admin", L"0192023a7bbd73250516f069df18b500");
        host.Start();
        CAboutDlg dialog;
        dialog.BeginRun();
        EXPECT_EQ(dialog.VersionLabel()->GetWindowText(), L"Tavrel Polvane " + version + c.suffix);
    }
    // With no host at all the client has no network service.
    EXPECT_EQ(KVXClient::GetVersionText(), version + L".0");
}

// A sign-on that does not end holds the exit for 2000 ms at most; the library it runs in then stays
// loaded, and is not cleaned up, so the thread can still finish.
TEST(NetServiceHost, ExitDoesNotWaitForAHangingSignOnNorUnloadItsLibrary)
{
    os::ModuleHandle probe = os::LoadModule(L"BlockingNetService.so");
    ASSERT_NE(probe, nullptr) << os::LastModuleError().c_str();
    auto release = reinterpret_cast<void (*)()>(os::FindSymbol(probe, "ReleaseSignOn"));
    auto cleanups = reinterpret_cast<int (*)()>(os::FindSymbol(probe, "CleanupCalls"));
    ASSERT_TRUE(release && cleanups);
    {
        CNetServiceHost host(L"BlockingNetService.so");
        ASSERT_TRUE(host.CreateService(L"3.2.0", true));
        EXPECT_EQ(host.GetVersion(), 7);
        host.SignOn(L"admin", L"0192023a7bbd73250516f069df18b500");
        host.Start();
    }
    EXPECT_EQ(cleanups(), 0);
    release();
    os::FreeModule(probe);
}
