#pragma once

#include <string>
#include <vector>

#include "AddinTestKit/FaultLog.h"
#include "AddinTestKit/StubFixture.h"
#include "CommonKit/SoapFault.h"
#include "SvcZJ/ZJServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"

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
class ZJFixture : public AddinTestKit::StubFixture {
public:
    static constexpr const char* kServiceNs = "http://zjService.webservice.platform/";
    static constexpr const char* kServicePath = "/qx/webservice/qx/zjService";

    ZJFixture() : StubFixture(L"svczj-scripted", kServiceNs) {}
};
