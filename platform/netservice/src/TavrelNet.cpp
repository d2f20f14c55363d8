#include "TavrelNet/TavrelNet.h"

#include <mutex>
#include <string>

namespace {

// The stand-in keeps what the client hands it in memory only: the digest is a credential, so it is
// never written anywhere, and it is wiped when the service goes.
class NetService final : public TavrelNet::INetService {
public:
    explicit NetService(std::string clientVersion) : m_clientVersion(std::move(clientVersion)) {}
    ~NetService() { Wipe(m_digest); }

    int GetVersion() override { return 1; }
    void SetMode(int mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mode = mode;
    }
    void SignOn(const char* userName, const char* passwordDigest) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_user = userName ? userName : "";
        Wipe(m_digest);
        m_digest = passwordDigest ? passwordDigest : "";
    }
    void Start() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = true;
    }

private:
    static void Wipe(std::string& text)
    {
        volatile char* bytes = text.data();
        for (size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
        text.clear();
    }

    std::mutex m_mutex;
    std::string m_clientVersion;
    int m_mode = 0;
    std::string m_user;
    std::string m_digest;
    bool m_started = false;
};

std::mutex g_mutex;
NetService* g_service = nullptr;

}  // namespace

TavrelNet::INetService* CreateNetService(const char* clientVersion)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_service) g_service = new NetService(clientVersion ? clientVersion : "");
    return g_service;
}

void TavrelNetCleanup()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    delete g_service;
    g_service = nullptr;
}
