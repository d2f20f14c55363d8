#pragma once

#include <string>

#include "AddinTestKit/StubFixture.h"
#include "SvcPlan/PlanServices.h"

// The plan add-in through the web-service core, against a loopback stub that records every request
// and answers the replies a test scripts.
class PlanScripted : public AddinTestKit::StubFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/plan/scheduledPlanService";
    static constexpr const char* kNs = "http://plan.webservice.platform/";

    PlanScripted() : StubFixture(L"svcplan-scripted", kNs) {}
};
