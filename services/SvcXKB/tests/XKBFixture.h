#pragma once

#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "SvcXKB/XKBServices.h"
#include "os/TextCodec.h"

// The rebar add-in through the web-service core, against a loopback stub that records every
// request and answers the replies a test scripts.
class XKBFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServiceNs = "http://gjService.webservice.platform/";
    static constexpr const char* kServicePath = "/qx/webservice/qx/gjService";

    XKBFixture() : AddinFixture(L"svcxkb-scripted") {}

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

    AddinTestKit::StubHttpServer m_stub;
};
