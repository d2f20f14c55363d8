/*
 * Declares the interface through which the result library hands out grades, component relations,
 * type names and display texts, with the small records it passes. Callers get the one shared
 * object from `IQVDMDirector::GetComTool` and pass in the rows to work on. Positions and texts
 * come back as return values, while lists and most found-or-not answers go through reference
 * parameters beside a bool. `QVRESULT_V1` picks at compile time one of two classes of the same
 * name, which differ in their code types and in the order of their operations.
 */
#pragma once

#include "QVResultBase/Variant.h"

#include <vector>

#include "QVResultBase/ResultRecords.h"

// Kept in vectors rather than a map, so the order of the pairs and repeated names survive.
struct TextPair {
    CString Name;
    CString Value;
};

// A feature list, either one text or name/value pairs.
struct TextListRecord {
    // Tells which of the two forms holds. A default record is a pair list without pairs, so code
    // that fills `Text` has to set this as well.
    bool UseText = false;
    CString Text;
    std::vector<TextPair> Pairs;
};

// The feature text that stands for an item's feature list (its name/value pairs).
inline constexpr wchar_t kFeatureListText[] = L"默认";

// The caller's item record; the tool reads these two fields.
struct FeatureSourceRecord {
    CString FeatureText;  // a description, or kFeatureListText for the feature list
    std::vector<TextPair> Features;
};

// A system-variable row as an area record: its Kind is the variable's name.
struct AreaRecord {
    CString Text1;
    CString Kind;
    // Whole numbers only: a double of 12.7 assigned here becomes 12.
    long long Value = 0;
    CString Text3;
    CString Text4;
};

// The records above stay outside this macro pair, while the classes sit inside it. In the V1 build
// it puts them in `QVCALDBINTERFACE_V1`, the scope the exported director function names.
QVRESULT_INTERFACES_BEGIN
#ifdef QVRESULT_V1
// The result helper tool of the version-3 data (its type codes, integer engineering codes).
class IQVDMComTool {
public:
    // The position of the first engineering row of the two codes, or -1.
    virtual int FindEngRow(const std::vector<EngRow>& rows, int qdCode, int deCode) = 0;
    virtual int FindComponentIndex(const std::vector<ComponentRow>& rows, const CString& compGuid,
                                   const CString& floor) = 0;
    virtual CString GetMortarGrade(bool flag, int itemCode, int compType, const AttrRow& attr) = 0;
    virtual CString GetConcreteGrade(bool flag, int itemCode, int compType, const AttrRow& attr) = 0;
    virtual bool GetConcreteGradeText(int itemType, const ResultRow& result, CString& grade) = 0;
    virtual bool CollectRelatedGuids(const ComponentRow& row, std::vector<CString>& guids) = 0;
    virtual bool CollectGroupGuids(const std::vector<ComponentRow>& rows, const CString& compGuid, const CString& floor,
                                   std::vector<CString>& guids) = 0;
    virtual bool IsGroupedType(int compType) = 0;
    virtual bool IsSameAttrRecord(const AttrRecordRow& a, const AttrRecordRow& b) = 0;
    virtual bool CollectComponentEntries(const std::vector<CalResultEntry>& entries, int componentIndex,
                                         std::vector<int>& out) = 0;
    virtual CString CreateGuidText() = 0;
    // `index` is a reference, so the call can give a position besides its bool. The codes are
    // integers here, so 0101 and 101 would be the same code.
    virtual bool MatchEngCodes(int& index, const std::vector<EngRow>& rows, int qdCode, int deCode, bool isQD) = 0;
    // The target comes first, the reverse of the Win32 `CopyFile` order. Both are `CString`, so
    // swapped arguments still compile.
    virtual bool CopyFileIfMissing(const CString& target, const CString& source) = 0;
    virtual CString GetResultItemText(const CalResultEntry& entry, const CalResultSet& set) = 0;
    virtual CString GetResultItemTextEx(const AttrRecordRow& named, const CalResultEntry& entry,
                                        const CalResultSet& set) = 0;
    virtual ~IQVDMComTool() = default;
};
#else
// The result helper tool: component types, grades, relations and the display texts of results.
// Outputs are appended to unless an operation says otherwise.
class IQVDMComTool {
public:
    // Takes the first slot, which `FindEngRow` has in the V1 class. Removing or moving it shifts
    // the operations after it for callers already built against this header.
    virtual int GetInvalidIndex(int, int) = 0;
    virtual int FindComponentIndex(const std::vector<ComponentRow>& rows, const CString& compGuid,
                                   const CString& floor) = 0;
    virtual CString GetMortarGrade(bool flag, int itemCode, int compType, const AttrRow& attr) = 0;
    virtual CString GetConcreteGrade(bool flag, int itemCode, int compType, const AttrRow& attr) = 0;
    virtual bool GetConcreteGradeText(int itemType, const ResultRow& result, CString& grade) = 0;
    // Takes the whole attribute record where `GetConcreteGradeText` is given just an item type.
    virtual bool GetConcreteGradeTextOf(const AttrRecordRow& record, const ResultRow& result, CString& grade) = 0;
    // Gets a single row and no row list, so whether the GUIDs found exist among the loaded
    // components is for the caller to check.
    virtual bool CollectRelatedGuids(const ComponentRow& row, std::vector<CString>& guids) = 0;
    // Empty `guids` before reusing it: a list of 2 that gains 3 ends with 5.
    virtual bool CollectGroupGuids(const std::vector<ComponentRow>& rows, const CString& compGuid, const CString& floor,
                                   std::vector<CString>& guids) = 0;
    virtual bool IsGroupedType(int compType) = 0;
    virtual bool IsSameAttrRecord(const AttrRecordRow& a, const AttrRecordRow& b) = 0;
    virtual bool CollectComponentEntries(const std::vector<CalResultEntry>& entries, int componentIndex,
                                         std::vector<int>& out) = 0;
    virtual CString CreateGuidText() = 0;
    // The codes are texts here, so leading zeros and letters are kept.
    virtual bool MatchEngCodes(int& index, const std::vector<EngRow>& rows, const CString& qdCode,
                               const CString& deCode, bool isQD) = 0;
    virtual bool CopyFileIfMissing(const CString& target, const CString& source) = 0;
    virtual CString GetResultItemText(const CalResultEntry& entry, const CalResultSet& set) = 0;
    virtual CString GetResultItemTextEx(const AttrRecordRow& named, const CalResultEntry& entry,
                                        const CalResultSet& set) = 0;
    // The first piece of `namePath` is the group name that keys `CategoryShowMap`, so renaming it
    // would detach the saved category settings.
    virtual bool GetTypeNames(int compType, int subCode, CString& shortPath, CString& namePath) = 0;
    virtual bool GetTypeNamesOf(const ComponentRow& comp, const AttrRow& attr, CString& shortPath,
                                CString& namePath) = 0;
    virtual bool NamePathToShortPath(const CString& namePath, CString& shortPath) = 0;
    virtual bool ShortPathToNamePath(const CString& shortPath, CString& namePath) = 0;
    virtual bool ShortPathToTypeCodes(const CString& shortPath, int& compType, int& subCode) = 0;
    virtual bool IsSecondGroupType(int compType) = 0;
    virtual CString GetListText(const FeatureSourceRecord& source) = 0;
    virtual CString FormatLines(const TextListRecord& record) = 0;
    virtual bool ParseLines(std::vector<ParamItem>& out, const FeatureSourceRecord& source) = 0;
    // Fills the record form that `FormatLines` takes.
    virtual bool FillTextList(TextListRecord& out, const FeatureSourceRecord& source) = 0;
    // `records` is a copy, so the caller's list stays as it was, even when the same vector is
    // passed as `out`. Move a long list in if it is no longer needed.
    virtual void GetMainAreaItems(std::vector<AreaRecord> records, std::vector<AreaRecord>& out) = 0;
    virtual void GetYTAreaItems(std::vector<AreaRecord> records, std::vector<AreaRecord>& out) = 0;
    // Changes the set in place. The loads of `IQVDMDatabaseOper` append to a set and have a
    // `buildIndex` argument for the same step.
    virtual void BuildResultIndex(CalResultSet& set) = 0;
    virtual ~IQVDMComTool() = default;
};
#endif
QVRESULT_INTERFACES_END
