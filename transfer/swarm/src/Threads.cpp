/*
 * Makes threads without letting a refusal escape as an exception: TryStartThread turns
 * std::system_error into a code and an empty thread, and StartWorkerThread adds the log lines
 * around it.
 */
#include "Threads.h"

#include <system_error>

#include "Log4C.h"

std::thread TryStartThread(std::function<void()> routine, int& error)
{
    error = 0;
    try {
        return std::thread(std::move(routine));
    } catch (const std::system_error& e) {
        error = e.code().value();
        return std::thread();
    }
}

std::thread StartWorkerThread(std::function<void()> routine, const wchar_t* name)
{
    int error = 0;
    // `name` is captured as a pointer, so its text must live until the new thread has logged it.
    std::thread thread = TryStartThread(
        [routine = std::move(routine), name] {
            P2SPLog(L"[INFO]: Thread-0x%x for %s is startup!", CurrentThreadTag(), name);
            routine();
        },
        error);
    if (!thread.joinable()) P2SPLog(L"[ERROR]: Create thread for %s failed!Error code:%d.", name, error);
    return thread;
}
