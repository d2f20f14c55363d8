#pragma once

#include <functional>
#include <thread>

// Starts `routine` on a thread of its own. When the system cannot make one the result is not
// joinable and `error` holds the system's code; nothing is thrown.
std::thread TryStartThread(std::function<void()> routine, int& error);

// A worker of the engine: its thread first logs "[INFO]: Thread-0x%x for %s is startup!" with
// `name`. A thread that cannot be made is logged ("[ERROR]: Create thread for %s failed!Error
// code:%d.") and simply missing: the result is then not joinable.
std::thread StartWorkerThread(std::function<void()> routine, const wchar_t* name);
