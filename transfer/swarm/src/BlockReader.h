#pragma once

#include <memory>

#include "os/CString.h"

class CP2PSessionOnUDP;
class INetSession;
struct P2SPBlock;
struct P2SPSource;

namespace Swarm {

struct TaskState;

// One reader thread of a task: it takes the next block the task deals, a source for it, and reads the block
// from that source into pieces for the commit thread (`CPieceQueue`), hashing the block as it comes. A source
// that fails the read is charged, or tried again later when it took no connection; a block that no source can
// give any more fails the task. The thread ends on the task's stop request, once the file is finished, or
// when no source is left for its block.
class CBlockReader {
public:
    // `number` names the reader in the engine log.
    CBlockReader(TaskState& task, int number) : m_task(task), m_number(number) {}

    // The thread's procedure.
    void Run();

private:
    struct Hash;

    bool ReadBlock(const P2SPSource& source, P2SPBlock& block, Hash& hash);
    std::unique_ptr<INetSession> OpenSession(const P2SPBlock& block, const P2SPSource& source, int& bufferSize,
                                             int& writeUnit, int& readUnit);
    // After a block from a peer: which blocks the peer holds now.
    void LearnPeerBlocks(CP2PSessionOnUDP& session, const P2SPSource& source);
    void ReserveData(const P2SPBlock& block, std::unique_ptr<unsigned char[]> data, int capacity, int count, bool last,
                     const CString& readerDigest, const P2SPSource* source = nullptr);

    TaskState& m_task;
    const int m_number;
};

}  // namespace Swarm
