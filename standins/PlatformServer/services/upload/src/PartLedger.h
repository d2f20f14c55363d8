#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform_server {

// What the partial uploads hold, by upload, by enterprise and by client address, so that a block
// is measured against its own enterprise's room and its address's share without reading the disk.
// The block uploads carry no credentials (anyone may name an enterprise), so no enterprise's or
// address's partial bytes may ever take room from another enterprise.
//
// Blocks that come without a sign-in (the document and model-database uploads) are anonymous: their
// parts' bytes also count to the enterprise's anonymous share, so that whoever names an enterprise
// cannot take the room its signed-in uploads need.
//
// A part's bytes count to the address (and the anonymity) of the last block that added to it; parts
// found at start-up count to no address and to no share until a block comes. One lock; callers hold no lock of theirs while waiting
// for it but a part's own.
class PartLedger {
public:
    struct Limits {
        std::int64_t quota = -1;                   // stored and partial bytes of one enterprise; <0: none
        std::int64_t perEnterprise = -1;           // partial bytes of one enterprise; <0: none
        std::int64_t perAddress = -1;              // partial bytes of one client address; <0: none
        std::int64_t anonymousPerEnterprise = -1;  // partial bytes without a sign-in of one enterprise
    };

    explicit PartLedger(const Limits& limits) : limits_(limits) {}

    // An upload that holds `held` bytes (a new one, or one found at start-up); one already known
    // is only touched.
    void Open(std::int64_t part, std::int64_t enterprise, std::int64_t held, std::int64_t now);
    // False when the part has gone (swept as idle, completed or discarded) since it was looked up.
    bool Touch(std::int64_t part, std::int64_t now);
    // Books `more` bytes after the `held` its file has, written from `address`, when they fit the
    // part's enterprise (with its `stored` bytes under the quota), the address and, for an
    // `anonymous` block, the enterprise's anonymous share; false and nothing booked otherwise.
    bool Reserve(std::int64_t part, const std::string& address, std::int64_t held, std::int64_t more,
                 std::int64_t stored, bool anonymous = false);
    // What the part's file holds after a write (less than booked when the write fell short).
    void Settle(std::int64_t part, std::int64_t held);
    void Drop(std::int64_t part);

    // A part of a negative number is a whole file's block while it is taken (BlockStore::TakeWhole): its bytes count
    // as any part's, and it is never among the idle parts nor the anonymous ones that make room.
    // The parts whose last block came before `before` (an anonymous part's: `anonymousBefore`).
    std::vector<std::int64_t> IdleParts(std::int64_t before, std::int64_t anonymousBefore) const;
    bool IsIdle(std::int64_t part, std::int64_t before, std::int64_t anonymousBefore) const;
    std::vector<std::int64_t> IdleParts(std::int64_t before) const { return IdleParts(before, before); }
    bool IsIdle(std::int64_t part, std::int64_t before) const { return IsIdle(part, before, before); }
    // The anonymous parts of an enterprise, the longest idle first.
    std::vector<std::int64_t> AnonymousParts(std::int64_t enterprise) const;

    std::int64_t PartialOfEnterprise(std::int64_t enterprise) const;
    std::int64_t PartialOfAddress(const std::string& address) const;
    std::int64_t AnonymousOfEnterprise(std::int64_t enterprise) const;

private:
    struct Entry {
        std::int64_t enterprise = 0, bytes = 0, touched = 0;
        std::string address;  // empty: none known yet
        bool anonymous = false;
    };
    void Count(const Entry& entry, std::int64_t sign);

    const Limits limits_;
    mutable std::mutex mutex_;
    std::map<std::int64_t, Entry> parts_;
    std::map<std::int64_t, std::int64_t> byEnterprise_;
    std::map<std::string, std::int64_t> byAddress_;
    std::map<std::int64_t, std::int64_t> anonymousByEnterprise_;
};

}  // namespace platform_server
