#include <memory>
#include <mutex>

#include "PrepAZFrame.h"

namespace {
// The library keeps one frame: the worker never deletes a preprocessing frame itself.
std::mutex g_mutex;
std::unique_ptr<PrepAZ::CPrepAZFrame> g_current;

// Unloading deletes the current frame (its destructor stops and waits for its run).
struct CurrentFrameOwner {
    ~CurrentFrameOwner()
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_current.reset();
    }
} g_owner;
}  // namespace

// Each call deletes the frame the previous call returned, then makes a new one.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_current.reset();
    try {
        g_current = std::make_unique<PrepAZ::CPrepAZFrame>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return g_current.get();
}
