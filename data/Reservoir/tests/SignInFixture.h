#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "Reservoir/Reservoir.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

// How often the text occurs in "local.log" (the log outlives a run, so tests compare counts).
inline int LogCount(const CString& text)
{
    std::string bytes;
    os::ReadFile(GetWaypoints()->GetLogDir() + L"local.log", bytes);
    const CString log = os::text::FromGbk(bytes);
    int n = 0;
    for (int at = 0; (at = log.Find(text, at)) >= 0; at += text.GetLength()) ++n;
    return n;
}

// Deletes the records a service getter made and empties the list.
template <class R>
void FreeRecords(std::vector<R*>& list)
{
    for (R* r : list) delete r;
    list.clear();
}

// A SOAP answer of the service namespace "http://<ns>.webservice.platform/" (or `ns` itself when it is an http URI)
// holding `body`, as a scripted stub gives it.
inline TestKit::LoopbackHttpServer::Reply SoapAnswer(const std::string& ns, const std::string& body)
{
    const std::string uri = ns.rfind("http://", 0) == 0 ? ns : "http://" + ns + ".webservice.platform/";
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"" +
                uri + "\"><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>"};
}

// Sign-in as the client does it: the server name in the path manager, "urlsetting.ini" pointing
// at it, then the data layer's operator, which goes through the web-service core of the program
// folder and the user service add-in. One PlatformServer serves every suite of the process (the data
// layer keeps the server's addresses for the process) and ends with it; each test starts on the demo
// data as seeded: what one test stores (an edited plan, a checked-out attribute, a changed right)
// never meets the next one.
class SignInFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!s_server) s_server = std::make_unique<ServerTestKit::ServerProcess>();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
        ASSERT_TRUE(s_server->RestoreDemoData());
        TKVX_TOOLBOX::SetWebCookies({});
        TKVX_TOOLBOX::SetWarningPrompter([this](const CString& text) { m_boxes.push_back(text); });
        TKVX_TOOLBOX::SetMainWindowNotifier(
            [this](unsigned, uintptr_t, intptr_t lParam) { m_posts.push_back(lParam); });
        PointAt(s_server->Port());
    }
    void TearDown() override
    {
        TKVX_TOOLBOX::SetWarningPrompter({});
        TKVX_TOOLBOX::SetMainWindowNotifier({});
        TKVX_TOOLBOX::SetWebCookies({});
        for (const CString& folder : m_serverFolders) os::DeleteTree(folder);
        GetWaypointsInit()->SetServerName(L"");
    }

    // The server of the sign-in, as the login dialog stores it, and its address in "urlsetting.ini". The calls
    // wait the time-outs a user's installation waits (none are set): a server on a busy machine answers late, and
    // a sign-in must not fail for it. A test of a server that never answers sets short ones itself.
    void PointAt(int port)
    {
        const CString server = CString(L"127.0.0.1:") + CString(std::to_wstring(port));
        GetWaypointsInit()->SetServerName(server);
        m_serverFolders.push_back(GetWaypoints()->GetServerDataDir());
        const CString file = GetWaypoints()->GetUrlSettingFile();
        ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", L"endpoint", L"http://" + server + L"/", file));
    }

    static ILoginDataOper* Oper() { return GetLoginOperatorObj(); }
    static ICurUserInfoMng* User() { return GetCurUserInfoMngInterface(); }

    // Validation and sign-in to the given enterprise with a typed password.
    static int SignIn(const std::wstring& user, const std::wstring& password, const std::wstring& enterprise)
    {
        const int valid = Oper()->ValidateUser(user, password, 0);
        if (valid != 1) return valid;
        return Oper()->Login(user, password, 0, enterprise);
    }

    // One value (or the rows) of a query on the server's database.
    static std::string One(const std::string& sql)
    {
        std::string rows = ServerTestKit::QueryStore(s_server->DbPath(), sql);
        if (!rows.empty() && rows.back() == ';') rows.pop_back();
        return rows;
    }
    static int IdOf(const std::string& sql) { return std::atoi(One(sql).c_str()); }
    static int Department(const std::string& name)
    {
        return IdOf("SELECT id FROM department WHERE name = '" + name + "'");
    }

    static inline std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    std::vector<CString> m_serverFolders;
    std::vector<CString> m_boxes;
    std::vector<intptr_t> m_posts;
};

// Signed in as the demo administrator of 1001 with the initial loading done, as the client is when
// a module's window opens: the modules' scenario tests.
class AdminSignInFixture : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
    }
};

// How many requests the relay saw that contain the text (an operation name, an element).
inline int CountRequests(TestKit::LoopbackHttpServer& relay, const std::string& text)
{
    int n = 0;
    for (const std::string& request : relay.Requests()) n += request.find(text) != std::string::npos;
    return n;
}

// A server fault: the call fails (Run 0).
inline TestKit::LoopbackHttpServer::Reply SoapFailure()
{
    return {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
            "<faultcode>SOAP-ENV:Server</faultcode><faultstring>test failure</faultstring></SOAP-ENV:Fault>"
            "</SOAP-ENV:Body></SOAP-ENV:Envelope>"};
}

// Signed in through a recording relay in front of the server, with the initial loading done: the
// data objects' scenario tests.
class RelayedSignInFixture : public SignInFixture {
protected:
    void SignInAs(const std::wstring& user, const std::wstring& password, const std::wstring& enterprise = L"1001")
    {
        m_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
        PointAt(m_relay->Port());
        ASSERT_EQ(SignIn(user, password, enterprise), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
    }
    int Count(const std::string& text) { return CountRequests(*m_relay, text); }
    // The body of the last request that contains the text; empty when there is none.
    std::string LastRequestWith(const std::string& text)
    {
        const std::vector<std::string> requests = m_relay->Requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->find(text) != std::string::npos) return TestKit::LoopbackHttpServer::BodyOf(*it);
        return std::string();
    }
    static const std::string& Db() { return s_server->DbPath(); }
    static int UserId(const std::string& name) { return IdOf("SELECT id FROM users WHERE name = '" + name + "'"); }

    std::unique_ptr<TestKit::LoopbackHttpServer> m_relay;
};
