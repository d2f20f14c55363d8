#pragma once

#include <map>
#include <mutex>

#include "Reservoir/DataSupport.h"

class CProjFileLockImpl : public TavrelKVX_DATA::IProjectFileLock {
public:
    bool SetLock(int nProjId, int nValue) override;
    bool Unlock(int nProjId) override;
    bool GetLock(int nProjId, int& nValue) override;

private:
    // The cockpit's loader thread and the user-interface thread both use the table.
    std::mutex m_mutex;
    std::map<int, int> m_locks;
};

class CServUrlData : public TavrelKVX_DATA::IServUrlData {
public:
    bool GetManagementUrl(std::wstring* pUrl) override { return Lookup(L"management", pUrl); }
    bool GetExtractUrl(std::wstring* pUrl) override { return Lookup(L"extract", pUrl); }
    bool GetMongoDbUrl(std::wstring* pUrl) override { return Lookup(L"mongodb", pUrl); }
    bool RefreshUrls() override { return false; }
    bool GetMemberCentreUrl(CString& url) override;

private:
    bool Lookup(const wchar_t* szKind, std::wstring* pUrl);
    bool Load();

    std::mutex m_mutex;
    std::map<CString, CString> m_urls;
};

// The error table of the registry (GetSysErrInterface).
class CSysErr : public IDataProcessSupport {
public:
    bool GetErrInfo(const CString& strKey, ErrInfoRecord& record) override;

private:
    std::map<CString, ErrInfoRecord> m_table;
};

// The exported singleton's error table (GetIDataProcessSupport): the same service, the input not
// asked for, the table emptied before the getter fills it.
class CDataProcessSupport : public IDataProcessSupport {
public:
    bool GetErrInfo(const CString& strKey, ErrInfoRecord& record) override;

private:
    std::map<CString, ErrInfoRecord> m_table;
};

class CDPRefreshObserver : public IRefreshObserver {
public:
    int RefreshAll() override;
};
