#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcUser/UserAdminServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

using AddinTestKit::StubHttpServer;

// The add-in as its callers reach it: through the web-service core of the program folder, with
// "urlsetting.ini" pointing at a loopback server. Boxes and main-window notices are recorded.
class SvcUserFixture : public AddinTestKit::AddinFixture {
protected:
    SvcUserFixture() : AddinFixture(L"svcuser-test") {}

    // The body of a user-service reply to `op`.
    static std::string Response(const std::string& op, const std::string& inner)
    {
        return StubHttpServer::Response("http://userService.webservice.platform/", op, inner);
    }

    void TearDown() override
    {
        ForgetCallersStrings();
        AddinFixture::TearDown();
    }

    // The pointer setters keep the caller's strings; a test's strings end with the test.
    static void ForgetCallersStrings()
    {
        auto* add =
            dynamic_cast<NORQ_WSNS::IWSInAddUser*>(GetServiceCore()->GetWebServ(NORQ_WSNS::kServAddUser)->GetInput());
        add->SetName(nullptr);
        add->SetPassword(nullptr);
        add->SetDeptId(nullptr);
        add->SetRemarks(nullptr);
        auto* modf =
            dynamic_cast<NORQ_WSNS::IWSInModfUser*>(GetServiceCore()->GetWebServ(NORQ_WSNS::kServModfUser)->GetInput());
        modf->SetName(nullptr);
        modf->SetPassword(nullptr);
        modf->SetDeptId(nullptr);
        modf->SetRemarks(nullptr);
        dynamic_cast<NORQ_WSNS::IWSInBatchDelUser*>(GetServiceCore()->GetWebServ(NORQ_WSNS::kServDelUser)->GetInput())
            ->SetIds(nullptr);
    }
};
