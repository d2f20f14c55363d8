#pragma once

#include <string>

#include "AddinTestKit/StubFixture.h"
#include "SvcTJ/TJServices.h"

// The add-in through the web-service core, against a loopback stub that records every request and
// answers the replies a test scripts.
class CannedFixture : public AddinTestKit::StubFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/tj/tjService";
    static constexpr const char* kServiceNs = "http://tjService.webservice.platform/";

    CannedFixture() : StubFixture(L"svctj-canned", kServiceNs) {}

protected:
    static constexpr const char* kNil = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"";
};
