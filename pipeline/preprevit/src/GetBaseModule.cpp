#include <mutex>
#include <new>

#include "MainFrame.h"

namespace {
std::mutex g_mutex;

// Unloading the library stops the frame still running (its run paused and waited for).
struct StopOnUnload {
    ~StopOnUnload()
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        PrepCommon::CPrepFrame::StopCurrent();
    }
} g_stopOnUnload;
}  // namespace

// Each call makes a new frame that the caller owns (the worker deletes its frames). A frame made
// before is stopped first (its run paused and waited for, as its destructor would), so at most one
// run goes on per library.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    PrepCommon::CPrepFrame::StopCurrent();
    try {
        return new PrepRevit::CMainFrame();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
