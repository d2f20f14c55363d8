#include "tool/ComTool.h"

#include <cmath>
#include <initializer_list>

#ifndef QVRESULT_V1
#include "database/ResultIndex.h"
#endif
#include "formula/WStrHelpers.h"
#include "os/DebugOutput.h"
#include "os/Files.h"
#include "os/Guid.h"

namespace {

// The parts of a component counted apart: code, short suffix, name suffix.
struct SubPart {
    int code;
    const wchar_t* shortSuffix;
    const wchar_t* nameSuffix;
};
const SubPart kSubParts[] = {
    {310, L"\\DC", L"\\垫层"},  {311, L"\\ZM", L"\\砖模"},  {312, L"\\DiC", L"\\地槽"},
    {314, L"\\DK", L"\\地坑"},  {313, L"\\TF", L"\\土方"},  {315, L"\\FSC", L"\\防水层"},
    {1013, L"\\LG", L"\\栏杆"}, {1014, L"\\FS", L"\\扶手"}, {1015, L"\\LZ", L"\\立柱"},
};

bool In(int v, std::initializer_list<int> set)
{
    for (int x : set) {
        if (x == v) return true;
    }
    return false;
}

#ifdef QVRESULT_V1
bool IsMortarGradeType(int t) { return In(t, {102, 202, 304, 305}); }
bool IsConcreteGradeItem(int t) { return In(t, {95, 97, 99, 100, 106, 107, 110}); }
const wchar_t kMortarGradeKey[] = L"AM_TyGradeSj";
const wchar_t kConcreteGradeKey[] = L"AM_TyGradeT";
const wchar_t kCushionGradeKey[] = L"AM_TyGradeDc";
#else
bool IsMortarGradeType(int t) { return In(t, {14, 24, 25, 34}); }
bool IsConcreteGradeItem(int t) { return In(t, {95, 97, 99, 100, 106, 107, 110, 137, 139}); }
const wchar_t kMortarGradeKey[] = L"MortarGrade";
const wchar_t kConcreteGradeKey[] = L"ConcreteGrade";
const wchar_t kCushionGradeKey[] = L"DianCengConcreteGrade";
#endif
bool IsStrip(int compType) { return compType == 109 || compType == 1010; }

CString Parameter(const AttrRow& attr, const wchar_t* name)
{
    for (const auto& p : attr.Paramters) {
        if (WStrEquals(p.Part2, name)) return p.Part3;
    }
    return {};
}

enum class PathColumn { Short, Name };

// The row whose path in the column equals the text; never a row with an empty path.
const ComponentType* FindByPath(const CString& path, PathColumn column)
{
    for (auto* t = ComponentTypesBegin(); t != ComponentTypesEnd(); ++t) {
        const wchar_t* p = column == PathColumn::Short ? t->shortPath : t->namePath;
        if (*p && WStrEquals(path, p)) return t;
    }
    return nullptr;
}

#ifndef QVRESULT_V1
const SubPart* FindSubPart(const CString& suffix, PathColumn column)
{
    for (const auto& s : kSubParts) {
        if (WStrEquals(suffix, column == PathColumn::Short ? s.shortSuffix : s.nameSuffix)) return &s;
    }
    return nullptr;
}

// The path split at backslashes and the type row of its first two pieces.
const ComponentType* LookUpPath(const CString& path, PathColumn column, std::vector<CString>& pieces)
{
    SplitWStrByChar(path, pieces, L'\\');
    if (pieces.size() < 2) return nullptr;
    return FindByPath(pieces[0] + L"\\" + pieces[1], column);
}

void SelectAreas(const std::vector<AreaRecord>& records, const wchar_t* kind, std::vector<AreaRecord>& out)
{
    out.clear();
    for (const auto& r : records) {
        if (WStrEquals(r.Kind, kind)) out.push_back(r);
    }
}
#endif

#ifdef QVRESULT_V1
// A version-3 row names its type by path; its code is found in the type table.
int TypeOf(const ComponentRow& row)
{
    const ComponentType* t = FindByPath(row.CompIndex, PathColumn::Short);
    return t ? t->code : -1;
}
// The item kind is the attribute record's here.
bool IsBillResult(const AttrRecordRow& record, const ResultRow&) { return record.IsQD; }
bool IsGroupedRow(const ComponentRow& row)
{
    return In(TypeOf(row), {21, 22, 23, 24, 25, 27, 28, 34, 35, 74, 75, 76, 77, 82, 251});
}
#else
int TypeOf(const ComponentRow& row) { return row.CompType; }
bool IsBillResult(const AttrRecordRow&, const ResultRow& result) { return result.IsQD; }
#endif
bool IsStripRow(const ComponentRow& row) { return IsStrip(TypeOf(row)); }

}  // namespace

bool CarriesConcreteGrade(int itemType) { return IsConcreteGradeItem(itemType); }

const CString* ConcreteGradeOf(const ResultRow& result)
{
    for (const auto& item : result.ResultItems) {
        if (item.Kind == 0 && WStrEquals(item.Name, L"砼等级")) return &item.Expression;
    }
    return nullptr;
}

bool ConcreteGradeText(int itemType, const ResultRow& result, CString& grade)
{
    grade.clear();
    if (!IsConcreteGradeItem(itemType)) return false;
    if (const CString* text = ConcreteGradeOf(result)) grade = *text;
    return !grade.empty();
}

int CQVDMComTool::FindComponentIndex(const std::vector<ComponentRow>& rows, const CString& compGuid,
                                     const CString& floor)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].EngFloor == floor && rows[i].CompGUID == compGuid) return static_cast<int>(i);
    }
    return -1;
}

CString CQVDMComTool::GetMortarGrade(bool flag, int itemCode, int compType, const AttrRow& attr)
{
    if (!flag && itemCode == 1 && IsMortarGradeType(compType)) return Parameter(attr, kMortarGradeKey);
    return {};
}

CString CQVDMComTool::GetConcreteGrade(bool flag, int itemCode, int compType, const AttrRow& attr)
{
    if (flag) return {};
    if (compType == 53 || compType == 54) {
        if (itemCode == 1) return {};
        if (itemCode == 50 || itemCode == 51) return Parameter(attr, kConcreteGradeKey);
    }
    if (In(itemCode, {1, 33, 34, 35})) return Parameter(attr, kConcreteGradeKey);
    if (In(itemCode, {20, 89, 90})) return Parameter(attr, kCushionGradeKey);
    return {};
}

bool CQVDMComTool::GetConcreteGradeText(int itemType, const ResultRow& result, CString& grade)
{
    return ConcreteGradeText(itemType, result, grade);
}

#ifndef QVRESULT_V1
bool CQVDMComTool::GetConcreteGradeTextOf(const AttrRecordRow& record, const ResultRow& result, CString& grade)
{
    return ConcreteGradeText(record.ItemType, result, grade);
}
#endif

bool CQVDMComTool::CollectRelatedGuids(const ComponentRow& row, std::vector<CString>& guids)
{
    for (const auto& r : row.RelativeItems) {
        if (r.Type == 5) guids.push_back(r.First);
    }
    return true;
}

bool CQVDMComTool::CollectGroupGuids(const std::vector<ComponentRow>& rows, const CString& compGuid,
                                     const CString& floor, std::vector<CString>& guids)
{
    for (const auto& row : rows) {
#ifdef QVRESULT_V1
        if (!IsGroupedRow(row) || row.EngFloor != floor) continue;
#else
        if (!IsGroupedType(row.CompType) || row.EngFloor != floor) continue;
#endif
        if (row.CompGUID == compGuid) return CollectRelatedGuids(row, guids);
        std::vector<CString> related;
        CollectRelatedGuids(row, related);
        bool lists = false;
        for (const auto& g : related) lists = lists || g == compGuid;
        if (!lists) continue;
        guids.push_back(row.CompGUID);
        for (const auto& g : related) {
            if (g != compGuid) guids.push_back(g);
        }
        return true;
    }
    return true;
}

#ifdef QVRESULT_V1
bool CQVDMComTool::IsGroupedType(int compType)
{
    return In(compType, {101, 102, 301, 302, 303, 304, 305, 307, 308, 309, 704, 705, 706, 707, 712});
}
#else
bool CQVDMComTool::IsGroupedType(int compType)
{
    return In(compType, {21, 22, 23, 24, 25, 27, 28, 34, 35, 74, 75, 76, 77, 82, 251});
}
#endif

bool CQVDMComTool::IsSameAttrRecord(const AttrRecordRow& a, const AttrRecordRow& b)
{
#ifndef QVRESULT_V1
    if (a.RefGUID == b.RefGUID) return true;
#endif
    return a.Index == b.Index && a.Name == b.Name && a.Unit == b.Unit && a.ItemType == b.ItemType &&
           a.Expression == b.Expression;
}

bool CQVDMComTool::CollectComponentEntries(const std::vector<CalResultEntry>& entries, int componentIndex,
                                           std::vector<int>& out)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].ComponentIndex == componentIndex) out.push_back(static_cast<int>(i));
    }
    return true;
}

CString CQVDMComTool::CreateGuidText()
{
    const os::Guid g = os::NewGuid();
    return CString::Formatted(L"%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", g.data1, g.data2, g.data3,
                              g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                              g.data4[7]);
}

#ifdef QVRESULT_V1
// The codes of a version-3 row are read as "%d" texts.
static bool HasCodes(const EngRow& row, int qdCode, int deCode, bool isQD)
{
    const bool de = row.DECode == CString::Formatted(L"%d", deCode);
    return isQD ? de && row.QDCode == CString::Formatted(L"%d", qdCode) : de;
}

int CQVDMComTool::FindEngRow(const std::vector<EngRow>& rows, int qdCode, int deCode)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (HasCodes(rows[i], qdCode, deCode, true)) return static_cast<int>(i);
    return -1;
}

bool CQVDMComTool::MatchEngCodes(int& index, const std::vector<EngRow>& rows, int qdCode, int deCode, bool isQD)
{
    return HasCodes(rows[index], qdCode, deCode, isQD);
}
#else
bool CQVDMComTool::MatchEngCodes(int& index, const std::vector<EngRow>& rows, const CString& qdCode,
                                 const CString& deCode, bool isQD)
{
    const EngRow& row = rows[index];
    if (!isQD) return row.DECode == deCode;
    return row.DECode == deCode && row.QDCode == qdCode;
}
#endif

bool CQVDMComTool::CopyFileIfMissing(const CString& target, const CString& source)
{
    if (os::PathExists(target)) return true;
    return os::CopyFile(source, target, true);
}

#ifndef QVRESULT_V1
bool CQVDMComTool::GetTypeNames(int compType, int subCode, CString& shortPath, CString& namePath)
{
    const ComponentType* t = FindComponentType(compType);
    if (!t) return false;
    shortPath = t->shortPath;
    namePath = t->namePath;
    if (subCode != -1) {
        for (const auto& s : kSubParts) {
            if (s.code != subCode) continue;
            shortPath += s.shortSuffix;
            namePath += s.nameSuffix;
            break;
        }
    }
    return true;
}

bool CQVDMComTool::GetTypeNamesOf(const ComponentRow& comp, const AttrRow& attr, CString& shortPath, CString& namePath)
{
    return GetTypeNames(comp.CompType, attr.SubCompType, shortPath, namePath);
}

bool CQVDMComTool::NamePathToShortPath(const CString& namePath, CString& shortPath)
{
    std::vector<CString> pieces;
    const ComponentType* t = LookUpPath(namePath, PathColumn::Name, pieces);
    if (!t) return false;
    shortPath = t->shortPath;
    if (pieces.size() == 3 && pieces[2] != L"实体") {
        if (const SubPart* s = FindSubPart(L"\\" + pieces[2], PathColumn::Name)) shortPath += s->shortSuffix;
    }
    return true;
}

bool CQVDMComTool::ShortPathToNamePath(const CString& shortPath, CString& namePath)
{
    std::vector<CString> pieces;
    const ComponentType* t = LookUpPath(shortPath, PathColumn::Short, pieces);
    if (!t) return false;
    namePath = t->namePath;
    if (IsSecondGroupType(t->code)) {
        if (pieces.size() == 2) namePath += L"实体";
        if (pieces.size() == 3) {
            if (const SubPart* s = FindSubPart(L"\\" + pieces[2], PathColumn::Short)) namePath += s->nameSuffix;
        }
    }
    return true;
}

bool CQVDMComTool::ShortPathToTypeCodes(const CString& shortPath, int& compType, int& subCode)
{
    std::vector<CString> pieces;
    const ComponentType* t = LookUpPath(shortPath, PathColumn::Short, pieces);
    if (!t) return false;
    compType = t->code;
    if (IsSecondGroupType(t->code) && pieces.size() == 3) {
        if (const SubPart* s = FindSubPart(L"\\" + pieces[2], PathColumn::Short)) subCode = s->code;
    }
    return true;
}

bool CQVDMComTool::IsSecondGroupType(int compType) { return In(compType, {30, 31, 32, 33, 34, 35, 36, 1016}); }

#endif

CString CQVDMComTool::GetResultItemText(const CalResultEntry& entry, const CalResultSet& set)
{
    const ResultRow& r = *set.Results[entry.ResultIndex];
    const ComponentRow& k = set.Components[entry.ComponentIndex];
    const AttrRecordRow& a = set.AttrRecords[entry.AttrRecordIndex];
    const bool edited = !AreAllTextsEmpty(r.UserEditResult);
    const bool strip = IsStripRow(k);
    CString text = a.Name;
    CString grade;
    if (IsBillResult(a, r)) {
        if (!strip) return text;
        if (edited) grade = r.UserEditResult[6];
        else ConcreteGradeText(a.ItemType, r, grade);
        if (!grade.empty()) text += L"[" + grade + L"]";
        return text;
    }
    if (edited) {
        text = r.UserEditResult[5];
        if (strip && !r.UserEditResult[6].empty()) text += L"[" + r.UserEditResult[6] + L"]";
        return text;
    }
    if (strip && ConcreteGradeText(a.ItemType, r, grade)) text += L"[" + grade + L"]";
    return text;
}

CString CQVDMComTool::GetResultItemTextEx(const AttrRecordRow& named, const CalResultEntry& entry,
                                          const CalResultSet& set)
{
    const ResultRow& r = *set.Results[entry.ResultIndex];
    const ComponentRow& k = set.Components[entry.ComponentIndex];
    const AttrRecordRow& a = set.AttrRecords[entry.AttrRecordIndex];
    CString text = named.Name;
    if (!IsStripRow(k)) return text;
    CString grade;
    if (AreAllTextsEmpty(r.UserEditResult)) {
        if (ConcreteGradeText(a.ItemType, r, grade)) text += L"[" + grade + L"]";
    } else if (!r.UserEditResult[6].empty()) {
        text += L"[" + r.UserEditResult[6] + L"]";
    }
    return text;
}

#ifndef QVRESULT_V1
CString CQVDMComTool::GetListText(const FeatureSourceRecord& source)
{
    TextListRecord record;
    FillTextList(record, source);
    return FormatLines(record);
}

CString CQVDMComTool::FormatLines(const TextListRecord& record)
{
    if (record.UseText) {
        CString text = record.Text;
        TrimTrailingChars(text, L"\r\n");
        return text;
    }
    CString out;
    for (std::size_t i = 0; i < record.Pairs.size(); ++i) {
        if (i) out += L"\r\n";
        out += record.Pairs[i].Name + L":" + record.Pairs[i].Value;
    }
    return out;
}

bool CQVDMComTool::ParseLines(std::vector<ParamItem>& out, const FeatureSourceRecord& source)
{
    std::vector<CString> lines;
    SplitWStr(source.FeatureText, lines, L"\r\n");
    for (const auto& line : lines) {
        std::vector<CString> pieces;
        SplitWStrByChar(line, pieces, L':');
        if (pieces.size() >= 2) out.push_back(ParamItem{L"", pieces[0], pieces[1]});
    }
    return true;
}

bool CQVDMComTool::FillTextList(TextListRecord& out, const FeatureSourceRecord& source)
{
    out.Text = source.FeatureText;
    out.Pairs.clear();
    if (!WStrEquals(source.FeatureText, kFeatureListText)) {
        out.UseText = true;
        return true;
    }
    out.UseText = false;
    for (const auto& f : source.Features) {
        CString value = f.Value;
        if (value.size() >= 3) os::OutputDebugString(WStrLeft(value, 3));
        if (WStrLeft(value, 3) == L"1##") value.erase(0, 3);
        out.Pairs.push_back(TextPair{f.Name, value});
    }
    return true;
}

void CQVDMComTool::GetMainAreaItems(std::vector<AreaRecord> records, std::vector<AreaRecord>& out)
{
    SelectAreas(records, L"FL_MainArea", out);
}

void CQVDMComTool::GetYTAreaItems(std::vector<AreaRecord> records, std::vector<AreaRecord>& out)
{
    SelectAreas(records, L"FL_YTArea", out);
}

void CQVDMComTool::BuildResultIndex(CalResultSet& set)
{
    ResultIndex index;
    for (std::size_t i = 0; i < set.Entries.size(); ++i) {
        const CalResultEntry& e = set.Entries[i];
        InsertResultIndexEntry(index, e, static_cast<int>(i), set.Components[e.ComponentIndex].CompType,
                               set.AttrRecords[e.AttrRecordIndex], *set.Results[e.ResultIndex]);
    }
    set.ResultGroups.clear();
    set.LooseEntries.clear();
    HandOverResultIndex(index, set.ResultGroups, set.LooseEntries);
}

#endif

double RoundToDecimals(double x, int n)
{
    double m = 1;
    for (int i = 0; i < n; ++i) m *= 10;
    const double f = std::floor(x);
    return f + static_cast<int>((x - f) * m + 0.5) / m;
}

double ConvertUnitValue(double x, int unitType, int n)
{
    switch (unitType) {
    case 1: x /= 1000; break;
    case 2: x /= 1000000; break;
    case 3: x /= 1000000000; break;
    default: break;
    }
    return RoundToDecimals(x, n);
}

bool IsNearZero(double x) { return std::fabs(x) < 1e-6; }
bool IsWithinTolerance(double x) { return std::fabs(x) < 0.001; }

bool AreAllTextsEmpty(const std::array<CString, kUserEditTexts>& texts)
{
    for (const auto& t : texts) {
        if (!t.empty()) return false;
    }
    return true;
}
