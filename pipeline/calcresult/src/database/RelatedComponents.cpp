/*
 * Finds components of a floor through the ties in their RelativeItems text and returns the GUIDs
 * they are tied to. For two of the lookups SQL does the search, matching type-5 items with LIKE
 * among components booked to results of the given codes; GetRelatedComponentsByFloors reads the
 * component table alone. In each case TiedGuids decodes the text of the rows read.
 */
#include "database/DatabaseOper.h"
#include "database/ListText.h"
#include "database/RowIO.h"
#include "tool/ComTool.h"

namespace {

std::vector<CString> TiedGuids(const CString& relativeItems)
{
    // CollectRelatedGuids takes a component row, so the text is decoded into a throwaway one with
    // nothing else filled in.
    ComponentRow row;
    DecodeList(relativeItems, row.RelativeItems);
    std::vector<CString> guids;
    CQVDMComTool().CollectRelatedGuids(row, guids);
    return guids;
}

}  // namespace

// The components of the floor booked to results of the codes.
static CString BookedComponents(const CQVDMDatabaseOper& db, const CString& head, const CString& floor,
                                const CString& codeConditions)
{
    const ResultTables& t = db.Tables();
    // Callers read column 0 as the GUID and column 1 as the items, so this order must hold. The
    // join gives a row for each mapping row, so a component booked to three results comes back
    // three times.
    return CString::Formatted(L"%s %s,%s FROM %s,%s,%s WHERE %s=%s AND %s=%s AND %s=%s", head,
                              Q(t.Component, L"CompGUID"), Q(t.Component, L"RelativeItems"), t.Component,
                              t.ResultMapping, t.Eng, Q(t.ResultMapping, L"EngID"), Q(t.Eng, L"ID"),
                              Q(t.ResultMapping, L"ComponentID"), Q(t.Component, L"ID"), Q(t.Component, L"EngFloor"),
                              SqlText(floor)) +
           codeConditions;
}

CString CQVDMDatabaseOper::BuildFindRelated(const CString& compGuid, const CString& floor, CodeArg qdCode,
                                            CodeArg deCode) const
{
    // The OR stands in brackets because AND binds tighter and would leave its second half free of
    // the floor and code conditions. Floor F2 and component G1 give the pattern %5~~F2~~G1~~%.
    return BookedComponents(*this, L"SELECT TOP 1", floor, CodeConditionsOf(qdCode, deCode)) +
           CString::Formatted(L" AND (%s=%s OR %s LIKE '%%%d~~%s~~%s~~%%' ESCAPE '\\');",
                              Q(m_tables.Component, L"CompGUID"), SqlText(compGuid),
                              Q(m_tables.Component, L"RelativeItems"), 5, LikeText(floor), LikeText(compGuid));
}

CString CQVDMDatabaseOper::BuildGetRelated(const CString& floor, CodeArg qdCode, CodeArg deCode) const
{
    CString sql = BookedComponents(*this, L"SELECT", floor, CodeConditionsOf(qdCode, deCode));
    // Without a floor the pattern is just %5~~%, which holds no caller's text and needs no ESCAPE.
    if (!floor.empty())
        sql += CString::Formatted(L" AND %s LIKE '%%%d~~%s~~%%' ESCAPE '\\'", Q(m_tables.Component, L"RelativeItems"),
                                  5, LikeText(floor));
    else sql += CString::Formatted(L" AND %s LIKE '%%%d~~%%'", Q(m_tables.Component, L"RelativeItems"), 5);
    return sql + L";";
}

bool CQVDMDatabaseOper::FindRelatedComponents(const CString& compGuid, const CString& floor, CodeArg qdCode,
                                              CodeArg deCode, RelatedComponents& found)
{
    // Cleared first, so a false return, which also covers no matching row, leaves no earlier
    // answer behind.
    found.CompGUID.clear();
    found.RelatedGUIDs.clear();
    if (compGuid.empty() || floor.empty()) return false;
    const CString sql = BuildFindRelated(compGuid, floor, qdCode, deCode);
    OperationFrame frame(*this);
    if (!frame) return false;
    auto c = OpenRecordset(frame.Conn(), sql);
    if (!c || c->IsEOF()) return false;
    found.CompGUID = ReadText(*c, 0);
    found.RelatedGUIDs = TiedGuids(ReadText(*c, 1));
    return true;
}

bool CQVDMDatabaseOper::GetRelatedComponents(const CString& floor, CodeArg qdCode, CodeArg deCode,
                                             std::vector<RelatedComponents>& out)
{
    const CString sql = BuildGetRelated(floor, qdCode, deCode);
    OperationFrame frame(*this);
    if (!frame) return false;
    if (auto c = OpenRecordset(frame.Conn(), sql)) {
        for (; !c->IsEOF(); c->MoveNext())
            out.push_back(RelatedComponents{ReadText(*c, 0), TiedGuids(ReadText(*c, 1))});
    }
    return true;
}

#ifndef QVRESULT_V1
bool CQVDMDatabaseOper::GetRelatedComponentsByFloors(const std::vector<CString>& floors,
                                                     std::map<CString, std::vector<CString>, os::text::Utf16Less>& out)
{
    if (floors.empty()) return false;
    CString sql = L"SELECT [ID],[EngFloor],[CompGUID],[RelativeItems] FROM " + m_tables.Component + L" WHERE ";
    if (floors.size() == 1) {
        sql += L" [EngFloor]=" + SqlText(floors[0]);
    } else {
        sql += L" [EngFloor] IN (";
        for (std::size_t i = 0; i < floors.size(); ++i) sql += (i ? L"," : L"") + SqlText(floors[i]);
        sql += L")";
    }
    sql += L";";
    OperationFrame frame(*this);
    if (!frame) return false;
    if (auto c = OpenRecordset(frame.Conn(), sql)) {
        const int floor = c->ColumnIndex(L"EngFloor"), guid = c->ColumnIndex(L"CompGUID"),
                  items = c->ColumnIndex(L"RelativeItems");
        for (; !c->IsEOF(); c->MoveNext()) {
            // The key is the floor text of the row, not the one asked for. A component's own GUID
            // goes in before those tied to it: A tied to B, then C without ties, give A, B, C.
            std::vector<CString>& list = out[ReadText(*c, floor)];
            list.push_back(ReadText(*c, guid));
            for (auto& g : TiedGuids(ReadText(*c, items))) list.push_back(std::move(g));
        }
    }
    return true;
}
#endif
