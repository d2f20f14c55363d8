#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "SvcAudit/AuditServices.h"

// The audit add-in through the web-service core, against a loopback stub that records every
// request and answers the replies a test scripts.
class AuditFixture : public AddinTestKit::AddinFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/am/auditService";
    static constexpr const char* kNs = "http://auditService.webservice.platform/";

    AuditFixture() : AddinFixture(L"svcaudit-scripted") {}

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // Scripts the reply of operation `op` whose response element holds `inner`.
    void Answer(const std::string& op, const std::string& inner, const std::string& extraHeaders = "")
    {
        m_stub.PushSoap(AddinTestKit::StubHttpServer::Response(kNs, op, inner), extraHeaders);
    }

    // Runs `key` and hands the records its output appends; the caller's list owns them.
    template <class O, class Rec>
    static std::vector<std::unique_ptr<Rec>> Records(const wchar_t* key)
    {
        std::vector<Rec*> raw;
        std::vector<std::unique_ptr<Rec>> owned;
        if (Run(key) != 1) return owned;
        EXPECT_TRUE(Out<O>(key)->GetResult(raw));
        for (Rec* r : raw) owned.emplace_back(r);
        return owned;
    }

    AddinTestKit::StubHttpServer m_stub;
};
