#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "PlatformServer/Store.h"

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
//
// The counts live in the store (table `signin_throttle`, the schema step below), so a guesser gains nothing by
// turning to another server process or waiting out a restart. Server README, "State in the store".
class SignInThrottle {
public:
    using Time = std::chrono::system_clock::time_point;
    using Clock = std::function<Time()>;

    // The table, a step of the user half's schema.
    static constexpr int kSchemaVersion = 202;
    static const char* const kSchemaStep;

    struct Settings {
        int freeFailures = 3;
        std::chrono::milliseconds delay{500};
        std::chrono::milliseconds maxDelay{16000};
        int lockoutFailures = 10;
        std::chrono::seconds lockoutTime{300};
        int addressFactor = 20;
        std::chrono::seconds forgetAfter{900};
    };

    SignInThrottle(Store& store, Settings settings, Clock clock = {});

    // True while the name from this address, or the address, is locked out: check no password,
    // answer a failure. One read of the store.
    bool Locked(const std::string& user, const std::string& address);
    // After a password was checked: how long to hold the answer back. A right password without failures
    // before it is one read; a failure one transaction. When the store cannot count it, a failure is held
    // the longest delay.
    std::chrono::milliseconds Checked(const std::string& user, const std::string& address, bool failed);

private:
    struct Record {
        bool found = false;  // and not forgotten
        int failures = 0;
        std::int64_t lastFailure = 0;  // times in ms since 1970
        std::int64_t releaseAt = 0;    // no answer for this key goes out before
        std::int64_t lockedUntil = 0;
    };

    // The keys of the pair (name from address) and of the address alone.
    static std::string PairKey(const std::string& user, const std::string& address);
    static std::string AddressKey(const std::string& address);
    bool Read(const std::string& pairKey, const std::string& addressKey, std::int64_t now, Record& pair,
              Record& byAddress);
    std::chrono::milliseconds Step(const Record& record, int factor) const;
    // The record after a check; false when there is nothing to write.
    bool Apply(Record& record, int factor, bool failed, std::int64_t now) const;
    bool Write(const std::string& key, const Record& record);
    std::int64_t NowMs() const;

    Store& store_;
    Settings settings_;
    Clock clock_;
    std::atomic<std::int64_t> lastPurgeMs_{0};  // this process's last removal of forgotten rows
};

}  // namespace platform_server
