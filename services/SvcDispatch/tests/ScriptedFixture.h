#pragma once

#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "SvcDispatch/DispatchServices.h"

// The add-in through the web-service core, against a loopback stub that records every request and
// answers the replies a test scripts.
class ScriptedFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/pm/dispService";
    static constexpr const char* kServiceNs = "http://dispService.webservice.platform/";

    ScriptedFixture() : AddinFixture(L"svcdispatch-scripted") {}

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // Scripts a 200 reply of operation `op` whose response element holds `inner`.
    void Answer(const std::string& op, const std::string& inner)
    {
        m_stub.PushSoap(AddinTestKit::StubHttpServer::Response(kServiceNs, op, inner));
    }

    AddinTestKit::StubHttpServer m_stub;
};
