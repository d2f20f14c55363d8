#include "AddinTestKit/AddinFixture.h"

#include <unistd.h>

#include "CommonKit/Digest.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "SvcUser/SignInServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace AddinTestKit {

const char* const kRequestEnvelopeEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";

void AddinFixture::SetUp()
{
    GetWaypointsInit()->SetServerName(CString(m_serverPrefix) + CString::Formatted(L"-%d", static_cast<int>(getpid())));
    m_urlFile = GetWaypoints()->GetUrlSettingFile();
    TKVX_TOOLBOX::SetWebCookies({});
    TKVX_TOOLBOX::SetWarningPrompter([this](const CString& text) { m_boxes.push_back(text); });
    TKVX_TOOLBOX::SetMainWindowNotifier([this](unsigned, uintptr_t, intptr_t lParam) { m_posts.push_back(lParam); });
}

void AddinFixture::TearDown()
{
    TKVX_TOOLBOX::SetWarningPrompter({});
    TKVX_TOOLBOX::SetMainWindowNotifier({});
    TKVX_TOOLBOX::SetWebCookies({});
    os::DeleteTree(GetWaypoints()->GetServerDataDir());
    GetWaypointsInit()->SetServerName(L"");
}

void AddinFixture::ExpectAddressesAndTheFirstCookie(NORQ_WSNS::IWSAddin& addin, TestKit::LoopbackHttpServer& stub,
                                                    const std::vector<AddressCase>& cases,
                                                    const std::function<int()>& call)
{
    const std::vector<TKVX_TOOLBOX::StWebCookie> cookies = TKVX_TOOLBOX::GetWebCookies();
    TKVX_TOOLBOX::SetWebCookies({{"FIRST", "one", "", "/"}, {"SECOND", "two", "", "/"}});
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.path);
        PointAt(stub.BaseUrl() + c.base);
        addin.SetURLSuffix(c.suffix);
        EXPECT_EQ(call(), 1);
        const std::string head = HeadOf(stub.LastRequest());
        EXPECT_EQ(head.rfind(std::string("POST ") + c.path + " HTTP/1.1\r\n", 0), 0u) << head;
        EXPECT_NE(head.find("Cookie: FIRST=one"), std::string::npos) << head;
        EXPECT_EQ(head.find("SECOND"), std::string::npos) << head;
    }
    TKVX_TOOLBOX::SetWebCookies(cookies);
}

void AddinFixture::PointAt(const std::string& baseUrl)
{
    ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", L"endpoint", CString(baseUrl), m_urlFile));
}

void AddinFixture::SetSetting(const wchar_t* key, const wchar_t* value)
{
    ASSERT_TRUE(os::WritePrivateProfileString(L"wsurl", key, value, m_urlFile));
}

NORQ_WSNS::IWebServ* AddinFixture::Serv(const wchar_t* key)
{
    NORQ_WSNS::IWebServ* serv = GetServiceCore()->GetWebServ(key);
    EXPECT_NE(serv, nullptr) << "no service " << os::text::ToUtf8(key);
    return serv;
}

bool AddinFixture::SignIn(const wchar_t* user, const wchar_t* password, const wchar_t* enterprise)
{
    NORQ_WSNS::IWebServ* login = GetServiceCore()->GetWebServ(NORQ_WSNS::kServLogin);
    if (!login) return false;
    auto* in = dynamic_cast<NORQ_WSNS::IWSInLogin*>(login->GetInput());
    if (!in) return false;
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(password, digest);
    in->SetUserName(user);
    in->SetPassword(std::wstring(digest));
    in->SetEnterpriseId(enterprise);
    if (login->Run() != 1) return false;
    int userId = 0, timeout = 0, status = -1;
    CString role, rights;
    auto* out = dynamic_cast<NORQ_WSNS::IWSOutLogin*>(login->GetOutput());
    return out && out->GetLoginResult(&userId, &timeout, &role, &rights, &status) == 1;
}

std::string RequestEnvelopeStart(const std::string& serviceNs)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:ns1=\"" +
           serviceNs + "\"><SOAP-ENV:Body>";
}

void ExpectSoapRequestHead(const std::string& head, const std::string& path)
{
    EXPECT_EQ(head.rfind("POST " + path + " HTTP/1.1\r\n", 0), 0u) << head;
    // MTOM services send plain XML too: no request carries an attachment.
    EXPECT_NE(head.find("\r\nContent-Type: text/xml; charset=utf-8\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nSOAPAction: \"\"\r\n"), std::string::npos) << head;
}

void AddinFixture::ExpectRequests(TestKit::LoopbackHttpServer& stub, const std::string& serviceNs,
                                  const std::string& path, const std::vector<RequestCase>& cases)
{
    const std::string start = RequestEnvelopeStart(serviceNs);
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.key));
        c.fill();
        const size_t before = stub.RequestCount();
        Run(c.key);
        ASSERT_EQ(stub.RequestCount(), before + 1);
        const std::string request = stub.LastRequest();
        EXPECT_EQ(BodyOf(request), start + c.body + kRequestEnvelopeEnd);
        ExpectSoapRequestHead(HeadOf(request), path);
    }
}

}  // namespace AddinTestKit
