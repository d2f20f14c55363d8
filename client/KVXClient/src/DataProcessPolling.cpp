#include "KVXClient/DataProcessPolling.h"

#include <map>

#include "Reservoir/IProjFileData.h"
#include "Reservoir/ProjectRecords.h"
#include "uikit/UiThread.h"
#include "uikit/Window.h"

namespace {

std::map<int, ITimerResponse*>& Responders()
{
    static std::map<int, ITimerResponse*> responders;
    return responders;
}

}  // namespace

void CMyTimer::Start(unsigned intervalMs, ITimerResponse* responder)
{
    if (m_id != -1) return;
    m_id = static_cast<int>(uikit::StartUiTimer(intervalMs, [](unsigned id) {
        ITimerResponse* target = Responders()[static_cast<int>(id)];
        if (target) target->OnTimer(static_cast<int>(id));
    }));
    Responders()[m_id] = responder;
}

void CMyTimer::Stop()
{
    if (m_id == -1) return;
    uikit::StopUiTimer(static_cast<unsigned>(m_id));
    Responders().erase(m_id);
    m_id = -1;
}

std::shared_ptr<CDataProcessPolling> GetDataProcessPolling()
{
    static const std::shared_ptr<CDataProcessPolling> poll = std::make_shared<CDataProcessPolling>();
    return poll;
}

void CDataProcessPolling::Add(const StPollingParam& job)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_jobs.push_back(job);
    m_timer.Start(kPollPeriodMs, this);
}

void CDataProcessPolling::SetMainWindow(uikit::Window* window)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_window = window;
}

std::vector<StPollingParam> CDataProcessPolling::GetJobs() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_jobs;
}

void CDataProcessPolling::OnTimer(int id)
{
    if (id != m_timer.GetId() || m_query.Busy()) return;
    std::vector<ExtractStatusItem> request;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_jobs.empty()) {
            m_timer.Stop();
            return;
        }
        for (const StPollingParam& job : m_jobs) request.push_back(ExtractStatusItem{job.ppid, job.MD5, CString()});
    }
    m_query.Start(
        [request] {
            std::vector<ExtractStatusItem> answers;
            GetProjFileDataObj()->GetExtractStatus(request, answers);
            return answers;
        },
        [this](const std::vector<ExtractStatusItem>& answers) { OnAnswers(answers); });
}

void CDataProcessPolling::OnAnswers(const std::vector<ExtractStatusItem>& answers)
{
    // The lock is the thread's own again when the result's handler adds a job.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const ExtractStatusItem& answer : answers) {
        if (answer.ProjRes != L"处理成功" && answer.ProjRes != L"处理失败") continue;
        for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
            if (it->ppid != answer.ProxyProjId) continue;
            const StPollingParam job = *it;
            m_jobs.erase(it);
            SendResult(job, answer.ProjRes);
            break;
        }
    }
}

void CDataProcessPolling::SendResult(const StPollingParam& job, const CString& status)
{
    StPollingRes result;
    result.ppid = job.ppid;
    result.MD5 = job.MD5;
    result.ProjType = job.ProjType;
    result.ProjName = job.ProjName;
    result.Status = status;
    std::string text;
    if (!TextArchive::SaveToText(result, text) || !m_window) return;
    os::COPYDATASTRUCT data;
    data.dwData = FERRY_MSG_PROCESSING_RESULT;
    data.cbData = static_cast<unsigned long>(text.size());
    data.lpData = text.data();
    m_window->SendMessage(os::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&data));
}
