#pragma once

#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "os/TextCodec.h"

namespace AddinTestKit {

// The add-in through the web-service core, against a loopback stub that records every request and
// answers the replies a test scripts (404 when none is left).
//
//   class MyFixture : public AddinTestKit::StubFixture {
//       MyFixture() : StubFixture(L"svcmy-scripted", "http://myService.webservice.platform/") {}
//   };
class StubFixture : public AddinFixture {
protected:
    // `serviceNs` is the namespace of the service's replies.
    StubFixture(const wchar_t* serverPrefix, const char* serviceNs) : AddinFixture(serverPrefix), m_serviceNs(serviceNs)
    {}

    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // Scripts a 200 reply of operation `op` whose response element holds `inner`.
    void Answer(const std::string& op, const std::string& inner, const std::string& extraHeaders = "")
    {
        m_stub.PushSoap(StubHttpServer::Response(m_serviceNs, op, inner), extraHeaders);
    }
    static std::string Gbk(const wchar_t* text) { return os::text::ToGbk(text); }

    StubHttpServer m_stub;

private:
    std::string m_serviceNs;
};

}  // namespace AddinTestKit
