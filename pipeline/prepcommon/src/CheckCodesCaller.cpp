/*
 * Runs the check-code request on one thread that lives as long as the object, so a run can do
 * other work meanwhile. Ask posts a project, Main wakes and calls the service, and Take waits for
 * the answer and moves it out. The state, guarded by m_mutex, decides whose turn it is, and
 * m_changed wakes both sides.
 */
#include "PrepCommon/CheckCodesCaller.h"

#include <system_error>

#include "os/ThreadCancel.h"

namespace PrepCommon {

CheckCodesCaller::CheckCodesCaller()
{
    try {
        m_thread = std::thread([this] { Main(); });
    } catch (const std::system_error&) {
        // No thread: every run asks on its own.
    }
}

CheckCodesCaller::~CheckCodesCaller()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_state = State::Ending;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CheckCodesCaller::Main()
{
    const os::ThreadCancelScope scope(m_stop);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_state == State::Asked || m_state == State::Ending; });
        if (m_state == State::Ending) return;
        m_state = State::Running;
        const int id = m_projectId;
        const CString key = m_projectKey;
        // The call runs unlocked, on copies of the id and key, so the destructor can set Ending
        // meanwhile.
        lock.unlock();
        Answer answer;
        SvcExtract_Serv::IExtractWebServ* serv = SvcExtract_Serv::GetExtractWebInterface();
        const bool ok = serv && serv->getCheckCodeInfo(id, key, answer.blockCodes, answer.dimCodes);
        lock.lock();
        // Ending set during the call must not be overwritten with Answered: the loop would wait
        // again and the destructor's join would never return.
        if (m_state == State::Ending) return;
        m_ok = ok;
        m_answer = std::move(answer);
        m_state = State::Answered;
        m_changed.notify_all();
    }
}

bool CheckCodesCaller::Ask(int projectId, const CString& projectKey)
{
    if (!m_thread.joinable()) return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    // A call still out is waited for first; an answer nobody took is dropped below.
    m_changed.wait(lock, [this] { return m_state != State::Asked && m_state != State::Running; });
    m_projectId = projectId;
    m_projectKey = projectKey;
    m_answer = {};
    m_stop = false;
    m_state = State::Asked;
    m_changed.notify_all();
    return true;
}

// Call it once after each Ask that returned true: it leaves the state Idle, so a second Take would
// wait for an answer that no one has asked for.
bool CheckCodesCaller::Take(SvcExtract_Serv::BlockCheckCodes& blockCodes,
                            std::vector<SvcExtract_Serv::StDimCheckCode>& dimCodes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_state == State::Answered; });
    blockCodes = std::move(m_answer.blockCodes);
    dimCodes = std::move(m_answer.dimCodes);
    m_state = State::Idle;
    return m_ok;
}

void CheckCodesCaller::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_state != State::Asked && m_state != State::Running; });
}

}  // namespace PrepCommon
