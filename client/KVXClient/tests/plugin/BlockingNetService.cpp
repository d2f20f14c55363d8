// A network service whose sign-on blocks until the test releases it: the client's exit must not
// wait for it without bound, nor unload the library under it.
#include <condition_variable>
#include <mutex>

#include "TavrelNet/TavrelNet.h"

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_released = false;
bool g_signOnEnded = false;
int g_cleanups = 0;

class BlockingService final : public TavrelNet::INetService {
public:
    int GetVersion() override { return 7; }
    void SetMode(int) override {}
    void SignOn(const char*, const char*) override
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        g_changed.wait(lock, [] { return g_released; });
        g_signOnEnded = true;
        g_changed.notify_all();
    }
    void Start() override {}
};

BlockingService g_service;

}  // namespace

TavrelNet::INetService* CreateNetService(const char*) { return &g_service; }

void TavrelNetCleanup()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_cleanups;
}

// Test side: lets the sign-on end and waits until it has.
KVX_EXTERN_C void ReleaseSignOn()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    g_released = true;
    g_changed.notify_all();
    g_changed.wait(lock, [] { return g_signOnEnded; });
}

KVX_EXTERN_C int CleanupCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cleanups;
}
