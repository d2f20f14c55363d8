#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ServiceCore/ServiceCore.h"
#include "TestKit/LoopbackHttp.h"
#include "os/CString.h"

namespace AddinTestKit {

// One service's request as it must go on the wire: how a test fills the service's input, and the
// Body's content the request then carries.
struct RequestCase {
    const wchar_t* key;
    std::function<void()> fill;
    std::string body;
};

// An address the add-in is pointed at: the stub's base joined with `base`, the add-in's suffix after it, and the
// path the request then goes to.
struct AddressCase {
    const char* base;
    const wchar_t* suffix;
    const char* path;
};

// A service add-in as its callers reach it: through the web-service core of the program folder,
// with "urlsetting.ini" of a server folder of this process (test programs run side by side).
// Fault boxes and main-window notices are recorded in m_boxes and m_posts; cookies start empty.
class AddinFixture : public ::testing::Test {
protected:
    // `serverPrefix` names the server folder: <prefix>-<pid>.
    explicit AddinFixture(const wchar_t* serverPrefix) : m_serverPrefix(serverPrefix) {}

    void SetUp() override;
    void TearDown() override;

    // Points the add-ins at `baseUrl` ("http://127.0.0.1:PORT/").
    void PointAt(const std::string& baseUrl);
    // Another [wsurl] setting of "urlsetting.ini".
    void SetSetting(const wchar_t* key, const wchar_t* value);

    static NORQ_WSNS::IWebServ* Serv(const wchar_t* key);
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

    // Signs in through the user service add-in (the password in clear, sent as its digest); the
    // session cookie then goes with every call. True when the server accepted the sign-in.
    static bool SignIn(const wchar_t* user, const wchar_t* password, const wchar_t* enterprise);
    // The demo administrator of the server's demo data.
    static bool SignInAdmin() { return SignIn(L"admin", L"admin123", L"1001"); }

    static std::string BodyOf(const std::string& message) { return TestKit::LoopbackHttpServer::BodyOf(message); }
    static std::string HeadOf(const std::string& message) { return TestKit::LoopbackHttpServer::HeadOf(message); }

    // Fills and runs each case's service in turn and checks that the run sent `stub` one request: the
    // case's body in the envelope of the service of namespace `serviceNs`, under the SOAP head to `path`.
    static void ExpectRequests(TestKit::LoopbackHttpServer& stub, const std::string& serviceNs, const std::string& path,
                               const std::vector<RequestCase>& cases);

    // Each case's call goes to its path and, of the shared cookies FIRST and SECOND, carries the first alone.
    // `call` scripts the answer and makes one call of the add-in, which must succeed; the shared cookies are
    // set back after the cases.
    void ExpectAddressesAndTheFirstCookie(NORQ_WSNS::IWSAddin& addin, TestKit::LoopbackHttpServer& stub,
                                          const std::vector<AddressCase>& cases, const std::function<int()>& call);

    CString m_urlFile;
    std::vector<CString> m_boxes;
    std::vector<intptr_t> m_posts;

private:
    std::wstring m_serverPrefix;
};

// The SOAP envelope every add-in request travels in, up to the Body's content, for the service of
// namespace `serviceNs` ("http://userService.webservice.platform/"); and what follows the Body's content.
std::string RequestEnvelopeStart(const std::string& serviceNs);
extern const char* const kRequestEnvelopeEnd;

// Checks the head of a SOAP request the add-ins send: "POST <path> HTTP/1.1", plain XML in
// UTF-8 and an empty SOAPAction.
void ExpectSoapRequestHead(const std::string& head, const std::string& path);

}  // namespace AddinTestKit
