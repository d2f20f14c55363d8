#include "ServProxy.h"

#include "Nexus/BaseTools.h"
#include "Nexus/Cas.h"

namespace BASECORE {
namespace WEB {

namespace {

struct Interrupted {};

void Point(const std::atomic<bool>& interrupt)
{
    if (interrupt) throw Interrupted{};
}

}  // namespace

void RunLoop(HolderData& data, const std::atomic<bool>& interrupt)
{
    if (!data.runner) return;
    Point(interrupt);
    IWebRunner* current = data.runner.get();
    if (current->Run()) return;
    int followUps = 0;
    for (;;) {
        StServError error;
        current->GetErrorInfo(error);
        if (error.code != 302) return;
        const std::string& location = error.location;
        const std::string ssoHost = data.sso ? BASETOOLS::UnicodeToAnsi(data.sso->GetServHost()) : std::string();
        if (data.sso && !ssoHost.empty() && location.find(ssoHost) != std::string::npos) {
            current = data.sso.get();
            if (auto* cas = dynamic_cast<IWebCAS*>(current)) {
                StCASInput input;
                input.kind = 1;
                input.followUpUrl = location;
                cas->SetCASInput(input);
            }
        } else {
            current = data.runner.get();
            auto* redirect = dynamic_cast<IWebRedirect*>(current);
            if (!redirect) return;
            redirect->SetRedirectUrl(location);
        }
        if (followUps >= data.redirectLimit) return;
        ++followUps;
        Point(interrupt);
        if (current->Run()) return;
    }
}

CThreadWork::CThreadWork(HolderData* data) : m_window(new CMSGWnd), m_data(data) {}

CThreadWork::~CThreadWork()
{
    m_interrupt = true;
    if (m_thread.joinable()) m_thread.join();
    delete m_data;
    // The window goes before the callback set: a late report finds it gone and reads no set.
    m_window.reset();
}

void CThreadWork::Start()
{
    m_running = true;
    if (m_thread.joinable()) m_thread.detach();
    m_thread = std::thread([this] { Procedure(); });
}

void CThreadWork::Join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CThreadWork::Procedure()
{
    m_state = kRunning;
    try {
        RunLoop(*m_data, m_interrupt);
        m_state = kFinished;
    } catch (const Interrupted&) {
        m_state = kInterrupted;
    }
    m_running = false;
    if (!m_silenced) PostReport(m_window->GetSafeHand(), static_cast<std::uintptr_t>(m_state.load()), &m_callbacks);
}

CServHolder::CServHolder(std::shared_ptr<IWebRunner> runner) : m_data(new HolderData), m_work(m_data)
{
    m_data->runner = std::move(runner);
}

CWebServProxy::CWebServProxy(std::shared_ptr<IWebRunner> runner, std::shared_ptr<WebMgrLink> link)
    : m_holder(new CServHolder(std::move(runner))), m_link(std::move(link))
{
    m_holder->Work().Callbacks().insert(this);
}

CWebServProxy::~CWebServProxy()
{
    std::unique_lock<std::mutex> linkLock(m_link->mutex);
    CServHolder* holder = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_holder) {
            m_holder->Work().Callbacks().erase(this);
            m_holder->Work().Interrupt();
        }
    }
    if (CWebMgr* manager = m_link->manager) {
        manager->RemoveWebProxy(this);
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            holder = m_holder;
            m_holder = nullptr;
        }
        if (holder) manager->FreeServ(holder);
        return;
    }
    linkLock.unlock();
    // The manager is gone: the holder is freed here.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    delete m_holder;
    m_holder = nullptr;
}

void CWebServProxy::HandBack(CWebThreadDataDestroyer& destroyer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_holder) destroyer.QueueHolder(m_holder);
    m_holder = nullptr;
}

std::shared_ptr<IWebRunner> CWebServProxy::Runner()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_holder ? m_holder->Data()->runner : nullptr;
}

std::wstring CWebServProxy::GetName()
{
    auto runner = Runner();
    return runner ? runner->GetName() : std::wstring();
}

IInput* CWebServProxy::GetInput()
{
    auto runner = Runner();
    return runner ? runner->GetInput() : nullptr;
}

IOutput* CWebServProxy::GetOutput()
{
    auto runner = Runner();
    return runner ? runner->GetOutput() : nullptr;
}

bool CWebServProxy::IsAsync()
{
    auto runner = Runner();
    return runner && runner->IsAsync();
}

void CWebServProxy::GetErrorInfo(StServError& error)
{
    if (auto runner = Runner()) runner->GetErrorInfo(error);
}

void CWebServProxy::SetServHost(const std::wstring& host)
{
    if (auto runner = Runner()) runner->SetServHost(host);
}

void CWebServProxy::SetParam(StServParam& param)
{
    auto runner = Runner();
    if (!runner) return;
    if (param.flags & 2) runner->SetConnectTimeout(param.connectTimeout);
    else if (param.flags & 4) runner->SetSendTimeout(param.sendTimeout);
    else if (param.flags & 8) runner->SetRecvTimeout(param.recvTimeout);
    else if (param.flags & 16) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_holder) m_holder->Data()->redirectLimit = param.redirectLimit;
    }
}

void CWebServProxy::SetSsoRunner(std::shared_ptr<IWebRunner> sso)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_holder) m_holder->Data()->sso = std::move(sso);
}

bool CWebServProxy::Run()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_holder) return true;
        m_holder->Work().Start();
    }
    if (!IsAsync()) Wait();
    return true;
}

void CWebServProxy::Wait()
{
    DetachAll();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_holder) return;
    m_holder->Work().Silence();
    m_holder->Work().Callbacks().clear();
    m_holder->Work().Join();
}

void CWebServProxy::OnThreadEnd(HWND, int state)
{
    if (state != kFinished) return;
    Notify([this](IWSObserver* observer) { observer->NotifyWSEvent(this); });
}

}  // namespace WEB
}  // namespace BASECORE
