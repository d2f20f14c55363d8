#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "CommonKit/Digest.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "RecordingRelay.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcProject/ProjectServices.h"
#include "SvcUser/SignInServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

// The add-in as its callers reach it, through the web-service core, against a PlatformServer with
// the demo data. Each test suite starts a server of its own (so suites that change projects do
// not disturb the others); a recording relay in front of it keeps the requests' bytes. Local time
// is China Standard Time, in the tests and in the server.
class ProjectFixture : public ::testing::Test {
public:
    static constexpr const char* kServicePath = "/qx/webservice/sys/projectService";

    static void SetUpTestSuite()
    {
        setenv("TZ", "CST-8", 1);
        tzset();
        s_server = new ServerTestKit::ServerProcess();
        if (s_server->Ok()) s_relay = new RecordingRelay(s_server->Port());
    }
    static void TearDownTestSuite()
    {
        delete s_relay;
        delete s_server;
        s_relay = nullptr;
        s_server = nullptr;
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : std::string("no server"));
        // A settings folder of its own: test programs run side by side.
        GetWaypointsInit()->SetServerName(L"svcproject-test-" + std::to_wstring(getpid()));
        ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", L"endpoint", CString(s_relay->BaseUrl()),
                                                  GetWaypoints()->GetUrlSettingFile()));
        TKVX_TOOLBOX::SetWebCookies({});
        TKVX_TOOLBOX::SetWarningPrompter([this](const CString& text) { m_boxes.push_back(text); });
        TKVX_TOOLBOX::SetMainWindowNotifier([this](unsigned, uintptr_t, intptr_t lParam) { m_posts.push_back(lParam); });
    }
    void TearDown() override
    {
        TKVX_TOOLBOX::SetWarningPrompter({});
        TKVX_TOOLBOX::SetMainWindowNotifier({});
        TKVX_TOOLBOX::SetWebCookies({});
        os::DeleteTree(GetWaypoints()->GetServerDataDir());
        GetWaypointsInit()->SetServerName(L"");
    }

    // Signs in through the user service add-in; the session cookie then goes with every call.
    static bool SignIn(const wchar_t* user, const wchar_t* password, const wchar_t* enterprise)
    {
        NORQ_WSNS::IWebServ* login = GetServiceCore()->GetWebServ(NORQ_WSNS::kServLogin);
        if (!login) return false;
        auto* in = dynamic_cast<NORQ_WSNS::IWSInLogin*>(login->GetInput());
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(password, digest);
        in->SetUserName(user);
        in->SetPassword(std::wstring(digest));
        in->SetEnterpriseId(enterprise);
        if (login->Run() != 1) return false;
        int userId = 0, timeout = 0, status = -1;
        CString role, rights;
        return dynamic_cast<NORQ_WSNS::IWSOutLogin*>(login->GetOutput())
                   ->GetLoginResult(&userId, &timeout, &role, &rights, &status) == 1;
    }
    static bool SignInAdmin() { return SignIn(L"admin", L"admin123", L"1001"); }

    static NORQ_WSNS::IWebServ* Serv(const wchar_t* key)
    {
        NORQ_WSNS::IWebServ* serv = GetServiceCore()->GetWebServ(key);
        EXPECT_NE(serv, nullptr) << "no service " << os::text::ToUtf8(key);
        return serv;
    }
    template <class I>
    static I* In(const wchar_t* key)
    {
        I* in = dynamic_cast<I*>(Serv(key)->GetInput());
        EXPECT_NE(in, nullptr);
        return in;
    }
    template <class I>
    static I* Out(const wchar_t* key)
    {
        I* out = dynamic_cast<I*>(Serv(key)->GetOutput());
        EXPECT_NE(out, nullptr);
        return out;
    }
    static int Run(const wchar_t* key) { return Serv(key)->Run(); }

    // Every project the signed-in user's list holds, in list order.
    static std::vector<StProjInfo> AllProjects()
    {
        auto* in = In<NORQ_WSNS::IWSInAppCProjInfo>(NORQ_WSNS::kServAppCProjInfo);
        in->SetPage(1);
        in->SetPageSize(500);
        in->SetUserId(L"");
        std::vector<StProjInfo> all;
        if (Run(NORQ_WSNS::kServAppCProjInfo) != 1) return all;
        auto* out = Out<NORQ_WSNS::IWSOutAppCProjInfo>(NORQ_WSNS::kServAppCProjInfo);
        for (int i = 0; i < out->GetProjCount(); ++i) {
            StProjInfo info;
            out->GetProjInfo(info, static_cast<unsigned>(i));
            all.push_back(info);
        }
        return all;
    }

    // The last request that went through the relay, split into head and body.
    static std::string LastRequest() { return s_relay->LastRequest(); }
    static std::string BodyOf(const std::string& message)
    {
        const size_t at = message.find("\r\n\r\n");
        return at == std::string::npos ? std::string() : message.substr(at + 4);
    }
    static std::string HeadOf(const std::string& message) { return message.substr(0, message.find("\r\n\r\n") + 2); }

    // The last record of the fault log written for this program's server (the log is shared
    // with other programs; the record's endpoint names the relay's port).
    static std::string LastFaultRecord()
    {
        std::string bytes;
        os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, bytes);
        const std::string log = os::text::ToUtf8(os::text::FromGbk(bytes));
        const std::string mark = "EndPoint:" + s_relay->BaseUrl();
        size_t end = log.size();
        while (end > 0) {
            size_t start = log.rfind("\r\n[", end - 1);
            start = start == std::string::npos ? 0 : start + 2;
            const std::string record = log.substr(start, end - start);
            if (record.find(mark) != std::string::npos) return record;
            if (start == 0) break;
            end = start - 2;
        }
        return std::string();
    }

    static std::string Gbk(const wchar_t* text) { return os::text::ToGbk(text); }

    std::vector<CString> m_boxes;
    std::vector<intptr_t> m_posts;

    static ServerTestKit::ServerProcess* s_server;
    static RecordingRelay* s_relay;
};
