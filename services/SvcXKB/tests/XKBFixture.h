#pragma once

#include <string>

#include "AddinTestKit/StubFixture.h"
#include "SvcXKB/XKBServices.h"

// The rebar add-in through the web-service core, against a loopback stub that records every
// request and answers the replies a test scripts.
class XKBFixture : public AddinTestKit::StubFixture {
public:
    static constexpr const char* kServiceNs = "http://gjService.webservice.platform/";
    static constexpr const char* kServicePath = "/qx/webservice/qx/gjService";

    XKBFixture() : StubFixture(L"svcxkb-scripted", kServiceNs) {}
};
