#pragma once

#include <map>
#include <mutex>

#include "net/P2SPSource.h"
#include "store/P2SPBlock.h"

namespace Swarm {

// The failed fetches of each of a task's blocks, by source, and the choice of a source for a block by them:
// a block is not asked of a source it has failed on too often, and sources it has not failed on come first.
// State of one task in one process, taken per block: one in-process lock guards it.
class CBlockFailures {
public:
    explicit CBlockFailures(P2SPSourceLists& sources) : m_sources(sources) {}

    // Every failed fetch of a block (no bytes, a short body, an answer that does not fit, a digest mismatch)
    // counts against its source and, for the block, against that source.
    void Charge(const P2SPBlock& block, const P2SPSource& source, const wchar_t* why);
    // The block's bytes from `source` failed their digest: a peer is dropped and black-listed, so the block
    // is fetched again from another source, and the fetch is charged.
    void ChargeDigestMismatch(const P2SPBlock& block, const P2SPSource& source);
    // Picks a source for the block, one it has not failed on first; false when none can take it now.
    bool SelectSourceFor(const P2SPBlock& block, P2SPSource& source);
    // No source may be asked for the block any more: each is given up or failed it too often.
    bool Exhausted(int blockId);

private:
    int Count(int blockId, const P2SPSource& source);

    P2SPSourceLists& m_sources;
    std::mutex m_guard;
    std::map<int, std::map<CString, int>> m_failures;  // block id -> source text -> failed fetches
};

}  // namespace Swarm
