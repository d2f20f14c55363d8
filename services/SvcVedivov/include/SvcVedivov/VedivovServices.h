#pragma once

#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "os/CString.h"
#include "os/Export.h"
#include "os/OleDateTime.h"

// The cockpit services: summaries, details and monthly costs of a project's bill items (QD) and
// norm items (DE), whether it has any, its whole period, its entity records, and which projects
// have 3-D file records. Callers get the service object from the web-service core by key, cast its
// input and output to these interfaces, set, Run, and read only after Run gave 1. An input keeps
// what its setters wrote until the same setter is called again.
//
// Dates are local. A date the server did not send, or whose text is no date, is the unset date
// 2200-01-01 00:00:00 (VedivovUnsetDate).

// One bill-item or norm-item summary.
struct StItemSummary {
    CString levelInfo;  // the level path, names joined by "φ"
    CString label;
    CString name;
    CString floor;
    COleDateTime planStart;
    COleDateTime planEnd;
    COleDateTime actualStart;
    COleDateTime actualEnd;
};

// One detail row of a bill item; amount = quantity × unitPrice.
struct StQDDetail {
    CString attr;
    CString unit;
    CString characteristic;
    double quantity = 0;
    double unitPrice = 0;
    double amount = 0;
    COleDateTime beginTime;
    COleDateTime endTime;
};

// One detail row of a norm item; amount = quantity × unitPrice.
struct StDEDetail {
    CString attr;
    CString unit;
    double quantity = 0;
    double unitPrice = 0;
    double amount = 0;
    COleDateTime beginTime;
    COleDateTime endTime;
};

// The share of one cost item in one calendar month.
struct StCostInfo {
    CString attr;
    int timeType = 0;  // 1 plan, 2 actual
    double amount = 0;
    int year = 0;
    int month = 0;  // 1..12
};

// One record of the entity text: group and component, then four dates.
struct StEntityInfo {
    CString text1;
    CString text0;
    COleDateTime date1;
    COleDateTime date2;
    COleDateTime date3;
    COleDateTime date4;
};

// The periods of a project.
struct StTimeScope {
    COleDateTime planStart;
    COleDateTime planEnd;
    COleDateTime actualStart;
    COleDateTime actualEnd;
};

// 2200-01-01 00:00:00, valid: the date the server did not give.
inline COleDateTime VedivovUnsetDate() { return COleDateTime(2200, 1, 1, 0, 0, 0); }

namespace NORQ_WSNS {

// The keys, in the order the add-in lists its services.
constexpr const wchar_t* kServGetDEDetail = L"getDEDetail";
constexpr const wchar_t* kServIsDEInfoExist = L"isDEInfoExist";
constexpr const wchar_t* kServGetDESummary = L"getDESummary";
constexpr const wchar_t* kServGetQDDetail = L"getQDDetail";
constexpr const wchar_t* kServIsQDInfoExist = L"isQDInfoExist";
constexpr const wchar_t* kServGetQDSummary = L"getQDSummary";
constexpr const wchar_t* kServGetProj3DFileRecSL = L"getProj3DFileRec_SL";
constexpr const wchar_t* kServGetEntityInfo = L"getEntityInfo";
constexpr const wchar_t* kServGetDECostInfo = L"getDECostInfo";
constexpr const wchar_t* kServGetEntirePeriod = L"getEntirePeriod";
constexpr const wchar_t* kServGetQDCostInfo = L"getQDCostInfo";

class KVX_API IWSIn_getDEDetail {
public:
    virtual ~IWSIn_getDEDetail() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    // Replaces the filters: dimension name, mode and each value, all as UTF-8.
    virtual void SetVDimFilters(const std::vector<StDimFilter>& filters) = 0;
};
class KVX_API IWSOut_getDEDetail {
public:
    virtual ~IWSOut_getDEDetail() = default;
    // Appends one record per row; always 1.
    virtual int GetResult(std::vector<StDEDetail>& details) = 0;
};

class KVX_API IWSIn_isDEInfoExist {
public:
    virtual ~IWSIn_isDEInfoExist() = default;
    virtual void SetProxyId(int nProxyId) = 0;
};
class KVX_API IWSOut_isDEInfoExist {
public:
    virtual ~IWSOut_isDEInfoExist() = default;
    // The server's answer; false when the reply held none.
    virtual bool GetResult() = 0;
};

class KVX_API IWSIn_getDESummary {
public:
    virtual ~IWSIn_getDESummary() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    // Replaces the filters: dimension name, mode and each value, all as UTF-8.
    virtual void SetVDimFilters(const std::vector<StDimFilter>& filters) = 0;
};
class KVX_API IWSOut_getDESummary {
public:
    virtual ~IWSOut_getDESummary() = default;
    // Appends one new record per row; the caller deletes them. Always 1.
    virtual int GetResult(std::vector<StItemSummary*>& summaries) = 0;
};

class KVX_API IWSIn_getQDDetail {
public:
    virtual ~IWSIn_getQDDetail() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    // Replaces the filters: dimension name, mode and each value, all as UTF-8.
    virtual void SetVDimFilters(const std::vector<StDimFilter>& filters) = 0;
};
class KVX_API IWSOut_getQDDetail {
public:
    virtual ~IWSOut_getQDDetail() = default;
    // Appends one record per row; always 1.
    virtual int GetResult(std::vector<StQDDetail>& details) = 0;
};

class KVX_API IWSIn_isQDInfoExist {
public:
    virtual ~IWSIn_isQDInfoExist() = default;
    virtual void SetProxyId(int nProxyId) = 0;
};
class KVX_API IWSOut_isQDInfoExist {
public:
    virtual ~IWSOut_isQDInfoExist() = default;
    // The server's answer; false when the reply held none.
    virtual bool GetResult() = 0;
};

class KVX_API IWSIn_getQDSummary {
public:
    virtual ~IWSIn_getQDSummary() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    // Replaces the filters: dimension name, mode and each value, all as UTF-8.
    virtual void SetVDimFilters(const std::vector<StDimFilter>& filters) = 0;
};
class KVX_API IWSOut_getQDSummary {
public:
    virtual ~IWSOut_getQDSummary() = default;
    // Appends one new record per row; the caller deletes them. Always 1.
    virtual int GetResult(std::vector<StItemSummary*>& summaries) = 0;
};

class KVX_API IWSIn_getProj3DFileRec_SL {
public:
    virtual ~IWSIn_getProj3DFileRec_SL() = default;
    // Replaces the project ids asked about.
    virtual void SetNProjIDs(const std::vector<int>& ids) = 0;
};
class KVX_API IWSOut_getProj3DFileRec_SL {
public:
    virtual ~IWSOut_getProj3DFileRec_SL() = default;
    // Replaces the caller's list by the ids that have 3-D file records, in reply order; always 1.
    virtual int GetResult(std::vector<int>& ids) = 0;
};

class KVX_API IWSIn_getEntityInfo {
public:
    virtual ~IWSIn_getEntityInfo() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    // Replaces the filters: dimension name, mode and each value, all as UTF-8.
    virtual void SetVDimFilters(const std::vector<StDimFilter>& filters) = 0;
};
class KVX_API IWSOut_getEntityInfo {
public:
    virtual ~IWSOut_getEntityInfo() = default;
    // Appends one new record per entity of the reply's text; the caller deletes them. Always 1.
    virtual int GetResult(std::vector<StEntityInfo*>& entities) = 0;
};

class KVX_API IWSIn_getDECostInfo {
public:
    virtual ~IWSIn_getDECostInfo() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    // UTF-8; the request carries an empty project type until this is called.
    virtual void SetProjType(const CString& strProjType) = 0;
};
class KVX_API IWSOut_getDECostInfo {
public:
    virtual ~IWSOut_getDECostInfo() = default;
    // Appends the monthly shares of every cost item; always 1.
    virtual int GetResult(std::vector<StCostInfo>& costs) = 0;
};

class KVX_API IWSIn_getEntirePeriod {
public:
    virtual ~IWSIn_getEntirePeriod() = default;
    virtual void SetProxyId(int nProxyId) = 0;
};
class KVX_API IWSOut_getEntirePeriod {
public:
    virtual ~IWSOut_getEntirePeriod() = default;
    // Overwrites all four dates (all unset when the reply has no period or one date is no date); always 1.
    virtual int GetResult(StTimeScope& scope) = 0;
};

class KVX_API IWSIn_getQDCostInfo {
public:
    virtual ~IWSIn_getQDCostInfo() = default;
    virtual void SetProxyId(int nProxyId) = 0;
    // UTF-8; the request carries an empty project type until this is called.
    virtual void SetProjType(const CString& strProjType) = 0;
};
class KVX_API IWSOut_getQDCostInfo {
public:
    virtual ~IWSOut_getQDCostInfo() = default;
    // Adds each monthly share to the record of the same attribute, time type, year and month
    // (those already in the list included), or appends it; always 1.
    virtual int GetResult(std::vector<StCostInfo>& costs) = 0;
};

}  // namespace NORQ_WSNS
