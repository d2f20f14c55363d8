#pragma once

#include <functional>

#include "os/Export.h"

// No thread but the UI thread touches a window. Work for windows is handed to the UI thread here.
namespace uikit {

// True once the kit runs with a display (Application::Init succeeded).
KVX_API bool HasUi();
// True on the thread that owns the windows (the thread that initialised the kit; in a program
// without a UI, the first thread that asked).
KVX_API bool IsUiThread();

// Runs fn on the UI thread and waits for it. On the UI thread itself it runs at once. Without a UI
// it runs on the calling thread, one call at a time.
KVX_API void RunOnUiThread(const std::function<void()>& fn);

// Queues fn to run on the UI thread later, after the current event has been handled (the design's
// posted messages). Without a UI the queue is run by RunPendingUiTasks.
KVX_API void PostToUiThread(std::function<void()> fn);

// Runs what PostToUiThread queued (and, with a UI, what the event loop holds) until nothing is
// left. Returns the number of queued tasks that ran.
KVX_API int RunPendingUiTasks();

}  // namespace uikit
