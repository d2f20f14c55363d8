#pragma once

#include <map>
#include <string>
#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// The services of the installation add-in: the trees of a model (structure, systems, components),
// its item and library lists and the server's analyses of its quantities. Callers get the service
// object from the web-service core by key, cross-cast its input and output to these interfaces,
// set, Run, and read only after Run gave 1. An input keeps what its setters wrote until the same
// setter is called again. Getters that hand out pointers create the records; the caller deletes
// them.

// The caller's dimension filter (name, mode, values) of every analysis.
using DimFilterRecord = StDimFilter;

// One row of the over-height or consumption analysis.
struct AZReportRecord {
    int ppid = 0;
    CString strProf;
    CString strComClass;
    CString strMetaClass;
    CString compdimkey;
    CString strComNo;
    CString strCalItem;
    CString strCharacterist;
    CString strUnit;
    CString spareText;  // not filled by the services
    double planQuantity = 0;
    double factQuantity = 0;
    bool newAdd = false;
    std::vector<AttrDiffRecord> attrDiffs;
};

// The rows of the over-height or consumption analysis and, per time key, the server's count.
struct AZReportResult {
    std::vector<AZReportRecord> items;
    std::map<CString, int> timeTypes;
};

// One row of the accessories analysis.
struct AttachReportRecord {
    int ppid = 0;
    CString spareText;  // not filled by the service
    CString strProf;
    CString strType;
    CString strComNo;
    CString strCharacterist;
    CString strUnit;
    double quantity = 0;
    bool spareFlag = false;  // not filled by the service
    bool newAdd = false;
    std::vector<AttrDiffRecord> attrDiffs;
};

struct AttachItemRecord {
    CString strProf;
    CString strType;
    CString strName;
    CString strUnit;
};

struct ConsumItemRecord {
    CString strProf;
    CString strComClass;
    CString strMetaClass;
    CString strName;
    CString strUnit;
};

// Which component stands on which floor and in which zone, and its system.
struct AZStructRecord {
    CString sCompKey;
    CString sSysKey;
    CString sFloor;
    CString sZone;
    CString sZoneType;
};

// A system with its up to three levels.
struct AZSystemRecord {
    CString sSysKey;
    CString sFirstSys;
    CString sSecSys;
    CString sThirdSys;
};

// A component of the catalogue: profession, major class, sub-class.
struct AZComponentRecord {
    CString sCompKey;
    CString sProfName;
    CString sBigComp;
    CString sSubComp;
};

namespace NORQ_WSNS {

// The lookup keys, in registration order.
constexpr const wchar_t* kServGetAZQDLib = L"GetAZQDLib";
constexpr const wchar_t* kServGetAZDELib = L"GetAZDELib";
constexpr const wchar_t* kServGetAZQDDEItem = L"GetAZQDDEItem";
constexpr const wchar_t* kServGetConsumItemList = L"GetConsumItemList";
constexpr const wchar_t* kServGetAttachItemList = L"GetAttachItemList";
constexpr const wchar_t* kServAZQDDEAnalysis = L"AZQDDEAnalysis";
constexpr const wchar_t* kServConsumAnalysis = L"ConsumAnalysis";
constexpr const wchar_t* kServAttachAnalysis = L"AttachAnalysis";
constexpr const wchar_t* kServShighAnalysis = L"ShighAnalysis";
constexpr const wchar_t* kServGetAZComponentList = L"getAZComponentList";
constexpr const wchar_t* kServGetAZStructList = L"getAZStructList";
constexpr const wchar_t* kServGetAZSystemList = L"getAZSystemList";

// ---- libraries: the names of the bill (QD) or norm (DE) libraries the models use ----

class KVX_API IWSInAZQDLib {
public:
    virtual ~IWSInAZQDLib() = default;
    virtual void SetPpidList(const std::vector<int>& ppids) = 0;
};
class KVX_API IWSInAZDELib {
public:
    virtual ~IWSInAZDELib() = default;
    virtual void SetPpidList(const std::vector<int>& ppids) = 0;
};
// Replace the caller's names by the answer's; always true.
class KVX_API IWSOutAZQDLib {
public:
    virtual ~IWSOutAZQDLib() = default;
    virtual bool GetResult(std::vector<CString>& names) = 0;
};
class KVX_API IWSOutAZDELib {
public:
    virtual ~IWSOutAZDELib() = default;
    virtual bool GetResult(std::vector<CString>& names) = 0;
};

// ---- bill and norm items of one library ----

class KVX_API IWSInAZQDDEItem {
public:
    virtual ~IWSInAZQDDEItem() = default;
    virtual void SetLibName(const CString& libName) = 0;
    virtual void SetPpids(const std::vector<int>& ppids) = 0;
    virtual void SetProjAttrs(const std::vector<CString>& attrs) = 0;
    virtual void SetType(const CString& type) = 0;  // "清单" or "定额"
};
// Appends a new record per item; always true.
class KVX_API IWSOutAZQDDEItem {
public:
    virtual ~IWSOutAZQDDEItem() = default;
    virtual bool GetResult(std::vector<QDDEItemRecord*>& items) = 0;
};

// ---- consumption and attachment items ----

class KVX_API IWSInConsum {
public:
    virtual ~IWSInConsum() = default;
    virtual void SetPpids(const std::vector<int>& ppids) = 0;
    // "type" is sent from the first call on.
    virtual void SetType(int type) = 0;
    virtual void SetProjAttrs(const std::vector<CString>& attrs) = 0;
};
class KVX_API IWSInAttach {
public:
    virtual ~IWSInAttach() = default;
    virtual void SetPpids(const std::vector<int>& ppids) = 0;
    virtual void SetProjAttrs(const std::vector<CString>& attrs) = 0;
};
// Empty the caller's list (its records are not deleted), then a new record per item; always true.
class KVX_API IWSOutConsumItem {
public:
    virtual ~IWSOutConsumItem() = default;
    virtual bool GetResult(std::vector<ConsumItemRecord*>& items) = 0;
};
class KVX_API IWSOutAttachItem {
public:
    virtual ~IWSOutAttachItem() = default;
    virtual bool GetResult(std::vector<AttachItemRecord*>& items) = 0;
};

// ---- analyses ----

// The request of the over-height, consumption and accessories analyses; each setter replaces what
// the last one set.
class KVX_API IWSInAZAnalysis {
public:
    virtual ~IWSInAZAnalysis() = default;
    virtual void SetVDimFilters(const std::vector<DimFilterRecord>& filters) = 0;
    virtual void SetProjAttrs(const std::vector<CString>& attrs) = 0;
};
// The bill and norm analysis adds its type ("安装清单", ...), sent from the first call on.
class KVX_API IWSInAZQDDEAnalysis : public IWSInAZAnalysis {
public:
    virtual void SetStrType(const std::wstring& type) = 0;
};

// Append the rows to `items`; time keys already present keep their values. Always true.
class KVX_API IWSOutAZSHighAnalysis {
public:
    virtual ~IWSOutAZSHighAnalysis() = default;
    virtual bool GetResult(AZReportResult& result) = 0;
};
class KVX_API IWSOutAZConsumAnalysis {
public:
    virtual ~IWSOutAZConsumAnalysis() = default;
    virtual bool GetResult(AZReportResult& result) = 0;
};
// Append the rows; always true.
class KVX_API IWSOutAZAttachAnalysis {
public:
    virtual ~IWSOutAZAttachAnalysis() = default;
    virtual bool GetResult(std::vector<AttachReportRecord>& rows) = 0;
};
// Replace `items`; time keys already present keep their values. Always true.
class KVX_API IWSOutAZQDDEAnalysis {
public:
    virtual ~IWSOutAZQDDEAnalysis() = default;
    virtual bool GetResult(QDDEAnalysisResult& result) = 0;
};

// ---- the trees of one model: structure, systems, components ----

class KVX_API IWSIn_getAZStructList {
public:
    virtual ~IWSIn_getAZStructList() = default;
    virtual void SetPpid(int ppid) = 0;
};
class KVX_API IWSIn_getAZSystemList {
public:
    virtual ~IWSIn_getAZSystemList() = default;
    virtual void SetPpid(int ppid) = 0;
};
class KVX_API IWSIn_getAZComponentList {
public:
    virtual ~IWSIn_getAZComponentList() = default;
};
// Append the records (the component records are new, the caller's); always 1.
class KVX_API IWSOut_getAZStructList {
public:
    virtual ~IWSOut_getAZStructList() = default;
    virtual int GetResult(std::vector<AZStructRecord>& records) = 0;
};
class KVX_API IWSOut_getAZSystemList {
public:
    virtual ~IWSOut_getAZSystemList() = default;
    virtual int GetResult(std::vector<AZSystemRecord>& records) = 0;
};
class KVX_API IWSOut_getAZComponentList {
public:
    virtual ~IWSOut_getAZComponentList() = default;
    virtual int GetResult(std::vector<AZComponentRecord*>& records) = 0;
};

}  // namespace NORQ_WSNS
