#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    friend class SignInAttempt;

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
    static const char* const kReadText;  // the rows of the two keys (parameters 1 and 2)
    // The rows of a kReadText read that was stepped by none yet; false when the store did not answer.
    bool TakeRows(Statement& s, const std::string& pairKey, std::int64_t now, Record& pair, Record& byAddress) const;
    static bool LockedAt(std::int64_t now, const Record& pair, const Record& byAddress);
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

// One password check of a sign-in on the throttle, its statements sent with the sign-in's own where each is a round
// trip (PostgreSQL; SQLite runs each as without). Before the check the throttle's read goes with the user's row: Read
// in the sign-in's Use, Take in the same Use, then Locked tells what SignInThrottle::Locked tells. After a right
// password the name's count is cleared and the answer's hold read in the change that keeps the sign-in (the new
// session's transaction): Passed made in its Use and sent before its statements, TakePassed in that Use before
// theirs are read (false: the store refused them, and the change is not kept); a name the read found without
// failures from the address has nothing to clear, and Passed sends nothing (its hold the address's, as read,
// as SignInThrottle::Checked does then). Hold then gives the hold
// SignInThrottle::Checked gives, after what Passed read or, when it did not run, by Checked itself. Without a
// throttle it sends nothing and holds nothing.
class SignInAttempt {
public:
    SignInAttempt(SignInThrottle* throttle, std::string user, std::string address);

    std::vector<Statement*> Read();
    void Take();
    bool Locked() const { return locked_; }

    std::vector<Statement*> Passed();
    bool TakePassed();

    // How long to hold the answer back once the password was checked (`failed`: no such user or a wrong one).
    std::chrono::milliseconds Hold(bool failed);

private:
    SignInThrottle* throttle_;
    std::string user_;
    std::string address_;
    std::string pairKey_;
    std::string addressKey_;
    std::int64_t now_ = 0;
    std::optional<Statement> read_;
    std::optional<Statement> clear_;
    std::optional<Statement> hold_;
    bool locked_ = false;
    std::optional<std::chrono::milliseconds> readHold_;    // a right password's, when Take found no count to clear
    std::optional<std::chrono::milliseconds> passedHold_;  // what Passed read
};

}  // namespace platform_server
