#pragma once

#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "SvcSLCommon/CommonServices.h"
#include "TestKit/LoopbackHttp.h"
#include "os/TextCodec.h"

// The add-in through the web-service core, against a loopback server that records every request
// and answers the replies a test scripts (404 when none is left).
class ScriptedFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/common/slService";

    ScriptedFixture() : AddinFixture(L"svcslcommon-scripted") {}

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
    static std::string Envelope(const std::string& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
               "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xmlns:ns1=\"http://common.webservice.platform/\">"
               "<SOAP-ENV:Body>" +
               body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }
    static std::string Gbk(const wchar_t* text) { return os::text::ToGbk(text); }

    TestKit::LoopbackHttpServer m_stub;
};
