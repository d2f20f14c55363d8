#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "PlatformServer/Store.h"

namespace platform_server {

// The sign-ons of the login form (the launcher's single sign-on), apart from the user service's
// sessions: single-use login tickets ("LT-...", five minutes), granting tickets ("TGT-...", the
// CASTGC cookie) and the sessions they opened (the JSESSIONID cookie), which the launcher's SOAP
// services check. A session lives `lifetime` past its last use. Kept in the store (table `cas_ticket`, the
// schema step below) by each ticket's SHA-256, as the user service's sessions are (SessionTable.h), so a restart
// or another server process knows them; the last use is written once the stored one is a tenth of the lifetime
// old (at most a minute).
class CasSignOns {
public:
    using Time = std::chrono::system_clock::time_point;
    using Clock = std::function<Time()>;

    // The table, a step of the user half's schema.
    static constexpr int kSchemaVersion = 203;
    static const char* const kSchemaStep;

    explicit CasSignOns(Store& store, std::chrono::seconds lifetime = std::chrono::minutes(30), Clock clock = {});

    std::string NewLoginTicket();
    // True once for a ticket handed out less than five minutes ago.
    bool TakeLoginTicket(const std::string& ticket);
    struct Cookies {
        std::string session;   // JSESSIONID
        std::string granting;  // CASTGC
    };
    // Empty cookies when the store refused them.
    Cookies SignOn(const std::string& user);
    bool LiveGranting(const std::string& granting);
    // The user of a live session (its use renews it), empty when there is none.
    std::string SessionUser(const std::string& session);

private:
    std::int64_t NowMs() const;
    // The user of a live ticket of `kind` (its use renews it); false when there is none.
    bool Use(int kind, const std::string& ticket, std::string& user);
    bool Add(int kind, const std::string& ticket, const std::string& user, std::int64_t now);

    Store& store_;
    std::chrono::seconds lifetime_;
    Clock clock_;
    std::atomic<std::int64_t> lastPurgeMs_{0};
};

}  // namespace platform_server
