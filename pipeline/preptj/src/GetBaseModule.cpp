#include <mutex>

#include "PrepTJFrame.h"

// Each call makes a new frame that the caller owns. A frame made before is stopped first (its run
// paused and waited for, as its destructor would), so at most one run goes on per library.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    PrepTJ::CPrepTJFrame::StopCurrent();
    try {
        return new PrepTJ::CPrepTJFrame();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
