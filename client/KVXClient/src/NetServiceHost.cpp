#include "KVXClient/NetServiceHost.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "CommonKit/LogRecord.h"
#include "TavrelNet/TavrelNet.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

CNetServiceHost* g_current = nullptr;

}  // namespace

// The sign-on thread's texts and its end, shared with the thread so that a host that stopped
// waiting leaves nothing the thread still reads.
struct CNetServiceHost::SignOnState {
    std::string user;
    std::string digest;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
};

CNetServiceHost::CNetServiceHost(const CString& libraryName) : m_module(os::LoadModule(libraryName))
{
    g_current = this;
}

CNetServiceHost::~CNetServiceHost()
{
    if (g_current == this) g_current = nullptr;
    bool unload = true;
    if (m_signOn && m_signOn->thread.joinable()) {
        std::unique_lock<std::mutex> lock(m_signOn->mutex);
        if (m_signOn->ended.wait_for(lock, std::chrono::milliseconds(kSignOnWaitMs),
                                     [this] { return m_signOn->done; })) {
            lock.unlock();
            m_signOn->thread.join();
        } else {
            // A thread cannot be ended from outside safely: it is left to finish, and the library
            // it runs in stays loaded for it.
            lock.unlock();
            m_signOn->thread.detach();
            unload = false;
            TKVX_TOOLBOX::WriteLogRecord(L"网络服务登录线程未结束");
        }
    }
    if (!m_module) return;
    if (unload) {
        if (auto cleanup = reinterpret_cast<TavrelNetCleanupFn>(os::FindSymbol(m_module, "TavrelNetCleanup")))
            cleanup();
        os::FreeModule(m_module);
    }
}

CNetServiceHost* CNetServiceHost::Current() { return g_current; }

bool CNetServiceHost::CreateService(const CString& clientVersion, bool signedIn)
{
    if (!m_module) return false;
    auto create = reinterpret_cast<CreateNetServiceFn>(os::FindSymbol(m_module, "CreateNetService"));
    if (!create) return false;
    m_service = create(os::text::ToGbk(clientVersion.c_str()).c_str());
    if (!m_service) return false;
    m_service->SetMode(signedIn ? 32 : 64);
    return true;
}

void CNetServiceHost::SignOn(const CString& userName, const CString& passwordDigest)
{
    if (!m_service || m_signOn) return;
    m_signOn = std::make_shared<SignOnState>();
    m_signOn->user = os::text::ToGbk(userName.c_str());
    m_signOn->digest = os::text::ToGbk(passwordDigest.c_str());
    m_signOn->thread = std::thread([state = m_signOn, service = m_service] {
        service->SignOn(state->user.c_str(), state->digest.c_str());
        std::lock_guard<std::mutex> lock(state->mutex);
        state->done = true;
        state->ended.notify_all();
    });
}

void CNetServiceHost::Start()
{
    if (m_service) m_service->Start();
}

int CNetServiceHost::GetVersion() const { return m_service ? m_service->GetVersion() : 0; }
