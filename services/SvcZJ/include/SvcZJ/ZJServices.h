#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ServiceCore/ServiceRecords.h"
#include "os/CString.h"
#include "os/Export.h"

// The services of the cost-estimate add-in: model types and trees of unit projects, the structure
// of a cost project, standard bill and norm items, library details, resource items and the two
// analyses. Callers get the service object from the web-service core by key, cross-cast its input
// and output to these interfaces, set, Run, and read only after Run gave 1. An input keeps what
// its setters wrote until the same setter is called again; an output keeps the last reply, so a
// getter may be called again (the appending getters then append the same entries again).
//
// Records handed out in lists of pointers are made with new and belong to the caller; a getter
// that clears such a list first deletes what it held. Absent texts read empty, absent numbers 0.

// One level path of a model tree.
struct ModelLevelItem {
    CString lv1, lv2, lv3;
};

// One installation system.
struct ModelSysItem {
    int id = 0;
    CString lv1, lv2, lv3;
};

// One node of a cost project's structure: prop 1 project, 2 single project, 3 unit project, 4 the
// unit project's model (pk is then the unit project's id).
struct ZJStructNode {
    int projId = 0;
    CString pk;
    CString name;
    int prop = 0;
};

// One parent relation of the structure: key is the child's pk, parKey its parent's.
struct ZJStructRel {
    int projId = 0;
    CString key;
    CString parKey;
};

// One standard bill or norm item of unit projects.
struct UnitProjStdEntry {
    CString stdLabel, stdName, stdUnit, lvInfo;
};

// One detail row of a norm library.
struct ZJDELibEntry {
    CString pk, libName, location, standardLabel, standardName, standardUnit, projectLabel, projectName, projectUnit;
    CString chapterlabel, chapter, sectionlabel, section, timePt;
    double quantities = 0, unitPrice = 0, sumPrice = 0;
    CString unitProjKey, libType;
};

// One detail row of a bill library: the norm row's fields and the item's characteristic.
struct ZJQDLibEntry {
    CString pk, libName, location, standardLabel, standardName, standardUnit, projectLabel, projectName, projectUnit;
    CString characterist;
    CString chapterlabel, chapter, sectionlabel, section, timePt;
    double quantities = 0, unitPrice = 0, sumPrice = 0;
    CString unitProjKey, libType;
};

// One library that unit projects use.
struct ZJLibEntry {
    CString name;
    CString libType;
};

// One unit project's figures of a resource item.
struct XHLProjEntry {
    std::int64_t unitProjKey = 0;
    std::string type;  // the bytes the server sent (UTF-8)
    CString reserved;  // not filled by the services
    double quantities = 0, unitPrice = 0, sumPrice = 0;
};

// One resource item (人工, 材料, 机械). It owns its project figures and deletes them with itself.
struct XHLEntry {
    XHLEntry() = default;
    XHLEntry(const XHLEntry&) = delete;
    XHLEntry& operator=(const XHLEntry&) = delete;
    ~XHLEntry()
    {
        for (XHLProjEntry* p : projItems) delete p;
    }

    int reservedId = 0;         // not filled by the services
    std::wstring reservedText;  // not filled by the services
    std::wstring code, name, spec;
    std::wstring resType;  // the resource analysis puts the item's project attribute here
    std::wstring unit;
    std::wstring projResAttr;  // without spaces at either end; empty from the resource analysis
    std::vector<XHLProjEntry*> projItems;
};

// One dimension filter of an analysis: name, mode and the values, in order.
using DimFilterEntry = StDimFilter;

// One analysed bill or norm row.
struct ZJQDDEEntry {
    CString unitProjKey;  // the unit project's id in decimal
    CString code, name, characterist, unit, libName, levelLabel;
    double quantities = 0, unitPrice = 0, sumPrice = 0;
    double rgfPrice = 0, clfPrice = 0, jxfPrice = 0, glfPrice = 0, lrPrice = 0, sjPrice = 0;
};

namespace NORQ_WSNS {

namespace zj {
constexpr const wchar_t* kServGetZJStruct = L"GetZJStruct";
constexpr const wchar_t* kServGetZJDELibDetailInfo = L"GetZJDELibDetailInfo";
constexpr const wchar_t* kServGetXHLItemList = L"GetXHLItemList";
constexpr const wchar_t* kServGetZJQDLibDetailInfo = L"GetZJQDLibDetailInfo";
constexpr const wchar_t* kServGetZjLib = L"GetZjLib";
constexpr const wchar_t* kServStartZJQDDEAnalysis = L"startZJQDDEAnalysis";
constexpr const wchar_t* kServGetUnitProjModelType = L"getUnitProjModelType";
constexpr const wchar_t* kServModelTreeGJ = L"getUnitProjModelTreeInfo_GJ";
constexpr const wchar_t* kServModelTreeTJ = L"getUnitProjModelTreeInfo_TJ";
constexpr const wchar_t* kServModelTreeAZFloor = L"getUnitProjModelTreeInfo_AZ_Floor";
constexpr const wchar_t* kServModelTreeAZProf = L"getUnitProjModelTreeInfo_AZ_Prof";
constexpr const wchar_t* kServModelTreeAZSys = L"getUnitProjModelTreeInfo_AZ_Sys";
constexpr const wchar_t* kServGetUnitProjStdQDItems = L"getUnitProjStdQDItems";
constexpr const wchar_t* kServGetUnitProjStdDEItems = L"getUnitProjStdDEItems";
constexpr const wchar_t* kServStartZJXHLAnalysis = L"startZJXHLAnalysis";
constexpr const wchar_t* kServGetZJDataType = L"GetZJDataType";
}  // namespace zj

// ---- model tree services ----

// The six unit-project services share this setter: the key is read as a signed 64-bit decimal
// the way strtoll reads it (leading blanks, a sign, digits; none give 0; clamped at the limits).
#define ZJ_UNIT_PROJ_INPUT(Name)                                \
    class KVX_API Name {                                        \
    public:                                                     \
        virtual ~Name() = default;                              \
        virtual void SetUnitProjKey(const CString& strKey) = 0; \
    };
ZJ_UNIT_PROJ_INPUT(IWSIn_getUnitProjModelType)
ZJ_UNIT_PROJ_INPUT(IWSIn_getUnitProjModelTreeInfo_GJ)
ZJ_UNIT_PROJ_INPUT(IWSIn_getUnitProjModelTreeInfo_TJ)
ZJ_UNIT_PROJ_INPUT(IWSIn_getUnitProjModelTreeInfo_AZ_Floor)
ZJ_UNIT_PROJ_INPUT(IWSIn_getUnitProjModelTreeInfo_AZ_Prof)
ZJ_UNIT_PROJ_INPUT(IWSIn_getUnitProjModelTreeInfo_AZ_Sys)
#undef ZJ_UNIT_PROJ_INPUT

class KVX_API IWSOut_getUnitProjModelType {
public:
    virtual ~IWSOut_getUnitProjModelType() = default;
    // Replaces the list with the model types of the reply (1 rebar, 2 installation, 3 civil).
    virtual void GetResult(std::vector<int>& types) = 0;
};

// The level trees append one level per entry of the reply.
#define ZJ_LEVEL_OUTPUT(Name)                                            \
    class KVX_API Name {                                                 \
    public:                                                              \
        virtual ~Name() = default;                                       \
        virtual void GetResult(std::vector<ModelLevelItem>& levels) = 0; \
    };
ZJ_LEVEL_OUTPUT(IWSOut_getUnitProjModelTreeInfo_GJ)
ZJ_LEVEL_OUTPUT(IWSOut_getUnitProjModelTreeInfo_TJ)
ZJ_LEVEL_OUTPUT(IWSOut_getUnitProjModelTreeInfo_AZ_Prof)
#undef ZJ_LEVEL_OUTPUT

class KVX_API IWSOut_getUnitProjModelTreeInfo_AZ_Floor {
public:
    virtual ~IWSOut_getUnitProjModelTreeInfo_AZ_Floor() = default;
    // Appends the floors of the reply.
    virtual void GetResult(std::vector<CString>& floors) = 0;
};

class KVX_API IWSOut_getUnitProjModelTreeInfo_AZ_Sys {
public:
    virtual ~IWSOut_getUnitProjModelTreeInfo_AZ_Sys() = default;
    // Appends the systems of the reply.
    virtual void GetResult(std::vector<ModelSysItem>& systems) = 0;
};

class KVX_API IWSInGetZjProjStructInfo {
public:
    virtual ~IWSInGetZjProjStructInfo() = default;
    // The cost project's version id.
    virtual void SetProjid(int id) = 0;
};
class KVX_API IWSOutGetZjProjStructInfo {
public:
    virtual ~IWSOutGetZjProjStructInfo() = default;
    // Replaces both lists with the reply's nodes and relations, each stamped with projId; 0 and
    // the lists untouched when the reply held no structure, else 1.
    virtual int GetResult(int projId, std::vector<ZJStructNode*>& nodes, std::vector<ZJStructRel*>& rels) = 0;
};

// ---- standard item and library services ----

#define ZJ_STD_ITEMS(In, Out)                                                  \
    class KVX_API In {                                                         \
    public:                                                                    \
        virtual ~In() = default;                                               \
        /* Replaces the unit-project keys (UTF-8). */                          \
        virtual void SetUnitProjKeyList(const std::vector<CString>& keys) = 0; \
        /* UTF-8; an empty name is sent until set. */                          \
        virtual void SetLibName(const CString& strName) = 0;                   \
    };                                                                         \
    class KVX_API Out {                                                        \
    public:                                                                    \
        virtual ~Out() = default;                                              \
        /* Appends one entry per item of the reply. */                         \
        virtual void GetResult(std::vector<UnitProjStdEntry>& items) = 0;      \
    };
ZJ_STD_ITEMS(IWSIn_getUnitProjStdQDItems, IWSOut_getUnitProjStdQDItems)
ZJ_STD_ITEMS(IWSIn_getUnitProjStdDEItems, IWSOut_getUnitProjStdDEItems)
#undef ZJ_STD_ITEMS

class KVX_API IWSInGetZJQDLibDetailInfo {
public:
    virtual ~IWSInGetZJQDLibDetailInfo() = default;
    // The number of rows the caller holds: the same count gives `same` and no rows.
    virtual void SetRecNum(int n) = 0;
    virtual void SetQDLibName(const std::wstring& strName) = 0;  // UTF-8; absent until set
};
class KVX_API IWSOutGetZJQDLibDetailInfo {
public:
    virtual ~IWSOutGetZJQDLibDetailInfo() = default;
    // Replaces the list with the library's rows and sets *same (1 or 0); 0 with neither touched
    // when the reply held no answer, else 1.
    virtual int GetResult(int* same, std::vector<ZJQDLibEntry*>& rows) = 0;
};

class KVX_API IWSInGetZJDELibDetailInfo {
public:
    virtual ~IWSInGetZJDELibDetailInfo() = default;
    virtual void SetRecNum(int n) = 0;
    virtual void SetDELibName(const std::wstring& strName) = 0;  // UTF-8; absent until set
};
class KVX_API IWSOutGetZJDELibDetailInfo {
public:
    virtual ~IWSOutGetZJDELibDetailInfo() = default;
    // As the bill library's getter.
    virtual int GetResult(int* same, std::vector<ZJDELibEntry*>& rows) = 0;
};

class KVX_API IWSInGetZjProjLibInfo {
public:
    virtual ~IWSInGetZjProjLibInfo() = default;
    // Replaces the unit-project keys (ANSI).
    virtual void SetUnitProjKeyList(const std::vector<std::wstring>& keys) = 0;
};
class KVX_API IWSOutGetZjProjLibInfo {
public:
    virtual ~IWSOutGetZjProjLibInfo() = default;
    // Replaces the list with the libraries of the reply; always 1.
    virtual int GetResult(std::vector<ZJLibEntry*>& libs) = 0;
};

class KVX_API IWSInGetXHLItemList {
public:
    virtual ~IWSInGetXHLItemList() = default;
    virtual void SetUserID(int id) = 0;
    virtual void SetProjectID(std::vector<std::int64_t> ids) = 0;
    virtual void SetTypeName(const std::wstring& strName) = 0;  // ANSI; absent until set
};
class KVX_API IWSOutGetXHLItemList {
public:
    virtual ~IWSOutGetXHLItemList() = default;
    // Appends one item per entry of the reply, without project figures; always true.
    virtual bool GetResult(std::vector<XHLEntry*>& items) = 0;
};

// ---- analysis services ----

class KVX_API IWSInZJQDDEAnalysis {
public:
    virtual ~IWSInZJQDDEAnalysis() = default;
    // "ZJQD" or "ZJDE" (UTF-8); an empty type is sent until set.
    virtual void SetStrType(const CString& strType) = 0;
    // Replaces the filters; every text goes as UTF-8.
    virtual void SetVDimFilter(const std::vector<DimFilterEntry>& filters) = 0;
};
class KVX_API IWSOutZJQDDEAnalysis {
public:
    virtual ~IWSOutZJQDDEAnalysis() = default;
    // Replaces the map with the reply's rows by library, each library's rows in reply order.
    virtual bool GetResult(std::map<CString, std::vector<ZJQDDEEntry>>& rowsByLib) = 0;
};

class KVX_API IWSInZJXHLAnalysis {
public:
    virtual ~IWSInZJXHLAnalysis() = default;
    virtual void SetDimFilters(const std::vector<DimFilterEntry>& filters) = 0;
};
class KVX_API IWSOutZJXHLAnalysis {
public:
    virtual ~IWSOutZJXHLAnalysis() = default;
    // Appends one item per entry of the reply with its figures per unit project; always true.
    virtual bool GetResult(std::vector<XHLEntry*>& items) = 0;
};

class KVX_API IWSInGetZJDataType {
public:
    virtual ~IWSInGetZJDataType() = default;
    // Replaces the unit-project keys (ANSI).
    virtual void SetUnitProjKeyList(const std::vector<CString>& keys) = 0;
};
class KVX_API IWSOutGetZJDataType {
public:
    virtual ~IWSOutGetZJDataType() = default;
    // Replaces the list with the data types of the reply, each once, in order of first appearance.
    virtual void GetResult(std::vector<CString>& types) = 0;
};

}  // namespace NORQ_WSNS
