#pragma once

#include "os/Export.h"

// The network service the client hands its signed-in user to. The client binds the two exports by
// name at run time; the library may be missing, and the client then runs without it.
namespace TavrelNet {

class INetService {
public:
    // The service's version number, shown after the client version in the about box.
    virtual int GetVersion() = 0;
    // 32: started by the client after a sign-in; 64: any other start.
    virtual void SetMode(int mode) = 0;
    // User name and password digest in the local code page; may block.
    virtual void SignOn(const char* userName, const char* passwordDigest) = 0;
    virtual void Start() = 0;

protected:
    ~INetService() = default;
};

}  // namespace TavrelNet

// The process-wide service for the client of that version; null when none can be made.
// Lives until TavrelNetCleanup.
using CreateNetServiceFn = TavrelNet::INetService* (*)(const char* clientVersion);
using TavrelNetCleanupFn = void (*)();
KVX_EXTERN_C TavrelNet::INetService* CreateNetService(const char* clientVersion);
KVX_EXTERN_C void TavrelNetCleanup();
