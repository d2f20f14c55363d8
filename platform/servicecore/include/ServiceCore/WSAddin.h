#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The contract between the web-service core, the service add-ins and their callers. Each service
// object offers one SOAP operation under a lookup key. Its input and output objects derive from
// IInput / IOutput and, side by side, from the operation's own interfaces (IWSIn<Op>, IWSOut<Op>,
// which have no base class): callers reach those by dynamic_cast, so every interface is exported
// and its type information is shared between libraries.
namespace NORQ_WSNS {

class KVX_API IInput {
public:
    virtual ~IInput() = default;
    // The lookup key of the service that owns the object.
    virtual CString GetName() = 0;
};

class KVX_API IOutput {
public:
    virtual ~IOutput() = default;
    virtual CString GetName() = 0;
};

class KVX_API IWebServ {
public:
    virtual ~IWebServ() = default;
    virtual CString GetName() = 0;
    // The same object on every call; values set stay set until set again.
    virtual IInput* GetInput() = 0;
    // Performs the call: 1 on success; 0 (or the service's error type) after a fault.
    virtual int Run() = 0;
    virtual IOutput* GetOutput() = 0;
};

class KVX_API IWebServGrp {
public:
    virtual ~IWebServGrp() = default;
    virtual CString GetName() = 0;
    // The group's object for a key, created on the first request and kept.
    virtual IWebServ* GetServ(const CString& strKey) = 0;
    virtual int ReleaseServ(IWebServ* pServ) = 0;
};

class KVX_API IWSAddin {
public:
    virtual ~IWSAddin() = default;
    virtual int GetServCount() = 0;
    // Throws std::out_of_range for an index at or past the count.
    virtual IWebServ* GetServ(unsigned int nIndex) = 0;
    virtual int GetServGrpCount() = 0;
    virtual IWebServGrp* GetServGrp(unsigned int nIndex) = 0;
    // The part of the service address behind the base address of "urlsetting.ini".
    virtual void SetURLSuffix(const CString& strSuffix) = 0;
};

}  // namespace NORQ_WSNS

// Every service add-in exports this entry; the first call creates the add-in's services.
using GetWSAddinFunc = NORQ_WSNS::IWSAddin* (*)();
constexpr const char* kGetWSAddinEntry = "GetWSAddin";
