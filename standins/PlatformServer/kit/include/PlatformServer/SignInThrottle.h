#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace platform_server {

// Slows guessing of passwords at sign-in, by user name from one client address and by address,
// without a new answer on the wire. After `freeFailures` failed checks in a row for a name from
// one address the answer to each further one is held back, `delay` doubling per failure up to
// `maxDelay`; answers for one name from one address (or for one address) go out in the order
// their checks ran, so parallel guesses gain nothing. After `lockoutFailures` (0: never) no
// password of that name from that address is checked for `lockoutTime`, and every attempt is
// answered as a wrong password. An address may fail `addressFactor` times as often, since several
// users may sign in from behind one address. Nothing counts per name alone: whoever knows a name
// could otherwise keep its user out, so failures from one address never hold back or refuse the
// right password from another. A correct password clears the count of its name from its address;
// a name and address, or an address, without failures for `forgetAfter` is forgotten.
class SignInThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Settings {
        int freeFailures = 3;
        std::chrono::milliseconds delay{500};
        std::chrono::milliseconds maxDelay{16000};
        int lockoutFailures = 10;
        std::chrono::seconds lockoutTime{300};
        int addressFactor = 20;
        std::chrono::seconds forgetAfter{900};
        std::size_t maxTracked = 10000;  // names from an address (and addresses) kept at most
    };

    explicit SignInThrottle(Settings settings, Clock clock = {});

    // True while the name from this address, or the address, is locked out: check no password,
    // answer a failure.
    bool Locked(const std::string& user, const std::string& address);
    // After a password was checked: how long to hold the answer back.
    std::chrono::milliseconds Checked(const std::string& user, const std::string& address, bool failed);

private:
    using Time = std::chrono::steady_clock::time_point;
    struct Record {
        int failures = 0;
        Time lastFailure{};
        Time releaseAt{};  // no answer for this key goes out before
        Time lockedUntil{};
    };
    using Table = std::map<std::string, Record>;

    static std::string PairKey(const std::string& user, const std::string& address);
    Record* Find(Table& table, const std::string& key, Time now);
    Record& Make(Table& table, const std::string& key, Time now);
    std::chrono::milliseconds Step(const Record& record, int factor) const;
    std::chrono::milliseconds Apply(Table& table, const std::string& key, int factor, bool failed, Time now);

    Settings settings_;
    Clock clock_;
    std::mutex mutex_;
    Table usersAtAddress_;  // by PairKey(user, address)
    Table addresses_;
};

}  // namespace platform_server
