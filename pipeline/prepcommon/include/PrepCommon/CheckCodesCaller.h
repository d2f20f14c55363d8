#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "SvcExtract/ExtractServices.h"
#include "os/CString.h"

namespace PrepCommon {

// The check codes' call made on a thread of the frame's own, handed to it by the frame before its own
// data version call, so that both go out together (both only read the server) and the run takes the
// answer where it asked before. The thread is made with the frame, before the frame's logic loads
// anything: a thread made while another one loads a library waits for that load.
class CheckCodesCaller {
public:
    CheckCodesCaller();
    ~CheckCodesCaller();  // ends the thread after the call under way
    CheckCodesCaller(const CheckCodesCaller&) = delete;
    CheckCodesCaller& operator=(const CheckCodesCaller&) = delete;

    // Hands the call over; false when there is no thread (the run then asks on its own). An answer
    // that was not taken is dropped first, and a stop asked before is cleared.
    bool Ask(int projectId, const CString& projectKey);
    // The answer of the call handed over, waited for; false when it failed.
    bool Take(SvcExtract_Serv::BlockCheckCodes& blockCodes, std::vector<SvcExtract_Serv::StDimCheckCode>& dimCodes);
    // Gives the call under way up (a pause), as the run's own call is given up.
    void Stop() { m_stop = true; }
    // Waits until no call is under way.
    void Wait();

private:
    enum class State { Idle, Asked, Running, Answered, Ending };
    struct Answer {
        SvcExtract_Serv::BlockCheckCodes blockCodes;
        std::vector<SvcExtract_Serv::StDimCheckCode> dimCodes;
    };
    void Main();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Idle;
    int m_projectId = 0;
    CString m_projectKey;
    bool m_ok = false;
    Answer m_answer;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace PrepCommon
