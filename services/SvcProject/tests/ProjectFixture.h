#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/FaultLog.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcProject/ProjectServices.h"
#include "SvcUser/SignInServices.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

// The add-in as its callers reach it, through the web-service core, against a PlatformServer with
// the demo data. Each test suite starts a server of its own (so suites that change projects do
// not disturb the others); a recording relay in front of it keeps the requests' bytes. Local time
// is China Standard Time, in the tests and in the server.
class ProjectFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/sys/projectService";

    ProjectFixture() : AddinFixture(L"svcproject-test") {}

    static void SetUpTestSuite()
    {
        setenv("TZ", "CST-8", 1);
        tzset();
        s_server = new ServerTestKit::ServerProcess();
        if (s_server->Ok()) s_relay = new TestKit::LoopbackHttpServer(s_server->Port());
    }
    static void TearDownTestSuite()
    {
        delete s_relay;
        delete s_server;
        s_relay = nullptr;
        s_server = nullptr;
    }

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : std::string("no server"));
        PointAt(s_relay->BaseUrl());
    }

    // Every project the signed-in user's list holds, in list order.
    static std::vector<StProjInfo> AllProjects()
    {
        auto* in = In<NORQ_WSNS::IWSInAppCProjInfo>(NORQ_WSNS::kServAppCProjInfo);
        in->SetPage(1);
        in->SetPageSize(500);
        in->SetUserId(L"");
        std::vector<StProjInfo> all;
        if (Run(NORQ_WSNS::kServAppCProjInfo) != 1) return all;
        auto* out = Out<NORQ_WSNS::IWSOutAppCProjInfo>(NORQ_WSNS::kServAppCProjInfo);
        for (int i = 0; i < out->GetProjCount(); ++i) {
            StProjInfo info;
            out->GetProjInfo(info, static_cast<unsigned>(i));
            all.push_back(info);
        }
        return all;
    }

    // The last request that went through the relay (split it with BodyOf and HeadOf).
    static std::string LastRequest() { return s_relay->LastRequest(); }

    // The last record of the fault log written for this program's server (the log is shared
    // with other programs; the record's endpoint names the relay's port).
    static std::string LastFaultRecord() { return AddinTestKit::FaultLog::Last(s_relay->BaseUrl()); }

    static std::string Gbk(const wchar_t* text) { return os::text::ToGbk(text); }

    static ServerTestKit::ServerProcess* s_server;
    static TestKit::LoopbackHttpServer* s_relay;  // records requests, passes them on to s_server
};
