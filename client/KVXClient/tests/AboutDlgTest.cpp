#include <gtest/gtest.h>

#include "CommonKit/EndPoint.h"
#include "KVXClient/AboutDlg.h"
#include "KVXClient/NetServiceHost.h"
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
