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

// A timer of the UI thread that belongs to no window (the design's SetTimer without a window): every
// intervalMs the UI thread calls onTick with the timer's id. Ids count up from 1 and are never
// reused in a process. Without a UI nothing ticks by itself: FireUiTimer runs one tick. UI thread.
KVX_API unsigned StartUiTimer(unsigned intervalMs, std::function<void(unsigned id)> onTick);
// Stops the timer; an unknown id changes nothing.
KVX_API void StopUiTimer(unsigned id);
KVX_API bool IsUiTimerRunning(unsigned id);
KVX_API unsigned GetUiTimerInterval(unsigned id);
// One tick of a running timer, as if it expired (tests); false for an id that does not run.
KVX_API bool FireUiTimer(unsigned id);

}  // namespace uikit
