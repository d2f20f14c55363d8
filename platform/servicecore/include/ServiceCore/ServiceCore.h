#pragma once

#include "ServiceCore/WSAddin.h"
#include "os/CString.h"
#include "os/Export.h"

// The web-service core: loads the service add-ins listed in "ServiceCore.ini" of the program folder
// (section "addins", one line "<library>=<address suffix>" per add-in, loaded from the program
// folder only), gives each its suffix and hands out their service objects by lookup key. Look-ups
// are safe from any thread; the add-ins stay loaded until the process ends.
class KVX_API IServiceCore {
public:
    virtual ~IServiceCore() = default;
    // The service object offered under the key (matched exactly), or null.
    virtual NORQ_WSNS::IWebServ* GetWebServ(const CString& strKey) = 0;
    virtual NORQ_WSNS::IWebServGrp* GetWebServGrp(const CString& strKey) = 0;
};

constexpr const wchar_t* kServiceCoreConfigFile = L"ServiceCore.ini";
constexpr const wchar_t* kServiceCoreAddinSection = L"addins";

// The process-wide core, loaded on the first call. Never delete it.
KVX_EXTERN_C IServiceCore* GetServiceCore();
using GetServiceCoreFunc = IServiceCore* (*)();

// A core of its own over another configuration file (the add-ins still come from the program
// folder only); for tests and tools. The caller owns it.
KVX_API IServiceCore* CreateServiceCore(const CString& strConfigFile);
