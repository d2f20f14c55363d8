#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "os/CString.h"

// The result files of handed-out items, made empty ahead of their results on a thread of their own
// (README): the save of a result, on its worker's listener thread before its idle answer is read, then
// writes into a file that is there, where a new file costs this file system up to a millisecond.
namespace conductor {

class ResultFilesAhead {
public:
    ResultFilesAhead() = default;
    ~ResultFilesAhead() { Stop(); }
    ResultFilesAhead(const ResultFilesAhead&) = delete;
    ResultFilesAhead& operator=(const ResultFilesAhead&) = delete;

    // The result file `name` of the import folder `folder` is made soon (through the serial-file port),
    // unless its result has come first; a folder gone by then is not made again.
    void Make(const CString& folder, const CString& name);
    // Makes what is asked and ends the thread; nothing is made after.
    void Stop();

private:
    struct Item {
        CString folder;
        CString name;
    };
    void Run();

    std::mutex m_lock;
    std::condition_variable m_asked;
    std::deque<Item> m_items;
    bool m_stopped = false;
    std::thread m_thread;
};

}  // namespace conductor
