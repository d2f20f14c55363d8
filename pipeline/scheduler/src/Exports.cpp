// The library's exports: one frame per process, destroyed by ReleaseKVXSchedulerInterface or when
// the library is unloaded.
#include <memory>
#include <mutex>
#include <new>

#include "Conductor/SchedulerFrame.h"
#include "config/SchedulerCfg.h"
#include "front/SchedulerFrame.h"

namespace {

std::mutex g_frameLock;
std::unique_ptr<conductor::CKVXSchedulerFrame> g_frame;

// Unloading ends the frame (and the threads it joins) before the library's code goes.
struct FrameAtUnload {
    ~FrameAtUnload() { ReleaseKVXSchedulerInterface(); }
} g_atUnload;

}  // namespace

IKVXSchedulerFrame* GetKVXSchedulerInterface()
{
    std::lock_guard<std::mutex> hold(g_frameLock);
    if (!g_frame) {
        try {
            // The frame's and its manager's settings from one read of the file.
            const conductor::SettingsReadOnce settings(conductor::GetSchedulerCfgPath());
            g_frame = std::make_unique<conductor::CKVXSchedulerFrame>(conductor::MakeSchedulerManager());
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return g_frame.get();
}

extern "C" IKVXSchedulerFrame* GetKVXSchedulerFrame() { return GetKVXSchedulerInterface(); }

void ReleaseKVXSchedulerInterface()
{
    std::unique_ptr<conductor::CKVXSchedulerFrame> frame;
    {
        std::lock_guard<std::mutex> hold(g_frameLock);
        frame = std::move(g_frame);
    }
}
