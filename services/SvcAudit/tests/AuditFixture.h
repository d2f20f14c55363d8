#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddinTestKit/StubFixture.h"
#include "SvcAudit/AuditServices.h"

// The audit add-in through the web-service core, against a loopback stub that records every
// request and answers the replies a test scripts.
class AuditFixture : public AddinTestKit::StubFixture {
public:
    static constexpr const char* kServicePath = "/qx/webservice/am/auditService";
    static constexpr const char* kNs = "http://auditService.webservice.platform/";

    AuditFixture() : StubFixture(L"svcaudit-scripted", kNs) {}

protected:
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
};
