/*
 * Keeps a running byte total per enterprise, per address and per enterprise's anonymous share
 * beside one entry per part, so a limit check is a few map lookups, not a sum over the parts. Open
 * creates an entry, Reserve books a block before its write, Settle corrects the booking to what
 * the file holds, and Drop removes it. A change to what an entry counts for takes the old entry
 * out of the totals, alters it and adds it back, all under one lock, so the totals stay equal to
 * the sum of the entries.
 */
#include "PartLedger.h"

namespace platform_server {

namespace {

template <class Key>
std::int64_t ValueOf(const std::map<Key, std::int64_t>& totals, const Key& key)
{
    auto it = totals.find(key);
    return it == totals.end() ? 0 : it->second;
}

template <class Key>
void Add(std::map<Key, std::int64_t>& totals, const Key& key, std::int64_t bytes)
{
    // A key not yet present starts at 0. One that returns to 0 is erased, so the maps don't grow
    // with each address ever seen, and ValueOf reads the missing key as 0 again.
    auto& total = totals[key];
    total += bytes;
    if (total == 0) totals.erase(key);
}

}  // namespace

// The caller holds mutex_. The -1 call must see the same enterprise, bytes, address and flag as
// the +1 call before it, or a total keeps a remainder.
void PartLedger::Count(const Entry& entry, std::int64_t sign)
{
    Add(byEnterprise_, entry.enterprise, sign * entry.bytes);
    if (!entry.address.empty()) Add(byAddress_, entry.address, sign * entry.bytes);
    if (entry.anonymous) Add(anonymousByEnterprise_, entry.enterprise, sign * entry.bytes);
}

void PartLedger::Open(std::int64_t part, std::int64_t enterprise, std::int64_t held, std::int64_t now)
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto [it, made] = parts_.try_emplace(part);
    it->second.touched = now;
    // For a known part, `held` and `enterprise` are ignored, so a booking in progress stays as it
    // is.
    if (!made) return;
    it->second.enterprise = enterprise;
    it->second.bytes = held;
    Count(it->second, 1);
}

bool PartLedger::Touch(std::int64_t part, std::int64_t now)
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = parts_.find(part);
    if (it == parts_.end()) return false;
    it->second.touched = now;
    return true;
}

bool PartLedger::Reserve(std::int64_t part, const std::string& address, std::int64_t held, std::int64_t more,
                         std::int64_t stored, bool anonymous)
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = parts_.find(part);
    if (it == parts_.end()) return false;
    Entry& entry = it->second;
    // The part's old booking is replaced, not added to: with a total of 500 of which this part has
    // 200, held 200 and more 50 give 500 - 200 + 200 + 50 = 550.
    const std::int64_t enterprise = ValueOf(byEnterprise_, entry.enterprise) - entry.bytes + held + more;
    std::int64_t fromAddress = ValueOf(byAddress_, address) + held + more;
    // The old booking is in this address's total only if the last block came from it. Otherwise
    // the whole of held + more moves to the new address and must fit there.
    if (entry.address == address) fromAddress -= entry.bytes;
    if (limits_.perEnterprise >= 0 && enterprise > limits_.perEnterprise) return false;
    if (limits_.quota >= 0 && stored + enterprise > limits_.quota) return false;
    if (!address.empty() && limits_.perAddress >= 0 && fromAddress > limits_.perAddress) return false;
    if (anonymous) {
        std::int64_t fromAnonymous = ValueOf(anonymousByEnterprise_, entry.enterprise) + held + more;
        // A part that was not anonymous so far brings all its bytes into the share, not just the
        // new block's.
        if (entry.anonymous) fromAnonymous -= entry.bytes;
        if (limits_.anonymousPerEnterprise >= 0 && fromAnonymous > limits_.anonymousPerEnterprise) return false;
    }
    // The checks are all done by now, so a refusal has changed nothing. The old values are taken
    // out before the fields are overwritten.
    Count(entry, -1);
    entry.bytes = held + more;
    entry.address = address;
    entry.anonymous = anonymous;
    Count(entry, 1);
    return true;
}

void PartLedger::Settle(std::int64_t part, std::int64_t held)
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = parts_.find(part);
    if (it == parts_.end()) return;
    Count(it->second, -1);
    it->second.bytes = held;
    Count(it->second, 1);
}

void PartLedger::Drop(std::int64_t part)
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = parts_.find(part);
    if (it == parts_.end()) return;
    Count(it->second, -1);
    parts_.erase(it);
}

std::vector<std::int64_t> PartLedger::IdleParts(std::int64_t before, std::int64_t anonymousBefore) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::int64_t> idle;
    for (const auto& [part, entry] : parts_)
        if (part >= 0 && entry.touched < (entry.anonymous ? anonymousBefore : before)) idle.push_back(part);
    return idle;
}

bool PartLedger::IsIdle(std::int64_t part, std::int64_t before, std::int64_t anonymousBefore) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = parts_.find(part);
    return it != parts_.end() && it->second.touched < (it->second.anonymous ? anonymousBefore : before);
}

std::vector<std::int64_t> PartLedger::AnonymousParts(std::int64_t enterprise) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Pairs sort by time first, and parts touched at the same time by their number.
    std::vector<std::pair<std::int64_t, std::int64_t>> found;  // touched, part
    for (const auto& [part, entry] : parts_)
        if (part >= 0 && entry.anonymous && entry.enterprise == enterprise) found.emplace_back(entry.touched, part);
    std::sort(found.begin(), found.end());
    std::vector<std::int64_t> parts;
    for (const auto& f : found) parts.push_back(f.second);
    return parts;
}

std::int64_t PartLedger::PartialOfEnterprise(std::int64_t enterprise) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return ValueOf(byEnterprise_, enterprise);
}

std::int64_t PartLedger::AnonymousOfEnterprise(std::int64_t enterprise) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return ValueOf(anonymousByEnterprise_, enterprise);
}

std::int64_t PartLedger::PartialOfAddress(const std::string& address) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return ValueOf(byAddress_, address);
}

}  // namespace platform_server
