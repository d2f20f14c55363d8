#pragma once

#include <map>
#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// The installation add-in's item records (SvcAZ/AZServices.h), which the sub-item services hand out.
struct ConsumItemRecord;
struct AttachItemRecord;

// The services the web-service core answers itself (its built-in module, loaded after the add-ins of
// "ServiceCore.ini"): keys the data layer calls that no add-in offers. An add-in that offers one of
// these keys keeps it. Every call needs a live session except "CompareVersion", which the client
// makes before it signs in.
namespace NORQ_WSNS {

constexpr const wchar_t* kServCompareVersion = L"CompareVersion";
constexpr const wchar_t* kServDownLoad = L"DownLoad";
constexpr const wchar_t* kServGetServUrl = L"getServUrl";
constexpr const wchar_t* kServGetErrInfo = L"getErrInfo";
constexpr const wchar_t* kServStartPlanTaskTimeSyn = L"StartPlanTaskTimeSynServ";
constexpr const wchar_t* kServGetConsumItemCount = L"GetConsumItemCount";
constexpr const wchar_t* kServGetAttachItemCount = L"GetAttachItemCount";
constexpr const wchar_t* kServGetConsumProfList = L"GetConsumProfList";
constexpr const wchar_t* kServGetAttachProfList = L"GetAttachProfList";
constexpr const wchar_t* kServGetConsumSubItem = L"GetConsumSubItem";
constexpr const wchar_t* kServGetAttachSubItem = L"GetAttachSubItem";

class KVX_API IWSIn_compareVersion {
public:
    virtual ~IWSIn_compareVersion() = default;
    virtual void SetVersion(const std::wstring& strVersion) = 0;
};

class KVX_API IWSOut_compareVersion {
public:
    virtual ~IWSOut_compareVersion() = default;
    // Nonzero when a newer client exists; the server's text in *pText.
    virtual int GetResult(CString* pText) = 0;
};

class KVX_API IWSInDownLoadNotify {
public:
    virtual ~IWSInDownLoadNotify() = default;
    virtual void SetText1(const std::wstring& strText) = 0;
    virtual void SetText2(const std::wstring& strText) = 0;
    virtual void SetText3(const std::wstring& strText) = 0;
    virtual void SetNumber(int nNumber) = 0;
};

// The addresses of named servers ("management", "extract", "mongodb").
class KVX_API IWSInGetServUrl {
public:
    virtual ~IWSInGetServUrl() = default;
    virtual void SetServerNames(const std::vector<CString>& names) = 0;
};
class KVX_API IWSOutGetServUrl {
public:
    virtual ~IWSOutGetServUrl() = default;
    // Adds one entry per kind the server answered (kinds it does not know are absent); true.
    virtual bool GetResult(std::map<CString, CString>& urls) = 0;
};

// One processing error of the server's table.
struct ErrInfoRecord {
    CString strTitle;
    CString strDescription;
    CString strAdvice;
};
class KVX_API IWSInGetErrInfo {
public:
    virtual ~IWSInGetErrInfo() = default;
};
class KVX_API IWSOutGetErrInfo {
public:
    virtual ~IWSOutGetErrInfo() = default;
    // Sets the entry of every key the server answered; true.
    virtual bool GetResult(std::map<CString, ErrInfoRecord>& table) = 0;
};

// The request to start the time synchronisation of a plan's tasks.
struct PlanTimeSynRecord {
    int nPlanId = 0;
    int nEnterpriseId = 0;
    CString strUserName;
    CString strPassword;  // never sent: the session names the caller
};
class KVX_API IWSInStartPlanTaskTimeSyn {
public:
    virtual ~IWSInStartPlanTaskTimeSyn() = default;
    virtual void SetTimeSynInfo(const PlanTimeSynRecord& record) = 0;
    virtual void SetExtractUrl(const std::wstring& strUrl) = 0;
};
class KVX_API IWSOutStartPlanTaskTimeSyn {
public:
    virtual ~IWSOutStartPlanTaskTimeSyn() = default;
    virtual bool GetResult() = 0;
};

// Consumption and accessory items of installation models. The inputs of the counts and the
// profession lists are the installation add-in's `IWSInConsum` (ids, type) and `IWSInAttach` (ids).
class KVX_API IWSOutConsumCount {
public:
    virtual ~IWSOutConsumCount() = default;
    virtual int GetResult() = 0;
};
class KVX_API IWSOutAttachCount {
public:
    virtual ~IWSOutAttachCount() = default;
    virtual int GetResult() = 0;
};
// Appends the professions in the server's order; true.
class KVX_API IWSOutConsumProf {
public:
    virtual ~IWSOutConsumProf() = default;
    virtual bool GetResult(std::vector<CString>& profs) = 0;
};
class KVX_API IWSOutAttachProf {
public:
    virtual ~IWSOutAttachProf() = default;
    virtual bool GetResult(std::vector<CString>& profs) = 0;
};
// The rows of one profession; the third value is handed on unchanged (the type for consumption).
class KVX_API IWSInConsumSub {
public:
    virtual ~IWSInConsumSub() = default;
    virtual void SetUserId(int nUserId) = 0;
    virtual void SetItem(const CString& strItem) = 0;
    virtual void SetType(int nType) = 0;
};
class KVX_API IWSInAttachSub {
public:
    virtual ~IWSInAttachSub() = default;
    virtual void SetUserId(int nUserId) = 0;
    virtual void SetItem(const CString& strItem) = 0;
    virtual void SetThird(int nValue) = 0;
};
// Appends a new record per row; the caller deletes them. True.
class KVX_API IWSOutConsumSub {
public:
    virtual ~IWSOutConsumSub() = default;
    virtual bool GetResult(std::vector<ConsumItemRecord*>& items) = 0;
};
class KVX_API IWSOutAttachSub {
public:
    virtual ~IWSOutAttachSub() = default;
    virtual bool GetResult(std::vector<AttachItemRecord*>& items) = 0;
};

}  // namespace NORQ_WSNS
