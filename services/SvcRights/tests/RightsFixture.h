#pragma once

#include <gtest/gtest.h>

#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/FaultLog.h"
#include "CommonKit/SoapFault.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcRights/RightsServices.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

// The add-in as its callers reach it, through the web-service core, against a loopback stub that
// records each request and answers with the reply a test scripted.
class RightsFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/sys/authService";

    RightsFixture() : AddinFixture(L"svcrights-test") {}

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // A reply envelope around `body`, in the service's namespace unless told otherwise.
    static std::string Envelope(const std::string& body, const char* env = "http://schemas.xmlsoap.org/soap/envelope/",
                                const char* ns = "http://authService.webservice.platform/")
    {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + env +
               "\" xmlns:ns1=\"" + ns + "\"><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }
    void Answer(const std::string& body) { m_stub.Push({kOk, Envelope(body)}); }
    void Fail(const std::string& fault, const char* env = "http://schemas.xmlsoap.org/soap/envelope/")
    {
        m_stub.Push({kFailed, Envelope(fault, env)});
    }

    std::string LastRequest() { return m_stub.LastRequest(); }

    // The last record of the fault log that names this stub's address.
    std::string LastFaultRecord() { return AddinTestKit::FaultLog::Last(m_stub.BaseUrl()); }

    static std::string Gbk(const wchar_t* text) { return os::text::ToGbk(text); }

    static constexpr const char* kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
    static constexpr const char* kFailed =
        "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";

    TestKit::LoopbackHttpServer m_stub;
};
