#pragma once

#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "SvcPlan/PlanServices.h"
#include "os/TextCodec.h"

// The plan add-in through the web-service core, against a loopback stub that records every request
// and answers the replies a test scripts.
class PlanScripted : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/plan/scheduledPlanService";
    static constexpr const char* kNs = "http://plan.webservice.platform/";

    PlanScripted() : AddinFixture(L"svcplan-scripted") {}

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // Scripts a 200 reply of operation `op` whose response element holds `inner`.
    void Answer(const std::string& op, const std::string& inner)
    {
        m_stub.PushSoap(AddinTestKit::StubHttpServer::Response(kNs, op, inner));
    }

    AddinTestKit::StubHttpServer m_stub;
};
