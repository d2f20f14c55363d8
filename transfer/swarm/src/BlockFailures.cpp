/*
 * Keeps a count of failed fetches per block and source text under m_guard, and turns the counts
 * into filters for the task's shared source lists. Charge feeds both that count and the source's
 * overall one, which Exhausted weighs together.
 */
#include "BlockFailures.h"

#include <algorithm>
#include <vector>

#include "Log4C.h"
#include "P2SPConfig.h"

namespace Swarm {

void CBlockFailures::Charge(const P2SPBlock& block, const P2SPSource& source, const wchar_t* why)
{
    m_sources.AddFailure(source);
    int times;
    {
        std::lock_guard<std::mutex> guard(m_guard);
        // A missing entry starts at 0, so the first failure gives 1; the copy lets the logging run
        // outside the lock.
        times = ++m_failures[block.nBlockId][source.GetText()];
    }
    P2SPLog(L"[EVENT]: Block-%d failed on '%s' (%s), %d time(s) there.", block.nBlockId, source.GetText(), why, times);
}

void CBlockFailures::ChargeDigestMismatch(const P2SPBlock& block, const P2SPSource& source)
{
    if (!source.IsMirror() && !source.strPublicAddr.IsEmpty()) {
        P2SPLog(L"[EVENT]: Add peer -- '%s' to black list!", source.GetText());
        m_sources.Remove(source);
        m_sources.AddBlack(source);
    }
    Charge(block, source, L"digest mismatch");
}

// Takes m_guard, which is not recursive, so no caller may hold it.
int CBlockFailures::Count(int blockId, const P2SPSource& source)
{
    std::lock_guard<std::mutex> guard(m_guard);
    auto block = m_failures.find(blockId);
    if (block == m_failures.end()) return 0;
    auto entry = block->second.find(source.GetText());
    return entry == block->second.end() ? 0 : entry->second;
}

bool CBlockFailures::SelectSourceFor(const P2SPBlock& block, P2SPSource& source)
{
    const int id = block.nBlockId;
    const int bound = CP2SPConfig::Instance()->GetMaxBlockFailuresPerSource();
    // The first pass skips sources with any failure on this block, the second only those at the
    // bound: with a bound of 3, a source that failed twice is still eligible.
    return m_sources.SelectSource(id, source, [&](const P2SPSource& s) { return Count(id, s) > 0; }) ||
           m_sources.SelectSource(id, source, [&](const P2SPSource& s) { return Count(id, s) >= bound; });
}

bool CBlockFailures::Exhausted(int blockId)
{
    const int giveUp = CP2SPConfig::Instance()->GetMaxSourceFailures();
    const int bound = CP2SPConfig::Instance()->GetMaxBlockFailuresPerSource();
    const std::vector<P2SPSource> sources = m_sources.Snapshot();
    // all_of is true for an empty list, hence the separate check.
    return !sources.empty() && std::all_of(sources.begin(), sources.end(), [&](const P2SPSource& s) {
        return s.nFailures >= giveUp || Count(blockId, s) >= bound;
    });
}

}  // namespace Swarm
