#pragma once

#include <atomic>
#include <map>
#include <memory>

#include "BlockFailures.h"
#include "BufferPool.h"
#include "MirrorList.h"
#include "PieceQueue.h"
#include "SharedText.h"
#include "StopSignal.h"
#include "net/P2SPSource.h"

class CP2SPTaskProgress;

namespace Swarm {

// What the threads of one task share, held by its task core: the readers (`CBlockReader`), the commit thread
// (`CPieceCommitter`) and the share thread (`CBlockSharer`) each work on the task through it. Each member guards
// itself or is set before the threads start; the lock order is written in P2SPTaskCore.h.
struct TaskState {
    TaskState(const CString& taskId, const CString& finalFullPath);
    ~TaskState();

    // Asks every thread of the task to end (a failed task stops itself this way).
    void RequestStop();
    // The task has failed: its outcome says so, and every thread ends.
    void GiveUp();

    const CString taskId;
    // Before the progress, which gives the pieces it kept back to it until it is gone.
    CBufferPool buffers;  // piece buffers, used again once committed
    CPieceQueue pieces;   // on their way to the commit thread, in this process only
    const std::unique_ptr<CP2SPTaskProgress> progress;
    P2SPSourceLists sources;  // filled by the task's peer side and its mirrors
    CBlockFailures failures{sources};
    CStopSignal stop;
    CMirrorList mirrors;                   // grows while the task runs (P2SPTaskCore::AddMirrors)
    CSharedText server;                    // the peer-exchange server
    std::map<CString, CString> httpHeads;  // set before the task runs
    // The commit thread has ended: readers no longer wait for room, the share thread makes its last round.
    std::atomic<bool> commitFinished{false};
};

}  // namespace Swarm
