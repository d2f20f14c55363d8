#pragma once

#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "SvcVedivov/VedivovServices.h"
#include "TestKit/LoopbackHttp.h"
#include "os/TextCodec.h"

// The add-in through the web-service core, against a loopback server that records every request
// and answers the replies a test scripts (404 when none is left).
class ScriptedFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/qx/vedivovService";
    static constexpr const char* kServiceNs = "http://vedivovService.webservice.platform/";

    ScriptedFixture() : AddinFixture(L"svcvedivov-scripted") {}

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // Scripts a 200 reply whose Body holds `body`.
    void Answer(const std::string& body)
    {
        m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n", Envelope(body)});
    }
    static std::string Envelope(const std::string& body,
                                const char* envNs = "http://schemas.xmlsoap.org/soap/envelope/")
    {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + envNs +
               "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"" + kServiceNs +
               "\"><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }

    AddinTestKit::StubHttpServer m_stub;
};
