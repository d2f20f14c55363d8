#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "os/CString.h"

// The rows of the calculation result database as the library reads and writes them, and the set
// of joined results a load hands out. Field order and defaults are part of the library's interface.

struct ResultItem {
    int Kind = -1;
    CString Name;
    CString Expression;
    double Value = 0;
};

struct AdjustPart {
    CString Name;
    CString Detail;
    double Value = 0;
};

struct AdjustGroup {
    CString Name;
    std::vector<AdjustPart> Parts;
};

struct AdjustItem {
    int Code = -1;
    int Kind = -1;
    double Value = 0;
    CString Text;
    std::vector<AdjustGroup> Groups;
};

// Type 5 names a related component: First is its GUID, Second its floor name.
struct RelativeItem {
    int Type = -1;
    CString First;
    CString Second;
    CString Third;
    CString Fourth;
};

struct AddInfoItem {
    int Type = -1;
    CString Text;
};

struct AttrIdentity {
    CString Part1;
    CString Part2;
    CString Part3;
    int Number = 0;
    bool operator<(const AttrIdentity& o) const;
    bool operator==(const AttrIdentity& o) const;
};

struct ParamItem {
    CString Part1;
    CString Part2;
    CString Part3;
};

struct CategoryPair {
    CString First;
    CString Second;
};

struct EngRow {
    int ID = 0;
    CString QDCode = L"0";
    CString DECode = L"0";
    CString QDName;
    CString DEName;
    bool IsQD = false;  // the table set it was read under
    double OutDesignLevel = 0;
    double NaturalLevel = 0;
};

struct FloorRow {
    int ID = 0;
    CString EngFloor;
    CString QualityFloor;
    double FloorUnderLevel = 0;
    double FloorHeight = 0;
};

#ifdef QVRESULT_V1
// Version 3: the component's type is its path ("L\KL"), attribute sets are named, and the item
// kind and divisors belong to the attribute record.
struct ComponentRow {
    int ID = 0;
    CString EngFloor;
    CString CompGUID;
    CString DispName;
    CString AxisPosition;
    CString CompIndex;
    std::vector<RelativeItem> RelativeItems;
    std::vector<AddInfoItem> AddInfoItems;
};

struct AttrRow {
    int ID = 0;
    CString AttrName;
    int SectCode = 0;
    CString SectInfo;
    CString DispName;
    std::vector<ParamItem> Paramters;
};

struct AttrRecordRow {
    int ID = 0;
    CString AttrName;
    bool IsQD = false;
    int QDIndex = 0;
    CString Index;
    CString Name;
    CString Unit;
    int UnitType = 0;
    int MutiType = 1;
    int ItemType = -1;
    CString Expression;
};
#else
struct ComponentRow {
    int ID = 0;
    CString EngFloor;
    CString CompGUID;
    CString AxisPosition;
    int CompType = -1;
    std::vector<RelativeItem> RelativeItems;
    std::vector<AddInfoItem> AddInfoItems;
};

struct AttrRow {
    int ID = 0;
    AttrIdentity Identity;
    int SectCode = 0;
    CString SectInfo;
    CString DispName;
    std::vector<ParamItem> Paramters;
    CString MainAttrGUID;
    int SubCompType = -1;
};

struct AttrRecordRow {
    int ID = 0;
    CString RefGUID;
    CString Index;
    CString Name;
    CString Unit;
    int ItemType = -1;
    CString Expression;
};
#endif

// The bill-item form of a result's category.
struct BillCategory {
    bool Single = false;
    CString Text;
    std::vector<CategoryPair> Pairs;
};

constexpr int kUserEditTexts = 10;

struct ResultRow {
    int ID = 0;
    std::vector<ResultItem> ResultItems;
    std::vector<AdjustItem> ResultZengJias;
    std::vector<AdjustItem> ResultKouJians;
    int CalResultType = 0;
    // Text 2 the edited value, 8 and 9 the edited formulas of the united and the split form.
    std::array<CString, kUserEditTexts> UserEditResult;
#ifndef QVRESULT_V1
    int UnitType = 0;
    int MutiType = 1;
    bool IsQD = false;
    BillCategory Category;                // stored when IsQD
    std::vector<ParamItem> NormCategory;  // stored when not IsQD
    int QdListIndex = -1;
#endif
};

struct ResultMappingRow {
    int ID = 0;
    uint32_t EngID = 0;
    uint32_t FloorID = 0;
    uint32_t ComponentID = 0;
    uint32_t AttrID = 0;
    uint32_t AttrRecordID = 0;
    uint32_t ResultID = 0;
};

struct ObjectNumRow {
#ifdef QVRESULT_V1
    CString Index;
#else
    int CompType = 0;
#endif
    CString ByFloor;
    CString AttrName;
    CString Position;
    CString Section;
};

struct SysVariableRow {
    CString EngFloor;
    CString VarName;
    double VarValue = 0;
    CString VarExpression;
    CString Unit;
};

// One joined result: the positions of its six rows in the set, and its mapping row's key.
struct CalResultEntry {
    int EngIndex = -1;
    int FloorIndex = -1;
    int ComponentIndex = -1;
    int AttrIndex = -1;
    int AttrRecordIndex = -1;
    int ResultIndex = -1;
    uint32_t MappingID = 0;
};

// A bill result's entry position with the norm results grouped under it.
struct ResultGroup {
    int MainEntry = -1;
    std::vector<int> Entries;
};

struct CalResultSet {
    std::vector<EngRow> Engs;
    std::vector<FloorRow> Floors;
    std::vector<ComponentRow> Components;
    std::vector<AttrRow> Attrs;
    std::vector<AttrRecordRow> AttrRecords;
    std::vector<std::unique_ptr<ResultRow>> Results;
    std::vector<CalResultEntry> Entries;
    std::vector<ResultGroup> ResultGroups;
    std::vector<int> LooseEntries;
};
