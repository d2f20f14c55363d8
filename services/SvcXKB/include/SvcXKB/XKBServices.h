#pragma once

#include <map>
#include <string>
#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "ServiceCore/WSAddin.h"
#include "os/CString.h"
#include "os/Export.h"

// The services of the rebar add-in: the structure, region and component lists of a rebar model,
// its specification, joint-type, library and bill-and-norm item lists, and the collection, joint and
// bill-and-norm analyses. Callers get the service object from the web-service core by key,
// cross-cast its input and output to these interfaces, set, Run, and read only after Run gave 1.
// An input keeps what its setters wrote until the same setter is called again.

using DimFilterRecord = StDimFilter;

// One entry of a model's structure list: the component-tree key and up to three levels.
struct GJStructRecord {
    CString comptreeKey;
    CString firstLevel;
    CString secondLevel;
    CString threeLevel;
};

// One region of a model.
struct GJRegionRecord {
    CString regionKey;
    CString regionName;
    CString regionType;
};

// One rebar component of the server's catalogue (not in the wire's order).
struct GJComponentRecord {
    CString compKey;
    CString metaComName;
    CString comnMetaComName;
    CString comnMetaComAbbr;
    CString compName;
    CString compSysCode;
    CString comnComName;
    CString comnCompAbbr;
};

// One rebar specification: its place in the answer (from "1"), grade code and diameter.
struct XKBSpecItem {
    std::wstring seqText;
    int grade = 0;
    float diameter = 0;
};

// One joint type: its place in the answer (from "1") and its text.
struct XKBTieItem {
    std::wstring seqText;
    std::wstring name;
};

// One row of the collection analysis. An empty second level reads "其它".
struct XKBCollRecord {
    int ppid = 0;
    CString diameterText;  // "%f": 25 gives "25.000000"
    CString firstLevel;
    CString secondLevel;
    CString spareText;  // never filled
    int grade = 0;
    double planQuantity = 0;
    double factQuantity = 0;
    double hoopingPlan = 0;
    double hoopingFact = 0;
    std::vector<AttrDiffRecord> attrDiffs;
    std::vector<AttrDiffRecord> hoopingDiffs;
};

struct XKBCollResult {
    std::vector<XKBCollRecord> records;
    std::map<CString, int> timeTypes;
};

// One row of the joint analysis; the lap counts cut toward zero.
struct XKBLapRecord {
    int lapcntPlan = 0;
    int lapcntFact = 0;
    int ppid = 0;
    int grade = 0;
    CString diameterText;
    CString lapType;
    CString firstLevel;
    std::vector<AttrDiffRecord> attrDiffs;
};

struct XKBLapResult {
    std::vector<XKBLapRecord> records;
    std::map<CString, int> timeTypes;
};

namespace NORQ_WSNS {

// The lookup keys, in the add-in's order.
constexpr const wchar_t* kServGetXKBLibList = L"GetXKBLibList";
constexpr const wchar_t* kServGetXKBQDDEList = L"GetXKBQDDEList";
constexpr const wchar_t* kServGetXKBStruct = L"GetXKBStruct";
constexpr const wchar_t* kServGetXKBCollList = L"GetXKBCollList";
constexpr const wchar_t* kServGetXKBTieList = L"GetXKBTieList";
constexpr const wchar_t* kServXKBAnalysis = L"XKBAnalysis";
constexpr const wchar_t* kServXKBTieAnalysis = L"XKBTieAnalysis";
constexpr const wchar_t* kServGetXKBQDDEAnalysis = L"GetXKBQDDEAnalysis";
constexpr const wchar_t* kServGetGJStructList = L"GetGJStructList";
constexpr const wchar_t* kServGetGJRegionList = L"GetGJRegionList";
constexpr const wchar_t* kServGetGJComponentList = L"getGJComponentList";

// ---- libraries and bill-and-norm items ----

class KVX_API IWSInXKBLibList {
public:
    virtual ~IWSInXKBLibList() = default;
    // "libType" goes out once set, also when empty.
    virtual void SetLibType(const CString& strLibType) = 0;
    virtual void SetPpids(const std::vector<int>& ppids) = 0;
};
class KVX_API IWSOutXKBLibList {
public:
    virtual ~IWSOutXKBLibList() = default;
    // Replaces the caller's names with the answer's; always true.
    virtual bool GetResult(std::vector<CString>& names) = 0;
};

class KVX_API IWSInXKBQDDEList {
public:
    virtual ~IWSInXKBQDDEList() = default;
    virtual void SetLibName(const CString& strLibName) = 0;
    virtual void SetType(const CString& strType) = 0;  // "钢筋清单" or "钢筋定额"
    virtual void SetPpidList(const std::vector<int>& ppids) = 0;
    virtual void SetProjAttrs(const std::vector<CString>& attrs) = 0;
};
class KVX_API IWSOutXKBQDDEList {
public:
    virtual ~IWSOutXKBQDDEList() = default;
    // Empties the caller's vector without deleting what it pointed at, then appends a new record
    // per item, which the caller deletes; always true.
    virtual bool GetResult(std::vector<QDDEItemRecord*>& items) = 0;
};

// ---- "GetXKBStruct": registered, does nothing ----

class KVX_API IWSInGetXKBProjStructInfo {
public:
    virtual ~IWSInGetXKBProjStructInfo() = default;
    virtual void SetParams(int nParam) = 0;
};
class KVX_API IWSOutGetXKBProjStructInfo {
public:
    virtual ~IWSOutGetXKBProjStructInfo() = default;
    virtual int GetResult(int nFirst, int nSecond) = 0;
};

// ---- specifications and joint types ----

class KVX_API IWSInGetXKBCollList {
public:
    virtual ~IWSInGetXKBCollList() = default;
    virtual void SetPpids(const std::vector<int>& ppids) = 0;
};
class KVX_API IWSOutGetXKBCollList {
public:
    virtual ~IWSOutGetXKBCollList() = default;
    // Appends a new item per specification, numbered from 1 on every call; always true.
    virtual bool GetResult(std::vector<XKBSpecItem*>& items) = 0;
};

class KVX_API IWSInGetXKBTieList {
public:
    virtual ~IWSInGetXKBTieList() = default;
    virtual void SetPpids(const std::vector<int>& ppids) = 0;
};
class KVX_API IWSOutGetXKBTieList {
public:
    virtual ~IWSOutGetXKBTieList() = default;
    virtual bool GetResult(std::vector<XKBTieItem*>& items) = 0;
};

// ---- analyses ----

class KVX_API IWSInXKBAnalysis {
public:
    virtual ~IWSInXKBAnalysis() = default;
    virtual void SetVDimFilter(const std::vector<DimFilterRecord>& filters) = 0;
    virtual void SetAttrList(const std::vector<CString>& attrs) = 0;
};
class KVX_API IWSOutXKBAnalysis {
public:
    virtual ~IWSOutXKBAnalysis() = default;
    // Appends the rows; time keys already in the map keep their values; always true.
    virtual bool GetResult(XKBCollResult& result) = 0;
};

class KVX_API IWSInXKBTieAnalysis {
public:
    virtual ~IWSInXKBTieAnalysis() = default;
    virtual void SetVDimFilter(const std::vector<DimFilterRecord>& filters) = 0;
    virtual void SetAttrList(const std::vector<CString>& attrs) = 0;
};
class KVX_API IWSOutXKBTieAnalysis {
public:
    virtual ~IWSOutXKBTieAnalysis() = default;
    virtual bool GetResult(XKBLapResult& result) = 0;
};

class KVX_API IWSInStartXKBQDDEAnalysis {
public:
    virtual ~IWSInStartXKBQDDEAnalysis() = default;
    // "strType" goes out once set, also when empty.
    virtual void SetStrType(std::wstring strType) = 0;
    virtual void SetVDimFilter(const std::vector<DimFilterRecord>& filters) = 0;
    virtual void SetAttrList(const std::vector<CString>& attrs) = 0;
};
class KVX_API IWSOutStartXKBQDDEAnalysis {
public:
    virtual ~IWSOutStartXKBQDDEAnalysis() = default;
    // Replaces the items; time keys already in the map keep their values; always true.
    virtual bool GetResult(QDDEAnalysisResult& result) = 0;
};

// ---- structure, regions, components ----

class KVX_API IWSInGetGJStructList {
public:
    virtual ~IWSInGetGJStructList() = default;
    virtual void SetPpid(int nPpid) = 0;
};
class KVX_API IWSOutGetGJStructList {
public:
    virtual ~IWSOutGetGJStructList() = default;
    // Replaces the caller's list with the last answer's entries; always true.
    virtual bool GetResult(std::vector<GJStructRecord>& out) = 0;
};

class KVX_API IWSInGetGJRegionList {
public:
    virtual ~IWSInGetGJRegionList() = default;
    virtual void SetPpid(int nPpid) = 0;
};
class KVX_API IWSOutGetGJRegionList {
public:
    virtual ~IWSOutGetGJRegionList() = default;
    virtual bool GetResult(std::vector<GJRegionRecord>& out) = 0;
};

class KVX_API IWSInGetGJComponentList {
public:
    virtual ~IWSInGetGJComponentList() = default;
};
class KVX_API IWSOutGetGJComponentList {
public:
    virtual ~IWSOutGetGJComponentList() = default;
    // Appends a new copy of every component the service holds (it keeps those of every successful
    // Run); the caller deletes them.
    virtual void GetResult(std::vector<GJComponentRecord*>& out) = 0;
};

}  // namespace NORQ_WSNS
