#pragma once

#include <string>

#include "ServiceCore/BuiltinServices.h"
#include "os/CString.h"
#include "os/Export.h"

// Small data objects other subsystems use: the platform's further server addresses, the table of
// project-file locks, the processing-error texts and the refresh observer.

// One processing error: title, description and advice, as the server gives them.
using ErrInfoRecord = NORQ_WSNS::ErrInfoRecord;

namespace TavrelKVX_DATA {

// The addresses of kinds "management", "extract" and "mongodb", loaded from the server on first
// use. A getter answers false when the load fails or the server names no address of its kind;
// the next call then asks again.
class KVX_API IServUrlData {
public:
    virtual ~IServUrlData() = default;
    virtual bool GetManagementUrl(std::wstring* pUrl) = 0;
    virtual bool GetExtractUrl(std::wstring* pUrl) = 0;
    virtual bool GetMongoDbUrl(std::wstring* pUrl) = 0;
    // Changes nothing; false.
    virtual bool RefreshUrls() = 0;
    // The member centre's address: "urlsetting.ini" [membercentre] "address"; false when it is missing
    // or empty (as the shipped file has it).
    virtual bool GetMemberCentreUrl(CString& url) = 0;
};

// Process-wide locks of projects by id (the cockpit data locks the project it loads).
class KVX_API IProjectFileLock {
public:
    virtual ~IProjectFileLock() = default;
    virtual bool SetLock(int nProjId, int nValue) = 0;
    virtual bool Unlock(int nProjId) = 0;
    // False, and the value untouched, for an id that is not locked.
    virtual bool GetLock(int nProjId, int& nValue) = 0;
};

}  // namespace TavrelKVX_DATA

// The processing-error texts by key, loaded from the server on first use; false for an unknown key
// or when the load failed (the next call tries again).
class KVX_API IDataProcessSupport {
public:
    virtual ~IDataProcessSupport() = default;
    virtual bool GetErrInfo(const CString& strKey, ErrInfoRecord& record) = 0;
};

// Reloads the data layer's caches (the initial loading after sign-in) when the project tree refreshes.
class KVX_API IRefreshObserver {
public:
    virtual ~IRefreshObserver() = default;
    virtual int RefreshAll() = 0;
};
