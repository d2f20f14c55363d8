#pragma once

#include <string>

#include "AddinTestKit/StubFixture.h"
#include "SvcDispatch/DispatchServices.h"

// The add-in through the web-service core, against a loopback stub that records every request and
// answers the replies a test scripts.
class ScriptedFixture : public AddinTestKit::StubFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/pm/dispService";
    static constexpr const char* kServiceNs = "http://dispService.webservice.platform/";

    ScriptedFixture() : StubFixture(L"svcdispatch-scripted", kServiceNs) {}
};
