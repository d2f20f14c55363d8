#include "PlatformServer/SignInThrottle.h"

#include <cryptopp/sha.h>

#include <algorithm>

namespace platform_server {

namespace ch = std::chrono;

namespace {

// Names are kept up to 15 minutes, by the thousand: one made up a mebibyte long is kept by its
// digest, not as it came.
constexpr std::size_t kLongestKeptKey = 256;

std::string KeyOf(const std::string& text)
{
    if (text.size() <= kLongestKeptKey) return text;
    std::string digest(CryptoPP::SHA256::DIGESTSIZE, '\0');
    CryptoPP::SHA256().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                                       reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
    // A '\0' first never begins a name kept as it came (the XML pre-scan refuses the character).
    return std::string(1, '\0') + digest;
}

}  // namespace

SignInThrottle::SignInThrottle(Settings settings, Clock clock) : settings_(settings), clock_(std::move(clock))
{
    if (!clock_) clock_ = [] { return ch::steady_clock::now(); };
}

std::string SignInThrottle::PairKey(const std::string& user, const std::string& address)
{
    // An address never holds a NUL byte, so no two pairs share a key.
    return address + '\0' + KeyOf(user);
}

SignInThrottle::Record* SignInThrottle::Find(Table& table, const std::string& key, Time now)
{
    auto it = table.find(key);
    if (it == table.end()) return nullptr;
    const Record& r = it->second;
    if (now - r.lastFailure > settings_.forgetAfter && now >= r.releaseAt && now >= r.lockedUntil) {
        table.erase(it);
        return nullptr;
    }
    return &it->second;
}

SignInThrottle::Record& SignInThrottle::Make(Table& table, const std::string& key, Time now)
{
    if (Record* r = Find(table, key, now)) return *r;
    if (table.size() >= settings_.maxTracked) {
        // Full (names made up by the thousand): the one that failed longest ago makes room.
        auto oldest = std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
            return a.second.lastFailure < b.second.lastFailure;
        });
        if (oldest != table.end()) table.erase(oldest);
    }
    return table[key];
}

ch::milliseconds SignInThrottle::Step(const Record& record, int factor) const
{
    const int over = record.failures - settings_.freeFailures * factor;
    if (over <= 0 || settings_.delay.count() <= 0) return ch::milliseconds(0);
    ch::milliseconds step = settings_.delay;
    for (int i = 1; i < over && step < settings_.maxDelay; ++i) step *= 2;
    return std::min(step, settings_.maxDelay);
}

ch::milliseconds SignInThrottle::Apply(Table& table, const std::string& key, int factor, bool failed, Time now)
{
    Record* r = failed ? &Make(table, key, now) : Find(table, key, now);
    if (!r) return ch::milliseconds(0);
    if (failed) {
        ++r->failures;
        r->lastFailure = now;
        if (settings_.lockoutFailures > 0 && r->failures >= settings_.lockoutFailures * factor)
            r->lockedUntil = now + settings_.lockoutTime;
    } else if (factor == 1) {
        r->failures = 0;  // the right password for this name from this address; an address keeps its count
    }
    r->releaseAt = std::max(now, r->releaseAt) + (failed ? Step(*r, factor) : ch::milliseconds(0));
    return ch::duration_cast<ch::milliseconds>(r->releaseAt - now);
}

bool SignInThrottle::Locked(const std::string& user, const std::string& address)
{
    std::lock_guard<std::mutex> guard(mutex_);
    const Time now = clock_();
    const Record* u = Find(usersAtAddress_, PairKey(user, address), now);
    const Record* a = Find(addresses_, address, now);
    return (u && now < u->lockedUntil) || (a && now < a->lockedUntil);
}

ch::milliseconds SignInThrottle::Checked(const std::string& user, const std::string& address, bool failed)
{
    std::lock_guard<std::mutex> guard(mutex_);
    const Time now = clock_();
    const auto byUser = Apply(usersAtAddress_, PairKey(user, address), 1, failed, now);
    const auto byAddress = Apply(addresses_, address, std::max(1, settings_.addressFactor), failed, now);
    return std::max(byUser, byAddress);
}

}  // namespace platform_server
