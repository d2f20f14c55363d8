#include "PlatformServer/SignInThrottle.h"

#include <cryptopp/sha.h>

#include <algorithm>

#include "PlatformServer/PasswordHash.h"

namespace platform_server {

namespace ch = std::chrono;

namespace {

// Forgotten rows are removed by a failure at most this often a process.
constexpr ch::seconds kForgottenPurgeInterval{60};

std::int64_t MsOf(ch::milliseconds d) { return d.count(); }

}  // namespace

// A row a name from an address ("u" and the SHA-256 of both: a name made up a mebibyte long is kept by its digest)
// and a row an address ("a" and the address); times in ms since 1970.
const char* const SignInThrottle::kSchemaStep = R"(
    CREATE TABLE IF NOT EXISTS signin_throttle (
        throttle_key TEXT PRIMARY KEY,
        failures INTEGER NOT NULL,
        last_failure_ms INTEGER NOT NULL,
        release_ms INTEGER NOT NULL,
        locked_until_ms INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE INDEX IF NOT EXISTS signin_throttle_by_failure ON signin_throttle(last_failure_ms);
)";

SignInThrottle::SignInThrottle(Store& store, Settings settings, Clock clock)
    : store_(store), settings_(settings), clock_(std::move(clock))
{
    if (!clock_) clock_ = [] { return ch::system_clock::now(); };
}

std::int64_t SignInThrottle::NowMs() const
{
    return ch::duration_cast<ch::milliseconds>(clock_().time_since_epoch()).count();
}

std::string SignInThrottle::PairKey(const std::string& user, const std::string& address)
{
    // An address never holds a NUL byte, so no two pairs share a text. The text is hashed where its parts lie: a
    // user name may be as long as a request body.
    CryptoPP::SHA256 hash;
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(address.data()), address.size());
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(""), 1);
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(user.data()), user.size());
    unsigned char digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.Final(digest);
    return "u" + PasswordHash::Hex(digest, sizeof digest);
}

std::string SignInThrottle::AddressKey(const std::string& address) { return "a" + address; }

const char* const SignInThrottle::kReadText =
    "SELECT throttle_key, failures, last_failure_ms, release_ms, locked_until_ms "
    "FROM signin_throttle WHERE throttle_key IN (?, ?)";

bool SignInThrottle::TakeRows(Statement& s, const std::string& pairKey, std::int64_t now, Record& pair,
                              Record& byAddress) const
{
    while (s.Step()) {
        Record& r = s.Text(0) == pairKey ? pair : byAddress;
        r.failures = static_cast<int>(s.Int(1));
        r.lastFailure = s.Int(2);
        r.releaseAt = s.Int(3);
        r.lockedUntil = s.Int(4);
        // Without failures for forgetAfter, and nothing held: as if never seen.
        r.found = !(now - r.lastFailure > MsOf(settings_.forgetAfter) && now >= r.releaseAt && now >= r.lockedUntil);
        if (!r.found) r = Record{};
    }
    return s.Ok();
}

bool SignInThrottle::LockedAt(std::int64_t now, const Record& pair, const Record& byAddress)
{
    return now < pair.lockedUntil || now < byAddress.lockedUntil;
}

bool SignInThrottle::Read(const std::string& pairKey, const std::string& addressKey, std::int64_t now, Record& pair,
                          Record& byAddress)
{
    auto lock = store_.Read();
    Statement s(store_, kReadText);
    s.BindAll(pairKey, addressKey);
    return TakeRows(s, pairKey, now, pair, byAddress);
}

ch::milliseconds SignInThrottle::Step(const Record& record, int factor) const
{
    const int over = record.failures - settings_.freeFailures * factor;
    if (over <= 0 || settings_.delay.count() <= 0) return ch::milliseconds(0);
    ch::milliseconds step = settings_.delay;
    for (int i = 1; i < over && step < settings_.maxDelay; ++i) step *= 2;
    return std::min(step, settings_.maxDelay);
}

bool SignInThrottle::Apply(Record& r, int factor, bool failed, std::int64_t now) const
{
    if (!failed && !r.found) return false;
    if (failed) {
        ++r.failures;
        r.lastFailure = now;
        if (settings_.lockoutFailures > 0 && r.failures >= settings_.lockoutFailures * factor)
            r.lockedUntil = now + MsOf(settings_.lockoutTime);
    } else if (factor == 1) {
        r.failures = 0;  // the right password for this name from this address; an address keeps its count
    } else {
        return false;  // an address's count stays, and its answers' order with it
    }
    r.releaseAt = std::max(now, r.releaseAt) + (failed ? MsOf(Step(r, factor)) : 0);
    r.found = true;
    return true;
}

bool SignInThrottle::Write(const std::string& key, const Record& r)
{
    return Statement(store_,
                     "INSERT INTO signin_throttle (throttle_key, failures, last_failure_ms, release_ms, "
                     "locked_until_ms) VALUES (?, ?, ?, ?, ?) ON CONFLICT (throttle_key) DO UPDATE SET "
                     "failures = excluded.failures, last_failure_ms = excluded.last_failure_ms, "
                     "release_ms = excluded.release_ms, locked_until_ms = excluded.locked_until_ms")
        .BindAll(key, r.failures, r.lastFailure, r.releaseAt, r.lockedUntil)
        .Run();
}

bool SignInThrottle::Locked(const std::string& user, const std::string& address)
{
    const std::int64_t now = NowMs();
    Record pair, byAddress;
    Read(PairKey(user, address), AddressKey(address), now, pair, byAddress);
    return LockedAt(now, pair, byAddress);
}

ch::milliseconds SignInThrottle::Checked(const std::string& user, const std::string& address, bool failed)
{
    const std::int64_t now = NowMs();
    const std::string pairKey = PairKey(user, address), addressKey = AddressKey(address);
    const int addressFactor = std::max(1, settings_.addressFactor);
    Record pair, byAddress;
    // The right password of a name and address that failed nothing lately is one read.
    if (!failed && Read(pairKey, addressKey, now, pair, byAddress) && !pair.found)
        return ch::milliseconds(std::max<std::int64_t>(0, byAddress.releaseAt - now));
    std::int64_t last = lastPurgeMs_.load(std::memory_order_relaxed);
    const bool purge =
        failed && now - last >= MsOf(kForgottenPurgeInterval) && lastPurgeMs_.compare_exchange_strong(last, now);
    std::int64_t releaseAt = now;
    const bool counted = store_.InTransaction([&] {
        pair = Record{};
        byAddress = Record{};
        if (!Read(pairKey, addressKey, now, pair, byAddress)) return false;
        if (Apply(pair, 1, failed, now) && !Write(pairKey, pair)) return false;
        if (Apply(byAddress, addressFactor, failed, now) && !Write(addressKey, byAddress)) return false;
        releaseAt = std::max(pair.releaseAt, byAddress.releaseAt);
        return !purge || Statement(store_,
                                   "DELETE FROM signin_throttle WHERE last_failure_ms < ? AND release_ms < ? "
                                   "AND locked_until_ms < ?")
                             .BindAll(now - MsOf(settings_.forgetAfter), now, now)
                             .Run();
    });
    if (!counted) return failed ? settings_.maxDelay : ch::milliseconds(0);
    return ch::milliseconds(std::max<std::int64_t>(0, releaseAt - now));
}

SignInAttempt::SignInAttempt(SignInThrottle* throttle, std::string user, std::string address)
    : throttle_(throttle), user_(std::move(user)), address_(std::move(address))
{
    if (!throttle_) return;
    pairKey_ = SignInThrottle::PairKey(user_, address_);
    addressKey_ = SignInThrottle::AddressKey(address_);
}

std::vector<Statement*> SignInAttempt::Read()
{
    if (!throttle_) return {};
    read_.emplace(throttle_->store_, SignInThrottle::kReadText);
    read_->BindAll(pairKey_, addressKey_);
    return {&*read_};
}

void SignInAttempt::Take()
{
    if (!read_) return;
    const std::int64_t now = throttle_->NowMs();
    SignInThrottle::Record pair, byAddress;
    const bool read = throttle_->TakeRows(*read_, pairKey_, now, pair, byAddress);
    locked_ = SignInThrottle::LockedAt(now, pair, byAddress);
    // A name without failures from this address has no count to clear, and its hold is the address's: what
    // Checked gives a right password without a change (one read), here the read before the check.
    if (read && !pair.found) readHold_ = ch::milliseconds(std::max<std::int64_t>(0, byAddress.releaseAt - now));
    read_.reset();  // in the Use it was made in
}

std::vector<Statement*> SignInAttempt::Passed()
{
    passedHold_.reset();
    if (!throttle_ || readHold_) return {};
    Store& store = throttle_->store_;
    now_ = throttle_->NowMs();
    // What Checked writes of a right password: its name's count from its address starts again (an address keeps its
    // count, and the release times stay: a release before now holds nothing, one after it is the order kept). A row
    // forgotten already reads as none whatever its count.
    clear_.emplace(store, "UPDATE signin_throttle SET failures = 0 WHERE throttle_key = ? AND failures <> 0");
    clear_->BindAll(pairKey_);
    // No answer of the name from the address, or of the address, goes out before the release of either.
    hold_.emplace(store, "SELECT MAX(release_ms) FROM signin_throttle WHERE throttle_key IN (?, ?)");
    hold_->BindAll(pairKey_, addressKey_);
    return {&*clear_, &*hold_};
}

bool SignInAttempt::TakePassed()
{
    if (!clear_ || !hold_) return true;
    const bool cleared = clear_->Run();
    const bool held = cleared && hold_->Step();  // nothing runs after a statement that failed
    const std::int64_t releaseAt = held ? hold_->Int(0) : 0;
    const bool ok = held && hold_->Ok();
    if (ok) passedHold_ = ch::milliseconds(std::max<std::int64_t>(0, releaseAt - now_));
    clear_.reset();  // in the Use they were made in
    hold_.reset();
    return ok;
}

ch::milliseconds SignInAttempt::Hold(bool failed)
{
    if (!throttle_) return ch::milliseconds(0);
    if (!failed && (passedHold_ || readHold_)) return passedHold_ ? *passedHold_ : *readHold_;
    return throttle_->Checked(user_, address_, failed);
}

}  // namespace platform_server
