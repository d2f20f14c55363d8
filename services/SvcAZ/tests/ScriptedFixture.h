#pragma once

#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "SvcAZ/AZServices.h"
#include "os/TextCodec.h"

// The add-in through the web-service core, against a loopback server that records every request
// and answers the replies a test scripts (404 when none is left).
class ScriptedFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/qx/azService";
    static constexpr const char* kNs = "http://azService.webservice.platform/";
    static constexpr const char* kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";

    ScriptedFixture() : AddinFixture(L"svcaz-scripted") {}

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // Scripts a 200 reply of operation `op` whose response element holds `inner`.
    void Answer(const std::string& op, const std::string& inner)
    {
        m_stub.Push({kOk, Envelope(AddinTestKit::StubHttpServer::Response(kNs, op, inner))});
    }
    static std::string Envelope(const std::string& body,
                                const std::string& env = "http://schemas.xmlsoap.org/soap/envelope/")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + env +
               "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"" + kNs + "\"><SOAP-ENV:Body>" +
               body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }
    static std::string Gbk(const wchar_t* text) { return os::text::ToGbk(text); }

    AddinTestKit::StubHttpServer m_stub;
};
