#pragma once

#include <memory>
#include <string>

#include "os/CString.h"

namespace TavrelNet {
class INetService;
}

// The client's hold on the platform's network service library ("TavrelNet.dll", libTavrelNet.so of
// the program folder): loaded when the application starts, handed the signed-in user once the main
// window is up, cleaned up and unloaded at exit. Without the library every step does nothing.
class CNetServiceHost {
public:
    explicit CNetServiceHost(const CString& libraryName = L"TavrelNet.dll");
    ~CNetServiceHost();
    CNetServiceHost(const CNetServiceHost&) = delete;
    CNetServiceHost& operator=(const CNetServiceHost&) = delete;

    bool IsLoaded() const { return m_module != nullptr; }
    // CreateNetService with the client version in the local code page, then the mode: 32 when the
    // client signed in itself, 64 otherwise. False without a service.
    bool CreateService(const CString& clientVersion, bool signedIn);
    // Keeps user and digest (local code page) and signs on from a thread of its own.
    void SignOn(const CString& userName, const CString& passwordDigest);
    void Start();
    // The service's version number; 0 without a service.
    int GetVersion() const;

    // The host of the running client; null when none.
    static CNetServiceHost* Current();

    // How long the exit waits for the sign-on thread.
    static constexpr int kSignOnWaitMs = 2000;

private:
    struct SignOnState;
    void* m_module = nullptr;
    TavrelNet::INetService* m_service = nullptr;
    std::shared_ptr<SignOnState> m_signOn;
};
