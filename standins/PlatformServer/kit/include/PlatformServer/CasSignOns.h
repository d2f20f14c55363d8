#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace platform_server {

// The sign-ons of the login form (the launcher's single sign-on), apart from the user service's
// sessions: single-use login tickets ("LT-...", five minutes), granting tickets ("TGT-...", the
// CASTGC cookie) and the sessions they opened (the JSESSIONID cookie), which the launcher's SOAP
// services check. A session lives `lifetime` past its last use.
class CasSignOns {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit CasSignOns(std::chrono::seconds lifetime = std::chrono::minutes(30), Clock clock = {});

    std::string NewLoginTicket();
    // True once for a ticket handed out less than five minutes ago.
    bool TakeLoginTicket(const std::string& ticket);
    struct Cookies {
        std::string session;   // JSESSIONID
        std::string granting;  // CASTGC
    };
    Cookies SignOn(const std::string& user);
    bool LiveGranting(const std::string& granting);
    // The user of a live session (its use renews it), empty when there is none.
    std::string SessionUser(const std::string& session);

private:
    using Time = std::chrono::steady_clock::time_point;
    Time Now() const;
    std::string Random(const char* prefix);
    void Forget(Time now);

    std::chrono::seconds lifetime_;
    Clock clock_;
    std::mutex mutex_;
    std::map<std::string, Time> loginTickets_;
    std::map<std::string, std::pair<std::string, Time>> granting_;  // ticket -> user, last use
    std::map<std::string, std::pair<std::string, Time>> sessions_;
};

}  // namespace platform_server
