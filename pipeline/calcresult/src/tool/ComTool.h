/*
 * Declares the shared lookup helper of the result library, with the free functions that sit behind
 * it. The class has no fields here, so each answer rests on the rows and codes passed in.
 * QVRESULT_V1 picks one of two interfaces: integer engineering codes with FindEngRow, or text
 * codes with GetInvalidIndex and the conversions between type codes, short paths and name paths.
 * The component-type table is also read directly by other code, as the category setting does
 * through FindComponentType.
 */
#pragma once

#include "QVResultBase/ComTool.h"

#ifdef QVRESULT_V1
using CodeArgOfTool = int;
#else
using CodeArgOfTool = const CString&;
#endif

class CQVDMComTool : public IQVDMComTool {
public:
#ifdef QVRESULT_V1
    int FindEngRow(const std::vector<EngRow>& rows, int qdCode, int deCode) override;
#else
    // Answers -1 for any pair, the same value FindComponentIndex gives when no row matches.
    int GetInvalidIndex(int, int) override { return -1; }
#endif
    // A GUID counts only together with its floor: a component stored on 2F is not found when asked
    // for on 1F.
    int FindComponentIndex(const std::vector<ComponentRow>& rows, const CString& compGuid,
                           const CString& floor) override;
    CString GetMortarGrade(bool flag, int itemCode, int compType, const AttrRow& attr) override;
    CString GetConcreteGrade(bool flag, int itemCode, int compType, const AttrRow& attr) override;
    bool GetConcreteGradeText(int itemType, const ResultRow& result, CString& grade) override;
    bool CollectRelatedGuids(const ComponentRow& row, std::vector<CString>& guids) override;
    // Returns true even when the component belongs to no group, so callers must look at `guids`
    // and not at the result.
    bool CollectGroupGuids(const std::vector<ComponentRow>& rows, const CString& compGuid, const CString& floor,
                           std::vector<CString>& guids) override;
    bool IsGroupedType(int compType) override;
    bool IsSameAttrRecord(const AttrRecordRow& a, const AttrRecordRow& b) override;
    // Appends entry positions to `out` without clearing it: {9} becomes {9, 0, 2} when entries 0
    // and 2 match.
    bool CollectComponentEntries(const std::vector<CalResultEntry>& entries, int componentIndex,
                                 std::vector<int>& out) override;
    CString CreateGuidText() override;
    // With isQD false a differing qdCode does not prevent a match; with isQD true it does.
    bool MatchEngCodes(int& index, const std::vector<EngRow>& rows, CodeArgOfTool qdCode, CodeArgOfTool deCode,
                       bool isQD) override;
    // An existing target is left as it is and counts as success.
    bool CopyFileIfMissing(const CString& target, const CString& source) override;
    CString GetResultItemText(const CalResultEntry& entry, const CalResultSet& set) override;
    CString GetResultItemTextEx(const AttrRecordRow& named, const CalResultEntry& entry,
                                const CalResultSet& set) override;
#ifndef QVRESULT_V1
    bool GetConcreteGradeTextOf(const AttrRecordRow& record, const ResultRow& result, CString& grade) override;
    bool GetTypeNames(int compType, int subCode, CString& shortPath, CString& namePath) override;
    bool GetTypeNamesOf(const ComponentRow& comp, const AttrRow& attr, CString& shortPath, CString& namePath) override;
    bool NamePathToShortPath(const CString& namePath, CString& shortPath) override;
    bool ShortPathToNamePath(const CString& shortPath, CString& namePath) override;
    // Can succeed without writing subCode, so set it before the call.
    bool ShortPathToTypeCodes(const CString& shortPath, int& compType, int& subCode) override;
    bool IsSecondGroupType(int compType) override;
    CString GetListText(const FeatureSourceRecord& source) override;
    CString FormatLines(const TextListRecord& record) override;
    bool ParseLines(std::vector<ParamItem>& out, const FeatureSourceRecord& source) override;
    bool FillTextList(TextListRecord& out, const FeatureSourceRecord& source) override;
    void GetMainAreaItems(std::vector<AreaRecord> records, std::vector<AreaRecord>& out) override;
    void GetYTAreaItems(std::vector<AreaRecord> records, std::vector<AreaRecord>& out) override;
    void BuildResultIndex(CalResultSet& set) override;
#endif
};

// The concrete grade a result's items give for an item type that carries one (the first item 0
// named "砼等级"); empties `grade` first, true when it is not empty afterwards.
bool ConcreteGradeText(int itemType, const ResultRow& result, CString& grade);
// Its two halves: whether the item type carries a grade, and the text of the result's first item
// 0 named "砼等级" (null when there is none).
bool CarriesConcreteGrade(int itemType);
const CString* ConcreteGradeOf(const ResultRow& result);

// The row of the component-type table, or null.
struct ComponentType {
    int code;
    // Levels are separated by a backslash, in this path and in namePath; the first level of
    // namePath is the group the category setting looks up.
    const wchar_t* shortPath;
    const wchar_t* namePath;
};
const ComponentType* FindComponentType(int code);
// Begin and end form a half-open range, so the end pointer must not be read.
const ComponentType* ComponentTypesBegin();
const ComponentType* ComponentTypesEnd();

// Value helpers shared with the formula texts.
double RoundToDecimals(double x, int n);
double ConvertUnitValue(double x, int unitType, int n);
bool IsNearZero(double x);
bool IsWithinTolerance(double x);
bool AreAllTextsEmpty(const std::array<CString, kUserEditTexts>& texts);
