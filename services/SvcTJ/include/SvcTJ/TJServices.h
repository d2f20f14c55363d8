#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "ServiceCore/WSAddin.h"
#include "os/CString.h"
#include "os/Export.h"

// The services of the civil-works add-in: bill and norm items, libraries, quantity items, the
// component catalogue and structure of a model, and the two analyses. Callers get the service
// object from the web-service core by key, cross-cast its input and output to these interfaces,
// set, Run, and read only after Run gave 1. An input keeps what its setters wrote until the same
// setter is called again. Records a getter makes with `new` belong to the caller.

// One quantity item of "GetGCLItemList".
struct StTJGCLItem {
    std::wstring index;  // the item's position in the reply, from "0"
    std::wstring name;
    std::wstring unit;
    std::wstring spec;
    int32_t extra = 0;  // not set by the service
};

// One bill or norm item of "GetQDDEItemList".
struct StTJQDDEItem {
    std::wstring dimensionKey;
    std::wstring spare;  // not set by the service
    std::wstring chapterCode;
    std::wstring chapterName;
    std::wstring standardCode;
    std::wstring standardName;
    std::wstring standardUnit;
    std::wstring projCode;
    std::wstring projName;
    std::wstring projUnit;
    std::wstring characterist;
};

// One library of "GetTJLib"; the caller fills the kind ("QD" or "DE") by what it asked for.
struct StTJLibInfo {
    CString libName;
    CString libKind;
};

// One entry of the component catalogue.
struct StTJComponent {
    CString compKey;
    CString bigComp;
    CString subComp;
    CString childComp;
};

// One structure entry of a model.
struct StTJStruct {
    CString floor;
    CString zone;
    CString regionType;
    CString compKey;
};

// A quantity difference of an analysed item under a project attribute.
struct StTJQuantityDiff {
    int projId = 0;
    CString projAttr;
    double difference = 0;
    CString differenceText;  // the text as sent (bill and norm analysis only)
};

// A per-attribute price of an analysed item (ppid: the item's project).
using StTJAttrPrice = AttrPriceRecord;

// One item of the bill and norm analysis.
struct StTJQDDEInfo {
    CString dimKey;
    double unitPrice = 0;
    double planQty = 0;
    double factQty = 0;
    int projId = 0;
    bool newAdd = false;
    std::vector<StTJQuantityDiff> attrQuantities;
    std::vector<StTJAttrPrice> attrPrices;
};

// One item of the consumption analysis.
struct StTJConsumptionItem {
    CString name;
    CString unit;
    CString characterist;
    CString source;  // always "SLMD"
    int projId = 0;
    double planQty = 0;
    double factQty = 0;
    bool isNew = false;
    std::vector<StTJQuantityDiff> diffs;
};

// An analysis' items and, per time key, how many items have rows in that period. GetResult
// replaces the items and adds to the time keys (the first number of a key stays).
struct StTJQDDEResult {
    std::vector<StTJQDDEInfo> items;
    std::map<CString, int> timeTypes;
};
struct StTJConsumptionResult {
    std::vector<StTJConsumptionItem> items;
    std::map<CString, int> timeTypes;
};

namespace NORQ_WSNS {

constexpr const wchar_t* kServGetQDDEItemList = L"GetQDDEItemList";
constexpr const wchar_t* kServGetTJLib = L"GetTJLib";
constexpr const wchar_t* kServGetTJStruct = L"GetTJStruct";
constexpr const wchar_t* kServGetGCLItemList = L"GetGCLItemList";
constexpr const wchar_t* kServStartTJQDDEAnalysis = L"startTJQDDEAnalysis";
constexpr const wchar_t* kServStartTJGCLAnalysis = L"startTJGCLAnalysis";
constexpr const wchar_t* kServGetTJCompList = L"GetTJCompList";
constexpr const wchar_t* kServGetTJStructList = L"GetTJStructList";

// The library kinds of SetLibType.
constexpr int kTJLibQD = 0;
constexpr int kTJLibDE = 1;

class KVX_API IWSInGetQDDEItemList {
public:
    virtual ~IWSInGetQDDEItemList() = default;
    // Each id keeps its low 32 bits.
    virtual void SetPpids(const std::vector<int64_t>& ids) = 0;
    // Each text read as a leading decimal integer (0 when it has none).
    virtual void SetPpidTexts(const std::vector<std::wstring>& ids) = 0;
    virtual void SetType(const std::wstring& type) = 0;  // "土建清单" or "土建定额"
    virtual void SetLibName(const std::wstring& name) = 0;
    virtual void SetProjAttrs(const std::vector<std::wstring>& attrs) = 0;  // GBK
};
class KVX_API IWSOutGetQDDEItemList {
public:
    virtual ~IWSOutGetQDDEItemList() = default;
    // Appends one new record per item of the reply; true.
    virtual bool GetResult(std::vector<StTJQDDEItem*>& items) = 0;
};

class KVX_API IWSInGetTJProjLibInfo {
public:
    virtual ~IWSInGetTJProjLibInfo() = default;
    virtual void SetPpids(const std::vector<int>& ids) = 0;
    // kTJLibQD "QDLIB", kTJLibDE "DELIB"; another value sends the kind set last ("" before any).
    virtual void SetLibType(int kind) = 0;
};
class KVX_API IWSOutGetTJProjLibInfo {
public:
    virtual ~IWSOutGetTJProjLibInfo() = default;
    // Deletes the records in the list, then adds one per library of the reply; 1.
    virtual int GetResult(std::vector<StTJLibInfo*>& libs) = 0;
};

class KVX_API IWSInGetTJProjStructInfo {
public:
    virtual ~IWSInGetTJProjStructInfo() = default;
    virtual void SetProjId(int projId) = 0;
};
class KVX_API IWSOutGetTJProjStructInfo {
public:
    virtual ~IWSOutGetTJProjStructInfo() = default;
    // Hands nothing out (no caller reads the components); 1.
    virtual int GetResult(void* reserved1, void* reserved2) = 0;
};

class KVX_API IWSInGetGCLItemList {
public:
    virtual ~IWSInGetGCLItemList() = default;
    virtual void SetPpids(const std::vector<int64_t>& ids) = 0;  // low 32 bits
    virtual void SetTypeName(const std::wstring& name) = 0;
    virtual void SetProjAttrs(const std::vector<std::wstring>& attrs) = 0;  // UTF-8
};
class KVX_API IWSOutGetGCLItemList {
public:
    virtual ~IWSOutGetGCLItemList() = default;
    // Appends one new record per item of the reply, indexed from "0"; true.
    virtual bool GetResult(std::vector<StTJGCLItem*>& items) = 0;
};

class KVX_API IWSInTJQDDEAnalysis {
public:
    virtual ~IWSInTJQDDEAnalysis() = default;
    virtual void SetStrType(const CString& type) = 0;  // "土建清单", "土建定额"
    virtual void SetVDimFilter(const std::vector<StDimFilter>& filters) = 0;
    virtual void SetProjAttr(const std::vector<CString>& attrs) = 0;  // GBK
};
class KVX_API IWSOutTJQDDEAnalysis {
public:
    virtual ~IWSOutTJQDDEAnalysis() = default;
    virtual bool GetResult(StTJQDDEResult& result) = 0;
};

class KVX_API IWSInTJGCLAnalysis {
public:
    virtual ~IWSInTJGCLAnalysis() = default;
    virtual void SetStrType(const CString& type) = 0;  // a consumption category, "" all
    virtual void SetVDimFilter(const std::vector<StDimFilter>& filters) = 0;
    virtual void SetProjAttrs(const std::vector<CString>& attrs) = 0;  // GBK
};
class KVX_API IWSOutTJGCLAnalysis {
public:
    virtual ~IWSOutTJGCLAnalysis() = default;
    virtual bool GetResult(StTJConsumptionResult& result) = 0;
};

class KVX_API IWSInGetTJCompList {
public:
    virtual ~IWSInGetTJCompList() = default;
};
class KVX_API IWSOutGetTJCompList {
public:
    virtual ~IWSOutGetTJCompList() = default;
    // Empties the list (its records stay the caller's), then adds one new record per entry.
    virtual void GetResult(std::vector<StTJComponent*>& comps) = 0;
};

class KVX_API IWSInGetTJStructList {
public:
    virtual ~IWSInGetTJStructList() = default;
    virtual void SetNProxyId(int proxyId) = 0;
};
class KVX_API IWSOutGetTJStructList {
public:
    virtual ~IWSOutGetTJStructList() = default;
    // Replaces the list with the entries of the reply.
    virtual void GetResult(std::vector<StTJStruct>& structs) = 0;
};

}  // namespace NORQ_WSNS
