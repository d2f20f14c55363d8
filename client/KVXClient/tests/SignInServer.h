#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CommonKit/Digest.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "ServerTestKit/ServerProcess.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

// Whether the data layer's LoadInitialData loads (until it does every sign-in ends with 3, and the
// tests of a successful sign-in are skipped).
constexpr bool kInitialDataLoads = false;
#define REQUIRES_INITIAL_DATA() \
    if (!kInitialDataLoads) GTEST_SKIP() << "the data layer's initial load is not built yet"

// One PlatformServer with the demo data for a suite of client sign-in tests. Each test's server
// folder (urlsetting.ini, LoginSetting.ini) is removed after it; calls time out after 2 s, so a
// server that is down fails quickly.
class SignInServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<ServerTestKit::ServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
        TKVX_TOOLBOX::SetWebCookies({});
        TKVX_TOOLBOX::SetWarningPrompter([this](const CString& text) { m_warnings.push_back(text); });
        PrepareServer(Address());
    }
    void TearDown() override
    {
        TKVX_TOOLBOX::SetWarningPrompter({});
        TKVX_TOOLBOX::SetWebCookies({});
        for (const CString& folder : m_serverFolders) os::DeleteTree(folder);
        GetWaypointsInit()->SetServerName(L"");
    }

    static CString Address() { return CString(L"127.0.0.1:") + CString(std::to_wstring(s_server->Port())); }

    // Short time-outs in the server's urlsetting.ini, and its folder removed after the test.
    void PrepareServer(const CString& server)
    {
        GetWaypointsInit()->SetServerName(server);
        m_serverFolders.push_back(GetWaypoints()->GetServerDataDir());
        const CString file = GetWaypoints()->GetUrlSettingFile();
        for (const wchar_t* key : {L"connecttimeout", L"sendtimeout", L"recvtimeout"})
            ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", key, L"2", file));
    }

    static CString Md5Of(const CString& text)
    {
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(text, digest);
        return digest;
    }

    static inline std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    std::vector<CString> m_serverFolders;
    std::vector<CString> m_warnings;
};
