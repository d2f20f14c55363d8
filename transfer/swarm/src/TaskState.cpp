#include "TaskState.h"

#include "store/P2SPTaskProgress.h"

namespace {
// Received bytes stay in memory only until the commit thread has written them: readers ahead of
// it by this many buffer bytes wait, so a file larger than the memory can be downloaded.
constexpr long long kMaxQueuedBytes = 32LL << 20;
// Enough for the pieces the file digest keeps (see CP2SPTaskProgress::KeepPiece) and a full block
// queue to come back; a peer's pieces are ten times a mirror's, so the bound is in bytes.
constexpr long long kMaxPooledBytes = 48LL << 20;
}  // namespace

namespace Swarm {

TaskState::TaskState(const CString& taskId, const CString& finalFullPath)
    : taskId(taskId), buffers(kMaxPooledBytes), pieces(kMaxQueuedBytes),
      progress(std::make_unique<CP2SPTaskProgress>(taskId, finalFullPath))
{
    progress->SetBufferReturn(
        [this](std::unique_ptr<unsigned char[]> buffer, int capacity) { buffers.Give(std::move(buffer), capacity); });
}

TaskState::~TaskState() = default;

void TaskState::RequestStop()
{
    stop.Request();
    pieces.Wake();
}

void TaskState::GiveUp()
{
    progress->SetOutcome(P2SP_OUTCOME_FAILED);
    RequestStop();
}

}  // namespace Swarm
