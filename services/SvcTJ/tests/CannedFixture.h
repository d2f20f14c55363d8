#pragma once

#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "SvcTJ/TJServices.h"
#include "os/TextCodec.h"

// The add-in through the web-service core, against a loopback stub that records every request and
// answers the replies a test scripts.
class CannedFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/tj/tjService";
    static constexpr const char* kServiceNs = "http://tjService.webservice.platform/";

    CannedFixture() : AddinFixture(L"svctj-canned") {}

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // Scripts the reply of operation `op` whose response element holds `inner`.
    void Answer(const std::string& op, const std::string& inner)
    {
        m_stub.PushSoap(AddinTestKit::StubHttpServer::Response(kServiceNs, op, inner));
    }
    static std::string Gbk(const wchar_t* text) { return os::text::ToGbk(text); }
    static constexpr const char* kNil = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"";

    AddinTestKit::StubHttpServer m_stub;
};
