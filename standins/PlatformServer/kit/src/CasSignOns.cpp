#include "PlatformServer/CasSignOns.h"

#include <random>

namespace platform_server {

namespace {
constexpr std::chrono::minutes kLoginTicketLife(5);
}

CasSignOns::CasSignOns(std::chrono::seconds lifetime, Clock clock) : lifetime_(lifetime), clock_(std::move(clock)) {}

CasSignOns::Time CasSignOns::Now() const { return clock_ ? clock_() : std::chrono::steady_clock::now(); }

std::string CasSignOns::Random(const char* prefix)
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string text = prefix;
    for (int i = 0; i < 32; ++i) text += digits[engine() & 15];
    return text;
}

void CasSignOns::Forget(Time now)
{
    for (auto it = loginTickets_.begin(); it != loginTickets_.end();)
        it = now - it->second > kLoginTicketLife ? loginTickets_.erase(it) : std::next(it);
    for (auto* table : {&granting_, &sessions_})
        for (auto it = table->begin(); it != table->end();)
            it = now - it->second.second > lifetime_ ? table->erase(it) : std::next(it);
}

std::string CasSignOns::NewLoginTicket()
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Time now = Now();
    Forget(now);
    std::string ticket = Random("LT-");
    loginTickets_[ticket] = now;
    return ticket;
}

bool CasSignOns::TakeLoginTicket(const std::string& ticket)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Forget(Now());
    return loginTickets_.erase(ticket) == 1;
}

CasSignOns::Cookies CasSignOns::SignOn(const std::string& user)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Time now = Now();
    Cookies cookies{Random(""), Random("TGT-")};
    granting_[cookies.granting] = {user, now};
    sessions_[cookies.session] = {user, now};
    return cookies;
}

bool CasSignOns::LiveGranting(const std::string& granting)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Time now = Now();
    Forget(now);
    const auto it = granting_.find(granting);
    if (it == granting_.end()) return false;
    it->second.second = now;
    return true;
}

std::string CasSignOns::SessionUser(const std::string& session)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Time now = Now();
    Forget(now);
    const auto it = sessions_.find(session);
    if (it == sessions_.end()) return {};
    it->second.second = now;
    return it->second.first;
}

}  // namespace platform_server
