#include <mutex>
#include <new>

#include "PrepAZFrame.h"

// Each call makes a new frame that the caller owns (the worker deletes its frames). A frame made
// before is stopped first (its run paused and waited for, as its destructor would), so at most one
// run goes on per library.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    PrepCommon::CPrepFrame::StopCurrent();
    try {
        return new PrepAZ::CPrepAZFrame();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
