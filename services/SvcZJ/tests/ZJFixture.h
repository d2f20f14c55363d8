#pragma once

#include <string>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/FaultLog.h"
#include "AddinTestKit/StubHttpServer.h"
#include "CommonKit/SoapFault.h"
#include "SvcZJ/ZJServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

template <class T>
struct Owned {  // a caller's list of records it owns
    std::vector<T*> list;
    ~Owned()
    {
        for (T* p : list) delete p;
    }
};

// The add-in through the web-service core, against a loopback stub that records every request and
// answers the replies a test scripts (404 when none is left).
class ZJFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServiceNs = "http://zjService.webservice.platform/";
    static constexpr const char* kServicePath = "/qx/webservice/qx/zjService";

    ZJFixture() : AddinFixture(L"svczj-scripted") {}

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // Scripts the reply of operation `op` ("getZjProjInfo") holding `inner`.
    void Answer(const std::string& op, const std::string& inner)
    {
        m_stub.PushSoap(AddinTestKit::StubHttpServer::Response(kServiceNs, op, inner));
    }
    static std::string Gbk(const wchar_t* text) { return os::text::ToGbk(text); }

    // The fault log as text, from byte `from` on.

    AddinTestKit::StubHttpServer m_stub;
};
